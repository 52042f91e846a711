#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::reportgen {

// One point of a plot series as the report file holds it: `value` is the plotted quantity
// (the file's "x"), `position` the horizontal coordinate, a time or a height (the file's
// "y"). A value or position the file holds as null is NaN: a gap in the line.
struct ReportPoint {
    double value;
    double position;
};

// The number of plot series in a report file; each is known by its index.
inline constexpr std::size_t seriesCount = 33;

// The series numbers that the report draws and summarises.
enum Series : std::size_t {
    angularRateX = 4,
    angularRateZ = 5,
    angularRateY = 6,
    tiltX = 7,
    tiltZ = 8,
    tiltY = 9,
    stationSpeed = 10,
    filteredAccelY = 13,
    filteredAccelX = 14,
    filteredAccelZ = 15,
    computedSpeed = 17,
    soundLevel = 32,
};

// What a report file holds: 33 series of equal length, the k-th point of each belonging to
// the same sample, and whether the positions are heights (true) or times (false).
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
