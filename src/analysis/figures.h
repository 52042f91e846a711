// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/rides.h"

namespace trelvo::analysis {

// The table of a ride's figures: one row per column of the rides CSV from `ride` on, in the
// CSV's order. The rides CSV, the ride tables of the panel and of the PDF, the keys of a
// requirement file and the comparison of rides all read it, so that a figure is named,
// headed, read and written in one place.

// What a column tells of a ride.
enum class FigureKind {
    about,      // which ride it was: its number, start, duration, heights and distance
    direction,  // up or down: a word, not a number
    measured,   // a quality figure, v_max to sound_eq: what a requirement file may limit
    floors,     // the floor the ride starts at; a table's cell shows the way, «3 → 9»
    floor,      // the floor the ride ends at
    source,     // what the ride was found from: a word
};

// How the rides CSV writes a number.
enum class CsvText {
    recorded,     // a value the recording holds in single precision: the float's shortest text
    exact,        // a count or a duration: the double's shortest text
    significant,  // a computed figure: 6 significant digits (formatFigure)
};

struct RideFigure {
    const char* name;      // the rides CSV's column and a requirement file's key, e.g. "v_max"
    const char* quantity;  // what the figure is, e.g. "Vмакс"
    const char* unit;      // its unit, e.g. "м/с"; empty for the number and the direction
    int decimals;          // digits after the decimal point in a cell of those tables
    FigureKind kind;
    CsvText csvText;     // not used for the direction and the source, which the CSV writes as
                         // words: "up" or "down"; "station", "height" or "acceleration"
    bool canBeNegative;  // false: no ride ever has a value below 0 (nor may a limit be)
    // The value in the CSV's unit, empty when not available; the direction is +1 up, -1 down;
    // the source the number of its RideSource (0 station, 1 height, 2 acceleration).
    std::optional<double> (*value)(const Ride& ride);
    // The CSV's units in one unit of the heading: 1000 for the start, in ms in the CSV and in
    // seconds in the tables; 1 for every other column.
    double csvPerShown;
    // The heading of the panel's and the PDF's tables, made of the two: "Vмакс, м/с", "№".
    const char* header = nullptr;
};

// Every column, in the CSV's order: ride, start_ms, duration_s, direction, start_height_m,
// end_height_m, distance_m, then v_max to sound_eq, then start_floor, end_floor, ride_source.
std::span<const RideFigure> rideFigures();

// How a ride's source is written.
struct RideSourceTexts {
    const char* name;   // in the rides CSV: "station", "height" or "acceleration"
    const char* words;  // in a table: «станция», «высота» or «ускорение»
    const char* foundFrom;  // after the count of rides found otherwise than from the station:
                            // «поездки найдены по высоте» or «… по ускорению»; empty for it
};
const RideSourceTexts& rideSourceTexts(RideSource source);

// The source whose number (as the table of figures gives it) is `value`; empty for none.
std::optional<RideSource> rideSourceOf(double value);

// The column of that CSV name, or null.
const RideFigure* findRideFigure(std::string_view name);

// The value in the unit of the heading (value / csvPerShown).
std::optional<double> shownValue(const RideFigure& figure, const Ride& ride);

// The cell of the rides CSV: the number as csvText says, "up" or "down" for the direction,
// the source's word, empty when the value is not available.
std::string csvCellText(const RideFigure& figure, const Ride& ride);

// The same for a value of the figure as figure.value gives it (one kept in the archive).
std::string csvCellText(const RideFigure& figure, const std::optional<double>& value);

// A figure with 6 significant digits (at least 4, as the rides CSV promises) and no exponent.
std::string formatFigure(double value);

// The shortest text without exponent that reads back as the same value.
std::string formatExact(float value);
std::string formatExact(double value);

}  // namespace trelvo::analysis
