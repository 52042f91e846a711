// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figures.h"
#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "device/decode.h"
#include "device/motion.h"
#include "device/sample.h"
#include "report/report_export.h"
#include "series/plot_series.h"

#include "sample_recordings/recording.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "trelvo_export/run.h"

using trelvo::test::readFile;

// Declared here so that `posix_spawn` can hand the test's own environment to the child;
// `std::system` in the README test also relies on the environment, including PATH, to find the
// shell tools.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. `status` stays -1 when the spawn fails or the child
// ends by a signal rather than by `exit`, so a crash never looks like exit status 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A folder of its own for each test, with the files the test writes.
class TrelvoExport : public testing::Test {
protected:
    // Writes `bytes` in binary mode, replacing any file of that name, and returns the full path.
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the path is used.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }

    // Runs the built program with `args`, its output and errors caught in files; with
    // `errorFd`, standard error goes there instead.
    Outcome run(const std::vector<std::string>& args, int errorFd = -1) const {
        // TRELVO_BIN_DIR is a build-time macro; the tests run the installed build of the program,
        // not the library directly.
        const std::string program = std::string(TRELVO_BIN_DIR) + "/trelvo-export";
        // argv[0] is the program's path. The casts only satisfy `posix_spawn`'s `char* const[]`
        // parameter, and the strings stay alive because `args` and `program` outlive the spawn.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // The argument list must end with a null pointer.
        argv.push_back(nullptr);
        // Both capture files live in the test's folder and are removed before returning, so
        // `entries()` never sees them.
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child opens standard output itself, truncating any earlier capture, so each run
        // starts from an empty file.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (errorFd >= 0) {
            // The parent keeps `errorFd` open, and the child gets a copy as its standard error. In
            // this branch the stderr capture file is never opened by the child.
            posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        pid_t pid = 0;
        Outcome outcome;
        // If the spawn fails, `outcome.status` keeps its -1, and the capture files are still read
        // and removed below.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child killed by a signal counts as -1, not as the signal number.
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The files are read only after `waitpid`, so everything the child wrote has reached them.
        outcome.out = readFile(out);
        outcome.err = readFile(err);
        fs::remove(out);
        fs::remove(err);
        return outcome;
    }

    // The folder's entries, to see that nothing was left behind.
    std::vector<std::string> entries() const {
        // Collects only the top-level names of the test folder, without descending into
        // subfolders.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        // Sorted, because `directory_iterator` gives no order and the tests compare against sorted
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before `dir_` on purpose: members are built in declaration order, and `dir_`'s
    // initializer reads `scratch_.path()`.
    trelvo::test::TempDir scratch_;
    fs::path dir_ = scratch_.path();
};

// Two full records and a short third of one byte, with values whose text is known.
std::string fixtureRecording() {
    // Every record in these tests is 68 bytes. All other bytes stay zero, so only the bytes set
    // below differ from an all-zero record.
    std::string r(68, '\0');
    r[0] = static_cast<char>(200);  // time 1
    r[5] = 0x08;                    // accelX 9.8
    r[36] = 15;                     // stationSpeed 1.5
    r[37] = 12;                     // height 12.3
    r[38] = 3;
    r[43] = 7;  // soundA 7
    r[45] = 9;  // soundB 9
    // Two identical records and a lone byte. The CSV test below expects three rows from this
    // input, the third with time "0.5".
    return r + r + std::string(1, 100);
}

// Twelve records whose time, acceleration, height and sound change from record to record.
std::string ridingRecording() {
    // Each iteration builds one 68-byte record from scratch, so no field carries over between
    // records.
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
        std::string r(68, '\0');
        // Time bytes run 200, 202, …, 222 over the twelve records.
        r[0] = static_cast<char>(200 + 2 * i);  // time
        // 37*i passes 255 from i = 7 on, so the conversion to `char` keeps only the low 8 bits.
        // For example, i = 11 gives 407, stored as 151.
        r[4] = static_cast<char>(37 * i);       // accelX, low byte
        r[5] = 0x08;
        // Whole metres step every third record (12, 12, 12, 13, …, 15), while the tenths cycle 0
        // to 9 and wrap at i = 10.
        r[37] = static_cast<char>(12 + i / 3);  // height, metres and tenths
        r[38] = static_cast<char>(i % 10);
        r[43] = static_cast<char>(7 + i);      // soundA
        r[45] = static_cast<char>(9 + 2 * i);  // soundB
        bytes += r;
    }
    return bytes;
}

// Splits on `separator` with `getline`, which yields no empty piece after a final separator.
// "a,b\n" split on '\n' gives one piece, and "x," split on ',' gives only "x". Callers that need a
// trailing empty cell therefore append one more separator first. Empty text gives no pieces.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Builds the expected CSV header: the names joined by commas, with none before the first or after
// the last.
std::string joinedFieldNames() {
    std::string header;
    for (const auto name : trelvo::sampleFieldNames) {
        header += (header.empty() ? "" : ",") + std::string(name);
    }
    return header;
}

// The default format is CSV, since only the input file is given.
TEST_F(TrelvoExport, CsvHoldsTheFieldNamesAndOneRowPerSampleThatReadsBackExactly) {
    const std::string input = write("lift.DAT", fixtureRecording());
    const Outcome result = run({input});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = split(result.out, '\n');
    // A header plus three rows: one per full record and one for the trailing byte. `split` drops
    // the empty piece after the final newline.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], joinedFieldNames());

    // Hand-known values in their shortest form.
    const auto first = split(lines[1], ',');
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first[trelvo::Sample::time], "1");
    EXPECT_EQ(first[trelvo::Sample::accelX], "9.8");
    EXPECT_EQ(first[trelvo::Sample::temperature], "36.53");
    EXPECT_EQ(first[trelvo::Sample::height], "12.3");
    EXPECT_EQ(first[trelvo::Sample::stationSpeed], "1.5");
    // Both records carry the same bytes, yet the first row's sound is expected to be 9 and the
    // second's 7.
    EXPECT_EQ(first[trelvo::Sample::sound], "9");
    EXPECT_EQ(split(lines[2], ',')[trelvo::Sample::sound], "7");
    EXPECT_EQ(split(lines[3], ',')[trelvo::Sample::time], "0.5");

    // Every value, computed ones included, reads back as the motion sample's float.
    const auto motion = trelvo::computeMotion(trelvo::decodeFile(input));
    for (std::size_t row = 0; row < motion.size(); ++row) {
        const auto values = split(lines[row + 1], ',');
        ASSERT_EQ(values.size(), 40u);
        for (int f = 0; f < trelvo::Sample::fieldCount; ++f) {
            const std::string& text = values[static_cast<std::size_t>(f)];
            float parsed = 0.0f;
            // Parsing must consume the whole cell. Together with the exact float comparison below,
            // this requires each printed value to read back to the same float bit for bit.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
            EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
            EXPECT_EQ(parsed, motion[row][f]) << "row " << row << " field " << f << ": " << text;
        }
    }

    // An empty recording is not an error. It gives the header line and nothing more, and naming
    // `--format csv` explicitly matches the default.
    const Outcome empty = run({"--format", "csv", write("empty.DAT", "")});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, joinedFieldNames() + "\n");
}

TEST_F(TrelvoExport, SummaryGivesTheRecordingsFigures) {
    // Uses the `--format=VALUE` spelling; the other tests also use the two-argument spelling, and
    // both are expected to work.
    const Outcome result = run({"--format=summary", write("lift.DAT", fixtureRecording())});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* line :
         {"samples: 3\n", "time: 0.5 .. 1 ms (span 0.5 ms)\n", "height: 0 .. 12.3 m\n",
          "largest reported speed: 1.5 m/s\n", "smoothed acceleration Z: 0 .. 0 m/s^2\n",
          "temperature: 36.53 .. 36.53 C\n"}) {
        // Each expected line is searched as a substring with its newline, so a line's order in the
        // summary does not matter, but each line must be whole.
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "in\n" << result.out;
    }
    // Only the labels of these two lines are checked; their values are left open.
    EXPECT_NE(result.out.find("largest computed speed: "), std::string::npos);
    EXPECT_NE(result.out.find("smoothed acceleration X: "), std::string::npos);
}

TEST_F(TrelvoExport, JsonIsTheReportFileOfTheReportButtonWithTheSameOptions) {
    const std::string input = write("ride.DAT", ridingRecording());
    std::vector<std::string> seen;
    // All four combinations of the two options are tried, and each program result is compared with
    // what the library writes for the same options.
    for (const bool byHeight : {false, true}) {
        for (const bool zeroAxes : {false, true}) {
            SCOPED_TRACE(testing::Message() << "byHeight " << byHeight << " zeroAxes " << zeroAxes);
            // What the report button writes for the recording with these options.
            trelvo::DataSet recording = trelvo::loadRecording(input);
            recording.byHeight = byHeight;
            recording.zeroAxes = zeroAxes;
            // Written into the test folder and removed right after reading, so the folder holds
            // only the input during the runs.
            const std::string report = (dir_ / "PDFexport.json").string();
            // The two callbacks do nothing, so nothing the export reports along the way affects
            // the expected file.
            trelvo::exportReport(trelvo::buildSeries(recording), report, byHeight,
                                 {[](const std::string&) {}, [](const std::string&) {}});
            const std::string expected = readFile(report);
            fs::remove(report);

            std::vector<std::string> args = {"--format", "json", input};
            if (byHeight) args.push_back("--by-height");
            // `--zero-axes` goes before `--format` while `--by-height` goes after the input, so
            // option order is exercised too.
            if (zeroAxes) args.insert(args.begin(), "--zero-axes");
            const Outcome toStdout = run(args);
            ASSERT_EQ(toStdout.status, 0) << toStdout.err;
            EXPECT_EQ(toStdout.err, "");
            EXPECT_EQ(toStdout.out, expected);

            const std::string target = (dir_ / "out.json").string();
            // With `-o`, standard output must stay empty and the file must hold exactly the bytes
            // that went to standard output before.
            args.insert(args.end(), {"-o", target});
            const Outcome toFile = run(args);
            ASSERT_EQ(toFile.status, 0) << toFile.err;
            EXPECT_EQ(toFile.out, "");
            EXPECT_EQ(readFile(target), expected);
            fs::remove(target);

            // Each option set must give a report unlike the previous ones, so all four options
            // visibly change the output.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), expected), 0);
            seen.push_back(expected);
        }
    }
    // Ten inner samples: every array of "data" holds ten points.
    EXPECT_NE(seen[0].find("\"xSwither\": false\n}"), std::string::npos);
    // 1 + 33*10 = 331 opening braces are expected in the first report.
    EXPECT_EQ(std::count(seen[0].begin(), seen[0].end(), '{'), 1 + 33 * 10);

    // 136 bytes are two all-zero records. With only two samples there is no data at all, and the
    // output is the bare object with no trailing newline.
    const Outcome twoSamples =
        run({"--format", "json", write("short.DAT", std::string(136, '\0'))});
    EXPECT_EQ(twoSamples.status, 0);
    EXPECT_EQ(twoSamples.out, "{\n    \"xSwither\": false\n}");
}

// An existing output file gets the new content in full, and no helper file is left beside it.
TEST_F(TrelvoExport, AnOutputFileIsReplacedWholeAndNothingElseIsLeft) {
    const std::string input = write("lift.DAT", fixtureRecording());
    // The old content is shorter than the CSV, so leftover bytes would show if the file were not
    // replaced whole.
    const std::string target = write("out.csv", "old content");
    const Outcome result = run({"-o", target, input});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // The file must match what the same input writes to standard output.
    EXPECT_EQ(readFile(target), run({input}).out);
    // Exactly two entries: no temporary or partial file remains after a successful write.
    EXPECT_EQ(entries(), (std::vector<std::string>{"lift.DAT", "out.csv"}));
}

TEST_F(TrelvoExport, ErrorsNameTheFileAndTheReasonExitWith2AndWriteNothing) {
    const std::string input = write("lift.DAT", fixtureRecording());
    const std::string target = write("out.csv", "old content");
    const std::string missing = (dir_ / "missing.DAT").string();
    const std::string huge = (dir_ / "huge.DAT").string();
    { std::ofstream create(huge); }
    // 1 << 31 bytes is 2 GiB; growing a file this way fills it with zeros.
    fs::resize_file(huge, std::uintmax_t{1} << 31);  // sparse: takes no room on disk

    // `said` holds fragments that must each appear somewhere in the error text, in any order.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    // Every case names `target` as the output, so each case also proves the old output file
    // survives a refused run.
    const Case cases[] = {
        {{"-o", target, missing}, {missing, "No such file or directory"}},
        {{"-o", target, dir_.string()}, {dir_.string(), "folder"}},
        {{"-o", target, huge}, {huge, "too large"}},
        {{"-o", target, "/dev/zero"}, {"/dev/zero", "not a regular file"}},
        {{"-o", target}, {"no input file", "usage: trelvo-export"}},
        {{"-o", target, "--bogus", input}, {"unknown option '--bogus'", "usage:"}},
        {{"-o", target, "--format", "xml", input}, {"unknown format 'xml'", "csv|summary|json"}},
        {{"-o", target, "--by-height", input}, {"--format json only", "usage:"}},
        {{"-o", target, "--format=summary", "--zero-axes", input}, {"--format json only"}},
        {{"-o", (dir_ / "no" / "out.json").string(), "--format", "json", input},
         {(dir_ / "no" / "out.json").string(), "No such file or directory"}},
        {{input, "-o"}, {"-o needs a value"}},
        {{input, input, "-o", target}, {"more than one input file"}},
        {{"-o", (dir_ / "no" / "out.csv").string(), input},
         {(dir_ / "no" / "out.csv").string(), "No such file or directory"}},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.args);
        // The last argument is printed on failure to tell the cases apart.
        EXPECT_EQ(result.status, 2) << c.args.back();
        EXPECT_EQ(result.out, "");
        // `rfind` at position 0 is a starts-with test: every error begins with the program's name.
        EXPECT_EQ(result.err.rfind("trelvo-export: ", 0), 0u) << result.err;
        for (const std::string& part : c.said) {
            EXPECT_NE(result.err.find(part), std::string::npos) << part << " in: " << result.err;
        }
        // The output file is untouched whatever went wrong, even for errors found only after the
        // input was read.
        EXPECT_EQ(readFile(target), "old content");
        // No new entry may appear, including the "no" folder of the cases whose output path cannot
        // be created.
        EXPECT_EQ(entries(), (std::vector<std::string>{"huge.DAT", "lift.DAT", "out.csv"}));
    }
}

// --- The rides format ---

const std::string ridesHeader =
    "file,ride,start_ms,duration_s,direction,start_height_m,end_height_m,distance_m,v_max,v95,"
    "v_station_max,a_max,a95_acc,d_max,a95_dec,jerk_max,x_pp_max,x_a95,y_pp_max,y_a95,z_pp_max,"
    "z_a95,z_nc_pp_max,sound_max,sound_eq,start_floor,end_floor,ride_source";

// The text of a number reads back whole, without exponent.
template <typename T>
T parsed(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    return value;
}

// Significant digits of a number's text.
int significantDigits(const std::string& text) {
    // Leading zeros, the sign and the decimal point are not counted, but trailing zeros are. For
    // example, "-0.012340" gives 5 (1, 2, 3, 4, 0), and "0" gives 0.
    const std::size_t first = text.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    return static_cast<int>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                          text.end(), [](char c) { return std::isdigit(c); }));
}

TEST_F(TrelvoExport, RidesCsvHasOneLinePerRideOfEveryFileInArgumentOrderWithTheFigures) {
    std::string error;
    // The paths' names run opposite to the argument order, so an output sorted by name would fail
    // the file-column checks.
    const std::string first = (dir_ / "second.DAT").string();
    const std::string second = (dir_ / "first.DAT").string();
    // Each generated recording is expected to hold two rides, as the `ASSERT_EQ` on
    // `analysis.rides` below requires.
    ASSERT_TRUE(trelvo::samples::writeRecording(first, 2, 0, error)) << error;
    ASSERT_TRUE(trelvo::samples::writeRecording(second, 1, 0, error)) << error;
    const Outcome result = run({"--format", "rides", first, second});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = split(result.out, '\n');
    // A header plus two rides from each of the two files.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], ridesHeader);

    std::size_t line = 1;
    for (const std::string& file : {first, second}) {
        const auto samples = trelvo::decodeFile(file);
        const auto analysis =
            trelvo::analysis::analyseRides(trelvo::analysis::rideInputOf(samples));
        ASSERT_EQ(analysis.rides.size(), 2u);
        for (const trelvo::analysis::Ride& ride : analysis.rides) {
            SCOPED_TRACE(lines[line]);
            // A comma is appended so that an empty last cell still counts as a cell. All 28
            // columns must be present.
            const auto cells = split(lines[line++] + ",", ',');
            ASSERT_EQ(cells.size(), 28u);
            EXPECT_EQ(cells[0], file);
            EXPECT_EQ(cells[1], std::to_string(ride.number));
            EXPECT_EQ(parsed<float>(cells[2]), samples[ride.first][trelvo::Sample::time]);
            // Duration is the ride's sample count divided by 100. For example, first = 100 and
            // last = 399 give 300 samples and 3 s.
            EXPECT_EQ(parsed<double>(cells[3]),
                      static_cast<double>(ride.last - ride.first + 1) / 100);
            EXPECT_EQ(cells[4], ride.number == 1 ? "up" : "down");
            EXPECT_EQ(parsed<float>(cells[5]), samples[ride.first][trelvo::Sample::height]);
            EXPECT_EQ(parsed<float>(cells[6]), samples[ride.last][trelvo::Sample::height]);
            // These 18 optional figures line up with columns 7 to 24 of the header, from
            // distance_m to sound_eq.
            const std::optional<double> figures[] = {
                ride.distance, ride.vMax,     ride.v95,    ride.vStationMax, ride.aMax,
                ride.a95Acc,   ride.dMax,     ride.a95Dec, ride.jerkMax,     ride.xPpMax,
                ride.xA95,     ride.yPpMax,   ride.yA95,   ride.zPpMax,      ride.zA95,
                ride.zNcPpMax, ride.soundMax, ride.soundEq};
            for (std::size_t i = 0; i < std::size(figures); ++i) {
                const std::string& cell = cells[7 + i];
                ASSERT_TRUE(figures[i].has_value()) << ridesHeader << " column " << 7 + i;
                // At least four significant digits are printed, and the value must agree to a
                // relative 1e-5.
                EXPECT_GE(significantDigits(cell), 4) << cell;
                EXPECT_NEAR(parsed<double>(cell), *figures[i], 1e-5 * std::fabs(*figures[i]));
            }
            // A round trip from a floor up and back: floors 1 -> 2, then 2 -> 1.
            EXPECT_EQ(cells[25], ride.number == 1 ? "1" : "2");
            EXPECT_EQ(cells[26], ride.number == 1 ? "2" : "1");
            EXPECT_EQ(cells[27], "station");
        }
    }
}

// One recording written as recorded, without the station speed, and with the height held
// still too: the same rides, each saying where it was found, and the summary says so.
TEST_F(TrelvoExport, RidesWithoutTheStationSayWhereTheyWereFound) {
    // Each form writes the same round trip with different `Wiring`, and pairs it with the ride
    // source, the first ride's floor cells and the summary line expected for it.
    struct Form {
        trelvo::samples::Wiring wiring;
        const char* source;
        const char* floors;  // of the first ride
        const char* summary;
    };
    const Form forms[] = {
        {{true, true}, "station", "1,2", "\nrides: 2\n"},
        {{false, true}, "height", "1,2", "\nrides: 2 (поездки найдены по высоте)\n"},
        {{false, false}, "acceleration", ",", "\nrides: 2 (поездки найдены по ускорению)\n"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.source);
        std::string error;
        const std::string file = (dir_ / "lift.DAT").string();
        // The same path is rewritten on each pass, so each form is judged on its own recording.
        ASSERT_TRUE(trelvo::samples::writeRecording(file, 1, 0, error, 1.0, form.wiring));
        const Outcome rides = run({"--format", "rides", file});
        ASSERT_EQ(rides.status, 0) << rides.err;
        const auto lines = split(rides.out, '\n');
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t line = 1; line < 3; ++line) {
            // ride_source is the last column, so each ride line must end with it.
            EXPECT_TRUE(lines[line].ends_with(std::string(",") + form.source)) << lines[line];
            EXPECT_NE(lines[line].find(line == 1 ? ",up," : ",down,"), std::string::npos);
        }
        EXPECT_NE(lines[1].find(std::string(",") + form.floors + "," + form.source),
                  std::string::npos)
            << lines[1];
        const Outcome summary = run({"--format", "summary", file});
        EXPECT_NE(summary.out.find(form.summary), std::string::npos) << summary.out;
    }

    // A recording that never moves: no rides, and why.
    const std::string still = (dir_ / "still.DAT").string();
    std::string error;
    // The extra arguments produce a recording with no rides at all; the summary must give the
    // reason.
    ASSERT_TRUE(trelvo::samples::writeRecording(still, 1, 0, error, 1.0, {false, false}, {6.0}));
    const Outcome none = run({"--format", "summary", still});
    EXPECT_NE(none.out.find("\nrides: 0 (the cab never moves: the station speed is 0 throughout, "
                            "the height does not change and the acceleration shows no start)\n"),
              std::string::npos)
        << none.out;
    // With no rides, the rides CSV is just its header.
    EXPECT_EQ(run({"--format", "rides", still}).out, ridesHeader + "\n");
}

TEST_F(TrelvoExport, RidesOfAFolderAreThoseOfItsDatFilesByNameWhateverTheNumberOfJobs) {
    const fs::path folder = dir_ / "fleet";
    // A folder named like a recording. It is expected to be skipped, since only a.dat, b.DAT and
    // c.Dat appear below.
    fs::create_directories(folder / "nested.DAT");
    std::string error;
    for (const auto& [name, seed] : std::vector<std::pair<std::string, int>>{
             {"c.Dat", 3}, {"a.dat", 1}, {"b.DAT", 2}, {"d.DATA", 4}, {"notes.txt", 5}}) {
        ASSERT_TRUE(trelvo::samples::writeRecording((folder / name).string(),
                                                    static_cast<std::uint64_t>(seed), 3000, error))
            << error;
    }
    const Outcome all = run({"--format", "rides", folder.string()});
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<std::string> files;
    for (const std::string& line : split(all.out, '\n')) {
        // The file column runs up to the first comma. A file is recorded once per run of
        // consecutive lines, and the header is skipped.
        const std::string file = line.substr(0, line.find(','));
        if (file != "file" && (files.empty() || files.back() != file)) files.push_back(file);
    }
    // Files come in name order (a, b, c), not the order they were written.
    EXPECT_EQ(files,
              (std::vector<std::string>{(folder / "a.dat").string(), (folder / "b.DAT").string(),
                                        (folder / "c.Dat").string()}));
    for (const char* jobs : {"1", "2", "7"}) {
        // Any number of jobs must give byte-identical output, so parallel work must not reorder
        // lines.
        EXPECT_EQ(run({"--jobs", jobs, "--format", "rides", folder.string()}).out, all.out) << jobs;
    }
    const std::string single = (folder / "b.DAT").string();
    const Outcome mixed = run({"--format=rides", single, folder.string(), single});
    const Outcome alone = run({"--format=rides", single});
    // A file named twice is analysed twice. The header appears once, and `substr` past the header
    // and its newline drops the repeated header of each part.
    EXPECT_EQ(mixed.out, alone.out + all.out.substr(ridesHeader.size() + 1) +
                             alone.out.substr(ridesHeader.size() + 1));
    const std::string target = (dir_ / "rides.csv").string();
    EXPECT_EQ(run({"--format", "rides", "-o", target, folder.string()}).status, 0);
    EXPECT_EQ(readFile(target), all.out);
}

// The missing file is reported, while the empty one gives no rows and no error. The exit status is
// still 2 for the whole run.
TEST_F(TrelvoExport, RidesGoOnPastAFileThatCannotBeReadAndExitWith2) {
    std::string error;
    const std::string good = (dir_ / "good.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(good, 1, 0, error)) << error;
    const std::string missing = (dir_ / "missing.DAT").string();
    const std::string empty = write("empty.DAT", "");
    const Outcome result = run({"--format", "rides", missing, empty, good});
    EXPECT_EQ(result.status, 2);
    // Nothing from the failed or empty files reaches standard output.
    EXPECT_EQ(result.out, run({"--format", "rides", good}).out);
    EXPECT_EQ(result.err,
              "trelvo-export: " + missing + ": cannot open: No such file or directory\n");

    // A name with a comma or a quote is quoted in the file column.
    const std::string odd = (dir_ / "odd,\"name\".DAT").string();
    // A copy of a good recording under a name with a comma and quotes.
    fs::copy_file(good, odd);
    const Outcome quoted = run({"--format", "rides", odd});
    EXPECT_EQ(quoted.status, 0);
    // The cell is wrapped in quotes, and each inner quote is doubled, as CSV requires.
    EXPECT_NE(quoted.out.find("\n\"" + (dir_ / "odd,\"\"name\"\".DAT").string() + "\",1,"),
              std::string::npos)
        << quoted.out;

    // `--jobs` must be a positive number and goes with the rides format only. Two inputs without
    // that format are refused as a usage error.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--format", "rides", "--jobs", "0", good},
                                               {"--format", "rides", "--jobs", "x", good},
                                               {"--jobs", "2", good},
                                               {good, good}}) {
        const Outcome refused = run(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("usage:"), std::string::npos) << refused.err;
    }
}

// A recording of round trips (see planRecording) knocked sideways on X, one period of 8 Hz
// and 1 m/s², wherever the moving cab passes 10.25 m: a guide-rail joint there.
void writeKnockedRecording(const fs::path& path, std::uint64_t seed, std::size_t samples) {
    // The generated records are patched in place below; only the X acceleration bytes of a few
    // records change.
    const auto states = trelvo::samples::planRecording(seed, samples);
    auto records = trelvo::samples::recordStates(states, seed);
    constexpr double joint = 10.25;
    // The existing comment puts the knock at 1 m/s², so this factor turns the sine's unit
    // amplitude into raw counts, about 208.8.
    constexpr double countsPerMs2 = 32768.0 / (16.0 * 9.80665);
    // Starting at 7 and stopping while i + 6 < size keeps the patched span, i − 6 to i + 5, inside
    // the records.
    for (std::size_t i = 7; i + 6 < states.size(); ++i) {
        // Skips a step unless the height crosses or touches the joint between records i − 1 and i;
        // a product of zero or less means a crossing.
        if ((states[i - 1].height - joint) * (states[i].height - joint) > 0.0) continue;
        // Twelve samples at 0.01 s apart cover 0.11 s, close to one 8 Hz period of 0.125 s.
        for (std::size_t k = 0; k < 12; ++k) {
            auto& r = records[i - 6 + k];
            // Bytes 4 and 5 are read as a little-endian signed 16-bit value.
            const auto raw = static_cast<std::int16_t>(r[4] | (r[5] << 8));
            // For example, k = 3 gives sin(2π·8·0.03) ≈ 0.998, and 0.998 × 208.8 rounds to +208
            // counts.
            const double knock =
                std::sin(2.0 * std::numbers::pi * 8.0 * 0.01 * static_cast<double>(k));
            const auto knocked = static_cast<std::uint16_t>(
                static_cast<std::int16_t>(raw + std::lround(knock * countsPerMs2)));
            // The sum is written back low byte first, in the same order it was read.
            r[4] = static_cast<std::uint8_t>(knocked & 0xFF);
            r[5] = static_cast<std::uint8_t>(knocked >> 8);
        }
    }
    // The whole patched recording is written as raw bytes, with no header.
    std::ofstream file(path, std::ios::binary);
    for (const auto& r : records) {
        file.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
}

// Seven columns. Height, pp_max and ratio_max are checked as numbers, and the rest as exact text.
constexpr std::string_view jointsHeader =
    "file,axis,height_m,rides_flagged,rides_passing,pp_max,ratio_max";

TEST_F(TrelvoExport, JointsCsvHasOneLinePerJointAsTheAnalysisFindsThem) {
    const fs::path knocked = dir_ / "knocked.DAT";
    writeKnockedRecording(knocked, 3, 12000);
    // A recording too short to have rides, so it adds no joint lines; only the knocked file's
    // joints appear.
    const std::string without = write("short.DAT", fixtureRecording());
    const Outcome result = run({"--format", "joints", knocked.string(), without});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = split(result.out, '\n');
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], jointsHeader);

    // Repeats the library's steps of decode, filter, rides, then joints, so the program's lines
    // can be checked one by one against the library's list.
    const auto input = trelvo::analysis::rideInputOf(trelvo::decodeFile(knocked.string()));
    const auto filtered = trelvo::analysis::filterRecording(input);
    const auto rides = trelvo::analysis::analyseRidesWith(input, filtered).rides;
    const auto joints = trelvo::analysis::findJoints(filtered, rides);
    // One line per joint plus the header, so the short recording adds none.
    ASSERT_EQ(lines.size(), joints.size() + 1) << result.out;
    bool atTheKnocks = false;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        SCOPED_TRACE(lines[j + 1]);
        const auto cells = split(lines[j + 1], ',');
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(cells[0], knocked.string());
        EXPECT_EQ(cells[1], std::string(1, joints[j].axis));
        EXPECT_EQ(cells[3], std::to_string(joints[j].ridesFlagged));
        EXPECT_EQ(cells[4], std::to_string(joints[j].ridesPassing));
        for (const auto& [cell, value] :
             {std::pair{cells[2], joints[j].height}, std::pair{cells[5], joints[j].ppMax},
              std::pair{cells[6], joints[j].ratioMax}}) {
            EXPECT_GE(significantDigits(cell), 4) << cell;
            EXPECT_EQ(cell.find_first_of("eE"), std::string::npos);
            EXPECT_NEAR(parsed<double>(cell), value, 1e-5 * std::fabs(value));
        }
        // Every ride passes the knocks, in both directions, and is knocked there.
        if (std::fabs(joints[j].height - 10.25) < 0.5 && joints[j].axis == 'X') {
            atTheKnocks = true;
            // Each ride passing the joint is flagged there, and every ride passes it.
            EXPECT_EQ(joints[j].ridesFlagged, static_cast<int>(rides.size()));
            EXPECT_EQ(joints[j].ridesFlagged, joints[j].ridesPassing);
            EXPECT_GT(joints[j].ppMax, 30.0);
        }
    }
    // At least one joint line must sit at the knocks.
    EXPECT_TRUE(atTheKnocks) << result.out;
}

TEST_F(TrelvoExport, JointsOfAFolderAreThoseOfOneCallPerFileWhateverTheNumberOfJobs) {
    const fs::path folder = dir_ / "shaft";
    fs::create_directories(folder);
    writeKnockedRecording(folder / "a.DAT", 1, 0);
    writeKnockedRecording(folder / "b.dat", 2, 0);
    writeKnockedRecording(folder / "c.DAT", 3, 8000);
    // A non-recording file in the folder must not add lines or errors.
    std::ofstream(folder / "notes.txt") << "not a recording";
    // The expected output is built by hand: one header, then each file's lines without their
    // headers, in name order.
    std::string separately(jointsHeader);
    separately += '\n';
    for (const char* name : {"a.DAT", "b.dat", "c.DAT"}) {
        const Outcome one = run({"--format", "joints", (folder / name).string()});
        ASSERT_EQ(one.status, 0) << one.err;
        ASSERT_TRUE(one.out.starts_with(std::string(jointsHeader) + '\n'));
        separately += one.out.substr(jointsHeader.size() + 1);
    }
    // More than three newlines means the files together gave at least three joint lines, so the
    // check below is not comparing empty output.
    EXPECT_GT(std::count(separately.begin(), separately.end(), '\n'), 3) << separately;
    for (const char* jobs : {"1", "2", "5"}) {
        const Outcome all = run({"--format=joints", "--jobs", jobs, folder.string()});
        EXPECT_EQ(all.status, 0) << all.err;
        EXPECT_EQ(all.out, separately) << jobs;
    }

    // A file that cannot be read is named, the others go on, and the exit status is 2.
    const std::string missing = (dir_ / "missing.DAT").string();
    const Outcome partly = run({"--format", "joints", missing, folder.string()});
    EXPECT_EQ(partly.status, 2);
    // The missing file is reported, and the folder's joints are written as if it had been absent.
    EXPECT_EQ(partly.out, separately);
    EXPECT_EQ(partly.err,
              "trelvo-export: " + missing + ": cannot open: No such file or directory\n");
    const std::string target = (dir_ / "joints.csv").string();
    EXPECT_EQ(run({"--format", "joints", "-o", target, folder.string()}).status, 0);
    EXPECT_EQ(readFile(target), separately);
}

TEST_F(TrelvoExport, RidesDrawAProgressBarOnlyForManyFilesOnATerminal) {
    std::string error;
    const std::string file = (dir_ / "lift.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(file, 1, 0, error)) << error;
    // O_NONBLOCK lets the read loop below end once the buffered output is drained, instead of
    // blocking on an open terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    // The terminal side is passed to the child as its standard error. The test reads what was
    // drawn from the other end.
    const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    const auto drawn = [&](const std::vector<std::string>& args) {
        EXPECT_EQ(run(args, side).status, 0);
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        // Runs until `read` returns 0 or -1; with O_NONBLOCK, an empty buffer returns -1 right
        // away.
        while ((got = ::read(terminal, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    };
    const std::string many = drawn({"--format", "rides", file, file, file});
    // With three files, the bar reaches 3/3, and "\r[" shows that it is redrawn in place.
    EXPECT_NE(many.find("] 3/3 files"), std::string::npos) << many;
    EXPECT_NE(many.find("\r["), std::string::npos) << many;
    // A single file draws nothing at all on the terminal.
    EXPECT_EQ(drawn({"--format", "rides", file}), "");
    ::close(side);
    ::close(terminal);
}

TEST_F(TrelvoExport, SummaryCountsTheRidesAndGivesALineForEach) {
    std::string error;
    const std::string file = (dir_ / "lift.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(file, 1, 0, error)) << error;
    const Outcome result = run({"--format", "summary", file});
    ASSERT_EQ(result.status, 0) << result.err;
    // The rides count is followed at once by one line per ride, starting with ride 1.
    EXPECT_NE(result.out.find("\nrides: 2\nride 1: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(", up, 0 -> "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nride 2: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(", down, "), std::string::npos) << result.out;

    // The three-sample recording has no rides; the summary gives the reason.
    const Outcome none = run({"--format=summary", write("short.DAT", fixtureRecording())});
    EXPECT_NE(
        none.out.find("\nrides: 0 (the station speed is above 0 for less than 1 s at a time)\n"),
        std::string::npos)
        << none.out;
}

// The command that README.md gives for running over a fleet with GNU parallel, run on this
// machine alone, writes what one call over the folder writes.
TEST_F(TrelvoExport, TheReadmesGnuParallelCommandGivesTheSameCsvAsOneCall) {
    // Must match the README text exactly, newlines included, so a change to either one fails this
    // test.
    const std::string documented =
        "find /srv/lifts -maxdepth 1 -xtype f -iname '*.dat' | LC_ALL=C sort |\n"
        "  parallel --keep-order --sshlogin 4/lift-a,4/lift-b,: trelvo-export --format rides {} |\n"
        "  awk 'NR == 1 || !/^file,ride,/' > rides.csv\n";
    // TRELVO_SOURCE_DIR is a build-time macro pointing at the source tree.
    const std::string readme = readFile(fs::path(TRELVO_SOURCE_DIR) / "README.md");
    ASSERT_NE(readme.find(documented), std::string::npos);

    const fs::path folder = dir_ / "lifts";
    fs::create_directories(folder);
    std::string error;
    for (int seed = 1; seed <= 4; ++seed) {
        ASSERT_TRUE(trelvo::samples::writeRecording(
            (folder / ("LIFT000" + std::to_string(seed) + ".DAT")).string(),
            static_cast<std::uint64_t>(seed), 4000, error))
            << error;
    }
    std::string command = documented;
    const auto replace = [&](const std::string& from, const std::string& to) {
        // Only the first occurrence is replaced, and a `from` that is not found would make `find`
        // return npos. Each string below occurs once in the command.
        command.replace(command.find(from), from.size(), to);
    };
    replace("trelvo-export", std::string(TRELVO_BIN_DIR) + "/trelvo-export");
    replace("/srv/lifts", folder.string());
    // ":" alone in the login list keeps all jobs on this machine, so no remote hosts are needed.
    replace("4/lift-a,4/lift-b,:", ":");
    replace("rides.csv", (dir_ / "rides.csv").string());
    // Runs the pipeline through the shell, so GNU parallel, find, sort and awk must be on PATH.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const Outcome single = run({"--format", "rides", folder.string()});
    ASSERT_EQ(single.status, 0);
    // More than four newlines means the four recordings gave rides beyond the header.
    EXPECT_GT(std::count(single.out.begin(), single.out.end(), '\n'), 4);
    // The awk step keeps the first header and drops the others, so the joined output equals one
    // call over the folder.
    EXPECT_EQ(readFile(dir_ / "rides.csv"), single.out);
}

// The disk fills up part-way through the output: the system's reason, and the earlier file
// stays whole.
TEST_F(TrelvoExport, AnOutputWriteThatFailsPartWaySaysTheSystemsReasonAndKeepsTheOldFile) {
    const std::string input = write("lift.DAT", ridingRecording());
    const std::string target = write("out.csv", "old content");
    Outcome result;
    {
        // The limit ends with this block, so the test's own reads and checks afterwards are not
        // limited.
        trelvo::test::FileSizeLimit limit(1000);  // inherited by the program
        // The twelve-record CSV is larger than 1000 bytes, so the write fails part-way.
        result = run({"-o", target, input});
    }
    EXPECT_EQ(result.status, 2);
    // "File too large" is the system's text for the size-limit error.
    EXPECT_EQ(result.err, "trelvo-export: " + target + ": cannot write: File too large\n");
    EXPECT_EQ(readFile(target), "old content");
    // No partly written file is left beside the old one.
    EXPECT_EQ(entries(), (std::vector<std::string>{"lift.DAT", "out.csv"}));
}

TEST_F(TrelvoExport, ARecordingThatNeedsMoreMemoryThanThereIsIsRefused) {
    const std::string input = write("lift.DAT", ridingRecording());
    // The memory that loading a twelve-record file is said to need; the calls below pass one byte
    // less, then exactly this amount.
    const std::int64_t needed = trelvo::loadMemoryNeeded(12 * 68);
    std::ostringstream out, err;
    // The in-process entry point takes the memory cap as an argument, so the test does not need a
    // machine short of memory.
    EXPECT_EQ(trelvo::exporter::runExport({input}, out, err, needed - 1), 2);
    EXPECT_EQ(out.str(), "");
    const std::string said = err.str();
    EXPECT_EQ(said.rfind("trelvo-export: " + input + ": not read: loading it needs ", 0), 0u)
        << said;
    // The refusal is a single line of text.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    // Exactly the needed amount is enough. `out` was empty after the refusal, so the check below
    // sees only this run's output.
    EXPECT_EQ(trelvo::exporter::runExport({input}, out, err, needed), 0) << err.str();
    EXPECT_EQ(out.str(), run({input}).out);
}

// --- Rides judged by requirements ---

// The rides of a recording file, as the library finds them.
trelvo::analysis::RideAnalysis ridesOf(const std::string& file) {
    // Decodes the file and finds its rides with the library's defaults.
    return trelvo::analysis::analyseRides(trelvo::analysis::rideInputOf(trelvo::decodeFile(file)));
}

// Lines of `csv` with `suffix(file)` appended to each row and ",verdict,failed" to the header.
std::string withVerdicts(const std::string& csv,
                         const std::function<std::string(const std::string&)>& suffix) {
    // `split` drops the empty piece after the last newline, so appending '\n' to each line
    // rebuilds the final newline once.
    std::string judged;
    for (const std::string& line : split(csv, '\n')) {
        const std::string file = line.substr(0, line.find(','));
        // The header is the line whose first cell is "file".
        judged += line + (file == "file" ? ",verdict,failed" : suffix(file)) + '\n';
    }
    return judged;
}

TEST_F(TrelvoExport, RidesJudgedByRequirementsGetTheirVerdictsALinePerFileAndAnExitStatus) {
    std::string error;
    const std::string slow = (dir_ / "slow.DAT").string();
    const std::string fast = (dir_ / "fast.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(slow, 1, 0, error)) << error;
    ASSERT_TRUE(trelvo::samples::writeRecording(fast, 2, 0, error)) << error;
    // The slow lift's round trip with the sound channel silent: no sound level, no sound
    // figures.
    std::vector<trelvo::samples::Record> records =
        trelvo::samples::recordStates(trelvo::samples::planRecording(1), 1);
    std::string quietBytes;
    for (trelvo::samples::Record& r : records) {
        // Clears bytes 42 to 45 of each record, which the existing comment names as the sound
        // channel.
        std::fill(r.begin() + 42, r.begin() + 46, 0);
        quietBytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    const std::string quiet = write("quiet.DAT", quietBytes);

    // Limits that the slow lift's fastest and jerkiest rides just meet, and the fast lift's
    // rides do not.
    double vMax = 0.0;
    double jerk = 0.0;
    for (const auto& ride : ridesOf(slow).rides) {
        vMax = std::max(vMax, *ride.vMax);
        jerk = std::max(jerk, *ride.jerkMax);
    }
    for (const auto& ride : ridesOf(fast).rides) {
        // Each fast ride exceeds both limits, so each one must fail on both.
        ASSERT_GT(*ride.vMax, vMax);
        ASSERT_GT(*ride.jerkMax, jerk);
    }
    // `at(0)` also requires the quiet recording to have a ride; its sound_max must be absent.
    ASSERT_FALSE(ridesOf(quiet).rides.at(0).soundMax);
    const std::string limits =
        write("lift.toml",
              "name = \"Лифт 1\"\n[maximum]\njerk_max = " + trelvo::analysis::formatExact(jerk) +
                  "\nv_max = " + trelvo::analysis::formatExact(vMax) + "\nsound_max = 200\n");

    const Outcome plain = run({"--format", "rides", slow, fast, quiet});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Outcome judged = run({"--format", "rides", "--limits", limits, slow, fast, quiet});
    // Status 1 means the files were read but a ride failed or lacked data.
    EXPECT_EQ(judged.status, 1);
    EXPECT_EQ(
        judged.out, withVerdicts(plain.out, [&](const std::string& file) {
            // The failed column lists the failing figures joined by ';'. A ride missing a limited
            // figure gets "no_data" with nothing listed.
            return file == slow ? ",pass," : file == fast ? ",fail,v_max;jerk_max" : ",no_data,";
        }));
    // One verdict line per file on standard error, in argument order.
    EXPECT_EQ(judged.err,
              slow + ": meets the requirements: 2 of 2 rides pass, up and down: yes\n" + fast +
                  ": does not meet the requirements: 0 of 2 rides pass, up and down: yes\n" +
                  quiet +
                  ": does not meet the requirements: 0 of 2 rides pass, up and down: yes\n");

    // Only passing rides: 0. A ride without a limited figure alone: 1. A file that cannot be
    // read: 2, whatever the rides of the others.
    const Outcome passing = run({"--format=rides", "--limits=" + limits, slow});
    EXPECT_EQ(passing.status, 0) << passing.err;
    EXPECT_EQ(passing.out, withVerdicts(run({"--format=rides", slow}).out,
                                        [](const std::string&) { return ",pass,"; }));
    EXPECT_EQ(run({"--format", "rides", "--limits", limits, quiet}).status, 1);
    const std::string missing = (dir_ / "missing.DAT").string();
    // An unreadable file wins: status 2, while the readable file still gets its verdict.
    const Outcome unread = run({"--format", "rides", "--limits", limits, fast, missing});
    EXPECT_EQ(unread.status, 2);
    EXPECT_NE(unread.err.find("trelvo-export: " + missing + ": cannot open"), std::string::npos)
        << unread.err;
    EXPECT_NE(unread.err.find(fast + ": does not meet"), std::string::npos) << unread.err;
}

TEST_F(TrelvoExport, ABadRequirementsFileIsRefusedWithItsLineAndNothingElse) {
    std::string error;
    const std::string lift = (dir_ / "lift.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(lift, 1, 0, error)) << error;
    const std::string bad = write("bad.toml", "[maximum]\nv_max = 1.6\n\n[minimum]\nv_max = 2\n");
    const std::string target = (dir_ / "rides.csv").string();
    const Outcome refused = run({"--format", "rides", "--limits", bad, "-o", target, lift});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, bad + ":5: the minimum of 'v_max', 2, is above its maximum, 1.6\n");
    // The limits are checked before anything is written, so the output file is never created.
    EXPECT_FALSE(fs::exists(target));
    const std::string missing = (dir_ / "none.toml").string();
    EXPECT_EQ(run({"--format", "rides", "--limits", missing, lift}).err,
              missing + ":1: cannot read: No such file or directory\n");

    // The limits go with the rides format only.
    const std::string good = write("good.toml", "[maximum]\nv_max = 2\n");
    // Without a format, and with the summary format, `--limits` is a usage error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--limits", good, lift}, {"--format", "summary", "--limits", good, lift}}) {
        const Outcome usage = run(args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("--limits goes with --format rides only\nusage:"),
                  std::string::npos)
            << usage.err;
    }
}

// The example requirements file beside these tests stays one that trelvo-export reads.
TEST_F(TrelvoExport, TheExampleRequirementsFileJudgesTheSampleRecordings) {
    std::string error;
    const std::string lift = (dir_ / "lift.DAT").string();
    ASSERT_TRUE(trelvo::samples::writeRecording(lift, 3, 0, error)) << error;
    // The example file is read from the source tree, so edits to it are checked here.
    const std::string example =
        (fs::path(TRELVO_SOURCE_DIR) / "tests/tools/trelvo_export/ride-comfort.toml").string();
    const Outcome judged = run({"--format", "rides", "--limits", example, lift});
    // Only a read or usage error, status 2, fails the test; either verdict, 0 or 1, is accepted.
    EXPECT_NE(judged.status, 2) << judged.err;
    EXPECT_EQ(split(judged.out, '\n').front(), ridesHeader + ",verdict,failed");
    // The first verdict line starts with the recording's path.
    EXPECT_EQ(judged.err.rfind(lift + ": ", 0), 0u) << judged.err;
}

// --- The compare format ---

// The figure columns of the rides CSV after `ride`, from start_ms on.
const std::vector<std::string> comparedNames = [] {
    // Drops "file" and "ride", leaving the 26 columns from start_ms to ride_source.
    std::vector<std::string> names = split(ridesHeader, ',');
    names.erase(names.begin(), names.begin() + 2);
    return names;
}();

// The cells of ride `ride` in the rides CSV of `file`, from start_ms on.
std::vector<std::string> rideCells(const std::string& csv, int ride) {
    std::vector<std::string> cells =
        split(split(csv, '\n').at(static_cast<std::size_t>(ride)) + ",", ',');
    cells.erase(cells.begin(), cells.begin() + 2);
    return cells;
}

TEST_F(TrelvoExport, CompareSetsRidesSideBySideAsTheRidesCsvWritesThem) {
    std::string error;
    const std::string a = (dir_ / "a.DAT").string();
    // The path itself holds a ':', so only the last ':' in an argument splits off the ride number.
    const std::string b = (dir_ / "lift:2024.DAT").string();  // the last ':' ends the path
    ASSERT_TRUE(trelvo::samples::writeRecording(a, 1, 0, error)) << error;
    ASSERT_TRUE(trelvo::samples::writeRecording(b, 2, 0, error)) << error;
    const Outcome compared = run({"--format", "compare", a + ":1", b + ":2"});
    ASSERT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.err, "");
    const std::vector<std::string> lines = split(compared.out, '\n');
    ASSERT_EQ(lines.size(), comparedNames.size() + 1);
    // Each column is named FILE#RIDE, and a fourth column gives the difference when there are two
    // rides.
    EXPECT_EQ(lines[0], "figure," + a + "#1," + b + "#2,difference");
    const std::vector<std::string> first = rideCells(run({"--format", "rides", a}).out, 1);
    const std::vector<std::string> second = rideCells(run({"--format", "rides", b}).out, 2);
    ASSERT_EQ(first.size(), comparedNames.size());
    for (std::size_t row = 0; row < comparedNames.size(); ++row) {
        SCOPED_TRACE(lines[row + 1]);
        const std::vector<std::string> cells = split(lines[row + 1] + ",", ',');
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[0], comparedNames[row]);
        // Each cell is text taken from the rides CSV as written, not reformatted.
        EXPECT_EQ(cells[1], first[row]);
        EXPECT_EQ(cells[2], second[row]);
        if (cells[0] == "direction") {
            // Ride 1 of `a` goes up and ride 2 of `b` goes down. The three cells joined must read
            // "updown", so the difference cell is empty.
            EXPECT_EQ(cells[1] + cells[2] + cells[3], "updown") << "no difference of words";
            continue;
        }
        if (cells[0] == "ride_source" || cells[0].ends_with("_floor")) {
            EXPECT_EQ(cells[3], "") << "no difference of words or places";
            continue;
        }
        // Second − first, to the digits that the cells have or better.
        const double difference = parsed<double>(cells[2]) - parsed<double>(cells[1]);
        // The tolerance is relative to the larger cell but never below 1e-5, so values near zero
        // are not held to an impossible precision.
        EXPECT_NEAR(parsed<double>(cells[3]), difference,
                    1e-5 * std::max({1.0, std::fabs(parsed<double>(cells[1])),
                                     std::fabs(parsed<double>(cells[2]))}));
    }

    // Three rides, one file twice: no difference; and to a file.
    const std::string target = (dir_ / "compare.csv").string();
    // With three rides there is no difference column, and the file may be named more than once.
    const Outcome three = run({"--format=compare", "-o", target, a + ":2", b + ":1", a + ":1"});
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, "");
    const std::vector<std::string> written = split(readFile(target), '\n');
    ASSERT_EQ(written.size(), comparedNames.size() + 1);
    EXPECT_EQ(written[0], "figure," + a + "#2," + b + "#1," + a + "#1");
    // Column 3 is `a`'s ride 1, and row 1 is start_ms, so it must equal the first cell of that
    // ride in the rides CSV.
    EXPECT_EQ(split(written[1], ',')[3], first[0]);
}

TEST_F(TrelvoExport, CompareRefusesARideItCannotHaveWithOneLineNamingIt) {
    std::string error;
    const std::string lift = (dir_ / "lift.DAT").string();  // two rides
    ASSERT_TRUE(trelvo::samples::writeRecording(lift, 1, 0, error)) << error;
    const std::string missing = (dir_ / "missing.DAT").string();
    struct Case {
        std::string argument;
        std::string reason;
    };
    // The message repeats the argument as given, so an empty ride number shows as "::".
    const Case cases[] = {
        {missing + ":1", missing + ": cannot open: No such file or directory"},
        {dir_.string() + ":1", dir_.string() + ": cannot open: it is a folder"},
        {lift, lift + ": no ride number: give FILE:RIDE"},
        {lift + ":", lift + ":: no ride number: give FILE:RIDE"},
        {lift + ":0", lift + ":0: the ride number '0' is not a positive whole number"},
        {lift + ":-1", lift + ":-1: the ride number '-1' is not a positive whole number"},
        {lift + ":+1", lift + ":+1: the ride number '+1' is not a positive whole number"},
        {lift + ":1.5", lift + ":1.5: the ride number '1.5' is not a positive whole number"},
        {lift + ":99999999999", lift + ":99999999999: the ride number '99999999999' is not a "
                                       "positive whole number"},
        {lift + ":3", lift + ":3: the recording has no ride 3 (it has 2)"},
        {":1", ":1: no file before the ride number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // The faulty ride second: what comes before it is read, yet nothing is written.
        const Outcome refused = run({"--format", "compare", lift + ":1", c.argument});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "trelvo-export: " + c.reason + "\n");
    }
    // The first argument that stands in the way is the one named.
    EXPECT_EQ(run({"--format", "compare", lift + ":7", missing + ":1"}).err,
              "trelvo-export: " + lift + ":7: the recording has no ride 7 (it has 2)\n");
    // One ride is nothing to compare: a usage error.
    const Outcome alone = run({"--format", "compare", lift + ":1"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("--format compare needs two or more FILE:RIDE\nusage:"),
              std::string::npos)
        << alone.err;
}

}  // namespace
