// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/range_stats.h"
#include "analysis/rides.h"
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

// Finds a recording's rides and their figures: analysis::analyseRides, or a stand-in in a
// test. Called on a worker thread.
using RideAnalyser = std::function<analysis::RideAnalysis(const analysis::RideInput& input)>;

// The ride table of a recording as the panel shows it, made once: the rides, the count line,
// the text of every cell, and each ride's window in both axes' units.
struct RideTable {
    struct Window {
        double timeFrom = 0;  // the recording's time at the window's first and last sample
        double timeTo = 0;
        double heightMin = 0;  // the lowest and highest height within the window
        double heightMax = 0;
        std::string label;  // the ride's number
    };

    analysis::RideAnalysis analysis;
    std::string countText;
    std::vector<std::string> cells;  // row by row, one per column of analysis::rideColumns()
    std::vector<Window> windows;     // one per ride
};

// The table of `input`'s rides as `analyse` finds them.
RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse);

// A ride table being made on a worker thread from its own copy of the recording's samples:
// `input` and `table` are the worker's until `done` is set; `input` is empty by then.
struct RideJob {
    std::atomic<bool> done{false};
    analysis::RideInput input;
    RideTable table;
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

    // The ride table, made for the samples at `ridesSamples` (their storage and count).
    std::shared_ptr<const RideJob> rides;
    const Sample* ridesSamples = nullptr;
    std::size_t ridesSize = 0;
    int selectedRide = -1;          // the row clicked last; -1 for none
    bool rideRangePending[4] = {};  // tabs that are still to show `rideRange`
    double rideRange[2] = {};
};

// Keeps each open recording's SeriesSet between frames, so that a frame only rebuilds the
// series of a recording whose samples or options changed, and the panel's own state. One
// entry per position of the list, closed together with its recording.
class SeriesCache {
public:
    explicit SeriesCache(RideAnalyser analyse = analysis::analyseRides);
    // Waits for the ride tables still being made.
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
    // The ride table of the recording at `position`, or null while it is being made. The
    // first call for a recording starts making it on a worker thread, from a copy of the
    // samples, so that closing the recording meanwhile is safe; its table is then dropped.
    const RideTable* ridesFor(const DataSetList& list, std::size_t position);
    // How many ride tables were started.
    int rideTablesStarted() const { return rideTablesStarted_; }
    // Waits until every ride table started is made.
    void waitForRides();

    // The x range that the recordings shown by time share while sharedTimeAxisChecked.
    plot::LinkedRange& sharedTimeRange() { return sharedTimeRange_; }

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<PanelState>> panels_;
    plot::LinkedRange sharedTimeRange_;

    struct Worker {
        std::thread thread;
        std::shared_ptr<const RideJob> job;
    };
    RideAnalyser analyse_;
    std::vector<Worker> workers_;
    int rideTablesStarted_ = 0;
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

// Waits until the ride tables that the process-wide panels started are made.
void waitForRideTables();

}  // namespace trelvo
