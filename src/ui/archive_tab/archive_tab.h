// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tab «Архив»: the fleet of the lift archive of the settings, sorted and filtered; the
// page of a lift (its card, its visits, the history plot of a figure); opening a visit's
// recordings into «СОРК-1»; the protocol PDF of a visit; adding a visit's folder, through the
// form «Карточка лифта» when it has no card. The archive is read and written on threads of
// its own: a frame draws what was read and never waits.
//
// Sections: the state; the collaborators; drawing.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "ui/archive_tab/background.h"
#include "ui/archive_tab/fleet_table.h"
#include "ui/archive_tab/history_plot.h"
#include "ui/archive_tab/lift_page.h"
#include "ui/graph_panels/pictures.h"
#include "ui/visit_form/add_visit_job.h"
#include "ui/visit_form/card_form.h"

namespace trelvo {

// --- The state ---

struct ArchiveTabState {
    // The archive of the settings, or why its location was refused.
    std::optional<archive::Location> location;
    std::string locationError;

    // The fleet as last read, in the table's order, and the rows the filter lets through.
    std::vector<archive::LiftRow> lifts;
    std::vector<std::size_t> shown;
    std::array<char, 256> filter{};  // the filter box's text
    FleetColumn sortColumn = FleetColumn::id;
    bool sortAscending = true;
    bool fleetAsked = false;  // read once the tab is first drawn, then on «Обновить»
    Background<Fleet> fleetRead;
    std::string fleetError;

    // The page of a lift, while one is open.
    std::string openLift;  // empty: the fleet is shown
    Background<LiftPage> pageRead;
    std::optional<LiftPage> page;
    int chosenVisit = -1;  // in page->visits
    HistoryPlotState history;
    HistoryLines historyLines;              // of page and history.figure
    std::vector<std::string> openFailures;  // of the visit last opened: the files gone

    // The protocol being written, and how the last one went.
    Background<std::string> protocolRun;
    std::string protocolFile;
    std::string protocolOutcome;
    bool protocolFailed = false;

    // A visit being added: the card form of a folder without a card, the job, and how the
    // last add went.
    ui::CardForm cardForm;
    ui::AddVisitJob addJob;
    std::string addFolder;
    std::string addOutcome;
    bool addFailed = false;

    // Set when a visit's recordings were opened: the main tab bar brings «СОРК-1» to front.
    bool showRecordings = false;
};

// The state for the archive named by the settings' `archive` text (parseLocation).
void useArchive(ArchiveTabState& state, const std::string& locationText);

// --- The collaborators ---

struct ArchiveTabCollaborators {
    // Opens the recording at `path` as a panel of «СОРК-1», as the device tab does.
    std::function<void(const std::string& path)> openRecording;
    // Whether a recording from `path` is open in «СОРК-1» already.
    std::function<bool(const std::string& path)> isOpen;
    // The save dialog for the protocol; "" when cancelled.
    SaveFileChooser chooseSaveFile;
    // Runs a program with these arguments (no shell) to its end; what went wrong, or "".
    // Called on a thread of its own.
    std::function<std::string(const std::vector<std::string>& argv)> runProgram;
    // The folder dialog for «Добавить визит…»; "" when cancelled.
    std::function<std::string()> chooseFolder;
    // The open dialog of the card form's requirements file; "" when cancelled.
    std::function<std::string()> chooseRequirements;
};

// --- Drawing ---

// One frame of the tab.
void drawArchiveTab(ArchiveTabState& state, const ArchiveTabCollaborators& with);

// Reads the fleet again (as «Обновить» does).
void reloadFleet(ArchiveTabState& state);

// Opens the page of `liftId`, read in the background; its history plot shows the first figure
// that grew since the visit before, where one did, else the figure shown last.
void openLiftPage(ArchiveTabState& state, const std::string& liftId);

// Opens the recordings of visit `visit` of the open page into «СОРК-1»: those whose file is
// gone are named in openFailures instead, those open already are left.
void openVisit(ArchiveTabState& state, int visit, const ArchiveTabCollaborators& with);

// Adds the visit in `folder` («Добавить визит…» once the folder is chosen): at once when it has
// a lift card, else once the form «Карточка лифта» has written one.
void addVisit(ArchiveTabState& state, const std::string& folder);

// Writes the protocol of the chosen visit into `file`, in the background.
void writeProtocol(ArchiveTabState& state, const std::string& file,
                   const ArchiveTabCollaborators& with);

}  // namespace trelvo
