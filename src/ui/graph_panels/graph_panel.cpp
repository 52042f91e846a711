// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel of a recording: its parts, top to bottom. Each part is drawn by the file
// of its feature and keeps its own part of the PanelState.
//
//   header       the recording's name, samples and duration (recording_header)
//   options      "Привести все Оси к нулю" and the axis, the report and close buttons
//   ride section the rides found in the recording (ride_section), ticked for comparison
//                (compare_window); a vibration figure or a joint clicked there is shown in
//                the tab «Вибрация» (vibration_places)
//   charts       the tab bar of plots, with markers, figures and the plot menu (chart_tabs);
//                the fifth, «Вибрация», has its lines and option of its own (vibration_tab)
//   spectrum     the window of the spectra between the markers (spectrum_window)

#include "ui/graph_panels/graph_panel.h"

#include <imgui.h>

#include <optional>
#include <utility>

#include "series/plot_tabs.h"
#include "series/vibration_series.h"
#include "ui/graph_panels/chart_tabs.h"
#include "ui/graph_panels/compare_window.h"
#include "ui/graph_panels/panel_state.h"
#include "ui/graph_panels/recording_header.h"
#include "ui/graph_panels/ride_section.h"
#include "ui/graph_panels/spectrum_window.h"
#include "ui/graph_panels/vibration_places.h"

namespace trelvo {

namespace {

// The points now run along the other axis: every plot fits them afresh, and what was
// measured in the other axis's unit goes.
void followAxis(PanelState& state, bool byHeight) {
    ChartsState& charts = state.charts;
    if (charts.axisKnown && charts.byHeight != byHeight) {
        refitCharts(state);
        forgetRange(charts);
        clearMarkers(state.measure);
        state.spectrum.open = false;
    }
    charts.axisKnown = true;
    charts.byHeight = byHeight;
}

// The two options, the report button and "Закрыть график"; returns whether that was pressed.
bool drawOptions(DataSet& dataSet, const SeriesSet& set, const ReportExporter& exportReport) {
    ImGui::Checkbox("Привести все Оси к нулю", &dataSet.zeroAxes);
    ImGui::Checkbox(dataSet.byHeight ? "Данные по ВРЕМЕНИ" : "Данные по ВЫСОТЕ", &dataSet.byHeight);
    if (ImGui::Button("Сформировать отчет в PDF")) {
        exportReport(set, "PDFexport.json", dataSet.byHeight);
    }
    ImGui::SameLine();
    return ImGui::Button("Закрыть график");
}

}  // namespace

void drawGraphPanel(Workspace& workspace, std::size_t position, const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile) {
    DataSetList& list = workspace.dataSets;
    SeriesCache& cache = workspace.recordings;
    DataSet& dataSet = list[position];
    // Scoped by the recording's identity, not its position: what the GUI and the plots keep
    // under the panel's widgets (a tab chosen, a plot's view, hidden lines) stays with the
    // recording when one before it closes.
    const RecordingId recording = cache.recordingAt(position);
    ImGui::PushID(static_cast<int>(recording));
    // Built from the options as they stand before this frame's checkboxes: a change shows
    // in the points from the next frame on.
    const SeriesSet& set = cache.seriesFor(list, position);
    PanelState& state = cache.panelFor(position);
    followAxis(state, dataSet.byHeight);

    drawRecordingHeader(dataSet, workspace.recordingNote
                                     ? workspace.recordingNote(recording, dataSet)
                                     : std::string());
    if (drawOptions(dataSet, set, exportReport)) {
        forgetCharts();
        cache.erase(position);
        closeDataSet(list, position);
        ImGui::PopID();
        return;
    }
    const RideTable* rides = cache.ridesFor(list, position);
    const RideTicks ticks{cache.comparison(), recording, dataSet};
    if (const auto ride = drawRideSection(state.rides, rides, dataSet.byHeight, &ticks)) {
        showRange(state.charts, *ride);
    }
    if (const std::optional<FigurePlace> place = std::exchange(state.rides.placeAsked, {})) {
        showFigurePlace(state, dataSet, *place);
    }
    ImGui::Separator();
    ImGui::Text("Графики:");
    const VibrationLines vibrationLines = [&cache, &list, position](bool isoFilter) {
        const VibrationSeries& lines = cache.vibrationFor(list, position, isoFilter);
        return ChartLines{vibrationTab(), lines, cache.vibrationBuildOf(position)};
    };
    drawCharts({.dataSet = dataSet,
                .set = set,
                .build = cache.buildOf(position),
                .vibrationLines = vibrationLines,
                .plots = state,
                .charts = state.charts,
                .vibration = state.vibration,
                .rides = rides,
                .rideSection = state.rides,
                .sharedTimeAxis = workspace.sharedTimeAxis,
                .sharedTime = cache.sharedTimeRange(),
                .chooseSaveFile = chooseSaveFile});
    drawSpectrumWindow(state.spectrum, &state);
    if (const std::optional<double> joint = std::exchange(state.rides.jointAsked, {})) {
        // By height from the next frame on. The plots follow the axis now, so that the
        // joint's range outlives the change.
        dataSet.byHeight = true;
        followAxis(state, true);
        showJoint(state, *joint);
    }
    ImGui::PopID();
}

}  // namespace trelvo
