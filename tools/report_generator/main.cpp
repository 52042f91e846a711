// SPDX-License-Identifier: GPL-3.0-or-later
// PDF_Generation.exe: makes the PDF report of a recording from the report file that Trelvo
// writes, and shows it.
//
//   PDF_Generation.exe [--no-open] [--limits LIMITS] REPORT.json
//   PDF_Generation.exe --help | --version
//
// Writes REPORT.pdf beside the report file and opens it with the desktop's default viewer,
// unless --no-open is given or no desktop is there. With --limits, the rides are judged by
// the requirements file LIMITS. Exit status: 0 when the PDF is written, 2 when the report
// file or the requirements file is missing or unusable (or the command line is wrong), 1
// when the PDF cannot be written.

#include <trelvo_version.h>

#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "acceptance/requirements.h"
#include "report_generator/report_pdf.h"
#include "report_generator/viewer.h"

namespace {

constexpr const char* programName = "PDF_Generation.exe";

int usage(std::ostream& out, int status) {
    out << "Usage: " << programName << " [--no-open] [--limits LIMITS] REPORT.json\n"
        << "Writes the PDF report of REPORT.json beside it (REPORT.pdf) and opens it with the\n"
        << "desktop's default viewer.\n"
        << "  --no-open        write the PDF only\n"
        << "  --limits LIMITS  judge the rides by the requirements file LIMITS (TOML)\n"
        << "  --help           show this text\n"
        << "  --version        show the version and licence\n";
    return status;
}

// The requirements file that the rides are judged by: the one given with --limits. Without
// the option, the file chosen in Trelvo's settings belongs here, so that the report button
// needs no new argument; until Trelvo keeps settings, a report without --limits judges none.
std::string requirementsFile(const std::string& limitsOption) { return limitsOption; }

}  // namespace

int main(int argc, char** argv) {
    bool open = true;
    std::string report;
    std::string limits;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--no-open") {
            open = false;
        } else if (!optionsEnded && (arg == "--limits" || arg.starts_with("--limits="))) {
            limits.clear();
            if (arg == "--limits" && i + 1 < argc) {
                limits = argv[++i];
            } else if (arg != "--limits") {
                limits = arg.substr(std::string_view("--limits=").size());
            }
            if (limits.empty()) {
                std::cerr << programName << ": option --limits needs a file\n";
                return usage(std::cerr, 2);
            }
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return usage(std::cout, 0);
        } else if (!optionsEnded && arg == "--version") {
            std::cout << programName << " " << TRELVO_VERSION << "\n" << TRELVO_VERSION_NOTICE;
            return 0;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::cerr << programName << ": unknown option " << arg << "\n";
            return usage(std::cerr, 2);
        } else if (report.empty()) {
            report = arg;
        } else {
            std::cerr << programName << ": more than one report file given\n";
            return usage(std::cerr, 2);
        }
    }
    if (report.empty()) {
        std::cerr << programName << ": no report file given\n";
        return usage(std::cerr, 2);
    }

    std::optional<trelvo::acceptance::Requirements> requirements;
    if (const std::string file = requirementsFile(limits); !file.empty()) {
        trelvo::acceptance::LoadedRequirements loaded = trelvo::acceptance::loadRequirements(file);
        if (!loaded.requirements) {
            std::cerr << loaded.error << "\n";
            return 2;
        }
        requirements = std::move(loaded.requirements);
    }

    using trelvo::reportgen::GenerateResult;
    const GenerateResult result = trelvo::reportgen::generateReport(
        report, std::time(nullptr), requirements ? &*requirements : nullptr);
    if (result.outcome != GenerateResult::written) {
        std::cerr << programName << ": " << report << ": " << result.message << "\n";
        return result.outcome == GenerateResult::badInput ? 2 : 1;
    }
    std::cout << result.pdfPath << "\n";

    if (open && trelvo::reportgen::desktopAvailable()) {
        if (const std::string problem = trelvo::reportgen::openInViewer(result.pdfPath);
            !problem.empty()) {
            std::cerr << programName << ": " << problem << "\n";
        }
    }
    return 0;
}
