// SPDX-License-Identifier: GPL-3.0-or-later
// A visit added to the archive on a thread of its own.

#include "ui/visit_form/add_visit_job.h"

#include <exception>
#include <utility>

#include "archive/archive.h"

namespace trelvo::ui {

AddVisitJob::~AddVisitJob() {
    // The thread captures `this`, so it must finish before the members it writes are destroyed.
    if (thread_.joinable()) thread_.join();
}

void AddVisitJob::start(archive::Location location, std::filesystem::path folder, int jobs) {
    // Assigning to a `std::thread` that is still joinable calls `std::terminate`, so the previous
    // job is joined first.
    if (thread_.joinable()) thread_.join();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        result_.reset();
    }
    progress_ = 0.0f;
    running_ = true;
    thread_ = std::thread([this, location = std::move(location), folder = std::move(folder), jobs] {
        run(location, folder, jobs);
    });
}

bool AddVisitJob::running() const { return running_; }

float AddVisitJob::progress() const { return progress_; }

std::optional<std::string> AddVisitJob::takeResult() {
    // `running_` turns false only after `result_` is stored, so once this check passes, the result
    // of the finished job is there to take.
    if (running_) return std::nullopt;
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(result_, std::nullopt);
}

void AddVisitJob::run(const archive::Location& location, const std::filesystem::path& folder,
                      int jobs) {
    std::string refusal;
    try {
        archive::Archive archive(location);
        const auto measured = [this](std::size_t done, std::size_t total) {
            // A total of 0 leaves the progress as it was instead of dividing by zero.
            if (total > 0) progress_ = static_cast<float>(done) / static_cast<float>(total);
        };
        refusal = archive::addVisitFolder(archive, folder, jobs, false, measured).error;
    } catch (const std::exception& e) {
        // The archive cannot be opened (ArchiveError), or memory ran out.
        refusal = e.what();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        result_ = std::move(refusal);
    }
    // This is cleared after the result is stored under the lock, in this order, so `takeResult`
    // never sees a job that has ended with no result.
    running_ = false;
}

}  // namespace trelvo::ui
