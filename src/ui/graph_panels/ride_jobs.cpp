// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/ride_jobs.h"

#include <cmath>
#include <exception>
#include <span>
#include <utility>

#include "analysis/ride_signals.h"
#include "analysis/ride_table.h"

namespace trelvo {

RideFindings findRidesAndJoints(const analysis::RideInput& input) {
    const analysis::FilteredRecording filtered = analysis::filterRecording(input);
    RideFindings found(analysis::analyseRidesWith(input, filtered));
    found.joints = analysis::findJoints(filtered, found.rides.rides);
    return found;
}

RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse) {
    RideTable table;
    RideFindings found = analyse(input);
    table.analysis = std::move(found.rides);
    table.joints = std::move(found.joints);
    table.countText = analysis::rideCountText(table.analysis);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    table.cells.reserve(table.analysis.rides.size() * columns.size());
    table.windows.reserve(table.analysis.rides.size());
    const auto at = [](const std::vector<float>& values, std::size_t i) {
        return i < values.size() ? static_cast<double>(values[i]) : 0.0;
    };
    for (const analysis::Ride& ride : table.analysis.rides) {
        for (const analysis::RideColumn& column : columns) {
            table.cells.push_back(analysis::rideCellText(column, ride));
        }
        if (ride.cut) {
            table.cells[table.cells.size() - columns.size()] += "*";  // the number
            table.anyCut = true;
        }
        RideTable::Window w;
        w.timeFrom = at(input.time, ride.first);
        w.timeTo = at(input.time, ride.last);
        w.heightMin = w.heightMax = at(input.height, ride.first);
        for (std::size_t i = ride.first; i <= ride.last && i < input.height.size(); ++i) {
            w.heightMin = std::fmin(w.heightMin, input.height[i]);
            w.heightMax = std::fmax(w.heightMax, input.height[i]);
        }
        w.label = std::to_string(ride.number);
        table.windows.push_back(std::move(w));
    }
    return table;
}

RideJobs::RideJobs(RideAnalyser analyse, unsigned maxThreads)
    : analyse_(std::move(analyse)), pool_(maxThreads) {}

std::shared_ptr<RideJob> RideJobs::start(const std::vector<Sample>& samples) {
    auto job = std::make_shared<RideJob>();
    job->input = analysis::rideInputOf(samples);
    ++started_;
    // The worker shares the job, which holds its input.
    pool_.submit([job, analyse = analyse_] {
        if (!job->abandoned.load(std::memory_order_acquire)) {
            try {
                job->table = makeRideTable(job->input, analyse);
            } catch (const std::exception& e) {
                job->table = RideTable{};
                job->table.countText = std::string("Поездки не рассчитаны: ") + e.what();
            }
        }
        job->input = {};
        job->done.store(true, std::memory_order_release);
    });
    return job;
}

void RideJobs::abandon(RideJob& job) { job.abandoned.store(true, std::memory_order_release); }

}  // namespace trelvo
