// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/report_pdf.h"

#include <filesystem>

#include "system/atomic_file.h"

namespace trelvo::reportgen {

// If the report already ends in ".pdf", replacing the extension gives back the same path.
// Appending instead makes "x.pdf" into "x.pdf.pdf", so the input is never overwritten.
std::string pdfPathFor(const std::string& reportPath) {
    std::filesystem::path pdf(reportPath);
    pdf.replace_extension(".pdf");
    if (pdf == std::filesystem::path(reportPath)) pdf += ".pdf";
    return pdf.string();
}

GenerateResult generateReport(const std::string& reportPath, std::time_t created,
                              const acceptance::Requirements* requirements,
                              const std::string& requirementsProblem) {
    // The result starts as bad input and already holds the PDF path, so an early return still
    // tells the caller which file was meant.
    GenerateResult result{GenerateResult::badInput, pdfPathFor(reportPath), {}};
    std::optional<ReportData> data = readReportFile(reportPath, result.message);
    if (!data) return result;
    // Times are put in order before anything is drawn from them.
    restoreTimeOrder(*data);

    const ReportInfo info{created, std::filesystem::path(reportPath).filename().string(),
                          requirements, requirementsProblem};
    std::string drawError;
    std::string writeError;
    const bool written = platform::writeFileAtomically(
        result.pdfPath,
        [&](std::ostream& out) {
            const bool drawn = writeReportPdf(*data, info, out, drawError);
            // A failed stream means the write itself failed, so the writer's own error describes
            // it better than the drawing's.
            if (!out) {
                drawError.clear();  // the file could not take it: the writer knows why
            }
            return drawn;
        },
        writeError);
    if (!written) {
        result.outcome = GenerateResult::writeFailed;
        // A drawing error, when one is left, is reported in place of the writer's error.
        result.message =
            !drawError.empty() ? drawError : "cannot write " + result.pdfPath + ": " + writeError;
        return result;
    }
    result.outcome = GenerateResult::written;
    return result;
}

}  // namespace trelvo::reportgen
