// The report generator's reader on arbitrary bytes: it must accept or refuse every input
// cleanly, and what it accepts must hold together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report_generator/chart_geometry.h"
#include "report_generator/key_figures.h"
#include "report_generator/report_data.h"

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
    return 0;
}
