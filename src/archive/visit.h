// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A visit as it goes into the archive: its folder read (the lift card, the requirements it
// names, every recording's rides, verdicts and guide-rail joints), and the summaries the
// archive keeps of it. Plain computation, no database and no GUI.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/joints.h"
#include "analysis/rides.h"
#include "archive/lift_card.h"

namespace trelvo::archive {

// One recording of a visit, measured.
struct MeasuredRecording {
    std::string fileName;
    std::string path;  // absolute
    std::int64_t size = 0;
    std::string sha256;  // of the file's content, 64 lowercase hex digits
    std::int64_t samples = 0;
    double durationS = 0.0;  // samples × 0.01 s
    analysis::RideAnalysis rides;
    std::optional<acceptance::RecordingVerdict> verdict;  // with requirements
    std::vector<analysis::Joint> joints;
};

struct PreparedVisit {
    LiftCard card;
    std::filesystem::path folder;
    std::optional<acceptance::Requirements> requirements;
    std::vector<MeasuredRecording> recordings;  // by file name
};

// A visit's folder read, or the one line that says why it cannot be added.
struct ReadVisit {
    std::optional<PreparedVisit> visit;
    std::string error;
};

// Reads the visit in `folder`: its lift.toml, the requirements file the card names (relative
// to the card), and its recordings (the floors of their rides from the card's lowest floor) as
// `trelvo-export --format rides` chooses them, measured on up to `jobs` threads. `progress(done,
// total)` is called, from any of those threads and one call at a time, as recordings are done.
// Refused, naming the file: no card or a card that is refused, requirements that are refused, a
// folder without recordings, a recording that cannot be read.
ReadVisit readVisit(const std::filesystem::path& folder, int jobs,
                    const std::function<void(std::size_t, std::size_t)>& progress = {});

// Measures one recording (no card needed): for readVisit, the window and the protocol. The
// floors of its rides count from `lowestFloor` (rideFloorsFrom of the lift's card). With
// `filtered`, the recording's filtered signals (what a ride's signals are cut from) are left
// there.
MeasuredRecording measureRecording(const std::string& path,
                                   const acceptance::Requirements* requirements,
                                   int lowestFloor = 1,
                                   analysis::FilteredRecording* filtered = nullptr);

// The SHA-256 of the file's content in hex; empty when it cannot be read.
std::string fileSha256(const std::string& path);

// --- Summaries ---

// A figure over the rides of a visit: how many have it, and their minimum, median (of an
// even count the mean of the middle two) and maximum.
struct FigureSummary {
    int rides = 0;
    std::optional<double> min;
    std::optional<double> median;
    std::optional<double> max;

    bool operator==(const FigureSummary&) const = default;
};

// One summary per measured figure of the table of figures (v_max … sound_eq, in its order),
// over every ride of every recording of the visit.
std::vector<FigureSummary> summariseVisit(const PreparedVisit& visit);

// The measured figures of the table of figures, in its order: the figures a visit is
// summarised by.
std::vector<const analysis::RideFigure*> measuredFigures();

// A visit's verdict over all its recordings, as a recording's: rides up and down, every ride
// passing. Empty without requirements.
struct VisitJudgement {
    int rides = 0;
    std::optional<int> passing;
    std::string verdict;  // "pass", "fail", or empty
};
VisitJudgement judgeVisit(const PreparedVisit& visit);

// The figures that grew since the visit before: of those limited by a maximum in the last
// visit's limits (without any, the vibration and jerk figures below), each whose median over
// the last visit's rides is at least 1.25 times the previous visit's median and above the
// previous visit's largest value. `last` and `previous` are indexed as measuredFigures();
// `maximumLimited` names the figures that the last visit's requirements limit by a maximum,
// null when it had no requirements.
std::vector<std::string> growingFigures(const std::vector<FigureSummary>& last,
                                        const std::vector<FigureSummary>& previous,
                                        const std::vector<std::string>* maximumLimited);

// Figure names joined by ';', as the CSVs and the archive write a list of them.
std::string joinedNames(const std::vector<std::string>& names);

// The figures watched for growth when a visit has no requirements.
const std::vector<std::string>& defaultGrowthFigures();

}  // namespace trelvo::archive
