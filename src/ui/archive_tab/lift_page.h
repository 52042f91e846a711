// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the page of one lift shows, read from the archive in one go: its card, its visits with
// their rides and recordings, and the history of its figures. No GUI calls.

#include <string>
#include <vector>

#include "archive/archive.h"
#include "ui/archive_tab/history_plot.h"

namespace trelvo {

struct LiftPage {
    std::string liftId;
    archive::LiftInfo card;
    std::vector<archive::VisitRow> visits;  // by date
    std::vector<archive::HistoryRow> history;
    std::vector<VisitRides> rides;                                  // one per visit
    std::vector<std::vector<archive::StoredRecording>> recordings;  // one per visit
    std::string error;  // why the archive could not be read; the rest is then empty
};

// Reads the page of `liftId` from the archive at `location`, on the caller's thread.
LiftPage readLiftPage(const archive::Location& location, const std::string& liftId);

// The fleet as the archive holds it, or why it could not be read.
struct Fleet {
    std::vector<archive::LiftRow> lifts;
    std::string error;
};

// Reads the fleet from the archive at `location`, on the caller's thread.
Fleet readFleet(const archive::Location& location);

// The rows of a lift's card as the page shows them (the card's labels, numbers as the card
// writes them), for the fields that have a value, the registration number left out: the page
// is headed by it.
std::vector<archive::CardLine> cardLines(const archive::LiftInfo& card);

// The recordings of `visit` whose file is no longer at the path it was added from.
std::vector<archive::StoredRecording> missingRecordings(
    const std::vector<archive::StoredRecording>& visit);

// The argument vector of the program that writes the protocol of the visit of `liftId` on
// `date` into `file`: trelvo-archive --archive LOCATION -o FILE -- protocol LIFT YYYY-MM-DD.
std::vector<std::string> protocolCommand(const archive::Location& location,
                                         const std::string& liftId,
                                         std::chrono::year_month_day date, const std::string& file);

// The protocol's file name offered in the save dialog: "12-3456-20261210.pdf".
std::string protocolFileName(const std::string& liftId, std::chrono::year_month_day date);

}  // namespace trelvo
