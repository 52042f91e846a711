// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_tabs.h"

#include "series/plot_series.h"
#include "series/vibration_series.h"

namespace trelvo {

namespace {

constexpr Rgba red{1, 0, 0, 2};
constexpr Rgba green{0, 1, 0, 2};
constexpr Rgba blue{0, 0, 1, 2};

}  // namespace

const std::vector<PlotTabSpec>& plotTabs() {
    constexpr Rgba magenta{1, 0, 1, 2};
    constexpr Rgba cyan{0, 1, 1, 2};
    constexpr const char* accel = "м/с²";
    constexpr const char* speed = "м/с";
    static const std::vector<PlotTabSpec> tabs = {
        {"Данные по акселерации",
         "Акселерация",
         "%g м/c^2",
         "Ускорение, м/с²; скорость",
         "м/с",
         {{series::filteredAccelX, "Ускорение X", red, accel},
          {series::filteredAccelZ, "Ускорение Z", green, accel},
          {series::filteredAccelY, "Ускорение Y", blue, accel},
          {series::computedSpeed, "Математический расчет скорости кабины", cyan, speed},
          {series::stationSpeed, "Данные скорости от станции управления", magenta, speed}}},
        {"Данные по угловые ускорениям",
         "Угловые ускорения",
         "%g grd/s^2",
         "Угловая скорость",
         "°/с",
         {{series::angularRateX, "Угловое ускорение по оси X", red, "°/с"},
          {series::angularRateZ, "Угловое ускорение по оси Z", green, "°/с"},
          {series::angularRateY, "Угловое ускорение по оси Y", blue, "°/с"}}},
        {"Данные по наклонам",
         "Наклон",
         "%g grd^2",
         "Наклон",
         "°",
         {{series::tiltX, "Наклон по оси X", red, "°"},
          {series::tiltZ, "Наклон по оси Z", green, "°"},
          {series::tiltY, "Наклоне по оси Y", blue, "°"}}},
        {"Данные по звуку",
         "Звук",
         "%g db",
         "Уровень звука",
         "дБ",
         {{series::soundLevel, "Шум", red, "дБ"}}},
    };
    return tabs;
}

const PlotTabSpec& vibrationTab() {
    static const PlotTabSpec tab = {"Вибрация",
                                    "Вибрация",
                                    "%g mg",
                                    "Вибрация",
                                    "mg",
                                    {{vibration_line::x, "Вибрация X", red, "mg"},
                                     {vibration_line::z, "Вибрация Z", green, "mg"},
                                     {vibration_line::y, "Вибрация Y", blue, "mg"}}};
    return tab;
}

std::string valueAxisLabel(const PlotTabSpec& chart) {
    return std::string(chart.valueTitle) + ", " + chart.valueUnit;
}

}  // namespace trelvo
