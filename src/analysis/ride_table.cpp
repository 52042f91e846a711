// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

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

std::span<const std::size_t> shownRideColumns() {
    static const std::vector<std::size_t> shown = [] {
        std::vector<std::size_t> order;
        const std::span<const RideColumn> columns = rideColumns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const FigureKind kind = columns[c].kind;
            if (kind == FigureKind::floors || kind == FigureKind::floor ||
                kind == FigureKind::source) {
                continue;
            }
            order.push_back(c);
            if (std::string_view(columns[c].name) == "end_height_m") {
                order.push_back(
                    static_cast<std::size_t>(findRideFigure("start_floor") - columns.data()));
            }
        }
        return order;
    }();
    return shown;
}

std::string rideCellText(const RideColumn& column, const Ride& ride, NumberFormat number) {
    if (column.kind == FigureKind::floors) {
        // The way from floor to floor: the end floor's cell beside the start floor's.
        const std::string end = rideCellText(*findRideFigure("end_floor"), ride, number);
        const std::optional<double> start = shownValue(column, ride);
        if (!start && end == "—") {
            return "—";
        }
        return (start ? number(*start, column.decimals) : "—") + " → " + end;
    }
    const std::optional<double> value = shownValue(column, ride);
    if (!value) {
        return "—";
    }
    if (column.kind == FigureKind::direction) {
        return *value > 0.0 ? "вверх" : "вниз";
    }
    if (column.kind == FigureKind::source) {
        return rideSourceTexts(rideSourceOf(*value).value_or(RideSource::station)).words;
    }
    return number(*value, column.decimals);
}

std::string rideCountText(const RideAnalysis& analysis) {
    switch (analysis.noRides) {
        case NoRides::none: {
            std::string line = "Найдено поездок: " + std::to_string(analysis.rides.size());
            if (analysis.source != RideSource::station) {
                line += std::string(" (") + rideSourceTexts(analysis.source).foundFrom + ")";
            }
            return line;
        }
        case NoRides::noStationSpeed:
            return "В записи нет скорости от станции управления";
        case NoRides::stationSpeedZero:
            return "Кабина не движется: скорость от станции управления везде 0, высота не "
                   "меняется, ускорение ровное";
        case NoRides::allRunsTooShort:
            return "Скорость от станции управления выше 0 меньше 1 с подряд";
        case NoRides::heightRunsTooShort:
            return "Скорость от станции управления везде 0, а высота меняется меньше 1 с подряд";
        case NoRides::unpairedPulses:
            return "Скорость от станции управления везде 0, высота не меняется, а у толчков "
                   "ускорения нет пары: разгона без торможения";
    }
    return {};
}

}  // namespace trelvo::analysis
