// SPDX-License-Identifier: GPL-3.0-or-later
// The verdicts of the ride table under the chosen requirements: its verdict column, its red
// cells with the limits they break, and its line of verdicts.

#include "ui/graph_panels/ride_verdicts.h"

#include <imgui.h>

#include "analysis/ride_table.h"
#include "system/display_text.h"

namespace trelvo {

namespace {

const ImVec4 kOutsideRed(1.0f, 0.35f, 0.35f, 1.0f);

}  // namespace

void setupVerdictColumn() { ImGui::TableSetupColumn("Итог"); }

void drawVerdictCell(const RideVerdicts& v, int row) {
    const acceptance::Verdict verdict = v.verdict->rides[static_cast<std::size_t>(row)].verdict;
    const bool fails = verdict == acceptance::Verdict::fail;
    if (fails) {
        ImGui::PushStyleColor(ImGuiCol_Text, kOutsideRed);
    }
    ImGui::TextUnformatted(acceptance::verdictWords(verdict));
    if (fails) {
        ImGui::PopStyleColor();
    }
}

void drawVerdictLine(const RideVerdicts& v) {
    if (v.line.empty()) {
        return;
    }
    if (v.verdict) {  // on the count line
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::TextUnformatted("; ");
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::TextUnformatted(v.line.c_str());
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, kOutsideRed);
        ImGui::TextWrapped("%s", platform::displayText(v.line).c_str());
        ImGui::PopStyleColor();
    }
}

JudgedCell::JudgedCell(const RideVerdicts& v, int row, std::size_t column) {
    const std::size_t cell =
        static_cast<std::size_t>(row) * analysis::rideColumns().size() + column;
    if (cell < v.broken.size() && !v.broken[cell].empty()) {
        broken_ = &v.broken[cell];
        ImGui::PushStyleColor(ImGuiCol_Text, kOutsideRed);
    }
}

JudgedCell::~JudgedCell() {
    if (broken_ != nullptr) {
        ImGui::PopStyleColor();
        // The row's selectable holds the mouse across all columns: the cell goes by its
        // rectangle.
        if (tooltip_ && ImGui::IsWindowHovered() &&
            ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax())) {
            ImGui::SetTooltip("%s", broken_->c_str());
        }
    }
}

}  // namespace trelvo
