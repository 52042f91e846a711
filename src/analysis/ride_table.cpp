// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <array>
#include <charconv>

namespace trelvo::analysis {

std::string pointDecimal(double value, int decimals) {
    // to_chars writes a decimal point whatever the locale says.
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return "—";
    }
    std::string cell(text.data(), result.ptr);
    if (cell.starts_with('-') && cell.find_first_not_of("-0.") == std::string::npos) {
        cell.erase(0, 1);  // no "-0.00" for a value that rounds to zero
    }
    return cell;
}

std::string rideCellText(const RideColumn& column, const Ride& ride, NumberFormat number) {
    return rideCellText(column, column.value(ride), number);
}

std::string rideCellText(const RideColumn& column, const std::optional<double>& value,
                         NumberFormat number) {
    if (!value) {
        return "—";
    }
    if (column.kind == FigureKind::direction) {
        return *value > 0.0 ? "вверх" : "вниз";
    }
    return number(*value / column.csvPerShown, column.decimals);
}

std::string rideWindowsText() {
    return "Окна поездок взяты по скорости от станции управления: поездка — отрезок, на котором "
           "эта скорость выше нуля не меньше 1 с (паузы короче 1 с поездку не делят), вместе с "
           "2 с покоя до и после него.";
}

std::string rideCountText(const RideAnalysis& analysis) {
    switch (analysis.noRides) {
        case NoRides::none:
            return "Найдено поездок: " + std::to_string(analysis.rides.size());
        case NoRides::noStationSpeed:
            return "В записи нет скорости от станции управления";
        case NoRides::stationSpeedZero:
            return "Скорость от станции управления везде 0";
        case NoRides::allRunsTooShort:
            return "Скорость от станции управления выше 0 меньше 1 с подряд";
    }
    return {};
}

}  // namespace trelvo::analysis
