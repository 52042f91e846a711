// SPDX-License-Identifier: GPL-3.0-or-later
// PDF_Generation.exe as a process: the PDF it writes, the viewer it starts, and its answers
// to bad report files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/ride_table.h"
#include "datasets/dataset.h"
#include "report/report_export.h"
#include "report_fixture.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/pdf_pages.h"
#include "report_generator/report_data.h"
#include "report_generator/report_rides.h"
#include "sample_recordings/recording.h"

#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"

using trelvo::test::readFile;

namespace trelvo::reportgen {
namespace {

namespace fs = std::filesystem;

// TRELVO_BIN_DIR is a macro naming the build's program folder, so the generator is found by an
// absolute path.
const std::string generator = std::string(TRELVO_BIN_DIR) + "/PDF_Generation.exe";

// status holds the exit code, or −1 when the child did not exit normally, for example when a
// signal killed it. out and err hold all that was captured.
struct ProcessResult {
    int status = -1;
    std::string out, err;
};

// Runs `argv` in `dir` with exactly `env`, standard output and error collected.
ProcessResult run(const std::vector<std::string>& argv, const fs::path& dir,
                  const std::map<std::string, std::string>& env, const fs::path& scratch) {
    // Both capture files lie in scratch and are truncated on every run, so each result holds only
    // that run's output.
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Any failure before exec gives 127. The child is a copy of the test process, so _exit is
        // used, which skips that process's exit handlers and its buffered output. The chdir makes
        // relative names such as "lift.toml" resolve in `dir`.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        // The strings in envText and argv stay alive until execve, so the raw pointers taken from
        // them stay valid. Both pointer arrays end in nullptr, as execve needs.
        std::vector<std::string> envText;
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& a : envText) envp.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        ::execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    ProcessResult r;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as −1, which no expected status matches.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read only after waitpid, when the child has closed them and they are complete.
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// What `pdfinfo` or `pdftotext` (with its options) says of a PDF.
std::string pdfTool(const std::string& tool, const fs::path& pdf) {
    std::string text;
    const std::string command =
        tool + " '" + pdf.string() + "'" + (tool.starts_with("pdftotext") ? " -" : "") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, the result is an empty string, which no text check matches.
    if (pipe == nullptr) return text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

// The text of the ride section (from its title on) as `pdftotext -layout` sets it out: a row
// of the ride table is one line.
std::string rideSectionText(const fs::path& pdf) {
    const std::string text = pdfTool("pdftotext -layout", pdf);
    const std::size_t title = text.find("Качество поездок (метод ISO 18738-1)");
    // Without the title the result is empty, so every find on it fails rather than matching text
    // from elsewhere in the PDF.
    return title == std::string::npos ? std::string() : text.substr(title);
}

// A line of `text` that holds `cells` in order, set apart by blanks only.
bool hasRow(const std::string& text, const std::vector<std::string>& cells) {
    // The pattern matches one whole line: the line start, optional leading blanks, the cells with
    // one or more blanks between them, and trailing blanks up to the end of the line. For cells
    // {"1", "1 → 2"} it is "(^|\n) *1 +1 *→ *2 *(\n|$)".
    std::string pattern = "(^|\\n) *";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) pattern += " +";
        const std::string cell =
            std::regex_replace(cells[c], std::regex(R"([.+*?^$()\[\]{}|\\])"), R"(\$&)");
        // The text of the page may lose a space within a cell ("1 → 2" reads "1→ 2").
        pattern += std::regex_replace(cell, std::regex(" "), " *");
    }
    return std::regex_search(text, std::regex(pattern + " *(\\n|$)"));
}

// `env` is the child's whole environment, with HOME set to the test's folder. The settings the
// generator reads under HOME therefore come only from what a test writes there.
struct Generator : ::testing::Test {
    test::TempDir folder;
    fs::path root = folder.path();
    fs::path work = root / "work";        // where the report file lies
    fs::path scratch = root / "scratch";  // captured output, fake programs
    std::map<std::string, std::string> env{{"PATH", "/usr/bin:/bin"}, {"HOME", root.string()}};

    void SetUp() override {
        // A sanitizer build's settings (the leak checker's suppressions) reach the program.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            // A variable is copied only when the test run has it set, so a build without
            // sanitizers passes just PATH and HOME.
            if (const char* value = std::getenv(name)) env[name] = value;
        }
        // print_suppressions=0 keeps the leak checker's list of used suppressions off standard
        // error, which several tests compare exactly.
        if (env.count("LSAN_OPTIONS")) env["LSAN_OPTIONS"] += ":print_suppressions=0";
        // `root` itself comes from TempDir. The work and scratch folders are made fresh for each
        // test.
        fs::create_directories(work);
        fs::create_directories(scratch);
    }

    // The sample recording of two rides, loaded as Trelvo loads it.
    DataSet sampleRecording() {
        // The recording is written into scratch and not into work, so it is not counted among
        // work's files. trelvo-export reads it later from this path.
        const fs::path dat = scratch / "LIFT0002.DAT";
        std::string error;
        EXPECT_TRUE(samples::writeRecording(dat.string(), 2, 0, error)) << error;
        return loadRecording(dat.string());
    }
    // The text of the ride section of the PDF made from the report document `doc`.
    std::string rideSectionOf(const nlohmann::json& doc) {
        // The name is always PDFexport.json, so the generator writes PDFexport.pdf beside it, with
        // the same stem, which is the file read back here.
        writeReport("PDFexport.json", doc.dump());
        const ProcessResult r = generate({"--no-open", "PDFexport.json"});
        EXPECT_EQ(r.status, 0) << r.err;
        return rideSectionText(work / "PDFexport.pdf");
    }
    void writeReport(const std::string& name, const std::string& text) {
        std::ofstream(work / name, std::ios::binary) << text;
    }
    ProcessResult generate(std::vector<std::string> args) {
        // The generator's path goes first as argv[0], and the run takes place in work, so the
        // report names given resolve there.
        args.insert(args.begin(), generator);
        return run(args, work, env, scratch);
    }
    std::vector<std::string> filesInWork() const {
        std::vector<std::string> names;
        // The names are sorted bytewise, so a comparison does not depend on the order of the
        // directory listing. For example, "PDFexport.json" comes before "PDFexport.pdf", and both
        // come before "bad.toml", since capitals sort before small letters.
        for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A stand-in for the desktop's opener that writes down each argument it gets.
    fs::path fakeOpener() {
        const fs::path bin = scratch / "bin";
        fs::create_directories(bin);
        // The script appends each argument it gets as a line of the "opened" file. If it is never
        // called, the file never exists, which is what tests check.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" "
                                           ">> '"
                                        << (scratch / "opened").string() << "'; done\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // PATH is replaced, so this xdg-open is found before any real one.
        env["PATH"] = bin.string() + ":/usr/bin:/bin";
        return scratch / "opened";
    }
};

TEST_F(Generator, WritesTheReportBesideTheFile) {
    writeReport("PDFexport.json", testing::reportText(201));
    const ProcessResult r = generate({"--no-open", "PDFexport.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A good run writes nothing at all to standard error.
    EXPECT_EQ(r.err, "");
    // Only the report and its PDF are in work: no temporary file is left beside them.
    EXPECT_EQ(filesInWork(), (std::vector<std::string>{"PDFexport.json", "PDFexport.pdf"}));

    const fs::path pdf = work / "PDFexport.pdf";
    EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
    // Two pages of charts, the ride section, and a sheet per ride.
    std::string error;
    const auto data = readReportFile(pdf.parent_path() / "PDFexport.json", error);
    ASSERT_TRUE(data) << error;
    // The rides are counted from the same report file read back, so the expected page count
    // follows the data and is not fixed.
    const std::size_t rides = analysis::analyseRides(rideInputOf(*data)).rides.size();
    EXPECT_TRUE(std::regex_search(pdfTool("pdfinfo", pdf),
                                  std::regex("Pages: +" + std::to_string(3 + rides) + "\n")));
    const std::string text = pdfTool("pdftotext", pdf);
    for (const char* expected : {"Отчёт по записи СОРК-1",
                                 "Число отсчётов:",
                                 "201",
                                 "время, мс",
                                 "Акселерация",
                                 "Угловые ускорения",
                                 "Наклон",
                                 "Звук",
                                 "Ускорение X",
                                 "Ускорение Z",
                                 "Ускорение Y",
                                 "Математический расчет скорости кабины",
                                 "Данные скорости от станции управления",
                                 "Угловое ускорение по оси Z",
                                 "Наклоне по оси Y",
                                 "Шум",
                                 "Время, мс",
                                 "Ускорение, м/с²; скорость, м/с",
                                 "Угловая скорость, °/с",
                                 "Наклон, °",
                                 "Уровень звука, дБ",
                                 "Основные показатели",
                                 "Наибольшая расчётная скорость кабины",
                                 "1,25 м/с",
                                 "Диапазон времени",
                                 "10 … 2010 мс"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST_F(Generator, ReportsWhatTrelvosReportButtonWrites) {
    DataSet recording = sampleRecording();
    std::string error;
    // Both settings write the same file in turn. The last one written is by time (false), and that
    // is the file generated below.
    for (const bool byHeight : {true, false}) {
        recording.byHeight = byHeight;
        const SeriesSet set = buildSeries(recording);
        ASSERT_TRUE(writeReportFile(set, (work / "PDFexport.json").string(), byHeight, error))
            << error;
        // Every point arrives as it was sent, in time order.
        const auto data = readReportFile((work / "PDFexport.json").string(), error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(data->byHeight, byHeight);
        for (int s = 0; s < seriesCount; ++s) {
            // inTimeOrder(k) is the k-th point sent in time order, so the file's k-th point must
            // match it exactly. The exact float comparisons show that values and positions pass
            // through the file unchanged.
            ASSERT_EQ(data->series[s].size(), static_cast<std::size_t>(set[s].size()));
            for (int k = 0; k < set[s].size(); ++k) {
                const SeriesPoint& sent = set[s].inTimeOrder(k);
                ASSERT_EQ(data->series[s][k].value, sent.value) << s << " " << k;
                ASSERT_EQ(data->series[s][k].position, sent.position) << s << " " << k;
            }
        }
    }

    const ProcessResult r = generate({"--no-open", "PDFexport.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The key figures are those of the recording.
    const SeriesSet set = buildSeries(recording);
    // Starting from 0, this finds the highest computed speed. It must appear with two decimals, as
    // formatNumber writes it, followed by " м/с". Checking that it exceeds 1 keeps the match from
    // resting on a trivial value.
    float topSpeed = 0;
    for (const SeriesPoint& p : set[series::computedSpeed].points) {
        topSpeed = std::max(topSpeed, p.value);
    }
    const std::string text = pdfTool("pdftotext", work / "PDFexport.pdf");
    EXPECT_NE(text.find(formatNumber(topSpeed, 2) + " м/с"), std::string::npos) << text;
    EXPECT_GT(topSpeed, 1.0f);
}

TEST_F(Generator, AHeightReportIsDrawnOverHeight) {
    // The second argument true makes a report drawn over height, as the labels checked below show.
    writeReport("lift.json", testing::reportText(50, true));
    const ProcessResult r = generate({"--no-open", "lift.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = pdfTool("pdftotext", work / "lift.pdf");
    for (const char* expected :
         {"высота кабины, м", "Высота, м", "Диапазон высоты", "3,0 … 7,9 м"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // A height report has no time axis label anywhere.
    EXPECT_EQ(text.find("Время, мс"), std::string::npos);
}

TEST_F(Generator, ShowsTheRideFiguresOfARecordingsReport) {
    DataSet recording = sampleRecording();
    std::string error;
    for (const bool byHeight : {false, true}) {
        SCOPED_TRACE(byHeight ? "by height" : "by time");
        recording.byHeight = byHeight;
        const fs::path json = work / "PDFexport.json";
        ASSERT_TRUE(writeReportFile(buildSeries(recording), json.string(), byHeight, error));
        const ProcessResult r = generate({"--no-open", "PDFexport.json"});
        ASSERT_EQ(r.status, 0) << r.err;

        auto data = readReportFile(json.string(), error);
        ASSERT_TRUE(data) << error;
        // The expected ride figures are worked out on the points put back in time order.
        restoreTimeOrder(*data);
        const analysis::RideAnalysis rides = analysis::analyseRides(rideInputOf(*data));
        ASSERT_EQ(rides.rides.size(), 2u);

        const std::string text = rideSectionText(work / "PDFexport.pdf");
        EXPECT_NE(text.find("Найдено поездок: 2"), std::string::npos) << text;
        EXPECT_NE(text.find("Vмакс,"), std::string::npos) << text;
        EXPECT_NE(text.find("около 20 Гц"), std::string::npos) << text;
        EXPECT_EQ(text.find("и ещё"), std::string::npos) << text;
        // The note that the report holds no time appears only in a height report.
        EXPECT_EQ(text.find("не содержит времени") != std::string::npos, byHeight) << text;
        // The joints that its rides show, with a decimal comma.
        const auto joints =
            analysis::findJoints(analysis::filterRecording(rideInputOf(*data)), rides.rides);
        const std::string jointsLine =
            joints.empty() ? "Стыки не найдены"
                           : "Стыки направляющих: " + analysis::jointsText(joints, formatNumber);
        EXPECT_NE(text.find(jointsLine), std::string::npos) << jointsLine << "\n" << text;
        // No "cut" note appears, and the assertion below shows that neither ride is cut.
        EXPECT_EQ(text.find("обрезана"), std::string::npos) << text;
        for (const analysis::Ride& ride : rides.rides) {
            ASSERT_FALSE(ride.cut);
            std::vector<std::string> cells;
            // The cells come from the same column list and cell text that the ride table uses, and
            // hasRow must then find them in order on one line.
            for (const std::size_t c : analysis::shownRideColumns()) {
                cells.push_back(
                    analysis::rideCellText(analysis::rideColumns()[c], ride, formatNumber));
                // The decimal comma, as everywhere in the report.
                EXPECT_EQ(cells.back().find('.'), std::string::npos) << cells.back();
            }
            EXPECT_EQ(cells[1] == "—", byHeight);  // the start
            EXPECT_TRUE(hasRow(text, cells)) << text;
        }
        // Page 3, the ride section, is 841.89 by 595.27 points, which is A4 turned landscape.
        EXPECT_TRUE(std::regex_search(pdfTool("pdfinfo -f 3 -l 3", work / "PDFexport.pdf"),
                                      std::regex("Page +3 size: +841.89 x 595.27")));
    }
}

TEST_F(Generator, ShowsFortyRidesAndCountsTheRest) {
    // 45 rides: the station reports 1 m/s for 1 s, then 0 for 1 s, and so on.
    constexpr int rides = 45;
    nlohmann::json doc = testing::reportDocument(rides * 200);
    // Series 10 is set to 1 for 100 points and then 0 for 100 points, over and over: points 0 to
    // 99 get 1, 100 to 199 get 0, 200 to 299 get 1, and so on. That makes 45 runs of 1 in the 9000
    // points.
    for (int k = 0; k < rides * 200; ++k) doc["data"][10][k]["x"] = (k / 100) % 2 == 0 ? 1 : 0;
    const std::string text = rideSectionOf(doc);
    EXPECT_NE(text.find("Найдено поездок: 45"), std::string::npos) << text;
    EXPECT_NE(text.find("… и ещё 5"), std::string::npos) << text;
    // Rows 1 to 40 must be found, each a number with an optional '*' followed by a figure, and row
    // 41 must not be found.
    for (int ride = 1; ride <= 41; ++ride) {
        EXPECT_EQ(
            std::regex_search(text, std::regex("\\n *" + std::to_string(ride) + "\\*? +[0-9]")),
            ride <= 40)
            << ride << "\n"
            << text;
    }
    // The first two rides' windows reach back past the report's start: they are cut, and the
    // table says so.
    for (const char* cut : {"1\\*", "2\\*", "3"}) {
        // Rides 1 and 2 carry a star, and ride 3 must appear without one.
        EXPECT_TRUE(std::regex_search(text, std::regex("\\n *" + std::string(cut) + " +[0-9]")))
            << cut << "\n"
            << text;
    }
    EXPECT_NE(text.find("* поездка обрезана началом или концом записи: показатели неточны"),
              std::string::npos)
        << text;
}

TEST_F(Generator, SaysWhyAReportHasNoRides) {
    nlohmann::json doc = testing::reportDocument(300);
    // The station's speed is 0 at every point.
    for (auto& point : doc["data"][10]) point["x"] = 0;
    // Nor does the height or the acceleration show the cab moving.
    for (auto& point : doc["data"][series::height]) point["x"] = 4.5;
    for (auto& point : doc["data"][series::accelZ]) point["x"] = 9.81;
    const std::string text = rideSectionOf(doc);
    EXPECT_NE(text.find("Кабина не движется: скорость от станции управления везде 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Стыки не найдены"), std::string::npos) << text;
    EXPECT_NE(text.find("около 20 Гц"), std::string::npos) << text;
    // Without rides there is no ride table, so its "Vмакс" header is absent too.
    EXPECT_EQ(text.find("Vмакс"), std::string::npos) << text;
}

// Without the station's speed, the rides come from the height: the count line says so and the
// table gives the floors.
TEST_F(Generator, SaysWhereRidesCameFromAndTheirFloors) {
    constexpr int points = 2000;
    nlohmann::json doc = testing::reportDocument(points);
    for (int k = 0; k < points; ++k) {
        doc["data"][10][k]["x"] = 0;
        // At rest at 4.5 m, up to 7.5 m in 3 s, at rest again.
        doc["data"][series::height][k]["x"] = 4.5 + 3.0 * std::clamp((k - 800) / 300.0, 0.0, 1.0);
        doc["data"][series::accelZ][k]["x"] = 9.81;
    }
    const std::string text = rideSectionOf(doc);
    EXPECT_NE(text.find("Найдено поездок: 1 (поездки найдены по высоте)"), std::string::npos)
        << text;
    // A height-found ride table has the end height, floor and path columns. Its floors read "1 →
    // 2", though the blanks may be lost in the text.
    EXPECT_TRUE(std::regex_search(text, std::regex("Hкон, +Этаж +Путь,"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("1 *→ *2"))) << text;
}

// A report as full as a plot series gets may be the end of a longer recording; the section
// says so, by time and by height alike. (Drawn in this process:
// such a report file runs to 150 MB.)
TEST_F(Generator, SaysAFullReportMayHoldOnlyTheEndOfTheRecording) {
    // Only the report with 50000 points gets the note about the last part, and the one with 49999
    // does not, whether it is by time or by height.
    for (const std::size_t points : {std::size_t{49999}, std::size_t{50000}}) {
        for (const bool byHeight : {false, true}) {
            ReportData data;
            data.byHeight = byHeight;
            for (auto& s : data.series) s.resize(points, ReportPoint{1.0, 0.0});
            // Every point has the value 1.0; series 0 then gets positions 0, 10, 20 and so on, so
            // its positions rise steadily.
            for (std::size_t k = 0; k < points; ++k) data.series[0][k].position = k * 10.0;
            std::string error;
            {
                // Closing the stream at the end of the block writes out the whole PDF before
                // pdftotext reads it.
                std::ofstream out(work / "full.pdf", std::ios::binary);
                ASSERT_TRUE(writeReportPdf(data, {}, out, error)) << error;
            }
            const std::string text = rideSectionText(work / "full.pdf");
            EXPECT_EQ(text.find("последние 50") != std::string::npos, points == 50000) << text;
        }
    }
}

// With a requirements file the section opens with the requirements and the recording's
// verdict, and each ride gets its verdict after its number; trelvo-export judges the rides of
// the recording itself alike.
TEST_F(Generator, JudgesTheRidesByARequirementsFileAsTrelvoExportDoes) {
    DataSet recording = sampleRecording();
    std::string error;
    ASSERT_TRUE(
        writeReportFile(buildSeries(recording), (work / "lift.json").string(), false, error))
        << error;
    auto data = readReportFile((work / "lift.json").string(), error);
    ASSERT_TRUE(data) << error;
    const analysis::RideAnalysis rides = analysis::analyseRides(rideInputOf(*data));
    ASSERT_EQ(rides.rides.size(), 2u);
    // A maximum of the X vibration between the two rides' values, in tenths.
    const double low = std::min(*rides.rides[0].xPpMax, *rides.rides[1].xPpMax);
    const double high = std::max(*rides.rides[0].xPpMax, *rides.rides[1].xPpMax);
    // The limit is the midpoint of the two rides' values rounded to one decimal. For example, 0.32
    // and 0.58 give round(0.9 · 5) / 10 = 0.5. The assertions below make sure the rounding has not
    // pushed it onto or past either ride.
    const double limit = std::round((low + high) * 5.0) / 10.0;
    ASSERT_LT(low, limit);
    ASSERT_LT(limit, high);
    // Only one of the two rides goes over x_pp_max. sound_eq = −10 appears in the table as a
    // minimum.
    std::ofstream(work / "lift.toml")
        << "name = \"Лифт 2, договор 12\"\n[maximum]\nx_pp_max = " << limit
        << "\n[minimum]\nsound_eq = -10\n";

    const ProcessResult r = generate({"--no-open", "--limits", "lift.toml", "lift.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = rideSectionText(work / "lift.pdf");
    EXPECT_NE(text.find("Требования «Лифт 2, договор 12»"), std::string::npos) << text;
    // The requirements table shows a dash where a figure has no bound, and the minus sign and
    // comma that formatNumber uses.
    EXPECT_TRUE(hasRow(text, {"Минимум", "—", "−10,0"})) << text;
    EXPECT_TRUE(hasRow(text, {"Максимум", formatNumber(limit, 1), "—"})) << text;
    EXPECT_NE(text.find("Итог по записи: не соответствует (соответствуют 1 из 2; вверх и вниз: "
                        "есть)"),
              std::string::npos)
        << text;
    // The recording's verdict comes before the ride count in the text.
    EXPECT_LT(text.find("Итог по записи"), text.find("Найдено поездок: 2"));

    // The rides as trelvo-export judges them, from the recording.
    const ProcessResult exported =
        run({std::string(TRELVO_BIN_DIR) + "/trelvo-export", "--format", "rides", "--limits",
             "lift.toml", (scratch / "LIFT0002.DAT").string()},
            work, env, scratch);
    // Status 1 goes with the one ride that fails the limits.
    ASSERT_EQ(exported.status, 1) << exported.err;
    std::vector<std::string> verdicts;
    std::istringstream lines(exported.out);
    for (std::string line; std::getline(lines, line);) {
        // The CSV header line is skipped.
        if (line.starts_with("file,")) continue;
        // The last two cells: the verdict and the failed figures.
        const std::size_t failed = line.rfind(',');
        // The text after the second-last comma is the last two cells. For example,
        // "…,fail,x_pp_max" gives "fail,x_pp_max", and a passing ride gives "pass," with an empty
        // list of failed figures.
        verdicts.push_back(line.substr(line.rfind(',', failed - 1) + 1));
    }
    ASSERT_EQ(verdicts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const analysis::Ride& ride = rides.rides[i];
        const bool outside = *ride.xPpMax > limit;
        EXPECT_EQ(verdicts[i], outside ? "fail,x_pp_max" : "pass,") << exported.out;
        std::vector<std::string> cells;
        for (const std::size_t c : analysis::shownRideColumns()) {
            cells.push_back(analysis::rideCellText(analysis::rideColumns()[c], ride, formatNumber));
            // The verdict is put in as the second cell, right after the ride's number.
            if (cells.size() == 1) {
                cells.emplace_back(outside ? "не соответствует" : "соответствует");
            }
        }
        EXPECT_TRUE(hasRow(text, cells)) << text;
    }

    // Limits that both rides meet.
    std::ofstream(work / "lift.toml") << "[maximum]\nx_pp_max = 100\n";
    // The "--limits=file" form is accepted as well as "--limits file".
    ASSERT_EQ(generate({"--no-open", "--limits=lift.toml", "lift.json"}).status, 0);
    const std::string meets = rideSectionText(work / "lift.pdf");
    EXPECT_NE(meets.find("Требования «lift.toml»"), std::string::npos) << meets;
    EXPECT_NE(meets.find("Итог по записи: соответствует (соответствуют 2 из 2;"), std::string::npos)
        << meets;
    // No "does not meet" appears anywhere in the section.
    EXPECT_EQ(meets.find("не соответствует"), std::string::npos) << meets;
}

TEST_F(Generator, WithoutLimitsTheRequirementsChosenInTrelvoJudgeAndOneThatNoLongerLoadsIsSaid) {
    writeReport("PDFexport.json", testing::reportText(10));
    // The settings lie under HOME, which the fixture set to `root`.
    const fs::path config = root / ".config" / "trelvo";
    fs::create_directories(config);
    const fs::path chosen = root / "chosen.toml";
    // The absolute path is written as a single-quoted TOML string.
    std::ofstream(config / "settings.toml") << "requirements_file = '" << chosen.string() << "'\n";
    std::ofstream(chosen) << "name = \"Из настроек\"\n[maximum]\njerk_max = 1.5\n";
    ProcessResult r = generate({"--no-open", "PDFexport.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = rideSectionText(work / "PDFexport.pdf");
    EXPECT_NE(text.find("Требования «Из настроек»"), std::string::npos) << text;
    EXPECT_NE(text.find("Итог по записи"), std::string::npos) << text;

    // --limits wins over the settings.
    std::ofstream(work / "given.toml") << "name = \"Указанные\"\n[maximum]\njerk_max = 1.5\n";
    ASSERT_EQ(generate({"--no-open", "--limits", "given.toml", "PDFexport.json"}).status, 0);
    text = rideSectionText(work / "PDFexport.pdf");
    EXPECT_NE(text.find("Требования «Указанные»"), std::string::npos) << text;
    EXPECT_EQ(text.find("Из настроек"), std::string::npos) << text;

    // The chosen file broken since: the report is made, says why, and judges nothing.
    std::ofstream(chosen) << "[maximum]\njerk_max = -1\n";
    r = generate({"--no-open", "PDFexport.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string reason =
        chosen.string() + ":2: 'jerk_max' in [maximum] is negative, which the figure never is";
    EXPECT_EQ(r.err, "PDF_Generation.exe: " + reason + "\n");
    text = pdfTool("pdftotext -raw", work / "PDFexport.pdf");
    EXPECT_NE(text.find("Требования не загружены: " + reason.substr(0, 20)), std::string::npos)
        << text;
    // No "Итог" anywhere: nothing is judged.
    EXPECT_EQ(text.find("Итог"), std::string::npos) << text;
}

TEST_F(Generator, GivesEachRideASheetOfItsChartsAndFiguresJudgedByTheRequirements) {
    DataSet recording = sampleRecording();
    std::string error;
    ASSERT_TRUE(
        writeReportFile(buildSeries(recording), (work / "lift.json").string(), false, error))
        << error;
    auto data = readReportFile((work / "lift.json").string(), error);
    ASSERT_TRUE(data) << error;
    const analysis::RideAnalysis rides = analysis::analyseRides(rideInputOf(*data));
    ASSERT_EQ(rides.rides.size(), 2u);
    // A jerk_max of 0.01 is one that both rides go over, so each sheet must say "does not meet".
    std::ofstream(work / "lift.toml") << "[maximum]\njerk_max = 0.01\n";
    ASSERT_EQ(generate({"--no-open", "--limits", "lift.toml", "lift.json"}).status, 0);
    // pdfinfo sets "Pages:" out with a fixed run of blanks. Five pages are the three report pages
    // plus one sheet for each of the two rides.
    ASSERT_NE(pdfTool("pdfinfo", work / "lift.pdf").find("Pages:           5"), std::string::npos);
    for (int sheet = 0; sheet < 2; ++sheet) {
        const analysis::Ride& ride = rides.rides[static_cast<std::size_t>(sheet)];
        // The ride sheets are pages 4 and 5, in ride order.
        const std::string page = std::to_string(4 + sheet);
        const std::string text =
            pdfTool("pdftotext -layout -f " + page + " -l " + page, work / "lift.pdf");
        // The heading gives the direction by the sign of `direction` and the start and end heights
        // with two decimals.
        EXPECT_NE(text.find("Поездка " + std::to_string(ride.number) + ": " +
                            (*ride.direction > 0 ? "вверх" : "вниз") + ", " +
                            formatNumber(*ride.startHeight, 2) + " → " +
                            formatNumber(*ride.endHeight, 2) + " м, начало "),
                  std::string::npos)
            << text;
        for (const char* words :
             {"Скорость и ускорение", "Вибрация X и Y (Wd)", "наибольший размах X",
              "Вибрация Z (Wk)", "непостоянное ускорение"}) {
            EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
        }
        const analysis::RideFigure& jerk = *analysis::findRideFigure("jerk_max");
        // The row holds the figure's header, its value, a dash for the missing minimum, the
        // maximum 0.01 written with the figure's decimals, and the verdict.
        EXPECT_TRUE(hasRow(text, {jerk.header, analysis::rideCellText(jerk, ride, formatNumber),
                                  "—", formatNumber(0.01, jerk.decimals), "не соответствует"}))
            << text;
    }
}

TEST_F(Generator, RefusesABadRequirementsFileAndWritesNoPdf) {
    writeReport("PDFexport.json", testing::reportText(10));
    std::ofstream(work / "PDFexport.pdf") << "earlier";
    std::ofstream(work / "bad.toml") << "[maximum]\njerk_max = -1.5\n";
    const ProcessResult r = generate({"--no-open", "--limits", "bad.toml", "PDFexport.json"});
    // Status 2 means the input is refused: nothing goes to standard output and the earlier PDF is
    // left as it was.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "bad.toml:2: 'jerk_max' in [maximum] is negative, which the figure never is\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(work / "PDFexport.pdf"), "earlier");
    const ProcessResult missing =
        generate({"--no-open", "--limits", "none.toml", "PDFexport.json"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "none.toml:1: cannot read: No such file or directory\n");
    // No new file appears, and the bad.toml sorts after the capital-P names.
    EXPECT_EQ(filesInWork(),
              (std::vector<std::string>{"PDFexport.json", "PDFexport.pdf", "bad.toml"}));
}

TEST_F(Generator, RefusesABadReportAndWritesNoPdf) {
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"missing", "", "cannot read the report"},
        {"not-json", "<html>report</html>", "not valid JSON"},
        {"empty", R"({"xSwither": false})", "holds no samples"},
        {"short-series",
         [] {
             auto d = testing::reportDocument(4);
             // Removing the first point of series 20 leaves it with 3 points against 4 in series
             // 0.
             d["data"][20].erase(0);
             return d.dump(4);
         }(),
         "series 20 holds 3 points, series 0 holds 4"},
        {"text-value",
         [] {
             auto d = testing::reportDocument(4);
             // A quoted "0.5" is text, not a number, so the report is refused.
             d["data"][7][2]["x"] = "0.5";
             return d.dump(4);
         }(),
         "series 7, point 2: \"x\" is not a number"},
    };
    for (const auto& c : cases) {
        const std::string file = std::string(c.name) + ".json";
        // The "missing" case writes no report, so reading it fails.
        if (std::string(c.name) != "missing") writeReport(file, c.text);
        // An earlier report stays as it was.
        std::ofstream(work / (std::string(c.name) + ".pdf")) << "earlier";
        const ProcessResult r = generate({"--no-open", file});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(file + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(work / (std::string(c.name) + ".pdf")), "earlier") << c.name;
    }
    // The nine files are four reports, since the missing one has none, and five earlier PDFs.
    EXPECT_EQ(filesInWork().size(), 9u);  // four reports and five earlier PDFs, nothing else
}

TEST_F(Generator, AnUnwritablePdfFailsWithoutLeavingAPartOfIt) {
    writeReport("PDFexport.json", testing::reportText(10));
    fs::create_directory(work / "PDFexport.pdf");  // a folder stands where the PDF should go
    const ProcessResult r = generate({"--no-open", "PDFexport.json"});
    // Status 1 means a write failure, where refused input gives 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // Only the report and the folder are in work, so no part of the PDF was left beside them.
    EXPECT_EQ(filesInWork(), (std::vector<std::string>{"PDFexport.json", "PDFexport.pdf"}));
}

TEST_F(Generator, APdfWriteThatFailsPartWaySaysTheSystemsReasonAndKeepsTheOldPdf) {
    writeReport("PDFexport.json", testing::reportText(10));
    std::ofstream(work / "PDFexport.pdf") << "the earlier PDF";
    ProcessResult r;
    {
        test::FileSizeLimit limit(4096);  // inherited by the generator
        // The limit is lifted again at the end of the block, before the test reads the files.
        r = generate({"--no-open", "PDFexport.json"});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write PDFexport.pdf: File too large"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(work / "PDFexport.pdf"), "the earlier PDF");
    EXPECT_EQ(filesInWork(), (std::vector<std::string>{"PDFexport.json", "PDFexport.pdf"}));
}

TEST_F(Generator, WrongCommandLinesAreRefused) {
    // Refused lines are: none at all, a flag alone, an unknown option, two reports, "--limits"
    // with no value, and "--limits=" with an empty value. Each gives status 2 and the usage text.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--no-open"},
                                               {"--fast", "PDFexport.json"},
                                               {"a.json", "b.json"},
                                               {"PDFexport.json", "--limits"},
                                               {"--limits=", "PDFexport.json"}}) {
        const ProcessResult r = generate(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: PDF_Generation.exe"), std::string::npos) << r.err;
    }
    EXPECT_EQ(generate({"--help"}).status, 0);
}

TEST_F(Generator, OpensTheReportWithTheDesktopViewer) {
    const fs::path opened = fakeOpener();
    // If the name reached a shell, the "rm -rf $HOME" in it would remove `root`, the test's HOME,
    // and the last check would then fail.
    const std::string name = "отчёт; rm -rf $HOME 'x'.json";
    writeReport(name, testing::reportText(5));
    // With a display set, the generator opens the viewer, unlike the runs with only PATH and HOME.
    env["DISPLAY"] = ":0";
    const ProcessResult r = generate({name});
    ASSERT_EQ(r.status, 0) << r.err;
    // The opener gets the absolute path, with the work folder resolved by canonical.
    const fs::path pdf = fs::canonical(work) / "отчёт; rm -rf $HOME 'x'.pdf";
    EXPECT_TRUE(fs::exists(pdf));
    // One argument: the PDF's absolute path, as it is.
    EXPECT_EQ(readFile(opened), pdf.string() + "\n");
    EXPECT_TRUE(fs::exists(root));
}

TEST_F(Generator, LeavesTheViewerAloneWhenToldOrWithoutADesktop) {
    const fs::path opened = fakeOpener();
    writeReport("PDFexport.json", testing::reportText(5));
    env["WAYLAND_DISPLAY"] = "wayland-0";
    // --no-open leaves the viewer alone even with a desktop.
    EXPECT_EQ(generate({"--no-open", "PDFexport.json"}).status, 0);
    env.erase("WAYLAND_DISPLAY");
    // Here neither display variable is set, so no viewer is started either.
    EXPECT_EQ(generate({"PDFexport.json"}).status, 0);
    EXPECT_FALSE(fs::exists(opened));

    env["WAYLAND_DISPLAY"] = "wayland-0";
    // WAYLAND_DISPLAY alone is enough to count as a desktop.
    EXPECT_EQ(generate({"PDFexport.json"}).status, 0);
    EXPECT_TRUE(fs::exists(opened));
}

TEST_F(Generator, AViewerThatFailsIsReportedButThePdfStands) {
    const fs::path bin = scratch / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    env["PATH"] = bin.string() + ":/usr/bin:/bin";
    env["DISPLAY"] = ":0";
    writeReport("PDFexport.json", testing::reportText(5));
    const ProcessResult r = generate({"PDFexport.json"});
    // The viewer's failure, with its exit status 3, appears on standard error, but the run still
    // ends with 0 and the PDF stays.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("exit status 3"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(work / "PDFexport.pdf"));
}

}  // namespace
}  // namespace trelvo::reportgen
