// SPDX-License-Identifier: GPL-3.0-or-later
// One recording and one requirements file: the rides CSV of trelvo-export, the panel's ride
// table and the PDF's ride table give every ride the same verdict.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acceptance/requirements.h"
#include "analysis/ride_table.h"
#include "report/report_export.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

namespace fs = std::filesystem;

// The standard output of `command` run by the shell, and its exit status.
std::string outputOf(const std::string& command, int& status) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

// The verdict words in the glyphs `text`, in order («не соответствует» is not read twice).
std::vector<std::string> verdictWordsIn(const std::u32string& text) {
    const acceptance::Verdict kinds[] = {acceptance::Verdict::fail, acceptance::Verdict::noData,
                                         acceptance::Verdict::pass};
    std::vector<std::string> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const acceptance::Verdict kind : kinds) {
            const std::u32string word = glyphsOf(acceptance::verdictWords(kind));
            if (text.compare(at, word.size(), word) == 0) {
                found.emplace_back(acceptance::verdictWords(kind));
                at += word.size() - 1;
                break;
            }
        }
    }
    return found;
}

// The text without its blanks and line ends, as glyphsOf gives drawn text: a cell's words
// may be set on two lines.
std::u32string withoutBlanks(const std::string& utf8) {
    std::u32string out;
    for (const char* s = utf8.c_str(); *s != '\0';) {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, nullptr);
        if (c != ' ' && c != '\n' && c != '\t') out += static_cast<char32_t>(c);
    }
    return out;
}

TEST_F(GraphPanel, TheCsvThePanelAndThePdfJudgeEveryRideAlike) {
    start(ImVec2(4000, 2400));
    TempDir dir;
    const fs::path dat = dir.path() / "LIFT0002.DAT";
    std::string error;
    ASSERT_TRUE(samples::writeRecording(dat.string(), 2, 0, error)) << error;
    list.push_back(loadRecording(dat.string()));
    const std::vector<analysis::Ride> rides =
        analysis::analyseRides(analysis::rideInputOf(list[0].decodedSamples)).rides;
    ASSERT_EQ(rides.size(), 2u);
    // A maximum of the X vibration between the rides' values fails one; the other passes.
    const double limit = std::round((*rides[0].xPpMax + *rides[1].xPpMax) * 5.0) / 10.0;
    const fs::path toml = dir.path() / "lift.toml";
    std::ofstream(toml) << "name = \"Лифт 2\"\n[maximum]\nx_pp_max = " << limit << "\n";

    // The CLI: the verdict column, as the tables' words.
    int status = -1;
    const std::string csv =
        outputOf(std::string(TRELVO_BIN_DIR) + "/trelvo-export --format rides --limits '" +
                     toml.string() + "' '" + dat.string() + "' 2>/dev/null",
                 status);
    EXPECT_EQ(status, 1) << csv;
    std::vector<std::string> cli;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("file,")) continue;
        const std::size_t failed = line.rfind(',');
        const std::string name =
            line.substr(line.rfind(',', failed - 1) + 1, failed - line.rfind(',', failed - 1) - 1);
        for (const auto v :
             {acceptance::Verdict::pass, acceptance::Verdict::fail, acceptance::Verdict::noData}) {
            if (name == acceptance::verdictName(v)) cli.emplace_back(acceptance::verdictWords(v));
        }
    }
    ASSERT_EQ(cli.size(), 2u) << csv;
    EXPECT_NE(cli[0], cli[1]) << "one ride passes, one fails";

    // The panel: its «Итог» cells in row order.
    cache.useRequirements(loadChosenRequirements(toml.string()));
    frame();
    gui->activate(itemId("Test", {idAt(0), "Качество поездок"}));
    frame();
    cache.waitForRides();
    frame();
    frame();
    EXPECT_EQ(verdictWordsIn(shown()), cli);

    // The PDF of the report the panel's button writes: its ride table's «Итог» cells.
    const fs::path report = dir.path() / "PDFexport.json";
    ASSERT_TRUE(writeReportFile(buildSeries(list[0]), report.string(), false, error)) << error;
    outputOf(std::string(TRELVO_BIN_DIR) + "/PDF_Generation.exe --no-open --limits '" +
                 toml.string() + "' '" + report.string() + "' 2>&1",
             status);
    ASSERT_EQ(status, 0);
    const std::string text =
        outputOf("pdftotext -raw '" + (dir.path() / "PDFexport.pdf").string() + "' -", status);
    const std::size_t table = text.find("Найдено поездок");
    const std::size_t end = text.find("Стыки", table);
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_EQ(verdictWordsIn(withoutBlanks(text.substr(table, end - table))), cli) << text;
}

}  // namespace
}  // namespace trelvo::test
