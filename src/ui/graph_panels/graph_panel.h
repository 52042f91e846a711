// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "datasets/dataset.h"
#include "series/plot_series.h"
#include "ui/graph_panels/pictures.h"
#include "ui/graph_panels/series_cache.h"

namespace trelvo {

// What the report button does with this frame's series: the report file's name and the
// recording's axis option go with them.
using ReportExporter =
    std::function<void(const SeriesSet& set, const std::string& fileName, bool byHeight)>;

// The panel of the recording at `position` of `list`: the two options, the report and close
// buttons, the ride section and five tabs of plots (the four of the report, then «Вибрация»).
// Pressing "Закрыть график" closes the recording; the call then returns at once. The plots
// share their x range; a right click on a plot opens its menu of markers, the spectrum
// between them and saving the plot as a picture, which asks `chooseSaveFile` for the file
// (without it, the item is disabled).
void drawGraphPanel(DataSetList& list, std::size_t position, SeriesCache& cache,
                    const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile = nullptr);

// The same for the process-wide list and cache.
void drawGraphPanel(std::size_t position, const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile);

// The identity of the recording at `position` of the process-wide list, which it keeps while
// it is open: its panel's widgets are scoped by it.
RecordingId recordingAt(std::size_t position);

// The window of the rides compared in the process-wide panels; once per frame, after them.
void drawCompareWindow(const SaveFileChooser& chooseSaveFile);

// The requirements that the process-wide panels' ride tables judge by from now on (null:
// none).
void useRideRequirements(RequirementsChoice requirements);

// Waits until the ride tables that the process-wide panels started are made.
void waitForRideTables();

}  // namespace trelvo
