// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "series/plot_series.h"
#include "system/open_url.h"
#include "system/run_command.h"

namespace trelvo {

// The report service's page: https://<host>/sork/graph, the host being set when Trelvo is
// built (TRELVO_REPORT_HOST).
std::string reportPageUrl();

// The report generator's command line for a report file: "PDF_Generation.exe <fileName>".
std::string generatorCommandLine(const std::string& fileName);

// Puts the report document of `set` on `out`, in the format of report/report_format.h: the
// series in number order, each with its points in time order (null for an empty series before
// a non-empty one, no series array when every series is empty), and the axis mode. The text is byte
// for byte what nlohmann json's dump(4) makes of that document; it is streamed, since a long
// recording gives some 190 MB. Returns whether `out` took all of it.
bool writeReportJson(std::ostream& out, const SeriesSet& set, bool byHeight);

// Writes the report document of `set` into `fileName` through a temporary file in the same
// folder, renamed over `fileName` once complete, so that a reader of the file never sees it
// half-written. On failure the earlier file is left as it was, `error` says why, and false is
// returned.
bool writeReportFile(const SeriesSet& set, const std::string& fileName, bool byHeight,
                     std::string& error);

// What the report export hands to the desktop: the page opener and the background runner of
// the generator's command line. The defaults are the real ones.
struct ReportLaunchers {
    std::function<void(const std::string& url)> openUrl = platform::openUrl;
    std::function<void(const std::string& commandLine)> runInBackground = platform::runInBackground;
};

// The report button's work: opens the report page, writes the report file `fileName` (see
// writeReportFile) and starts the report generator on it in the background, without waiting.
// When the file cannot be written, one line on standard error names it and the reason, and
// the generator is not started (it would only find a stale or missing report).
void exportReport(const SeriesSet& set, const std::string& fileName, bool byHeight,
                  const ReportLaunchers& launchers = {});

}  // namespace trelvo
