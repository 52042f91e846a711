#include "ui/graph_panels/graph_panel.h"

#include <imgui.h>

#include <memory>

#include "series/plot_tabs.h"
#include "ui/graph_panels/draw_series.h"
#include "ui/plot/plot.h"

namespace trelvo {

namespace {

void drawTabs(const SeriesSet& set, std::uint64_t build, bool byHeight) {
    if (!ImGui::BeginTabBar("Tabs")) {
        return;
    }
    for (const PlotTabSpec& tab : plotTabs()) {
        if (!ImGui::BeginTabItem(tab.tabLabel)) {
            continue;
        }
        if (plot::BeginPlot(tab.plotTitle, ImVec2(-1, 0))) {
            plot::SetupAxisFormat(plot::Axis::X1, byHeight ? "%g метры" : "%g мс");
            plot::SetupAxisFormat(plot::Axis::Y1, tab.yFormat);
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            for (const PlotLineSpec& line : tab.lines) {
                plot::SetNextLineDataId(build * seriesCount + static_cast<unsigned>(line.series));
                drawSeries(set, line.series, line.label, toImVec4(line.colour));
            }
            plot::EndPlot();
        }
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

}  // namespace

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

SeriesCache::SeriesCache() = default;
SeriesCache::~SeriesCache() = default;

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
}

void drawGraphPanel(DataSetList& list, std::size_t position, SeriesCache& cache,
                    const ReportExporter& exportReport) {
    DataSet& dataSet = list[position];
    ImGui::PushID(dataSet.index);
    // Built from the options as they stand before this frame's checkboxes: a change shows
    // in the points from the next frame on.
    const SeriesSet& set = cache.seriesFor(list, position);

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
    ImGui::Separator();
    ImGui::Text("Графики:");
    drawTabs(set, cache.buildOf(position), dataSet.byHeight);
    ImGui::PopID();
}

void drawGraphPanel(std::size_t position, const ReportExporter& exportReport) {
    static SeriesCache cache;
    drawGraphPanel(openDataSets(), position, cache, exportReport);
}

}  // namespace trelvo
