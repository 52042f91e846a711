// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A visit added to the archive off the window's frame: its folder read and measured and the
// visit added (archive::addVisitFolder) on a thread of its own, while the window draws a
// progress bar and then the outcome.
//
//     job.start(location, folder, jobs);
//     ...each frame:
//     if (job.running()) ImGui::ProgressBar(job.progress());
//     if (std::optional<std::string> refusal = job.takeResult()) ...   // "" when added

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "archive/location.h"

namespace trelvo::ui {

class AddVisitJob {
public:
    AddVisitJob() = default;
    // Waits for a job that runs: a visit is added wholly or not at all.
    ~AddVisitJob();
    AddVisitJob(const AddVisitJob&) = delete;
    AddVisitJob& operator=(const AddVisitJob&) = delete;

    // Reads and measures the folder's visit and adds it to the archive, on a thread of its own.
    // `jobs` recordings are measured at once. A job started while one runs waits for that one
    // first; a result not taken is dropped.
    void start(archive::Location location, std::filesystem::path folder, int jobs);
    bool running() const;
    float progress() const;  // 0..1 while running
    // Once, on the first call after the job ended: "" when the visit was added, else the
    // refusal for people (FILE:LINE: reason, a duplicate visit, an unreadable recording).
    std::optional<std::string> takeResult();

private:
    void run(const archive::Location& location, const std::filesystem::path& folder, int jobs);

    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<float> progress_{0.0f};
    std::mutex mutex_;                   // guards result_
    std::optional<std::string> result_;  // set as the job ends
};

}  // namespace trelvo::ui
