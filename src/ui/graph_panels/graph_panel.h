// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "datasets/dataset.h"
#include "series/plot_series.h"
#include "ui/graph_panels/pictures.h"
#include "ui/graph_panels/workspace.h"

namespace trelvo {

// What the report button does with this frame's series: the report file's name and the
// recording's axis option go with them.
using ReportExporter =
    std::function<void(const SeriesSet& set, const std::string& fileName, bool byHeight)>;

// The panel of the recording at `position` of the workspace's list: the two options, the report and
// close buttons, the ride section and five tabs of plots (the four of the report, then «Вибрация»).
// Pressing "Закрыть график" closes the recording; the call then returns at once. The plots
// share their x range; a right click on a plot opens its menu of markers, the spectrum
// between them and saving the plot as a picture, which asks `chooseSaveFile` for the file
// (without it, the item is disabled).
// Its widgets are scoped by the identity that the recording keeps while open
// (SeriesCache::recordingAt), so that what the GUI and the plots keep under them stays with it.
void drawGraphPanel(Workspace& workspace, std::size_t position, const ReportExporter& exportReport,
                    const SaveFileChooser& chooseSaveFile = nullptr);

}  // namespace trelvo
