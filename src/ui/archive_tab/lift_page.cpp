// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/archive_tab/lift_page.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "analysis/figures.h"
#include "archive/lift_card.h"

namespace trelvo {

// Everything is read through one Archive opened here. Any ArchiveError, from opening or from any
// query, ends the read and discards all that was read before it.
LiftPage readLiftPage(const archive::Location& location, const std::string& liftId) {
    LiftPage page;
    page.liftId = liftId;
    try {
        archive::Archive archive(location);
        if (std::optional<archive::LiftInfo> card = archive.lift(liftId)) {
            page.card = std::move(*card);
        } else {
            // A lift without a card still gets a card that carries its id. The other fields keep
            // their defaults.
            page.card.id = liftId;
        }
        page.visits = archive.visits(liftId);
        page.history = archive.history(liftId);
        // Rides and recordings are appended in the order of `visits`, so index i of each matches
        // visits[i]. Each visit costs two more queries, both keyed by its date.
        for (const archive::VisitRow& visit : page.visits) {
            page.rides.push_back({visit.visit.date, archive.rides(liftId, visit.visit.date)});
            page.recordings.push_back(archive.recordings(liftId, visit.visit.date));
        }
    } catch (const archive::ArchiveError& e) {
        // A fresh page, so a failure midway leaves no partly filled fields, only the id and the
        // error text.
        LiftPage failed;
        failed.liftId = liftId;
        failed.error = e.what();
        return failed;
    }
    return page;
}

Fleet readFleet(const archive::Location& location) {
    Fleet fleet;
    try {
        // On an ArchiveError `lifts` stays empty and `error` holds the message.
        fleet.lifts = archive::Archive(location).lifts();
    } catch (const archive::ArchiveError& e) {
        fleet.error = e.what();
    }
    return fleet;
}

std::vector<archive::CardLine> cardLines(const archive::LiftInfo& card) {
    std::vector<archive::CardLine> lines = archive::liftCardLines(card, analysis::formatExact);
    // A line is dropped if its value is empty or its key is exactly "id".
    std::erase_if(lines, [](const archive::CardLine& line) {
        return line.value.empty() || std::string_view(line.key) == "id";
    });
    return lines;
}

std::vector<archive::StoredRecording> missingRecordings(
    const std::vector<archive::StoredRecording>& visit) {
    std::vector<archive::StoredRecording> missing;
    for (const archive::StoredRecording& recording : visit) {
        // The error_code overload does not throw. A path that cannot be checked, or that names a
        // directory, counts as missing just like a deleted file.
        std::error_code error;
        if (!std::filesystem::is_regular_file(recording.path, error)) {
            missing.push_back(recording);
        }
    }
    return missing;
}

std::vector<std::string> protocolCommand(const archive::Location& location,
                                         const std::string& liftId,
                                         std::chrono::year_month_day date,
                                         const std::string& file) {
    // The options first and "--" before the words: a registration number is whatever a card
    // gave, "-o" or "--replace" too, and must not be taken for an option.
    return {"trelvo-archive", "--archive", location.target,       "-o", file, "--",
            "protocol",       liftId,      archive::isoDate(date)};
}

// Each '/' in the id becomes '_' so the name stays a single path component, e.g. "12/3456" becomes
// "12_3456". The dashes of the ISO date are then removed.
std::string protocolFileName(const std::string& liftId, std::chrono::year_month_day date) {
    std::string name = liftId;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::string day = archive::isoDate(date);
    std::erase(day, '-');
    return name + "-" + day + ".pdf";
}

}  // namespace trelvo
