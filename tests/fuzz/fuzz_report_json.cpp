// The report generator's reader on arbitrary bytes: it must accept or refuse every input
// cleanly, and what it accepts must hold together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "key_figures.h"
#include "report_data.h"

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
    return 0;
}
