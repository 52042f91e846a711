// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/archive_tab/archive_tab.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "archive/lift_card.h"
#include "archive/location.h"
#include "system/display_text.h"

namespace trelvo {

// Sections: results of the background work; the fleet; the lift's page; the actions.

namespace {

// Recordings measured at once while a visit is added.
int addJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// ---- results of the background work -------------------------------------------------------

void showFleet(ArchiveTabState& state) {
    // shown holds indices into lifts (drawFleet reads state.lifts[state.shown[i]]), so it must be
    // rebuilt after every sort or every replacement of lifts.
    sortFleet(state.lifts, state.sortColumn, state.sortAscending);
    // filter is a character buffer; data() is the text typed so far.
    state.shown = filterFleet(state.lifts, state.filter.data());
}

void makeHistoryLines(ArchiveTabState& state) {
    const std::vector<const analysis::RideFigure*> figures = historyFigures();
    // Clamps the saved figure index to the last figure, so that indexing figures below stays in
    // range.
    state.history.figure = std::min(state.history.figure, figures.size() - 1);
    // Without a page the lines are emptied rather than left from an earlier lift.
    state.historyLines = state.page ? historyLines(*figures[state.history.figure],
                                                   state.page->rides, state.page->history)
                                    : HistoryLines{};
}

// Called at the start of every frame by drawArchiveTab; each take gives a finished result once,
// and nothing while the work runs.
void takeResults(ArchiveTabState& state) {
    if (std::optional<Fleet> fleet = state.fleetRead.take()) {
        state.lifts = std::move(fleet->lifts);
        state.fleetError = std::move(fleet->error);
        showFleet(state);
    }
    if (std::optional<LiftPage> page = state.pageRead.take()) {
        // A page read for a lift the user has since left is dropped, so quick clicks from one lift
        // to another never show the wrong lift's page.
        if (page->liftId == state.openLift) {
            state.page = std::move(*page);
            // The visit index and its open failures belong to the old page, so a new page clears
            // them.
            state.chosenVisit = -1;
            state.openFailures.clear();
            makeHistoryLines(state);
            refitHistory(state.history);
        }
    }
    // An empty refusal string means that the visit was added.
    if (std::optional<std::string> refusal = state.addJob.takeResult()) {
        state.addFailed = !refusal->empty();
        state.addOutcome = state.addFailed
                               ? "Визит не добавлен: " + *refusal
                               : "Визит добавлен: " + platform::displayText(state.addFolder);
        // The fleet, and the open lift's page if there is one, are read again so that the new
        // visit shows.
        reloadFleet(state);
        if (!state.openLift.empty()) {
            openLiftPage(state, state.openLift);
        }
    }
    // Same pattern as the add: an empty string means the protocol was written.
    if (std::optional<std::string> failure = state.protocolRun.take()) {
        state.protocolFailed = !failure->empty();
        state.protocolOutcome =
            state.protocolFailed
                ? "Протокол не создан: " + *failure
                : "Протокол сохранён: " + platform::displayText(state.protocolFile);
    }
}

// Wrapped red text for errors; each push of the colour is paired with a pop.
void redText(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kFailureColour);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

void colouredCell(const std::string& text, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// ---- the fleet ----------------------------------------------------------------------------

void followSortSpecs(ArchiveTabState& state) {
    // The specs are null when the current table is not sortable.
    ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs();
    // ImGui sets SpecsDirty on the first frame and when a header is clicked; clearing it below
    // makes sorting happen only on those frames.
    if (specs == nullptr || !specs->SpecsDirty) {
        return;
    }
    if (specs->SpecsCount > 0) {
        // ColumnUserID is the FleetColumn given as the user ID in TableSetupColumn, so it casts
        // back; only the first sort spec is used.
        state.sortColumn = static_cast<FleetColumn>(specs->Specs[0].ColumnUserID);
        // Ascending unless the direction is explicitly descending.
        state.sortAscending = specs->Specs[0].SortDirection != ImGuiSortDirection_Descending;
        showFleet(state);
    }
    specs->SpecsDirty = false;
}

void drawFleetRow(ArchiveTabState& state, const archive::LiftRow& row) {
    ImGui::TableNextRow();
    for (const FleetHeading& heading : fleetColumns()) {
        ImGui::TableNextColumn();
        // Every cell goes through displayText before ImGui draws it.
        const std::string text = platform::displayText(fleetCellText(row, heading.column));
        if (heading.column == FleetColumn::id) {
            // Only the id cell is selectable, but it spans all columns, so a click anywhere on the
            // row opens the lift page.
            if (ImGui::Selectable(text.c_str(), false, ImGuiSelectableFlags_SpanAllColumns)) {
                openLiftPage(state, row.lift.id);
            }
        } else if (heading.column == FleetColumn::verdict) {
            colouredCell(text, verdictLook(row.lastVerdict).colour);
        } else if (heading.column == FleetColumn::growing) {
            colouredCell(text, kGrowingColour);
        } else {
            ImGui::TextUnformatted(text.c_str());
        }
    }
}

// «Добавить визит…», the progress of an add and how the last one went; the card form.
void drawAddVisit(ArchiveTabState& state, const ArchiveTabCollaborators& with) {
    // Disabled while an add runs, while the card form is open, or when no folder chooser was
    // given.
    ImGui::BeginDisabled(state.addJob.running() || state.cardForm.isOpen() || !with.chooseFolder);
    if (ImGui::Button("Добавить визит…")) {
        const std::string folder = with.chooseFolder();
        // An empty folder from the chooser is ignored.
        if (!folder.empty()) {
            addVisit(state, folder);
        }
    }
    ImGui::EndDisabled();
    if (state.addJob.running()) {
        ImGui::SameLine();
        // A progress bar sixteen font sizes wide beside the button.
        ImGui::ProgressBar(state.addJob.progress(), ImVec2(ImGui::GetFontSize() * 16, 0));
    } else if (state.addFailed) {
        redText(state.addOutcome);
    } else if (!state.addOutcome.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(state.addOutcome.c_str());
    }
    if (state.cardForm.isOpen()) {
        // A registration number the fleet knows fills the lift's fields: from the rows read,
        // so that typing never waits for the archive.
        const ui::CardFormCollaborators form{
            .chooseRequirements = with.chooseRequirements,
            .knownLift = [&state](const std::string& liftId) -> std::optional<archive::LiftInfo> {
                // A linear search over the rows already read, so no archive query runs while
                // typing.
                for (const archive::LiftRow& row : state.lifts) {
                    if (row.lift.id == liftId) return row.lift;
                }
                return std::nullopt;
            }};
        // When draw returns true and a location is known, the add starts on the form's folder.
        if (state.cardForm.draw(form) && state.location) {
            // addJobs gives hardware_concurrency, raised to 1 since that call may report 0.
            state.addJob.start(*state.location, state.cardForm.folder(), addJobs());
        }
    }
}

void drawFleet(ArchiveTabState& state) {
    if (ImGui::Button("Обновить")) {
        reloadFleet(state);
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 20);
    // InputTextWithHint returns true on every edit; only the filter is rerun, because the order of
    // lifts has not changed.
    if (ImGui::InputTextWithHint("##filter", "Номер или адрес", state.filter.data(),
                                 state.filter.size())) {
        state.shown = filterFleet(state.lifts, state.filter.data());
    }
    ImGui::SameLine();
    if (state.fleetRead.running()) {
        ImGui::TextUnformatted("Чтение архива…");
    } else {
        // %zu matches std::size_t; shown against all lifts read.
        ImGui::Text("Лифтов: %zu из %zu", state.shown.size(), state.lifts.size());
    }
    if (!state.fleetError.empty()) {
        redText(state.fleetError);
    }
    const ImGuiTableFlags flags = ImGuiTableFlags_Sortable | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter |
                                  ImGuiTableFlags_BordersV | ImGuiTableFlags_Resizable;
    const std::span<const FleetHeading> columns = fleetColumns();
    // ImGui calls EndTable only when BeginTable returned true, so the early return skips it.
    if (!ImGui::BeginTable("fleet", static_cast<int>(columns.size()), flags, ImVec2(0, 0))) {
        return;
    }
    // Keeps the header row in view while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const FleetHeading& heading : columns) {
        ImGuiTableColumnFlags columnFlags = ImGuiTableColumnFlags_None;
        if (heading.column == FleetColumn::id) {
            // DefaultSort makes the id column the sort of the first frame.
            columnFlags |= ImGuiTableColumnFlags_DefaultSort;
        }
        if (heading.column == FleetColumn::address || heading.column == FleetColumn::growing) {
            columnFlags |= ImGuiTableColumnFlags_WidthStretch;
        }
        // The column's FleetColumn becomes its user ID, which followSortSpecs reads back.
        ImGui::TableSetupColumn(heading.header, columnFlags, 0.0f,
                                static_cast<ImGuiID>(heading.column));
    }
    ImGui::TableHeadersRow();
    // Must come after the columns are set up and before the rows, so that this frame's rows
    // already follow a new sort.
    followSortSpecs(state);
    ImGuiListClipper clipper;
    // The clipper submits only the visible rows; i indexes shown, not lifts.
    clipper.Begin(static_cast<int>(state.shown.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            // A per-row ID keeps the selectables distinct when two rows show the same text.
            ImGui::PushID(i);
            drawFleetRow(state, state.lifts[state.shown[static_cast<std::size_t>(i)]]);
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// ---- the lift's page ----------------------------------------------------------------------

void drawCard(const LiftPage& page) {
    // SizingFixedFit fits both columns to their content.
    if (!ImGui::BeginTable("card", 2, ImGuiTableFlags_SizingFixedFit)) {
        return;
    }
    for (const archive::CardLine& line : cardLines(page.card)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line.label);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(platform::displayText(line.value).c_str());
    }
    ImGui::EndTable();
}

// Seven headers, matching the column count of seven given to BeginTable below.
constexpr const char* kVisitColumns[] = {"Дата",    "Цель",   "Инженер", "Записи",
                                         "Поездки", "Прошли", "Вердикт"};

void drawVisits(ArchiveTabState& state, const ArchiveTabCollaborators& with) {
    const LiftPage& page = *state.page;
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    // Header plus up to eight rows, then scrolling: 3 visits give 4.5 row heights, and 20 visits
    // are capped at 9.5.
    const float height =
        rowHeight * (1.5f + static_cast<float>(std::min<std::size_t>(page.visits.size(), 8)));
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_BordersOuter | ImGuiTableFlags_BordersV;
    if (!ImGui::BeginTable("visits", 7, flags, ImVec2(0, height))) {
        return;
    }
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* header : kVisitColumns) {
        ImGui::TableSetupColumn(header);
    }
    ImGui::TableHeadersRow();
    for (std::size_t i = 0; i < page.visits.size(); ++i) {
        const archive::VisitRow& visit = page.visits[i];
        const auto index = static_cast<int>(i);
        // The per-row ID keeps selectables with the same date distinct.
        ImGui::PushID(index);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The row of chosenVisit is drawn selected; a click anywhere on the row calls openVisit.
        if (ImGui::Selectable(archive::displayDate(visit.visit.date).c_str(),
                              state.chosenVisit == index, ImGuiSelectableFlags_SpanAllColumns)) {
            openVisit(state, index, with);
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(platform::displayText(visit.visit.purpose).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(platform::displayText(visit.visit.engineer).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", visit.recordings);
        ImGui::TableNextColumn();
        ImGui::Text("%d", visit.rides);
        ImGui::TableNextColumn();
        // A visit with no value for passing rides shows a dash.
        if (visit.ridesPassing) {
            ImGui::Text("%d", *visit.ridesPassing);
        } else {
            ImGui::TextUnformatted("—");
        }
        ImGui::TableNextColumn();
        const VerdictLook look = verdictLook(visit.verdict);
        colouredCell(look.text, look.colour);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void drawProtocolRow(ArchiveTabState& state, const ArchiveTabCollaborators& with) {
    const bool chosen = state.chosenVisit >= 0;
    ImGui::BeginDisabled(!chosen || state.protocolRun.running() || !with.chooseSaveFile);
    // The chosen check repeats the disabled state before a visit is indexed.
    if (ImGui::Button("Протокол PDF…") && chosen) {
        const archive::VisitRow& visit =
            state.page->visits[static_cast<std::size_t>(state.chosenVisit)];
        const std::string file =
            with.chooseSaveFile(protocolFileName(state.page->liftId, visit.visit.date));
        // An empty path from the dialog is ignored.
        if (!file.empty()) {
            writeProtocol(state, file, with);
        }
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (state.protocolRun.running()) {
        ImGui::TextUnformatted("Протокол создаётся…");
    } else if (!chosen) {
        ImGui::TextUnformatted("Выберите визит: его записи откроются на вкладке «СОРК-1».");
    } else if (state.protocolFailed) {
        redText(state.protocolOutcome);
    } else {
        ImGui::TextUnformatted(state.protocolOutcome.c_str());
    }
}

void drawLiftPage(ArchiveTabState& state, const ArchiveTabCollaborators& with) {
    // Clears the lift and its page and returns at once, so the rest of the page is not drawn from
    // state that was just reset.
    if (ImGui::Button("К списку лифтов")) {
        state.openLift.clear();
        state.page.reset();
        return;
    }
    ImGui::SameLine();
    ImGui::Text("Лифт %s", platform::displayText(state.openLift).c_str());
    // The page is empty while its read runs; takeResults fills it.
    if (!state.page) {
        ImGui::TextUnformatted("Чтение архива…");
        return;
    }
    const LiftPage& page = *state.page;
    // A page that failed to read shows only its error.
    if (!page.error.empty()) {
        redText(page.error);
        return;
    }
    drawCard(page);
    ImGui::Separator();
    drawVisits(state, with);
    for (const std::string& failure : state.openFailures) {
        redText(failure);
    }
    drawProtocolRow(state, with);
    ImGui::Separator();
    // When drawHistoryPlot returns true the lines are rebuilt for the current figure.
    if (drawHistoryPlot(state.history, state.historyLines, state.openLift, with.chooseSaveFile)) {
        makeHistoryLines(state);
    }
}

}  // namespace

// ---- the actions --------------------------------------------------------------------------

void useArchive(ArchiveTabState& state, const std::string& locationText) {
    // On failure parseLocation leaves location empty and fills locationError, which drawArchiveTab
    // shows in place of the tab.
    state.locationError.clear();
    state.location = archive::parseLocation(locationText, state.locationError);
    // Makes the next drawArchiveTab read the fleet from the new location.
    state.fleetAsked = false;
}

void reloadFleet(ArchiveTabState& state) {
    state.fleetAsked = true;
    if (state.location) {
        // The location is copied into the job, so the background read never touches state.
        state.fleetRead.start([location = *state.location] { return readFleet(location); });
    }
}

void openLiftPage(ArchiveTabState& state, const std::string& liftId) {
    state.openLift = liftId;
    // The history shows first what grew since the visit before, where something did.
    const auto row =
        std::find_if(state.lifts.begin(), state.lifts.end(),
                     [&liftId](const archive::LiftRow& r) { return r.lift.id == liftId; });
    // When the lift grew somewhere, the history figure whose name matches the first growing entry
    // is chosen; with no match the figure stays as it was.
    if (row != state.lifts.end() && !row->growing.empty()) {
        const std::vector<const analysis::RideFigure*> figures = historyFigures();
        for (std::size_t i = 0; i < figures.size(); ++i) {
            if (row->growing.front() == figures[i]->name) state.history.figure = i;
        }
    }
    // The page is reset so that drawLiftPage shows the reading message until the new page arrives.
    state.page.reset();
    state.protocolOutcome.clear();
    state.protocolFailed = false;
    if (state.location) {
        // The lift id is copied in; takeResults later compares it with openLift.
        state.pageRead.start(
            [location = *state.location, liftId] { return readLiftPage(location, liftId); });
    }
}

void openVisit(ArchiveTabState& state, int visit, const ArchiveTabCollaborators& with) {
    // Ignores an index outside the current page's visits.
    if (!state.page || visit < 0 || static_cast<std::size_t>(visit) >= state.page->visits.size()) {
        return;
    }
    state.chosenVisit = visit;
    state.protocolOutcome.clear();
    state.protocolFailed = false;
    state.openFailures.clear();
    // recordings is indexed in step with visits.
    const std::vector<archive::StoredRecording>& recordings =
        state.page->recordings[static_cast<std::size_t>(visit)];
    // Each missing file gets one red line and is skipped in the loop below.
    const std::vector<archive::StoredRecording> missing = missingRecordings(recordings);
    for (const archive::StoredRecording& gone : missing) {
        state.openFailures.push_back("Файла записи больше нет: " +
                                     platform::displayText(gone.path));
    }
    for (const archive::StoredRecording& recording : recordings) {
        const bool gone = std::any_of(missing.begin(), missing.end(),
                                      [&](const auto& m) { return m.path == recording.path; });
        // Recordings that are already open are skipped so that none is opened twice; isOpen and
        // openRecording may be empty functions.
        if (gone || (with.isOpen && with.isOpen(recording.path))) {
            continue;
        }
        if (with.openRecording) {
            with.openRecording(recording.path);
            // Set only when at least one recording was passed to openRecording.
            state.showRecordings = true;
        }
    }
}

void addVisit(ArchiveTabState& state, const std::string& folder) {
    // One add at a time, and none without a location.
    if (!state.location || state.addJob.running()) {
        return;
    }
    state.addFolder = folder;
    state.addOutcome.clear();
    state.addFailed = false;
    std::error_code error;
    // A folder with its lift card is added at once; without one, or when the check fails, the card
    // form opens with today's date, taken in whole days of system_clock.
    if (std::filesystem::exists(std::filesystem::path(folder) / archive::liftCardFileName, error)) {
        state.addJob.start(*state.location, folder, addJobs());
    } else {
        state.cardForm.open(
            folder, std::chrono::year_month_day{
                        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())});
    }
}

void writeProtocol(ArchiveTabState& state, const std::string& file,
                   const ArchiveTabCollaborators& with) {
    // Needs a location, a page, a chosen visit and a way to run programs.
    if (!state.location || !state.page || state.chosenVisit < 0 || !with.runProgram) {
        return;
    }
    const archive::VisitRow& visit =
        state.page->visits[static_cast<std::size_t>(state.chosenVisit)];
    state.protocolFile = file;
    state.protocolOutcome.clear();
    state.protocolFailed = false;
    // The program runner and its arguments are copied into the job, so the background run never
    // reads state.
    state.protocolRun.start([run = with.runProgram,
                             argv = protocolCommand(*state.location, state.page->liftId,
                                                    visit.visit.date, file)] { return run(argv); });
}

void drawArchiveTab(ArchiveTabState& state, const ArchiveTabCollaborators& with) {
    // Results come first so that this frame draws them; the location check then stops the tab
    // before any read is started.
    takeResults(state);
    if (!state.location) {
        redText("Архив недоступен: " + state.locationError);
        return;
    }
    // False at first and after useArchive, so the fleet is read once per location without a click.
    if (!state.fleetAsked) {
        reloadFleet(state);
    }
    if (state.openLift.empty()) {
        drawAddVisit(state, with);
        drawFleet(state);
    } else {
        drawLiftPage(state, with);
    }
}

}  // namespace trelvo
