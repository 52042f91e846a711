// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "ui/graph_panels/ride_jobs.h"

namespace trelvo {

// What the ride section draws of a table's verdicts (RideVerdicts, made with the table).

// Whether the table has the column «Итог» after the ride's number.
inline bool hasVerdictColumn(const RideVerdicts& v) { return v.verdict.has_value(); }

void setupVerdictColumn();

// The verdict cell of ride `row`: its verdict's words, red when it fails.
void drawVerdictCell(const RideVerdicts& v, int row);

// After the count line, the requirements' name and how many rides meet them; or under it, in
// red, the reason the file does not load. Nothing without requirements.
void drawVerdictLine(const RideVerdicts& v);

// Around the widget of the figure cell at (`row`, `column`): red for a figure outside its
// limits, with the limit it breaks in its tooltip.
struct JudgedCell {
    JudgedCell(const RideVerdicts& v, int row, std::size_t column);
    ~JudgedCell();  // call after the cell's widget
    JudgedCell(const JudgedCell&) = delete;
    JudgedCell& operator=(const JudgedCell&) = delete;

    // The limit the figure breaks, or null.
    const std::string* limit() const { return broken_; }
    // The cell has drawn a tooltip of its own that names the limit: none is added.
    void tooltipDrawn() { tooltip_ = false; }

private:
    const std::string* broken_ = nullptr;
    bool tooltip_ = true;
};

}  // namespace trelvo
