#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datasets/dataset.h"
#include "series/plot_series.h"

namespace trelvo {

// What the report button does with this frame's series: the report file's name and the
// recording's axis option go with them.
using ReportExporter =
    std::function<void(const SeriesSet& set, const std::string& fileName, bool byHeight)>;

// Keeps each open recording's SeriesSet between frames, so that a frame only rebuilds the
// series of a recording whose samples or options changed. One entry per position of the
// list, closed together with its recording.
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

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// The panel of the recording at `position` of `list`: the two options, the report and close
// buttons, and four tabs of plots. Pressing "Закрыть график" closes the recording; the call
// then returns at once.
void drawGraphPanel(DataSetList& list, std::size_t position, SeriesCache& cache,
                    const ReportExporter& exportReport);

// The same for the process-wide list, the process-wide cache and the given exporter.
void drawGraphPanel(std::size_t position, const ReportExporter& exportReport);

}  // namespace trelvo
