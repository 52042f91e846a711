// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace trelvo::analysis {

std::string pointDecimal(double value, int decimals) {
    // to_chars writes a decimal point whatever the locale says.
    std::array<char, 64> text{};
    // Fixed notation with exactly `decimals` digits; a value too long for 64 characters, such as
    // 1e100, makes to_chars fail, and the cell then reads "—".
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return "—";
    }
    std::string cell(text.data(), result.ptr);
    // Only when every character is '-', '0' or '.': -0.004 with 2 decimals gives "-0.00", kept as
    // "0.00", while "-0.01" keeps its sign.
    if (cell.starts_with('-') && cell.find_first_not_of("-0.") == std::string::npos) {
        cell.erase(0, 1);  // no "-0.00" for a value that rounds to zero
    }
    return cell;
}

std::span<const std::size_t> shownRideColumns() {
    // Built once on the first call, with the static's initialisation guarded by the language, so
    // the span stays valid for the rest of the program.
    static const std::vector<std::size_t> shown = [] {
        std::vector<std::size_t> order;
        const std::span<const RideColumn> columns = rideColumns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const FigureKind kind = columns[c].kind;
            // Columns of these kinds are left out where they stand; the start_floor column comes
            // back only at the place set below.
            if (kind == FigureKind::floors || kind == FigureKind::floor ||
                kind == FigureKind::source) {
                continue;
            }
            order.push_back(c);
            if (std::string_view(columns[c].name) == "end_height_m") {
                // The start_floor column follows end_height_m whatever its own position; the
                // pointer difference is its position only when findRideFigure points into the
                // array that rideColumns() spans.
                order.push_back(
                    static_cast<std::size_t>(findRideFigure("start_floor") - columns.data()));
            }
        }
        return order;
    }();
    return shown;
}

namespace {

// A value of the column in the unit of its heading (RideFigure::value / csvPerShown).
std::optional<double> inShownUnit(const RideColumn& column, const std::optional<double>& value) {
    // A missing value and a factor of 1 pass unchanged; otherwise csvPerShown 1000 and a value of
    // 2500 give 2.5.
    if (!value || column.csvPerShown == 1.0) {
        return value;
    }
    return *value / column.csvPerShown;
}

// The cell of a value already in the unit of the heading.
std::string shownCellText(const RideColumn& column, const std::optional<double>& value,
                          NumberFormat number) {
    if (!value) {
        return "—";
    }
    if (column.kind == FigureKind::direction) {
        // Positive reads «вверх»; zero and negative read «вниз».
        return *value > 0.0 ? "вверх" : "вниз";
    }
    if (column.kind == FigureKind::source) {
        // The number is turned back into a source; a number that rideSourceOf does not take reads
        // as the station.
        return rideSourceTexts(rideSourceOf(*value).value_or(RideSource::station)).words;
    }
    return number(*value, column.decimals);
}

const RideColumn& endFloorColumn() {
    // Looked up once; the reference stays bound to that entry.
    static const RideColumn& column = *findRideFigure("end_floor");
    return column;
}

// The way from floor to floor: the start floor's cell, an arrow, the end floor's.
std::string wayText(const RideColumn& startColumn, const std::optional<double>& start,
                    const std::optional<double>& end, NumberFormat number) {
    const std::string endText = shownCellText(endFloorColumn(), end, number);
    // A single dash only when both floors are missing; one missing floor gives "— → 9" or "3 → —".
    if (!start && endText == "—") {
        return "—";
    }
    // The start floor is formatted with the decimals of the column passed in, the end floor
    // through the end_floor column.
    return (start ? number(*start, startColumn.decimals) : "—") + " → " + endText;
}

}  // namespace

std::string rideCellText(const RideColumn& column, const Ride& ride, NumberFormat number) {
    if (column.kind == FigureKind::floors) {
        // Both floors come from the ride through shownValue, so they are already in the heading's
        // unit.
        return wayText(column, shownValue(column, ride), shownValue(endFloorColumn(), ride),
                       number);
    }
    return shownCellText(column, shownValue(column, ride), number);
}

std::string rideCellText(const RideColumn& column, std::span<const std::optional<double>> row,
                         NumberFormat number) {
    const std::span<const RideColumn> columns = rideColumns();
    const auto valueOf = [&](const RideColumn& c) -> std::optional<double> {
        // `c` must be an element of rideColumns() for this to be its position; the row holds
        // RideFigure::value, so each value is divided into the heading's unit.
        const auto at = static_cast<std::size_t>(&c - columns.data());
        return at < row.size() ? inShownUnit(c, row[at]) : std::nullopt;
    };
    if (column.kind == FigureKind::floors) {
        return wayText(column, valueOf(column), valueOf(endFloorColumn()), number);
    }
    return shownCellText(column, valueOf(column), number);
}

std::string rideWindowsText(std::span<const RideSource> sources) {
    const auto has = [&](RideSource source) {
        return std::find(sources.begin(), sources.end(), source) != sources.end();
    };
    // No sources counts as the station alone; the sentences then follow in the order station,
    // height, acceleration.
    const bool station = sources.empty() || has(RideSource::station);
    std::string text;
    if (station) {
        text +=
            "Окна поездок взяты по скорости от станции управления: поездка — отрезок, на "
            "котором эта скорость выше нуля не меньше 1 с (паузы короче 1 с поездку не "
            "делят), вместе с 2 с покоя до и после него.";
    }
    // Where the recorder was not wired to the control station.
    const char* without = station ? " В записях без скорости от станции управления окна поездок "
                                    "взяты "
                                  : "Скорости от станции управления в записях нет; окна поездок "
                                    "взяты ";
    // `without` opens each later sentence: it differs by whether the station sentence came first,
    // and after the height sentence it narrows to recordings where the height does not change
    // either.
    if (has(RideSource::height)) {
        text += without;
        text +=
            "по высоте кабины: поездка — отрезок, на котором кабина за секунду проходит не "
            "меньше 0,2 м, не короче 1 с (паузы короче 1 с поездку не делят), вместе с 2 с "
            "покоя до и после него.";
        without = " Где не меняется и высота, окна взяты ";
    }
    if (has(RideSource::acceleration)) {
        text += without;
        text +=
            "по ускорению: поездка — от начала толчка разгона до конца толчка торможения "
            "(толчок — ускорение не меньше 0,08 м/с² дольше 0,5 с; толчки не дальше 120 с "
            "друг от друга), вместе с 2 с покоя до и после неё.";
    }
    return text;
}

std::string rideCountText(const RideAnalysis& analysis) {
    switch (analysis.noRides) {
        case NoRides::none: {
            std::string line = "Найдено поездок: " + std::to_string(analysis.rides.size());
            // The count line names the source only when the rides were not found from the station
            // speed.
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
    // Reached only for a noRides value outside the listed cases, which reads as an empty line.
    return {};
}

}  // namespace trelvo::analysis
