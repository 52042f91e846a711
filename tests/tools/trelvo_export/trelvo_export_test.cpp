#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datasets/dataset.h"
#include "device/decode.h"
#include "device/motion.h"
#include "device/sample.h"
#include "report/report_export.h"
#include "series/plot_series.h"

#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "trelvo_export/run.h"

using trelvo::test::readFile;

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A folder of its own for each test, with the files the test writes.
class TrelvoExport : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }

    // Runs the built program with `args`, its output and errors caught in files.
    Outcome run(const std::vector<std::string>& args) const {
        const std::string program = std::string(TRELVO_BIN_DIR) + "/trelvo-export";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        Outcome outcome;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.out = readFile(out);
        outcome.err = readFile(err);
        fs::remove(out);
        fs::remove(err);
        return outcome;
    }

    // The folder's entries, to see that nothing was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    trelvo::test::TempDir scratch_;
    fs::path dir_ = scratch_.path();
};

// Two full records and a short third of one byte, with values whose text is known.
std::string fixtureRecording() {
    std::string r(68, '\0');
    r[0] = static_cast<char>(200);  // time 1
    r[5] = 0x08;                    // accelX 9.8
    r[36] = 15;                     // stationSpeed 1.5
    r[37] = 12;                     // height 12.3
    r[38] = 3;
    r[43] = 7;  // soundA 7
    r[45] = 9;  // soundB 9
    return r + r + std::string(1, 100);
}

// Twelve records whose time, acceleration, height and sound change from record to record.
std::string ridingRecording() {
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
        std::string r(68, '\0');
        r[0] = static_cast<char>(200 + 2 * i);  // time
        r[4] = static_cast<char>(37 * i);       // accelX, low byte
        r[5] = 0x08;
        r[37] = static_cast<char>(12 + i / 3);  // height, metres and tenths
        r[38] = static_cast<char>(i % 10);
        r[43] = static_cast<char>(7 + i);      // soundA
        r[45] = static_cast<char>(9 + 2 * i);  // soundB
        bytes += r;
    }
    return bytes;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

std::string joinedFieldNames() {
    std::string header;
    for (const auto name : trelvo::sampleFieldNames) {
        header += (header.empty() ? "" : ",") + std::string(name);
    }
    return header;
}

TEST_F(TrelvoExport, CsvHoldsTheFieldNamesAndOneRowPerSampleThatReadsBackExactly) {
    const std::string input = write("lift.DAT", fixtureRecording());
    const Outcome result = run({input});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = split(result.out, '\n');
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
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
            EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
            EXPECT_EQ(parsed, motion[row][f]) << "row " << row << " field " << f << ": " << text;
        }
    }

    const Outcome empty = run({"--format", "csv", write("empty.DAT", "")});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, joinedFieldNames() + "\n");
}

TEST_F(TrelvoExport, SummaryGivesTheRecordingsFigures) {
    const Outcome result = run({"--format=summary", write("lift.DAT", fixtureRecording())});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* line :
         {"samples: 3\n", "time: 0.5 .. 1 ms (span 0.5 ms)\n", "height: 0 .. 12.3 m\n",
          "largest reported speed: 1.5 m/s\n", "smoothed acceleration Z: 0 .. 0 m/s^2\n",
          "temperature: 36.53 .. 36.53 C\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "in\n" << result.out;
    }
    EXPECT_NE(result.out.find("largest computed speed: "), std::string::npos);
    EXPECT_NE(result.out.find("smoothed acceleration X: "), std::string::npos);
}

TEST_F(TrelvoExport, JsonIsTheReportFileOfTheReportButtonWithTheSameOptions) {
    const std::string input = write("ride.DAT", ridingRecording());
    std::vector<std::string> seen;
    for (const bool byHeight : {false, true}) {
        for (const bool zeroAxes : {false, true}) {
            SCOPED_TRACE(testing::Message() << "byHeight " << byHeight << " zeroAxes " << zeroAxes);
            // What the report button writes for the recording with these options.
            trelvo::DataSet recording = trelvo::loadRecording(input);
            recording.byHeight = byHeight;
            recording.zeroAxes = zeroAxes;
            const std::string report = (dir_ / "PDFexport.json").string();
            trelvo::exportReport(trelvo::buildSeries(recording), report, byHeight,
                                 {[](const std::string&) {}, [](const std::string&) {}});
            const std::string expected = readFile(report);
            fs::remove(report);

            std::vector<std::string> args = {"--format", "json", input};
            if (byHeight) args.push_back("--by-height");
            if (zeroAxes) args.insert(args.begin(), "--zero-axes");
            const Outcome toStdout = run(args);
            ASSERT_EQ(toStdout.status, 0) << toStdout.err;
            EXPECT_EQ(toStdout.err, "");
            EXPECT_EQ(toStdout.out, expected);

            const std::string target = (dir_ / "out.json").string();
            args.insert(args.end(), {"-o", target});
            const Outcome toFile = run(args);
            ASSERT_EQ(toFile.status, 0) << toFile.err;
            EXPECT_EQ(toFile.out, "");
            EXPECT_EQ(readFile(target), expected);
            fs::remove(target);

            EXPECT_EQ(std::count(seen.begin(), seen.end(), expected), 0);
            seen.push_back(expected);
        }
    }
    // Ten inner samples: every array of "data" holds ten points.
    EXPECT_NE(seen[0].find("\"xSwither\": false\n}"), std::string::npos);
    EXPECT_EQ(std::count(seen[0].begin(), seen[0].end(), '{'), 1 + 33 * 10);

    const Outcome twoSamples =
        run({"--format", "json", write("short.DAT", std::string(136, '\0'))});
    EXPECT_EQ(twoSamples.status, 0);
    EXPECT_EQ(twoSamples.out, "{\n    \"xSwither\": false\n}");
}

TEST_F(TrelvoExport, AnOutputFileIsReplacedWholeAndNothingElseIsLeft) {
    const std::string input = write("lift.DAT", fixtureRecording());
    const std::string target = write("out.csv", "old content");
    const Outcome result = run({"-o", target, input});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(target), run({input}).out);
    EXPECT_EQ(entries(), (std::vector<std::string>{"lift.DAT", "out.csv"}));
}

TEST_F(TrelvoExport, ErrorsNameTheFileAndTheReasonExitWith2AndWriteNothing) {
    const std::string input = write("lift.DAT", fixtureRecording());
    const std::string target = write("out.csv", "old content");
    const std::string missing = (dir_ / "missing.DAT").string();
    const std::string huge = (dir_ / "huge.DAT").string();
    { std::ofstream create(huge); }
    fs::resize_file(huge, std::uintmax_t{1} << 31);  // sparse: takes no room on disk

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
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
        EXPECT_EQ(result.status, 2) << c.args.back();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("trelvo-export: ", 0), 0u) << result.err;
        for (const std::string& part : c.said) {
            EXPECT_NE(result.err.find(part), std::string::npos) << part << " in: " << result.err;
        }
        EXPECT_EQ(readFile(target), "old content");
        EXPECT_EQ(entries(), (std::vector<std::string>{"huge.DAT", "lift.DAT", "out.csv"}));
    }
}

// The disk fills up part-way through the output: the system's reason, and the earlier file
// stays whole.
TEST_F(TrelvoExport, AnOutputWriteThatFailsPartWaySaysTheSystemsReasonAndKeepsTheOldFile) {
    const std::string input = write("lift.DAT", ridingRecording());
    const std::string target = write("out.csv", "old content");
    Outcome result;
    {
        trelvo::test::FileSizeLimit limit(1000);  // inherited by the program
        result = run({"-o", target, input});
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "trelvo-export: " + target + ": cannot write: File too large\n");
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_EQ(entries(), (std::vector<std::string>{"lift.DAT", "out.csv"}));
}

TEST_F(TrelvoExport, ARecordingThatNeedsMoreMemoryThanThereIsIsRefused) {
    const std::string input = write("lift.DAT", ridingRecording());
    const std::int64_t needed = trelvo::loadMemoryNeeded(12 * 68);
    std::ostringstream out, err;
    EXPECT_EQ(trelvo::exporter::runExport({input}, out, err, needed - 1), 2);
    EXPECT_EQ(out.str(), "");
    const std::string said = err.str();
    EXPECT_EQ(said.rfind("trelvo-export: " + input + ": not read: loading it needs ", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    EXPECT_EQ(trelvo::exporter::runExport({input}, out, err, needed), 0) << err.str();
    EXPECT_EQ(out.str(), run({input}).out);
}

}  // namespace
