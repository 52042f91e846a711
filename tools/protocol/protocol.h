// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The visit protocol: what an engineer hands over and signs for one visit of a lift. It is
// gathered from the archive and from the recordings' files: a recording whose file is still
// at its path with the content that was added (its SHA-256) is measured again, whole; one
// whose file is gone, changed or unreadable gives the figures the archive keeps of it. The
// rides are judged by the requirements the visit was added with. No drawing here: the PDF is
// protocol_pdf.h.
//
//     const Protocol p = gatherProtocol(archive, "12-3456", std::nullopt, jobs);
//     writeProtocolPdf(p, out, error);

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "archive/archive.h"

namespace trelvo::protocol {

// How many rides of a visit, from its first, get a sheet of charts in the protocol.
inline constexpr std::size_t sheetRides = 40;

// Where a recording's figures come from.
enum class Source {
    file,        // its file, measured again
    missing,     // the archive: no file at its path
    changed,     // the archive: the file's content is not what was added
    unreadable,  // the archive: the file is there but cannot be read
};

// «файл записи», «архив: файла нет», … : the protocol's words.
const char* sourceWords(Source source);

struct ProtocolRecording {
    archive::StoredRecording stored;
    Source source = Source::file;
    // From its file: the rides, and the filtered signals their sheets are drawn from (kept
    // only for a recording with one of the visit's first sheetRides rides).
    std::optional<analysis::RideAnalysis> rides;
    std::shared_ptr<const analysis::FilteredRecording> filtered;
    std::vector<analysis::Joint> joints;  // from the file, or as the archive keeps them
};

struct ProtocolRide {
    std::size_t recording = 0;                  // in Protocol::recordings
    std::vector<std::optional<double>> values;  // per analysis::rideFigures(), as their value()
    bool cut = false;
    // The ride in its recording's `rides` when measured from the file.
    std::optional<std::size_t> measured;
};

// The visit's figures against those of the visit before it, indexed as measuredFigures().
struct Comparison {
    std::chrono::year_month_day previousDate;
    std::vector<archive::FigureSummary> previous;
    std::vector<archive::FigureSummary> current;
    std::vector<std::string> growing;  // growingFigures: the archive's rule
};

struct Protocol {
    std::string number;      // LIFT-YYYYMMDD
    archive::LiftInfo lift;  // the lift's card as the archive holds it
    archive::VisitInfo visit;
    std::optional<acceptance::Requirements> requirements;  // as the visit was added with
    std::vector<ProtocolRecording> recordings;             // by file name
    std::vector<ProtocolRide> rides;  // of every recording, in its order and by number
    // Over every ride of the visit, one per ride of `rides`; with requirements.
    std::optional<acceptance::RecordingVerdict> verdict;
    std::optional<Comparison> comparison;  // when the lift has an earlier visit

    // The failed figures of any ride, in the order of the table of figures.
    std::vector<const analysis::RideFigure*> failedFigures() const;
};

// "LIFT-YYYYMMDD".
std::string protocolNumber(const std::string& liftId, std::chrono::year_month_day date);

// The protocol of the lift's visit on `date`, or of its last visit, with the recordings'
// files measured on up to `jobs` threads. Throws ArchiveError for a lift or visit the archive
// does not have.
Protocol gatherProtocol(archive::Archive& archive, const std::string& liftId,
                        std::optional<std::chrono::year_month_day> date, int jobs);

}  // namespace trelvo::protocol
