// SPDX-License-Identifier: GPL-3.0-or-later
// The report generator's reader on arbitrary bytes: it must accept or refuse every input
// cleanly, and what it accepts must hold together, down to the ride table.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/ride_table.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/key_figures.h"
#include "report_generator/report_data.h"
#include "report_generator/report_rides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace trelvo::reportgen;
    std::string error;
    std::optional<ReportData> data =
        parseReport(std::string_view(reinterpret_cast<const char*>(bytes), size), error);
    if (!data) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (!error.empty() || data->pointCount() == 0) std::abort();
    for (const auto& series : data->series) {
        if (series.size() != data->pointCount()) std::abort();
    }
    restoreTimeOrder(*data);
    (void)keyFigures(*data);
    // The chart geometry of every series, as the report draws it.
    for (const auto& series : data->series) {
        const std::optional<SeriesRange> values = seriesRange(series);
        if (!values) continue;
        const AxisScale y = niceScale(values->lowest.value, values->highest.value, 7);
        if (y.ticks.empty() || y.ticks.size() > 1001) std::abort();
        (void)toPage(series, 0.0, 1.0, 0.0, -1.0, 0.25);
    }
    // The ride table: every cell a finite number or not available.
    const trelvo::analysis::RideAnalysis rides = trelvo::analysis::analyseRides(rideInputOf(*data));
    for (const trelvo::analysis::Ride& ride : rides.rides) {
        for (const trelvo::analysis::RideColumn& column : trelvo::analysis::rideColumns()) {
            if (const std::optional<double> v = column.value(ride); v && !std::isfinite(*v)) {
                std::abort();
            }
        }
    }
    return 0;
}
