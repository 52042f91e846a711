#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/range_stats.h"
#include "analysis/spectrum.h"
#include "datasets/dataset.h"
#include "series/plot_series.h"
#include "ui/plot/plot.h"

namespace trelvo {

// What the report button does with this frame's series: the report file's name and the
// recording's axis option go with them.
using ReportExporter =
    std::function<void(const SeriesSet& set, const std::string& fileName, bool byHeight)>;

// Asks the user where to save a picture, suggesting `suggestedName` in the working folder;
// returns the chosen path, or "" when the user cancels.
using SaveFileChooser = std::function<std::string(const std::string& suggestedName)>;

// Whether the x ranges of every open recording shown by time are linked: the check mark of
// the menu item «Общая ось времени». Process-wide, false at start.
extern bool sharedTimeAxisChecked;

// The figures of one visible line between the markers.
struct LineFigures {
    const char* label = nullptr;
    analysis::RangeStats stats;
};

// The spectrum of one visible line between the markers.
struct SpectrumLine {
    const char* label = nullptr;
    ImVec4 colour;
    analysis::Spectrum spectrum;
};

// What a recording's panel measures and keeps between frames.
struct PanelState {
    static constexpr double kUnset = analysis::RangeStats::kNone;

    bool axisKnown = false;
    bool byHeight = false;                 // the axis the state below was made for
    plot::LinkedRange xRange;              // the four plots' x range
    bool fitPending[4] = {};               // tabs that fit their plot when next shown
    double markers[2] = {kUnset, kUnset};  // A and B, in the axis's unit; NaN when unset
    double menuX = 0;                      // where the plot's menu was asked for

    // The figures between the markers and what they were computed from.
    std::vector<LineFigures> figures;
    std::uint64_t figuresBuild = 0;
    int figuresTab = -1;
    double figuresMarkers[2] = {kUnset, kUnset};
    std::vector<int> figuresLines;  // the visible lines, by their index in the tab
    int figuresComputed = 0;        // how often the figures were computed

    // The spectrum window: open, its title and value format, its lines.
    bool spectrumOpen = false;
    std::string spectrumTitle;
    std::string spectrumFormat;
    std::vector<SpectrumLine> spectra;
    std::uint64_t spectrumBuild = 0;

    // A picture of a plot waiting for the next frame, and how the last one went.
    int captureTab = -1;
    std::string capturePath;
    struct PictureResult {
        bool failed = false;
        std::string text;
    };
    std::shared_ptr<PictureResult> picture = std::make_shared<PictureResult>();
};

// Keeps each open recording's SeriesSet between frames, so that a frame only rebuilds the
// series of a recording whose samples or options changed, and the panel's own state. One
// entry per position of the list, closed together with its recording.
class SeriesCache {
public:
    SeriesCache();
    ~SeriesCache();
    SeriesCache(const SeriesCache&) = delete;
    SeriesCache& operator=(const SeriesCache&) = delete;

    // The series that buildSeries would give for the recording at `position` now.
    const SeriesSet& seriesFor(const DataSetList& list, std::size_t position);
    // A number that changes whenever the series at `position` were built anew, and is never
    // given to other series: what the plots need to reuse their work from the last frame.
    std::uint64_t buildOf(std::size_t position) const;
    // The recording at `position` was closed: later entries move down one position.
    void erase(std::size_t position);

    // The panel state of the recording at `position`.
    PanelState& panelFor(std::size_t position);
    // The x range that the recordings shown by time share while sharedTimeAxisChecked.
    plot::LinkedRange& sharedTimeRange() { return sharedTimeRange_; }

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<PanelState>> panels_;
    plot::LinkedRange sharedTimeRange_;
};

// The panel of the recording at `position` of `list`: the two options, the report and close
// buttons, and four tabs of plots. Pressing "Закрыть график" closes the recording; the call
// then returns at once. The four plots share their x range; a right click on a plot opens
// its menu of markers, the spectrum between them and saving the plot as a picture, which
// asks `chooseSaveFile` for the file (without it, the item is disabled).
void drawGraphPanel(DataSetList& list, std::size_t position, SeriesCache& cache,
                    const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile = nullptr);

// The same for the process-wide list and cache.
void drawGraphPanel(std::size_t position, const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile);

}  // namespace trelvo
