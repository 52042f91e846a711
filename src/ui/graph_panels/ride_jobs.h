// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/joints.h"
#include "analysis/ride_table.h"
#include "analysis/rides.h"
#include "device/sample.h"
#include "ui/graph_panels/worker_pool.h"

namespace trelvo {

// The requirements file that the ride tables judge by, read once when it is chosen (or at
// start), shared by every table and by their workers; never changed once made.
struct ChosenRequirements {
    std::string path;
    acceptance::LoadedRequirements loaded;  // the requirements, or why the file was refused
};
using RequirementsChoice = std::shared_ptr<const ChosenRequirements>;  // null: none chosen

// Reads the requirements file at `path`; null for an empty path.
RequirementsChoice loadChosenRequirements(const std::string& path);

// The verdicts of one ride table under one choice of requirements, made once per table and
// choice (judgeRideTable), and what the ride section draws of them.
struct RideVerdicts {
    RequirementsChoice judgedBy;  // the choice they were made under; null: none
    // With requirements that loaded: the verdict of every ride and of the recording.
    std::optional<acceptance::RecordingVerdict> verdict;
    // The line under the count line: the requirements' name with how many rides meet them,
    // or why the file no longer loads; empty without requirements.
    std::string line;
    // One per cell of the table (row by row, one per figure column): the limit that the
    // cell's figure breaks («макс. 15.0 mg»), or "" for a figure within its limits.
    std::vector<std::string> broken;
};

RideVerdicts judgeRideTable(const analysis::RideAnalysis& rides, RequirementsChoice choice);

// What a recording's ride table is made from: its rides with their figures, and the guide-rail
// joints they show. A stand-in that gives only rides (an analysis::RideAnalysis) finds no
// joints.
struct RideFindings {
    analysis::RideAnalysis rides;
    std::vector<analysis::Joint> joints;

    RideFindings() = default;
    RideFindings(analysis::RideAnalysis found) : rides(std::move(found)) {}  // no joints
};

// The rides of `input` and their joints (analysis::analyseRidesWith, analysis::findJoints),
// the recording filtered once for both.
RideFindings findRidesAndJoints(const analysis::RideInput& input);

// Finds a recording's rides, their figures and joints: findRidesAndJoints, or a stand-in in a
// test. Called on a worker thread.
using RideAnalyser = std::function<RideFindings(const analysis::RideInput& input)>;

// The footnote of a ride cut by the start or the end of its recording, as the PDF has it too.
inline constexpr const char* kCutRideNote = analysis::cutRideNote;

// The ride table of a recording as the panel shows it, made once: the rides, the count line,
// the text of every cell (the number of a cut ride marked "1*"), each ride's window in both
// axes' units, and the guide-rail joints.
struct RideTable {
    struct Window {
        double timeFrom = 0;  // the recording's time at the window's first and last sample
        double timeTo = 0;
        double heightMin = 0;  // the lowest and highest height within the window
        double heightMax = 0;
        std::string label;  // the ride's number
    };

    analysis::RideAnalysis analysis;
    std::string countText;
    std::vector<std::string> cells;  // row by row, one per column of analysis::rideColumns()
    std::vector<Window> windows;     // one per ride
    bool anyCut = false;             // a ride is cut by the recording's start or end
    RideVerdicts verdicts;           // under the requirements chosen when it was made
    std::vector<analysis::Joint> joints;
};

// The table of `input`'s rides as `analyse` finds them, judged under `requirements`.
RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse,
                        RequirementsChoice requirements = nullptr);

// A ride table being made on a worker thread from its own copy of the recording's samples:
// `input` and `table` are the worker's until `done` is set; `input` is empty by then. An
// abandoned job that no worker has begun is done without a table.
struct RideJob {
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    analysis::RideInput input;
    RideTable table;
};

// Makes the ride tables of recordings on a pool of at most one worker thread per core (or
// `maxThreads`), in the order they were asked for.
class RideJobs {
public:
    explicit RideJobs(RideAnalyser analyse = findRidesAndJoints,
                      unsigned maxThreads = WorkerPool::coreCount());
    // Drops the tables no worker has begun and waits for those being made.
    ~RideJobs() = default;

    // Starts making the table of a recording's decoded `samples`, from a copy of them, so
    // that the recording may close before it is done, judged under `requirements`.
    std::shared_ptr<RideJob> start(const std::vector<Sample>& samples,
                                   RequirementsChoice requirements = nullptr);
    // The table of `job` will not be shown: a worker that has not begun it leaves it.
    static void abandon(RideJob& job);
    // Waits until every table started is made or left.
    void wait() { pool_.wait(); }

    // How many tables were started, and how many worker threads there are.
    int started() const { return started_; }
    std::size_t threadCount() const { return pool_.threadCount(); }

private:
    RideAnalyser analyse_;
    int started_ = 0;
    WorkerPool pool_;  // last: its threads end before the rest goes
};

}  // namespace trelvo
