/*
 * Builds the fixed description of the graph panel's tabs: each tab's label, plot title and y-axis
 * format, and for each line the series it draws, its legend label and its colour. The list lives
 * in a function-local static, so it is built on the first call and every later call returns a
 * reference to that same vector.
 */
#include "ui/graph_panels/plot_tabs.h"

#include "ui/graph_panels/plot_series.h"

namespace trelvo {

const std::vector<PlotTabSpec>& plotTabs() {
    // These colours are locals, and they are read only while the static below is being initialised
    // on the first call.
    const ImVec4 red(1, 0, 0, 2);
    const ImVec4 green(0, 1, 0, 2);
    const ImVec4 blue(0, 0, 1, 2);
    const ImVec4 magenta(1, 0, 1, 2);
    const ImVec4 cyan(0, 1, 1, 2);
    // C++ initialises this static once, even if the first calls come from several threads. The
    // tabs appear in this order, and each tab's lines follow the order of its list.
    static const std::vector<PlotTabSpec> tabs = {
        {"Данные по акселерации",
         "Акселерация",
         "%g м/c^2",
         {{series::filteredAccelX, "Ускорение X", red},
          {series::filteredAccelZ, "Ускорение Z", green},
          {series::filteredAccelY, "Ускорение Y", blue},
          {series::computedSpeed, "Математический расчет скорости кабины", cyan},
          {series::stationSpeed, "Данные скорости от станции управления", magenta}}},
        {"Данные по угловые ускорениям",
         "Угловые ускорения",
         "%g grd/s^2",
         {{series::angularRateX, "Угловое ускорение по оси X", red},
          {series::angularRateZ, "Угловое ускорение по оси Z", green},
          {series::angularRateY, "Угловое ускорение по оси Y", blue}}},
        {"Данные по наклонам",
         "Наклон",
         "%g grd^2",
         {{series::tiltX, "Наклон по оси X", red},
          {series::tiltZ, "Наклон по оси Z", green},
          {series::tiltY, "Наклоне по оси Y", blue}}},
        {"Данные по звуку", "Звук", "%g db", {{series::soundLevel, "Шум", red}}},
    };
    // The reference stays valid for the rest of the program.
    return tabs;
}

}  // namespace trelvo
