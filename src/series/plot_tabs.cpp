// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_tabs.h"

#include "series/plot_series.h"
#include "series/vibration_series.h"

namespace trelvo {

namespace {

// Every chart gives its X, Z and Y lines red, green and blue, in that order.
constexpr Rgba red{1, 0, 0, 2};
constexpr Rgba green{0, 1, 0, 2};
constexpr Rgba blue{0, 0, 1, 2};
constexpr Rgba magenta{1, 0, 1, 2};
constexpr Rgba cyan{0, 1, 1, 2};

// Gives each line without a unit of its own the chart's unit.
void inChartUnit(PlotTabSpec& chart) {
    // Only null units are filled in. An acceleration line's explicit unit survives in the first
    // chart, whose own unit is "м/с".
    for (PlotLineSpec& line : chart.lines) {
        if (line.unit == nullptr) line.unit = chart.valueUnit;
    }
}

}  // namespace

const std::vector<PlotTabSpec>& plotTabs() {
    constexpr const char* accel = "м/с²";
    // A line without a unit is in its chart's unit (inChartUnit); the y formats are the
    // panel's own, which write the units otherwise.
    static const std::vector<PlotTabSpec> tabs = [] {
        // Lines list the X, Z and Y series in that order. The two speed lines carry null units and
        // take the chart's "м/с".
        std::vector<PlotTabSpec> charts = {
            {"Данные по акселерации",
             "Акселерация",
             "%g м/c^2",
             "Ускорение, м/с²; скорость",
             "м/с",
             {{series::filteredAccelX, "Ускорение X", red, accel},
              {series::filteredAccelZ, "Ускорение Z", green, accel},
              {series::filteredAccelY, "Ускорение Y", blue, accel},
              {series::computedSpeed, "Математический расчет скорости кабины", cyan, nullptr},
              {series::stationSpeed, "Данные скорости от станции управления", magenta, nullptr}}},
            {"Данные по угловые ускорениям",
             "Угловые ускорения",
             "%g grd/s^2",
             "Угловая скорость",
             "°/с",
             {{series::angularRateX, "Угловое ускорение по оси X", red, nullptr},
              {series::angularRateZ, "Угловое ускорение по оси Z", green, nullptr},
              {series::angularRateY, "Угловое ускорение по оси Y", blue, nullptr}}},
            {"Данные по наклонам",
             "Наклон",
             "%g grd^2",
             "Наклон",
             "°",
             {{series::tiltX, "Наклон по оси X", red, nullptr},
              {series::tiltZ, "Наклон по оси Z", green, nullptr},
              {series::tiltY, "Наклоне по оси Y", blue, nullptr}}},
            {"Данные по звуку",
             "Звук",
             "%g db",
             "Уровень звука",
             "дБ",
             {{series::soundLevel, "Шум", red, nullptr}}},
        };
        // Runs once, inside the static initialiser, before any caller can see the table.
        for (PlotTabSpec& chart : charts) inChartUnit(chart);
        return charts;
    }();
    return tabs;
}

const PlotTabSpec& vibrationTab() {
    // The tab is Trelvo's own: its y format is made from its unit.
    static const PlotTabSpec tab = [] {
        // yFormat starts null and is built from valueUnit after the struct exists.
        PlotTabSpec chart = {"Вибрация",
                             "Вибрация",
                             nullptr,
                             "Вибрация",
                             "mg",
                             {{vibration_line::x, "Вибрация X", red, nullptr},
                              {vibration_line::z, "Вибрация Z", green, nullptr},
                              {vibration_line::y, "Вибрация Y", blue, nullptr}}};
        // This string is static, so the c_str() pointer stored in the static tab stays valid. "mg"
        // gives "%g mg".
        static const std::string format = std::string("%g ") + chart.valueUnit;
        chart.yFormat = format.c_str();
        inChartUnit(chart);
        return chart;
    }();
    return tab;
}

std::string valueAxisLabel(const PlotTabSpec& chart) {
    // For example, the sound chart gives "Уровень звука, дБ". Both fields must be non-null, and
    // every chart defined above sets them.
    return std::string(chart.valueTitle) + ", " + chart.valueUnit;
}

}  // namespace trelvo
