// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lift archive: every visit of every lift, with its recordings, rides, verdicts and
// guide-rail joints, in an SQLite file or a PostgreSQL database through one code path (SOCI).
// No GUI: the command-line program and the window both use it.
//
//     Archive archive(*parseLocation(text, error));   // opens, makes or upgrades it
//     archive.addVisit(prepared, false);               // one transaction: all of it or nothing
//     for (const LiftRow& lift : archive.lifts()) ...
//
// Every call throws ArchiveError with one line for a person when the archive cannot do it;
// a write that throws has left the archive as it was. Every value goes in as a bound
// parameter: no SQL text is made from input.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/joints.h"
#include "archive/location.h"
#include "archive/visit.h"

namespace trelvo::archive {

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The version of the archive's tables that this program writes. An archive of an older
// version is upgraded when opened, in one transaction; one of a newer version is refused.
inline constexpr int schemaVersion = 2;

// --- What the overviews read ---

// A visit's verdict: "pass" or "fail" against its requirements, empty without any.
using VisitVerdict = std::string;

// One lift of the fleet, with its last visit.
struct LiftRow {
    LiftInfo lift;
    int visits = 0;
    std::optional<std::chrono::year_month_day> lastVisit;
    VisitVerdict lastVerdict;
    int rides = 0;                     // the rides of the last visit
    std::vector<std::string> growing;  // figures grown since the visit before (growingFigures)
};

struct VisitRow {
    VisitInfo visit;
    std::string requirementsName;  // empty without requirements
    int recordings = 0;
    int rides = 0;
    std::optional<int> ridesPassing;  // empty without requirements
    VisitVerdict verdict;
};

// One measured figure of one visit: its summary over the visit's rides and its limits then.
struct HistoryRow {
    std::chrono::year_month_day date;
    std::string figure;  // the column name of the table of figures
    FigureSummary summary;
    std::optional<double> limitMin;
    std::optional<double> limitMax;
};

// A ride as the archive keeps it: the value of every column of the table of figures (in its
// order; the direction +1 or -1), and its verdict.
struct StoredRide {
    std::string file;  // the recording's path when it was added
    std::vector<std::optional<double>> values;
    bool cut = false;
    std::string verdict;  // "pass", "fail", "no_data"; empty without requirements
    std::string failed;   // the failed figures joined by ';'
};

// A guide-rail joint of one of a visit's recordings.
struct StoredJoint {
    std::string fileName;  // the recording's
    analysis::Joint joint;
};

struct StoredRecording {
    std::string fileName;
    std::string path;
    std::int64_t size = 0;
    std::string sha256;
    std::int64_t samples = 0;
    double durationS = 0.0;
};

// Where the archive holds a recording: the lift and the date of the visit it was added with.
struct RecordingPlace {
    std::string liftId;
    std::chrono::year_month_day date;

    bool operator==(const RecordingPlace&) const = default;
};

// --- The archive ---

class Archive {
public:
    // Opens the archive at `location`, making it on first use (an SQLite file and its folder),
    // upgrading an older one. Refused: a file that is not an SQLite archive or is cut short,
    // an archive of a newer version, a server that cannot be reached.
    explicit Archive(const Location& location);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const Location& location() const;

    // Adds a visit in one transaction. Refused, leaving the archive as it was: a visit of the
    // same lift and date that is there already (unless `replace`, which deletes it first), a
    // recording whose content is already in another visit. The card's lift fields become the
    // lift's when no later visit's card gave them. `afterRecording(k)` is called once the
    // k-th recording (from 1) is written, before the transaction ends.
    void addVisit(const PreparedVisit& visit, bool replace,
                  const std::function<void(std::size_t)>& afterRecording = {});

    // Deletes the visit in one transaction, and the lift with its last visit. Refused when
    // there is no such visit.
    void removeVisit(const std::string& liftId, std::chrono::year_month_day date);

    // The fleet, by registration number.
    std::vector<LiftRow> lifts();
    // A lift's card as the archive holds it; empty for a lift it does not know.
    std::optional<LiftInfo> lift(const std::string& liftId);
    // A lift's visits by date; refused for a lift the archive does not know.
    std::vector<VisitRow> visits(const std::string& liftId);
    // Every measured figure of every visit of a lift, by date, then in the order of the table
    // of figures.
    std::vector<HistoryRow> history(const std::string& liftId);
    // The rides of a lift's visit on `date`, or of its last visit, in the order of their
    // recordings (by file name) and numbers; refused when there is no such visit.
    std::vector<StoredRide> rides(const std::string& liftId,
                                  std::optional<std::chrono::year_month_day> date = {});
    // The recordings of a visit, by file name.
    std::vector<StoredRecording> recordings(const std::string& liftId,
                                            std::chrono::year_month_day date);
    // The requirements of a visit as they were when it was added: their name and limits, in
    // the order of the table of figures; empty for a visit added without requirements.
    std::optional<acceptance::Requirements> requirements(const std::string& liftId,
                                                         std::chrono::year_month_day date);
    // The guide-rail joints of a visit's recordings, by file name, each as findJoints
    // orders them.
    std::vector<StoredJoint> joints(const std::string& liftId, std::chrono::year_month_day date);
    // The summary of each measured figure over a visit's rides, indexed as measuredFigures().
    std::vector<FigureSummary> summaries(const std::string& liftId,
                                         std::chrono::year_month_day date);

    // The visit that holds a recording of this content (`sha256`, as fileSha256 gives it):
    // of the one added from `path` when there are several, else of the one added first; empty
    // when the archive holds no such recording. A copy moved elsewhere is still found.
    std::optional<RecordingPlace> findRecording(const std::string& path, const std::string& sha256);

    struct Connection;  // the database session, in archive.cpp

private:
    std::unique_ptr<Connection> connection_;
};

// A visit's folder read and added to the archive (readVisit, then Archive::addVisit), as the
// command line and the window add one: the visit added, or the one line for a person that
// says why nothing of it was added (the card's or a recording's "FILE:LINE: reason", a visit
// that is there already, the archive's own refusal). `progress` is readVisit's.
struct AddedVisit {
    std::optional<PreparedVisit> visit;
    std::string error;
};
AddedVisit addVisitFolder(Archive& archive, const std::filesystem::path& folder, int jobs,
                          bool replace,
                          const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace trelvo::archive
