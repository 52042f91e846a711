// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fleet table of the tab «Архив» as plain functions: its columns, their order, the filter
// and how a verdict and the growing figures are shown. No GUI calls.

#include <imgui.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"

namespace trelvo {

// The columns of the fleet table, in their order on the screen.
enum class FleetColumn { id, address, ratedSpeed, visits, lastVisit, verdict, growing };

struct FleetHeading {
    FleetColumn column;
    const char* header;
};

// Every column with its heading, in FleetColumn's order.
std::span<const FleetHeading> fleetColumns();

// Sorts `rows` by `column`, ascending or not; rows that tie keep the registration numbers'
// order. A lift without a value (no rated speed, no visit) comes after those with one either
// way. Verdicts sort «соответствует», «не соответствует», «без требований»; the growing
// figures by how many there are.
void sortFleet(std::vector<archive::LiftRow>& rows, FleetColumn column, bool ascending);

// The positions of the rows whose registration number or address holds `filter`, in order,
// letters of either case alike (Latin and Cyrillic); every row for an empty filter.
std::vector<std::size_t> filterFleet(std::span<const archive::LiftRow> rows,
                                     std::string_view filter);

// `text` with its Latin and Cyrillic capitals (UTF-8) made small; other bytes as they are.
std::string foldCase(std::string_view text);

// How a visit's verdict is shown: «соответствует», «не соответствует» in red, or
// «без требований».
struct VerdictLook {
    const char* text;
    ImVec4 colour;
};
VerdictLook verdictLook(const archive::VisitVerdict& verdict);

// The colour of the text in which a table shows figures that grow: amber.
inline const ImVec4 kGrowingColour{1.0f, 0.75f, 0.0f, 1.0f};
// The colour of a failure and of «не соответствует»: red.
inline const ImVec4 kFailureColour{1.0f, 0.35f, 0.35f, 1.0f};

// The growing figures (their CSV names) as a person reads them: their quantities from the
// table of figures, joined by ", " ("X размах, Vмакс").
std::string growingText(const std::vector<std::string>& growing);

// The text of each column's cell, as the table shows it.
std::string fleetCellText(const archive::LiftRow& row, FleetColumn column);

}  // namespace trelvo
