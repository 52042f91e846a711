// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_export.h"

#include <cstdio>

#include "system/atomic_file.h"

#ifndef TRELVO_REPORT_HOST
#define TRELVO_REPORT_HOST "localhost"
#endif

namespace trelvo {

std::string reportPageUrl() { return std::string("https://") + TRELVO_REPORT_HOST + "/sork/graph"; }

std::string generatorCommandLine(const std::string& fileName) {
    return "PDF_Generation.exe " + fileName;
}

bool writeReportFile(const SeriesSet& set, const std::string& fileName, bool byHeight,
                     std::string& error) {
    return platform::writeFileAtomically(
        fileName, [&](std::ostream& out) { return writeReportJson(out, set, byHeight); }, error);
}

void exportReport(const SeriesSet& set, const std::string& fileName, bool byHeight,
                  const ReportLaunchers& launchers) {
    // The page is opened before the file is written, so it opens even when the write fails.
    launchers.openUrl(reportPageUrl());
    std::string error;
    // On failure the function returns before the generator starts, so the generator never reads a
    // stale or half-written file.
    if (!writeReportFile(set, fileName, byHeight, error)) {
        std::fprintf(stderr, "Could not write the report file %s: %s\n", fileName.c_str(),
                     error.c_str());
        return;
    }
    // The generator is started without waiting for it to finish.
    launchers.runInBackground(generatorCommandLine(fileName));
}

}  // namespace trelvo
