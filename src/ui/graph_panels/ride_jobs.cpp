// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/ride_jobs.h"

#include <cmath>
#include <exception>
#include <span>
#include <utility>

#include "analysis/ride_signals.h"
#include "analysis/ride_table.h"

namespace trelvo {

RequirementsChoice loadChosenRequirements(const std::string& path) {
    // An empty path means no requirements are chosen, and no file is read. Otherwise a choice is
    // made even when loading fails, so the error it carries can be shown.
    if (path.empty()) {
        return nullptr;
    }
    auto choice = std::make_shared<ChosenRequirements>();
    choice->path = path;
    choice->loaded = acceptance::loadRequirements(path);
    return choice;
}

RideVerdicts judgeRideTable(const analysis::RideAnalysis& rides, RequirementsChoice choice) {
    RideVerdicts v;
    // The choice is kept even when it is null, so the verdicts record which choice they were made
    // under.
    v.judgedBy = std::move(choice);
    if (!v.judgedBy) {
        return v;
    }
    const std::optional<acceptance::Requirements>& requirements = v.judgedBy->loaded.requirements;
    // When the file was refused, only the line is set, giving the reason, and the verdict and the
    // broken cells stay empty.
    if (!requirements) {
        v.line = acceptance::notLoadedText(v.judgedBy->loaded.error);
        return v;
    }
    v.verdict = acceptance::judgeRecording(*requirements, rides);
    v.line = acceptance::verdictCountText(*requirements, *v.verdict);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    // One empty string per cell, in the row-major layout of RideTable::cells: with 10 columns,
    // ride 2's column 3 is at index 23.
    v.broken.assign(rides.rides.size() * columns.size(), std::string());
    for (std::size_t r = 0; r < rides.rides.size(); ++r) {
        for (const analysis::RideFigure* figure : v.verdict->rides[r].failed) {
            const acceptance::Limit* limit = acceptance::findLimit(*requirements, *figure);
            const std::optional<double> value = figure->value(rides.rides[r]);
            // A failed figure without a matching limit, or without a value for this ride, leaves
            // its cell empty, so the cell is not drawn red.
            if (limit != nullptr && value) {
                // The figures in failed point into the rideColumns() array, so the pointer
                // difference is the figure's column index.
                const auto column = static_cast<std::size_t>(figure - columns.data());
                v.broken[r * columns.size() + column] =
                    acceptance::brokenLimitText(*limit, *value, analysis::pointDecimal);
            }
        }
    }
    return v;
}

RideFindings findRidesAndJoints(const analysis::RideInput& input) {
    // The recording is filtered once here and shared by the ride analysis and the joint search.
    const analysis::FilteredRecording filtered = analysis::filterRecording(input);
    RideFindings found(analysis::analyseRidesWith(input, filtered));
    found.joints = analysis::findJoints(filtered, found.rides.rides);
    return found;
}

RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse,
                        RequirementsChoice requirements) {
    RideTable table;
    RideFindings found = analyse(input);
    table.analysis = std::move(found.rides);
    table.joints = std::move(found.joints);
    table.countText = analysis::rideCountText(table.analysis);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    table.cells.reserve(table.analysis.rides.size() * columns.size());
    table.windows.reserve(table.analysis.rides.size());
    // An index past the end of a vector yields 0.0 rather than a read beyond it; for example, an
    // input with no time values puts every window at time 0.
    const auto at = [](const std::vector<float>& values, std::size_t i) {
        return i < values.size() ? static_cast<double>(values[i]) : 0.0;
    };
    for (const analysis::Ride& ride : table.analysis.rides) {
        for (const analysis::RideColumn& column : columns) {
            table.cells.push_back(analysis::rideCellText(column, ride));
        }
        if (ride.cut) {
            // This row's cells were just appended, so the first of them, the ride's number, sits
            // columns.size() from the end.
            table.cells[table.cells.size() - columns.size()] += "*";  // the number
            table.anyCut = true;
        }
        RideTable::Window w;
        w.timeFrom = at(input.time, ride.first);
        w.timeTo = at(input.time, ride.last);
        w.heightMin = w.heightMax = at(input.height, ride.first);
        // The loop starts from the first sample's height and stops at the end of the height data,
        // so a ride that reaches past that data keeps what it has found so far.
        for (std::size_t i = ride.first; i <= ride.last && i < input.height.size(); ++i) {
            w.heightMin = std::fmin(w.heightMin, input.height[i]);
            w.heightMax = std::fmax(w.heightMax, input.height[i]);
        }
        w.label = std::to_string(ride.number);
        table.windows.push_back(std::move(w));
    }
    // Judging comes last, on the analysis now held in the table.
    table.verdicts = judgeRideTable(table.analysis, std::move(requirements));
    return table;
}

RideJobs::RideJobs(RideAnalyser analyse, unsigned maxThreads)
    : analyse_(std::move(analyse)), pool_(maxThreads) {}

std::shared_ptr<RideJob> RideJobs::start(const std::vector<Sample>& samples,
                                         RequirementsChoice requirements) {
    auto job = std::make_shared<RideJob>();
    // The job keeps its own copy of the input, so the recording may be closed while the worker
    // runs.
    job->input = analysis::rideInputOf(samples);
    // Every start is counted, including jobs that are abandoned later.
    ++started_;
    // The worker shares the job, which holds its input.
    pool_.submit([job, analyse = analyse_, requirements = std::move(requirements)] {
        // The acquire pairs with the release in abandon. A job abandoned before a worker reaches
        // it skips the work, but it still clears its input and is marked done.
        if (!job->abandoned.load(std::memory_order_acquire)) {
            try {
                job->table = makeRideTable(job->input, analyse, requirements);
            } catch (const std::exception& e) {
                job->table = RideTable{};
                job->table.countText = std::string("Поездки не рассчитаны: ") + e.what();
            }
        }
        // The input is freed on every path before done is set, as RideJob requires.
        job->input = {};
        // The release makes the table and the cleared input visible to a reader that loads done
        // with acquire.
        job->done.store(true, std::memory_order_release);
    });
    return job;
}

// Abandoning only sets the flag; a worker that has already begun the table still finishes it.
void RideJobs::abandon(RideJob& job) { job.abandoned.store(true, std::memory_order_release); }

}  // namespace trelvo
