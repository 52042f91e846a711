// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel of a recording.
//
//   measuring        the figures between the markers and the spectrum of the visible lines
//   plot menu        markers, fitting, the spectrum and saving a picture, on a right click
//   tabs             the four plots, linked along x, with markers and the figures table
//   spectrum window  the spectra of the lines and their peaks
//   ride table       the rides found in the recording, a row click shows its window
//   SeriesCache      the series, the panel state and the ride table of every open recording
//   drawGraphPanel   options, buttons, the ride table, tabs

#include "ui/graph_panels/graph_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "analysis/ride_table.h"
#include "series/plot_tabs.h"
#include "ui/graph_panels/draw_series.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot.h"

namespace trelvo {

bool sharedTimeAxisChecked = false;

namespace {

// The recorder takes a sample every 10 ms.
constexpr double kSamplePeriod = 0.01;

constexpr const char* kMarkerLabels[2] = {"A", "B"};
const ImVec4 kMarkerColours[2] = {ImVec4(1.0f, 0.65f, 0.0f, 1.0f), ImVec4(0.8f, 0.55f, 1.0f, 1.0f)};

// The rides' windows in the time plots: faint, the one chosen in the table a little less so.
const ImVec4 kRideBand(0.35f, 0.65f, 1.0f, 0.10f);
const ImVec4 kChosenRideBand(0.35f, 0.65f, 1.0f, 0.22f);

// The ride table shows this many rows at most and scrolls the rest.
constexpr int kRideRowsShown = 8;

bool bothMarkers(const PanelState& state) {
    return std::isfinite(state.markers[0]) && std::isfinite(state.markers[1]);
}

// ---- measuring ------------------------------------------------------------------------------

analysis::PointRun runOf(const PlotSeries& series) {
    if (series.size() == 0) {
        return {};
    }
    const SeriesPoint* points = series.points.data();
    return {&points->position, &points->value, series.size(), series.offset,
            static_cast<int>(sizeof(SeriesPoint))};
}

// The figures of the visible lines of `tab` between the markers, computed again only when
// the series, the markers or the visible lines have changed since they were last computed.
void updateFigures(PanelState& state, const SeriesSet& set, std::uint64_t build, int tab,
                   const std::vector<int>& visible) {
    if (state.figuresBuild == build && state.figuresTab == tab &&
        state.figuresMarkers[0] == state.markers[0] &&
        state.figuresMarkers[1] == state.markers[1] && state.figuresLines == visible) {
        return;
    }
    const PlotTabSpec& chart = plotTabs()[static_cast<std::size_t>(tab)];
    state.figures.clear();
    for (const int i : visible) {
        const PlotLineSpec& line = chart.lines[static_cast<std::size_t>(i)];
        state.figures.push_back(
            {line.label, analysis::rangeStats(runOf(set[static_cast<std::size_t>(line.series)]),
                                              state.markers[0], state.markers[1])});
    }
    state.figuresBuild = build;
    state.figuresTab = tab;
    state.figuresMarkers[0] = state.markers[0];
    state.figuresMarkers[1] = state.markers[1];
    state.figuresLines = visible;
    ++state.figuresComputed;
}

// The spectra of the visible lines of `tab` from marker to marker, in time order.
void computeSpectra(PanelState& state, const DataSet& dataSet, const SeriesSet& set, int tab,
                    const std::vector<int>& visible) {
    static std::uint64_t builds = 0;
    const PlotTabSpec& chart = plotTabs()[static_cast<std::size_t>(tab)];
    const double low = std::fmin(state.markers[0], state.markers[1]);
    const double high = std::fmax(state.markers[0], state.markers[1]);
    state.spectra.clear();
    std::vector<float> values;
    for (const int i : visible) {
        const PlotLineSpec& line = chart.lines[static_cast<std::size_t>(i)];
        const PlotSeries& series = set[static_cast<std::size_t>(line.series)];
        values.clear();
        for (int k = 0; k < series.size(); ++k) {
            const SeriesPoint& p = series.inTimeOrder(k);
            if (p.position >= low && p.position <= high) {
                values.push_back(p.value);
            }
        }
        state.spectra.push_back({line.label, toImVec4(line.colour),
                                 analysis::amplitudeSpectrum(values, kSamplePeriod)});
    }
    state.spectrumOpen = true;
    state.spectrumTitle = "Спектр - " + dataSet.fileName + " - " + chart.plotTitle;
    state.spectrumFormat = chart.yFormat;
    state.spectrumBuild = ++builds;
}

// A figure as the table shows it: "-" for none.
std::string figure(double value) {
    if (!std::isfinite(value)) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}

// The name offered for a picture of `tab`: the recording's name without its extension and
// the plot's title, in the working folder.
std::string pictureName(const DataSet& dataSet, const PlotTabSpec& tab) {
    std::string name = dataSet.fileName;
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name + "-" + tab.plotTitle + ".png";
}

// ---- plot menu ------------------------------------------------------------------------------

struct TabContext {
    const DataSet& dataSet;
    const SeriesSet& set;
    PanelState& state;
    const SaveFileChooser& chooseSaveFile;
    int tab;
    const std::vector<int>& visible;
};

void drawPlotMenu(const TabContext& c) {
    PanelState& state = c.state;
    double x = 0;
    if (plot::IsPlotMenuRequested(&x)) {
        state.menuX = x;
        ImGui::OpenPopup("plot_menu");
    }
    if (!ImGui::BeginPopup("plot_menu")) {
        return;
    }
    for (int m = 0; m < 2; ++m) {
        const std::string item = std::string("Маркер ") + kMarkerLabels[m];
        if (ImGui::MenuItem(item.c_str())) {
            state.markers[m] = state.menuX;
        }
    }
    const bool anyMarker = std::isfinite(state.markers[0]) || std::isfinite(state.markers[1]);
    if (ImGui::MenuItem("Убрать маркеры", nullptr, false, anyMarker)) {
        state.markers[0] = state.markers[1] = PanelState::kUnset;
    }
    if (ImGui::MenuItem("Показать всё")) {
        state.fitPending[c.tab] = true;
    }
    if (ImGui::MenuItem("Спектр между маркерами", nullptr, false,
                        !c.dataSet.byHeight && bothMarkers(state))) {
        computeSpectra(state, c.dataSet, c.set, c.tab, c.visible);
    }
    if (ImGui::MenuItem("Сохранить как PNG…", nullptr, false, c.chooseSaveFile != nullptr)) {
        const std::string path =
            c.chooseSaveFile(pictureName(c.dataSet, plotTabs()[static_cast<std::size_t>(c.tab)]));
        if (!path.empty()) {
            // Taken in the next frame, when the menu has gone.
            state.captureTab = c.tab;
            state.capturePath = path;
        }
    }
    ImGui::EndPopup();
}

// ---- tabs -----------------------------------------------------------------------------------

void drawFigures(const PanelState& state, bool byHeight) {
    const double span = state.markers[1] - state.markers[0];
    ImGui::Text("От A до B: %s %s", figure(span).c_str(), byHeight ? "м" : "мс");
    const ImGuiTableFlags flags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("figures", 9, flags)) {
        return;
    }
    for (const char* heading :
         {"Линия", "A", "B", "B - A", "Мин", "Макс", "Среднее", "СКЗ", "Размах"}) {
        ImGui::TableSetupColumn(heading);
    }
    ImGui::TableHeadersRow();
    for (const LineFigures& line : state.figures) {
        const analysis::RangeStats& s = line.stats;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line.label);
        for (const double value :
             {s.atA, s.atB, s.difference(), s.min, s.max, s.mean, s.rms, s.peakToPeak()}) {
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(figure(value).c_str());
        }
    }
    ImGui::EndTable();
}

void drawTabs(const DataSet& dataSet, const SeriesSet& set, std::uint64_t build, PanelState& state,
              const RideTable* rides, plot::LinkedRange& sharedTime,
              const SaveFileChooser& chooseSaveFile) {
    if (!ImGui::BeginTabBar("Tabs")) {
        return;
    }
    const bool byHeight = dataSet.byHeight;
    const bool shared = sharedTimeAxisChecked && !byHeight && !state.byHeight;
    plot::LinkedRange& link = shared ? sharedTime : state.xRange;
    const std::vector<PlotTabSpec>& tabs = plotTabs();
    std::vector<int> visible;
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        const PlotTabSpec& tab = tabs[t];
        const int index = static_cast<int>(t);
        if (!ImGui::BeginTabItem(tab.tabLabel)) {
            continue;
        }
        plot::SetNextAxisLink(plot::Axis::X1, &link);
        if (std::exchange(state.fitPending[t], false)) {
            plot::SetNextAxesToFit();
        }
        const bool showRide = state.rideRangePending[t];
        if (showRide) {
            plot::SetNextAxisLimits(plot::Axis::X1, state.rideRange[0], state.rideRange[1]);
        }
        if (state.captureTab == index) {
            state.captureTab = -1;
            plot::CaptureNextPlot(
                state.capturePath,
                [picture = state.picture, path = state.capturePath](const std::string& error) {
                    picture->failed = !error.empty();
                    picture->text = error.empty() ? "Сохранено: " + path
                                                  : "Не удалось сохранить " + path + ": " + error;
                });
        }
        visible.clear();
        if (plot::BeginPlot(tab.plotTitle, ImVec2(-1, 0))) {
            if (showRide) {
                // The linked range carries the ride's window to the other tabs, but for those
                // that fit themselves to their lines when next shown.
                for (std::size_t o = 0; o < tabs.size(); ++o) {
                    state.rideRangePending[o] = state.rideRangePending[o] && state.fitPending[o];
                }
                state.rideRangePending[t] = false;
            }
            plot::SetupAxisFormat(plot::Axis::X1, byHeight ? "%g метры" : "%g мс");
            plot::SetupAxisFormat(plot::Axis::Y1, tab.yFormat);
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            for (int m = 0; m < 2; ++m) {
                plot::SetupMarker(kMarkerLabels[m], &state.markers[m], kMarkerColours[m]);
            }
            if (rides != nullptr && !byHeight) {
                for (std::size_t r = 0; r < rides->windows.size(); ++r) {
                    const RideTable::Window& w = rides->windows[r];
                    const bool chosen = static_cast<int>(r) == state.selectedRide;
                    plot::SetupBand(w.timeFrom, w.timeTo, chosen ? kChosenRideBand : kRideBand,
                                    w.label.c_str());
                }
            }
            for (std::size_t i = 0; i < tab.lines.size(); ++i) {
                const PlotLineSpec& line = tab.lines[i];
                if (!plot::IsLineHidden(line.label)) {
                    visible.push_back(static_cast<int>(i));
                }
                plot::SetNextLineDataId(build * seriesCount + static_cast<unsigned>(line.series));
                drawSeries(set, line.series, line.label, toImVec4(line.colour));
            }
            plot::EndPlot();
            if (shared) {
                state.xRange = sharedTime;
            }
            drawPlotMenu({dataSet, set, state, chooseSaveFile, index, visible});
            if (!state.picture->text.empty()) {
                const ImVec4 colour = state.picture->failed
                                          ? ImVec4(1.0f, 0.4f, 0.4f, 1.0f)
                                          : ImGui::GetStyleColorVec4(ImGuiCol_Text);
                ImGui::TextColored(colour, "%s", state.picture->text.c_str());
            }
            if (bothMarkers(state)) {
                updateFigures(state, set, build, index, visible);
                drawFigures(state, byHeight);
            }
        }
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

// ---- spectrum window ------------------------------------------------------------------------

void drawSpectrumWindow(PanelState& state, const void* identity) {
    if (!state.spectrumOpen) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "###spectrum%p", identity);
    ImGui::SetNextWindowSize(ImVec2(640, 440), ImGuiCond_FirstUseEver);
    if (ImGui::Begin((state.spectrumTitle + name).c_str(), &state.spectrumOpen)) {
        const float listHeight =
            ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(state.spectra.size() + 1);
        if (plot::BeginPlot("##spectrum", ImVec2(-1, -listHeight))) {
            plot::SetupAxisFormat(plot::Axis::X1, "%g Гц");
            plot::SetupAxisFormat(plot::Axis::Y1, state.spectrumFormat.c_str());
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            for (std::size_t i = 0; i < state.spectra.size(); ++i) {
                const SpectrumLine& line = state.spectra[i];
                plot::SetNextLineStyle(line.colour, 2.0f);
                plot::SetNextLineDataId(state.spectrumBuild * 8 + i + 1);
                plot::PlotLine(line.label, line.spectrum.frequencies.data(),
                               line.spectrum.amplitudes.data(),
                               static_cast<int>(line.spectrum.frequencies.size()));
            }
            plot::EndPlot();
        }
        for (const SpectrumLine& line : state.spectra) {
            const std::string peak =
                plot::formatValue(state.spectrumFormat.c_str(), line.spectrum.peakAmplitude);
            ImGui::Text("%s: пик %.3g Гц, %s", line.label, line.spectrum.peakFrequency,
                        peak.c_str());
        }
    }
    ImGui::End();
}

// ---- ride table -----------------------------------------------------------------------------

// Asks the plots of the recording to show ride `r`'s window from their next frame on.
void chooseRide(PanelState& state, const RideTable& rides, int r, bool byHeight) {
    const RideTable::Window& w = rides.windows[static_cast<std::size_t>(r)];
    double from = byHeight ? w.heightMin : w.timeFrom;
    double to = byHeight ? w.heightMax : w.timeTo;
    if (from > to) {
        std::swap(from, to);
    }
    if (!(to - from > 1e-6 * std::fmax(1.0, std::fabs(from)))) {
        // A window without extent on this axis (a cab that hardly moved): half a unit
        // either side, so that the plots still go there.
        from -= 0.5;
        to += 0.5;
    }
    state.selectedRide = r;
    state.rideRange[0] = from;
    state.rideRange[1] = to;
    for (bool& pending : state.rideRangePending) {
        pending = true;
    }
}

// The section «Качество поездок»: closed at first; the count line, and the table with one
// row per ride, whose rows show their ride in the plots when clicked.
void drawRideSection(PanelState& state, const RideTable* rides, bool byHeight) {
    if (!ImGui::CollapsingHeader("Качество поездок")) {
        return;
    }
    if (rides == nullptr) {
        ImGui::TextUnformatted("Расчёт…");
        return;
    }
    ImGui::TextUnformatted(rides->countText.c_str());
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    const int rows = static_cast<int>(rides->windows.size());
    if (rows == 0) {
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rowHeight = ImGui::GetTextLineHeight() + 2 * style.CellPadding.y;
    const float height = rowHeight * static_cast<float>(std::min(rows, kRideRowsShown) + 1) +
                         style.ScrollbarSize + 2 * style.CellPadding.y;
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("rides", static_cast<int>(columns.size()), flags, ImVec2(0, height))) {
        return;
    }
    ImGui::TableSetupScrollFreeze(1, 1);
    for (const analysis::RideColumn& column : columns) {
        ImGui::TableSetupColumn(column.header);
    }
    ImGui::TableHeadersRow();
    ImGuiListClipper clipper;
    clipper.Begin(rows);
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const std::string* cells = &rides->cells[static_cast<std::size_t>(r) * columns.size()];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::PushID(r);
            if (ImGui::Selectable(cells[0].c_str(), state.selectedRide == r,
                                  ImGuiSelectableFlags_SpanAllColumns)) {
                chooseRide(state, *rides, r, byHeight);
            }
            ImGui::PopID();
            for (std::size_t c = 1; c < columns.size(); ++c) {
                if (ImGui::TableNextColumn()) {  // false when scrolled out of view
                    ImGui::TextUnformatted(cells[c].c_str());
                }
            }
        }
    }
    ImGui::EndTable();
}

}  // namespace

RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse) {
    RideTable table;
    table.analysis = analyse(input);
    table.countText = analysis::rideCountText(table.analysis);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    table.cells.reserve(table.analysis.rides.size() * columns.size());
    table.windows.reserve(table.analysis.rides.size());
    const auto at = [](const std::vector<float>& values, std::size_t i) {
        return i < values.size() ? static_cast<double>(values[i]) : 0.0;
    };
    for (const analysis::Ride& ride : table.analysis.rides) {
        for (const analysis::RideColumn& column : columns) {
            table.cells.push_back(analysis::rideCellText(column, ride));
        }
        RideTable::Window w;
        w.timeFrom = at(input.time, ride.first);
        w.timeTo = at(input.time, ride.last);
        w.heightMin = w.heightMax = at(input.height, ride.first);
        for (std::size_t i = ride.first; i <= ride.last && i < input.height.size(); ++i) {
            w.heightMin = std::fmin(w.heightMin, input.height[i]);
            w.heightMax = std::fmax(w.heightMax, input.height[i]);
        }
        w.label = std::to_string(ride.number);
        table.windows.push_back(std::move(w));
    }
    return table;
}

// ---- SeriesCache ----------------------------------------------------------------------------

struct SeriesCache::Entry {
    const Sample* decoded = nullptr;
    const Sample* motion = nullptr;
    std::size_t decodedSize = 0;
    std::size_t motionSize = 0;
    bool byHeight = false;
    bool zeroAxes = false;
    std::uint64_t build = 0;
    SeriesSet set;

    bool matches(const DataSet& d) const {
        return decoded == d.decodedSamples.data() && motion == d.motionSamples.data() &&
               decodedSize == d.decodedSamples.size() && motionSize == d.motionSamples.size() &&
               byHeight == d.byHeight && zeroAxes == d.zeroAxes;
    }
};

SeriesCache::SeriesCache(RideAnalyser analyse) : analyse_(std::move(analyse)) {}

SeriesCache::~SeriesCache() { waitForRides(); }

const SeriesSet& SeriesCache::seriesFor(const DataSetList& list, std::size_t position) {
    if (entries_.size() < list.size()) {
        entries_.resize(list.size());
    }
    std::unique_ptr<Entry>& entry = entries_[position];
    const DataSet& dataSet = list[position];
    if (!entry || !entry->matches(dataSet)) {
        // A recording's samples never change once it is open, so its storage and its two
        // options tell whether the series built last are still those of this frame.
        static std::uint64_t builds = 0;
        entry = std::make_unique<Entry>(Entry{.build = ++builds, .set = buildSeries(dataSet)});
        entry->decoded = dataSet.decodedSamples.data();
        entry->motion = dataSet.motionSamples.data();
        entry->decodedSize = dataSet.decodedSamples.size();
        entry->motionSize = dataSet.motionSamples.size();
        entry->byHeight = dataSet.byHeight;
        entry->zeroAxes = dataSet.zeroAxes;
    }
    return entry->set;
}

std::uint64_t SeriesCache::buildOf(std::size_t position) const {
    return position < entries_.size() && entries_[position] ? entries_[position]->build : 0;
}

void SeriesCache::erase(std::size_t position) {
    if (position < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    }
    if (position < panels_.size()) {
        panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

const RideTable* SeriesCache::ridesFor(const DataSetList& list, std::size_t position) {
    PanelState& state = panelFor(position);
    const std::vector<Sample>& samples = list[position].decodedSamples;
    if (!state.rides || state.ridesSamples != samples.data() || state.ridesSize != samples.size()) {
        // Workers that are done go first, so that the list stays short.
        std::erase_if(workers_, [](Worker& w) {
            if (!w.job->done.load(std::memory_order_acquire)) {
                return false;
            }
            w.thread.join();
            return true;
        });
        auto job = std::make_shared<RideJob>();
        state.rides = job;
        state.ridesSamples = samples.data();
        state.ridesSize = samples.size();
        state.selectedRide = -1;
        std::fill(std::begin(state.rideRangePending), std::end(state.rideRangePending), false);
        ++rideTablesStarted_;
        // The worker shares the job, which holds its input: the recording may close before
        // it is done.
        job->input = analysis::rideInputOf(samples);
        auto work = [job, analyse = analyse_] {
            try {
                job->table = makeRideTable(job->input, analyse);
            } catch (const std::exception& e) {
                job->table = RideTable{};
                job->table.countText = std::string("Поездки не рассчитаны: ") + e.what();
            }
            job->input = {};
            job->done.store(true, std::memory_order_release);
        };
        workers_.reserve(workers_.size() + 1);  // no throw once the thread runs
        try {
            workers_.push_back({std::thread(work), job});
        } catch (const std::system_error&) {
            work();  // no thread to be had: made here, once
        }
    }
    return state.rides->done.load(std::memory_order_acquire) ? &state.rides->table : nullptr;
}

void SeriesCache::waitForRides() {
    for (Worker& w : workers_) {
        w.thread.join();
    }
    workers_.clear();
}

PanelState& SeriesCache::panelFor(std::size_t position) {
    if (panels_.size() <= position) {
        panels_.resize(position + 1);
    }
    if (!panels_[position]) {
        panels_[position] = std::make_unique<PanelState>();
    }
    return *panels_[position];
}

// ---- drawGraphPanel -------------------------------------------------------------------------

void drawGraphPanel(DataSetList& list, std::size_t position, SeriesCache& cache,
                    const ReportExporter& exportReport, const SaveFileChooser& chooseSaveFile) {
    DataSet& dataSet = list[position];
    ImGui::PushID(dataSet.index);
    // Built from the options as they stand before this frame's checkboxes: a change shows
    // in the points from the next frame on.
    const SeriesSet& set = cache.seriesFor(list, position);
    PanelState& state = cache.panelFor(position);
    if (state.axisKnown && state.byHeight != dataSet.byHeight) {
        // The points now run along the other axis: every plot fits them afresh, and the
        // markers, given in the other axis's unit, go.
        state.xRange = {};
        for (bool& fit : state.fitPending) {
            fit = true;
        }
        state.markers[0] = state.markers[1] = PanelState::kUnset;
        state.spectrumOpen = false;
        std::fill(std::begin(state.rideRangePending), std::end(state.rideRangePending), false);
    }
    state.axisKnown = true;
    state.byHeight = dataSet.byHeight;

    ImGui::Checkbox("Привести все Оси к нулю", &dataSet.zeroAxes);
    ImGui::Checkbox(dataSet.byHeight ? "Данные по ВРЕМЕНИ" : "Данные по ВЫСОТЕ", &dataSet.byHeight);
    if (ImGui::Button("Сформировать отчет в PDF")) {
        exportReport(set, "PDFexport.json", dataSet.byHeight);
    }
    ImGui::SameLine();
    if (ImGui::Button("Закрыть график")) {
        cache.erase(position);
        closeDataSet(list, position);
        ImGui::PopID();
        return;
    }
    const RideTable* rides = cache.ridesFor(list, position);
    drawRideSection(state, rides, dataSet.byHeight);
    ImGui::Separator();
    ImGui::Text("Графики:");
    drawTabs(dataSet, set, cache.buildOf(position), state, rides, cache.sharedTimeRange(),
             chooseSaveFile);
    drawSpectrumWindow(state, &state);
    ImGui::PopID();
}

namespace {

SeriesCache& processCache() {
    static SeriesCache cache;
    return cache;
}

}  // namespace

void drawGraphPanel(std::size_t position, const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile) {
    drawGraphPanel(openDataSets(), position, processCache(), exportReport, chooseSaveFile);
}

void waitForRideTables() { processCache().waitForRides(); }

}  // namespace trelvo
