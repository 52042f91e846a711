// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "series/plot_series.h"

namespace trelvo::reportgen {

// One point of a plot series as the report file holds it (report/report_format.h): `value`
// is the plotted quantity, `position` the horizontal coordinate, a time or a height. A value
// or position the file holds as null is NaN: a gap in the line.
struct ReportPoint {
    double value;
    double position;
};

// What a report file holds: the 33 plot series of a recording (numbered as Trelvo numbers
// them), of equal length, the k-th point of each belonging to the same sample, and whether
// the positions are heights (true) or times (false).
struct ReportData {
    std::array<std::vector<ReportPoint>, seriesCount> series;
    bool byHeight = false;

    std::size_t pointCount() const { return series[0].size(); }
};

// Reads the text of a report file. On success returns the data; otherwise returns nothing
// and `error` names the problem (not JSON, another shape, no samples).
std::optional<ReportData> parseReport(std::string_view text, std::string& error);

// Reads the report file at `path`; a file that cannot be read is reported like bad content.
std::optional<ReportData> readReportFile(const std::string& path, std::string& error);

// Long recordings come as rings of their last points in storage order: the oldest point
// need not be the first. With time positions, which only grow, the order is restored by
// rotating every series at the one place where time goes back. Heights carry no such
// order, so height reports are left as they are.
void restoreTimeOrder(ReportData& data);

}  // namespace trelvo::reportgen
