// SPDX-License-Identifier: GPL-3.0-or-later
// The ride section of a recording's panel and the rides' bands in its plots.
//
//   bands     each ride's window in the plots by time
//   columns   the table's columns and the text of a cell (the verdicts: ride_verdicts)
//   section   the count line, the table and the joints; a row click shows its ride, a click
//             on a vibration figure or a joint asks for its place

#include "ui/graph_panels/ride_section.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "analysis/joints.h"
#include "analysis/ride_table.h"
#include "ui/graph_panels/compare_window.h"
#include "ui/graph_panels/ride_verdicts.h"
#include "ui/plot/plot.h"

namespace trelvo {

namespace {

// The rides' windows in the time plots: faint, the one chosen in the table a little less so.
const ImVec4 kRideBand(0.35f, 0.65f, 1.0f, 0.10f);
const ImVec4 kChosenRideBand(0.35f, 0.65f, 1.0f, 0.22f);

// The ride table shows this many rows at most and scrolls the rest.
constexpr int kRideRowsShown = 8;

// ---- columns --------------------------------------------------------------------------------
// One per figure of analysis::shownRideColumns(), the ride's number first and frozen. A
// column of the panel's own goes before or after them in setupColumns and drawRow alike;
// drawCell is where a cell takes a colour or answers a click. «Ср.», the comparison's check
// boxes, leads.

int columnCount(const RideTable& rides, const RideTicks* ticks) {
    return static_cast<int>(analysis::shownRideColumns().size()) + (ticks != nullptr ? 1 : 0) +
           (hasVerdictColumn(rides.verdicts) ? 1 : 0);
}

void setupColumns(const RideTable& rides, const RideTicks* ticks) {
    ImGui::TableSetupScrollFreeze(ticks != nullptr ? 2 : 1, 1);
    if (ticks != nullptr) {
        ImGui::TableSetupColumn("Ср.");
    }
    for (const std::size_t column : analysis::shownRideColumns()) {
        ImGui::TableSetupColumn(analysis::rideColumns()[column].header);
        if (column == 0 && hasVerdictColumn(rides.verdicts)) {
            setupVerdictColumn();  // «Итог» after the number
        }
    }
    ImGui::TableHeadersRow();
}

// The text of ride `row` in figure column `column` (an index into analysis::rideColumns()).
const std::string& cellText(const RideTable& rides, int row, std::size_t column) {
    return rides.cells[static_cast<std::size_t>(row) * analysis::rideColumns().size() + column];
}

// What a row's cells need to know of the row's selectable, which spans them all.
struct RowClick {
    bool hovered = false;  // the mouse is over the row
    bool pressed = false;  // the row was clicked in this frame
};

// The cell of ride `row` in figure column `column`, the number aside. A peak-to-peak figure
// answers a click on the row within its cell: it asks for its place instead of the ride.
// Returns whether it did.
bool drawCell(RideSectionState& state, const RideTable& rides, int row, std::size_t column,
              RowClick click) {
    JudgedCell judged(rides.verdicts, row, column);
    const float left = ImGui::GetCursorScreenPos().x;
    const float right = left + ImGui::GetContentRegionAvail().x;
    ImGui::TextUnformatted(cellText(rides, row, column).c_str());
    const float mouseX = ImGui::GetIO().MousePos.x;
    if (!click.hovered || mouseX < left || mouseX >= right) {
        return false;
    }
    const std::optional<FigurePlace> place = figurePlace(
        analysis::rideColumns()[column], rides.analysis.rides[static_cast<std::size_t>(row)]);
    if (!place) {
        return false;
    }
    constexpr const char* kShowPlace = "Показать, где это, на вкладке «Вибрация»";
    if (judged.limit() != nullptr) {
        ImGui::SetTooltip("%s\n%s", judged.limit()->c_str(), kShowPlace);
        judged.tooltipDrawn();
    } else {
        ImGui::SetTooltip("%s", kShowPlace);
    }
    if (click.pressed) {
        state.placeAsked = place;
    }
    return click.pressed;
}

// ---- section --------------------------------------------------------------------------------

// Ride `r`'s window along the x axis, for the plots to show.
plot::Range windowOf(const RideTable& rides, int r, bool byHeight) {
    const RideTable::Window& w = rides.windows[static_cast<std::size_t>(r)];
    double from = byHeight ? w.heightMin : w.timeFrom;
    double to = byHeight ? w.heightMax : w.timeTo;
    if (from > to) {
        std::swap(from, to);
    }
    if (!(to - from > 1e-6 * std::fmax(1.0, std::fabs(from)))) {
        // A window without extent on this axis (a cab that hardly moved): half a unit
        // either side, so that the plots still go there.
        from -= 0.5;
        to += 0.5;
    }
    return {from, to};
}

// One ride's row: its check box for the comparison, its number, which chooses the ride when
// clicked, then its figures. A click on a vibration figure chooses the ride and asks for the
// figure's place.
void drawRow(RideSectionState& state, const RideTable& rides, int row, bool byHeight,
             const RideTicks* ticks, std::optional<plot::Range>& chosen) {
    ImGui::TableNextRow();
    ImGui::PushID(row);
    if (ticks != nullptr && ImGui::TableNextColumn()) {
        drawRideTick(*ticks, rides.analysis.rides[static_cast<std::size_t>(row)]);
    }
    ImGui::TableNextColumn();
    const float numberLeft = ImGui::GetCursorScreenPos().x;
    const float numberRight = numberLeft + ImGui::GetContentRegionAvail().x;
    RowClick click;
    click.pressed = ImGui::Selectable(cellText(rides, row, 0).c_str(), state.selected == row,
                                      ImGuiSelectableFlags_SpanAllColumns);
    click.hovered = ImGui::IsItemHovered();
    // The row's selectable spans every column: the tooltip is the number's alone.
    const float mouseX = ImGui::GetIO().MousePos.x;
    if (rides.analysis.rides[static_cast<std::size_t>(row)].cut && click.hovered &&
        mouseX >= numberLeft && mouseX < numberRight) {
        ImGui::SetTooltip("Поездка обрезана началом или концом записи: показатели неточны");
    }
    ImGui::PopID();
    if (hasVerdictColumn(rides.verdicts) && ImGui::TableNextColumn()) {
        drawVerdictCell(rides.verdicts, row);
    }
    bool figureClicked = false;
    for (const std::size_t c : analysis::shownRideColumns().subspan(1)) {
        if (ImGui::TableNextColumn()) {  // false when scrolled out of view
            figureClicked = drawCell(state, rides, row, c, click) || figureClicked;
        }
    }
    if (click.pressed) {
        state.selected = row;
        if (!figureClicked) {
            chosen = windowOf(rides, row, byHeight);
        }
    }
}

// «Стыки направляющих: …» under the table: each joint a button that asks for its height.
void drawJoints(RideSectionState& state, const RideTable& rides) {
    constexpr const char* kLabel = "Стыки направляющих: ";
    if (rides.joints.empty()) {
        ImGui::TextUnformatted((kLabel + analysis::jointsText(rides.joints)).c_str());
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(kLabel);
    ImGui::PushID("joints");
    const ImGuiStyle& style = ImGui::GetStyle();
    for (std::size_t i = 0; i < rides.joints.size(); ++i) {
        const analysis::Joint& joint = rides.joints[i];
        const std::string text = analysis::jointText(joint);
        // On the same line while it has room.
        const float width = ImGui::CalcTextSize(text.c_str()).x + 2 * style.FramePadding.x;
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < width) {
            ImGui::NewLine();
        }
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(text.c_str())) {
            state.jointAsked = joint.height;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("Показать по высоте на вкладке «Вибрация»");
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

}  // namespace

void setupRideBands(const RideTable& rides, const RideSectionState& state) {
    for (std::size_t r = 0; r < rides.windows.size(); ++r) {
        const RideTable::Window& w = rides.windows[r];
        const bool chosen = static_cast<int>(r) == state.selected;
        plot::SetupBand(w.timeFrom, w.timeTo, chosen ? kChosenRideBand : kRideBand,
                        w.label.c_str());
    }
}

std::optional<plot::Range> drawRideSection(RideSectionState& state, const RideTable* rides,
                                           bool byHeight, const RideTicks* ticks) {
    if (!ImGui::CollapsingHeader("Качество поездок")) {
        return std::nullopt;
    }
    if (rides == nullptr) {
        ImGui::TextUnformatted("Расчёт…");
        return std::nullopt;
    }
    ImGui::TextUnformatted(rides->countText.c_str());
    drawVerdictLine(rides->verdicts);
    const int rows = static_cast<int>(rides->windows.size());
    if (rows == 0) {
        return std::nullopt;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rowHeight = ImGui::GetTextLineHeight() + 2 * style.CellPadding.y;
    const float height = rowHeight * static_cast<float>(std::min(rows, kRideRowsShown) + 1) +
                         style.ScrollbarSize + 2 * style.CellPadding.y;
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("rides", columnCount(*rides, ticks), flags, ImVec2(0, height))) {
        return std::nullopt;
    }
    setupColumns(*rides, ticks);
    std::optional<plot::Range> chosen;
    ImGuiListClipper clipper;
    clipper.Begin(rows);
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            drawRow(state, *rides, r, byHeight, ticks, chosen);
        }
    }
    ImGui::EndTable();
    if (rides->anyCut) {
        ImGui::TextUnformatted(kCutRideNote);
    }
    drawJoints(state, *rides);
    return chosen;
}

}  // namespace trelvo
