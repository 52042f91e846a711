// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <array>
#include <charconv>

namespace trelvo::analysis {

namespace {

// The direction column holds +1 or -1; its cell shows a word instead.
std::optional<double> directionOf(const Ride& r) {
    if (!r.direction) {
        return std::nullopt;
    }
    return static_cast<double>(*r.direction);
}

std::optional<double> widened(const std::optional<float>& value) {
    if (!value) {
        return std::nullopt;
    }
    return static_cast<double>(*value);
}

// The recorder's time counter is shown in ms; the table gives the start in seconds.
std::optional<double> startSeconds(const Ride& r) {
    if (!r.startTime) {
        return std::nullopt;
    }
    return static_cast<double>(*r.startTime) / 1000.0;
}

const std::array<RideColumn, 24> columns{{
    {"№", 0, [](const Ride& r) { return std::optional<double>(r.number); }},
    {"Начало, с", 2, startSeconds},
    {"Длит., с", 2, [](const Ride& r) { return std::optional<double>(r.durationS); }},
    {"Направл.", 0, directionOf},
    {"Hнач, м", 2, [](const Ride& r) { return widened(r.startHeight); }},
    {"Hкон, м", 2, [](const Ride& r) { return widened(r.endHeight); }},
    {"Путь, м", 2, [](const Ride& r) { return r.distance; }},
    {"Vмакс, м/с", 3, [](const Ride& r) { return r.vMax; }},
    {"V95, м/с", 3, [](const Ride& r) { return r.v95; }},
    {"Vстанции, м/с", 3, [](const Ride& r) { return r.vStationMax; }},
    {"Aмакс разгон, м/с²", 3, [](const Ride& r) { return r.aMax; }},
    {"A95 разгон, м/с²", 3, [](const Ride& r) { return r.a95Acc; }},
    {"Aмакс торм., м/с²", 3, [](const Ride& r) { return r.dMax; }},
    {"A95 торм., м/с²", 3, [](const Ride& r) { return r.a95Dec; }},
    {"Рывок, м/с³", 3, [](const Ride& r) { return r.jerkMax; }},
    {"X пик-пик, mg", 1, [](const Ride& r) { return r.xPpMax; }},
    {"X A95, mg", 1, [](const Ride& r) { return r.xA95; }},
    {"Y пик-пик, mg", 1, [](const Ride& r) { return r.yPpMax; }},
    {"Y A95, mg", 1, [](const Ride& r) { return r.yA95; }},
    {"Z пик-пик, mg", 1, [](const Ride& r) { return r.zPpMax; }},
    {"Z A95, mg", 1, [](const Ride& r) { return r.zA95; }},
    {"Z вне пост. уск., mg", 1, [](const Ride& r) { return r.zNcPpMax; }},
    {"Звук макс, дБ", 1, [](const Ride& r) { return r.soundMax; }},
    {"Звук экв., дБ", 1, [](const Ride& r) { return r.soundEq; }},
}};

}  // namespace

std::span<const RideColumn> rideColumns() { return columns; }

std::string rideCellText(const RideColumn& column, const Ride& ride) {
    const std::optional<double> value = column.value(ride);
    if (!value) {
        return "—";
    }
    if (column.value == directionOf) {
        return *value > 0.0 ? "вверх" : "вниз";
    }
    // to_chars writes a decimal point whatever the locale says.
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), *value,
                                      std::chars_format::fixed, column.decimals);
    if (result.ec != std::errc()) {
        return "—";
    }
    std::string cell(text.data(), result.ptr);
    if (cell.starts_with('-') && cell.find_first_not_of("-0.") == std::string::npos) {
        cell.erase(0, 1);  // no "-0.00" for a value that rounds to zero
    }
    return cell;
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
