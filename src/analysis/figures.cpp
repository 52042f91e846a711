// SPDX-License-Identifier: GPL-3.0-or-later
// The table of a ride's figures.
//
// Sections: reading a ride; the table; number texts; cells.

#include "analysis/figures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace trelvo::analysis {

// --- Reading a ride ---

namespace {

// Widening a float to double is exact, so the figure keeps the float's value.
std::optional<double> widened(const std::optional<float>& value) {
    if (!value) {
        return std::nullopt;
    }
    return static_cast<double>(*value);
}

// A ride's number is always present, unlike most figures.
std::optional<double> numberOf(const Ride& r) { return static_cast<double>(r.number); }
std::optional<double> startOf(const Ride& r) { return widened(r.startTime); }
std::optional<double> durationOf(const Ride& r) { return r.durationS; }
std::optional<double> directionOf(const Ride& r) {
    if (!r.direction) {
        return std::nullopt;
    }
    return static_cast<double>(*r.direction);
}
// The source enumerator's value as a number; rideSourceOf maps it back.
std::optional<double> sourceOf(const Ride& r) { return static_cast<double>(r.source); }
std::optional<double> startHeightOf(const Ride& r) { return widened(r.startHeight); }
std::optional<double> endHeightOf(const Ride& r) { return widened(r.endHeight); }

// A figure that the ride holds as it is.
template <std::optional<double> Ride::*member>
std::optional<double> held(const Ride& r) {
    return r.*member;
}

template <std::optional<int> Ride::*member>
std::optional<double> whole(const Ride& r) {
    if (!(r.*member)) {
        return std::nullopt;
    }
    return static_cast<double>(*(r.*member));
}

// --- The table ---

using Kind = FigureKind;
using Csv = CsvText;

// Row indices serve elsewhere as positions. Requirements index limits by them, and the comparison
// skips row 0.
constexpr std::size_t rowCount = 27;

// name, quantity, unit, decimals, kind, CSV text, can be negative, value, CSV per shown unit
const std::array<RideFigure, rowCount>& figureTable() {
    // The lambda runs once, on first use, and the table lives for the rest of the program.
    static const std::array<RideFigure, rowCount> table = [] {
        std::array<RideFigure, rowCount> rows{{
            {"ride", "№", "", 0, Kind::about, Csv::exact, false, numberOf, 1.0},
            {"start_ms", "Начало", "с", 2, Kind::about, Csv::recorded, false, startOf, 1000.0},
            {"duration_s", "Длит.", "с", 2, Kind::about, Csv::exact, false, durationOf, 1.0},
            {"direction", "Направл.", "", 0, Kind::direction, Csv::exact, true, directionOf, 1.0},
            {"start_height_m", "Hнач", "м", 2, Kind::about, Csv::recorded, true, startHeightOf,
             1.0},
            {"end_height_m", "Hкон", "м", 2, Kind::about, Csv::recorded, true, endHeightOf, 1.0},
            {"distance_m", "Путь", "м", 2, Kind::about, Csv::significant, false,
             held<&Ride::distance>, 1.0},
            {"v_max", "Vмакс", "м/с", 3, Kind::measured, Csv::significant, false, held<&Ride::vMax>,
             1.0},
            {"v95", "V95", "м/с", 3, Kind::measured, Csv::significant, false, held<&Ride::v95>,
             1.0},
            {"v_station_max", "Vстанции", "м/с", 3, Kind::measured, Csv::significant, false,
             held<&Ride::vStationMax>, 1.0},
            {"a_max", "Aмакс разгон", "м/с²", 3, Kind::measured, Csv::significant, false,
             held<&Ride::aMax>, 1.0},
            {"a95_acc", "A95 разгон", "м/с²", 3, Kind::measured, Csv::significant, false,
             held<&Ride::a95Acc>, 1.0},
            {"d_max", "Aмакс торм.", "м/с²", 3, Kind::measured, Csv::significant, false,
             held<&Ride::dMax>, 1.0},
            {"a95_dec", "A95 торм.", "м/с²", 3, Kind::measured, Csv::significant, false,
             held<&Ride::a95Dec>, 1.0},
            {"jerk_max", "Рывок", "м/с³", 3, Kind::measured, Csv::significant, false,
             held<&Ride::jerkMax>, 1.0},
            {"x_pp_max", "X пик-пик", "mg", 1, Kind::measured, Csv::significant, false,
             held<&Ride::xPpMax>, 1.0},
            {"x_a95", "X A95", "mg", 1, Kind::measured, Csv::significant, false, held<&Ride::xA95>,
             1.0},
            {"y_pp_max", "Y пик-пик", "mg", 1, Kind::measured, Csv::significant, false,
             held<&Ride::yPpMax>, 1.0},
            {"y_a95", "Y A95", "mg", 1, Kind::measured, Csv::significant, false, held<&Ride::yA95>,
             1.0},
            {"z_pp_max", "Z пик-пик", "mg", 1, Kind::measured, Csv::significant, false,
             held<&Ride::zPpMax>, 1.0},
            {"z_a95", "Z A95", "mg", 1, Kind::measured, Csv::significant, false, held<&Ride::zA95>,
             1.0},
            {"z_nc_pp_max", "Z вне пост. уск.", "mg", 1, Kind::measured, Csv::significant, false,
             held<&Ride::zNcPpMax>, 1.0},
            {"sound_max", "Звук макс", "дБ", 1, Kind::measured, Csv::significant, true,
             held<&Ride::soundMax>, 1.0},
            {"sound_eq", "Звук экв.", "дБ", 1, Kind::measured, Csv::significant, true,
             held<&Ride::soundEq>, 1.0},
            {"start_floor", "Этаж", "", 0, Kind::floors, Csv::exact, true, whole<&Ride::startFloor>,
             1.0},
            {"end_floor", "Этаж кон.", "", 0, Kind::floor, Csv::exact, true, whole<&Ride::endFloor>,
             1.0},
            {"ride_source", "Найдена по", "", 0, Kind::source, Csv::exact, false, sourceOf, 1.0},
        }};
        // The heading: "quantity, unit", or the quantity alone when it has no unit.
        static std::array<std::string, rowCount> headings;
        // The headings are static, so each `header` pointer into them stays valid as long as the
        // table does. "Vмакс" with "м/с" becomes "Vмакс, м/с", while "№" has no unit and stays
        // alone.
        for (std::size_t f = 0; f < rows.size(); ++f) {
            headings[f] = rows[f].quantity;
            if (*rows[f].unit != '\0') headings[f] += std::string(", ") + rows[f].unit;
            rows[f].header = headings[f].c_str();
        }
        return rows;
    }();
    return table;
}

}  // namespace

// The span views the static table, so pointers to figures stay valid and comparable.
std::span<const RideFigure> rideFigures() { return figureTable(); }

const RideSourceTexts& rideSourceTexts(RideSource source) {
    static const std::array<RideSourceTexts, 3> texts{{
        {"station", "станция", ""},
        {"height", "высота", "поездки найдены по высоте"},
        {"acceleration", "ускорение", "поездки найдены по ускорению"},
    }};
    // Rows are indexed by the enumerator's value, so they must follow its numbering. at() throws
    // for any other value.
    return texts.at(static_cast<std::size_t>(source));
}

std::optional<RideSource> rideSourceOf(double value) {
    for (const RideSource source :
         {RideSource::station, RideSource::height, RideSource::acceleration}) {
        // The match is exact: 1.5 matches no source and gives nothing.
        if (value == static_cast<double>(source)) return source;
    }
    return std::nullopt;
}

const RideFigure* findRideFigure(std::string_view name) {
    const std::array<RideFigure, rowCount>& figures = figureTable();
    const auto found = std::find_if(figures.begin(), figures.end(),
                                    [&](const RideFigure& f) { return name == f.name; });
    return found == figures.end() ? nullptr : &*found;
}

// --- Number texts ---

namespace {

// Room for any double in fixed notation, the longest being the smallest subnormal.
using NumberText = std::array<char, 1100>;

template <typename Value, typename... Format>
std::string fixed(Value value, Format... format) {
    // With no precision argument, to_chars gives the shortest text that reads back exactly. The
    // buffer is large enough for every double, so the result's error is not checked.
    NumberText text;
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::fixed, format...);
    return std::string(text.data(), r.ptr);
}

}  // namespace

std::string formatFigure(double value) {
    // Zero needs its own case because log10(0) is minus infinity.
    if (value == 0.0) {
        return "0";
    }
    constexpr int digits = 6;
    // This keeps six significant digits. 12.3456789 has magnitude 1, so it gets 4 decimals:
    // "12.3457". 0.00123 has magnitude -3, giving 8 decimals: "0.00123000". At 1234567 the
    // decimals floor at 0.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return fixed(value, std::max(0, digits - 1 - magnitude));
}

std::string formatExact(double value) { return fixed(value); }

// The float overload writes the float's own shortest digits. 0.1f gives "0.1", where its widened
// double would give "0.10000000149011612".
std::string formatExact(float value) { return fixed(value); }

// --- Cells ---

std::optional<double> shownValue(const RideFigure& figure, const Ride& ride) {
    const std::optional<double> value = figure.value(ride);
    // A factor of 1 returns the value untouched. Otherwise the CSV value is divided for its
    // column: with csvPerShown 1000, 2500 is shown as 2.5.
    if (!value || figure.csvPerShown == 1.0) {
        return value;
    }
    return *value / figure.csvPerShown;
}

std::string csvCellText(const RideFigure& figure, const Ride& ride) {
    return csvCellText(figure, figure.value(ride));
}

std::string csvCellText(const RideFigure& figure, const std::optional<double>& value) {
    if (!value) {
        return {};
    }
    if (figure.kind == FigureKind::direction) {
        // Any positive direction is "up", and all others "down".
        return *value > 0.0 ? "up" : "down";
    }
    if (figure.kind == FigureKind::source) {
        const std::optional<RideSource> source = rideSourceOf(*value);
        // A value that is no known source writes an empty cell.
        return source ? rideSourceTexts(*source).name : "";
    }
    switch (figure.csvText) {
        case CsvText::recorded:
            // Recorded values were widened from floats, so narrowing them back is exact and writes
            // the float's shortest text.
            return formatExact(static_cast<float>(*value));  // widened from a float: exact
        case CsvText::exact:
            return formatExact(*value);
        case CsvText::significant:
            return formatFigure(*value);
    }
    // Reached only for a csvText outside its enumerators.
    return {};
}

}  // namespace trelvo::analysis
