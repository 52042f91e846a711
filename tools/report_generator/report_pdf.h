// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

#include "report_generator/pdf_pages.h"

namespace trelvo::reportgen {

// The PDF that belongs to a report file: the same name with the extension ".pdf", beside it.
std::string pdfPathFor(const std::string& reportPath);

// Reads the report file and writes its PDF beside it, through a temporary file renamed into
// place so that no half-written PDF is ever seen. With `requirements`, the ride section
// judges the rides by them; a `requirementsProblem` (a requirements file that did not load)
// is said in the ride section instead.
struct GenerateResult {
    enum Outcome { written, badInput, writeFailed };
    Outcome outcome;
    std::string pdfPath;
    std::string message;  // what went wrong, for people
};
GenerateResult generateReport(const std::string& reportPath, std::time_t created,
                              const acceptance::Requirements* requirements = nullptr,
                              const std::string& requirementsProblem = {});

}  // namespace trelvo::reportgen
