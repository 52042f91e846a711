// SPDX-License-Identifier: GPL-3.0-or-later
// trelvo-archive as a user runs it: visits of recordings of our own making, added and read
// back through every command.
//
// Sections: running the program; visits; the commands; the protocol; faults.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <soci/soci.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/lift_card.h"
#include "sample_recordings/recording.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The whole file is read as bytes. A file that cannot be opened yields an empty string, because
// the stream's buffer gives no characters.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Only newline characters are counted, so for the CSV outputs this is the header plus one per row.
// A last line without a newline would not be counted.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// --- Running the program ---

struct Outcome {
    // The status stays -1 when the program could not be started, did not exit normally, or could
    // not be waited for.
    int status = -1;
    std::string out;
    std::string err;
};

// A home of the test's own, so that the default archive and the settings are the test's.
class TrelvoArchive : public testing::Test {
protected:
    // Starts `program` (trelvo-archive by default) with `args`; wait() collects it.
    // A program given by an absolute path is that one; `folder`, when given, is its working
    // folder.
    pid_t start(const std::vector<std::string>& args, const std::string& tag,
                const std::string& program = "trelvo-archive", const fs::path& folder = {}) const {
        // A bare name is taken from the build's bin folder; an absolute path, such as pdftotext,
        // is used as given.
        const std::string path =
            program.starts_with('/') ? program : std::string(TRELVO_BIN_DIR) + "/" + program;
        // posix_spawn wants char* arrays. The strings pointed to live in `path` and `args`, and
        // both outlast the spawn call made in this function.
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The environment is built from scratch, so nothing of the caller's passes except the
        // sanitizer settings below. HOME and the XDG folders point into the test folder, which
        // puts the default archive at `archive_` and settings under home/config/trelvo.
        std::vector<std::string> env{
            "HOME=" + home_.string(), "XDG_DATA_HOME=" + (home_ / "data").string(),
            "XDG_CONFIG_HOME=" + (home_ / "config").string(), "PATH=/usr/bin:/bin"};
        // A sanitizer build's settings (the leak checker's suppressions of the font caches
        // that the protocol's text leaves) reach the program.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) {
                // With print_suppressions=0 the leak checker does not print its list of matched
                // suppressions. That list would otherwise end up in the standard error that tests
                // compare with "" or exact text.
                env.push_back(std::string(name) + "=" + value +
                              (std::string(name) == "LSAN_OPTIONS" ? ":print_suppressions=0" : ""));
            }
        }
        std::vector<char*> envp;
        // The pointers refer to the strings in `env`, so `env` must not grow or go away before
        // posix_spawn has run.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error go to files named by the tag and are truncated on
        // each start. Programs running at the same time therefore need distinct tags, as the race
        // test's "a" and "b".
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ / (tag + ".out")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / (tag + ".err")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The change of folder happens only in the child, so the test's own working folder stays
        // the same.
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = -1;
        // If the spawn fails, pid -1 makes wait() skip waitpid and leave the status at -1.
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // The output files are read only after the child has been reaped, so they hold all it wrote.
    Outcome wait(pid_t pid, const std::string& tag) const {
        Outcome outcome;
        int status = 0;
        // A status is recorded only for a normal exit; a child killed by a signal keeps -1.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            outcome.status = WEXITSTATUS(status);
        }
        outcome.out = readFile(dir_ / (tag + ".out"));
        outcome.err = readFile(dir_ / (tag + ".err"));
        return outcome;
    }

    Outcome run(const std::vector<std::string>& args, const std::string& program = "trelvo-archive",
                const fs::path& folder = {}) const {
        // Every run uses the tag "run", so each call overwrites the previous run's output files;
        // only start() with distinct tags lets two programs run side by side.
        return wait(start(args, "run", program, folder), "run");
    }

    // The text of a PDF as pdftotext reads it, its pages ended by form feeds.
    std::string pdfText(const fs::path& pdf) const {
        // "-layout" keeps the columns' horizontal positions, and "-" sends the text to standard
        // output, which run() collects.
        const Outcome text = run({"-layout", pdf.string(), "-"}, "/usr/bin/pdftotext");
        EXPECT_EQ(text.status, 0) << text.err;
        return text.out;
    }

    // --- Visits ---

    // A visit's folder: a card of lift `lift` on `date`, judged by a maximum of 15 mg on
    // x_pp_max, and recordings of the seeds given, with `lateral` times the usual sideways
    // vibration.
    fs::path visit(const std::string& name, const std::string& lift, const std::string& date,
                   const std::vector<int>& seeds, double lateral = 1.0) const {
        // Every visit uses the same address, engineer and rated speed 1.6, and requirements with
        // one maximum, 15 mg on x_pp_max. Recordings are named REC<seed>.DAT.
        const fs::path folder = dir_ / name;
        fs::create_directories(folder);
        std::ofstream(folder / "lift.toml")
            << "[lift]\nid = \"" << lift
            << "\"\naddress = \"ул. Садовая, 5, подъезд 2\"\nrated_speed = 1.6\n\n[visit]\n"
               "date = "
            << date << "\nengineer = \"Петров П. П.\"\nrequirements = \"req.toml\"\n";
        std::ofstream(folder / "req.toml") << "name = \"Комфорт\"\n[maximum]\nx_pp_max = 15.0\n";
        for (const int seed : seeds) {
            std::string error;
            // A count of 0 writes a full default-length recording; `lateral` scales the sideways
            // vibration.
            EXPECT_TRUE(trelvo::samples::writeRecording(
                (folder / ("REC" + std::to_string(seed) + ".DAT")).string(),
                static_cast<std::uint64_t>(seed), 0, error, lateral))
                << error;
        }
        return folder;
    }

    // These members depend on one another in declaration order: the scratch folder, then the home
    // inside it, then the archive path the program uses under the XDG data folder set in start().
    trelvo::test::TempDir scratch_;
    fs::path dir_ = scratch_.path();
    fs::path home_ = dir_ / "home";
    fs::path archive_ = home_ / "data" / "trelvo" / "archive.sqlite";
};

// --- The commands ---

TEST_F(TrelvoArchive, TwoVisitsOfALiftThroughEveryCommand) {
    const fs::path first = visit("v1", "12-3456", "2026-12-10", {1, 2});
    // The second visit has three times the sideways vibration. That is what pushes x_pp_max over
    // the 15 mg maximum, making its verdict fail and its X vibration grow.
    const fs::path second = visit("v2", "12-3456", "2027-06-10", {3, 4}, 3.0);

    Outcome added = run({"add", first.string(), second.string()});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "");
    // Three lines are a header and one line per added visit.
    EXPECT_EQ(lineCount(added.out), 3u) << added.out;
    EXPECT_NE(added.out.find("12-3456,2026-12-10,2,"), std::string::npos) << added.out;
    EXPECT_TRUE(fs::exists(archive_)) << "the default archive was not made";

    // The fleet: the second visit fails the requirements, and its X vibration grew.
    const Outcome lifts = run({"lifts"});
    ASSERT_EQ(lifts.status, 0) << lifts.err;
    EXPECT_EQ(lifts.out.substr(0, lifts.out.find('\n')),
              "lift,address,rated_speed,visits,last_visit,last_verdict,rides,growing");
    EXPECT_NE(lifts.out.find("\n12-3456,\"ул. Садовая, 5, подъезд 2\",1.6,2,2027-06-10,fail,"),
              std::string::npos)
        << lifts.out;
    // The final column, `growing`, names x_pp_max for this lift. The check takes the last 10
    // characters of the output.
    EXPECT_EQ(lifts.out.substr(lifts.out.size() - 10), ",x_pp_max\n") << lifts.out;

    const Outcome visits = run({"visits", "12-3456"});
    ASSERT_EQ(visits.status, 0) << visits.err;
    EXPECT_EQ(lineCount(visits.out), 3u);
    EXPECT_NE(visits.out.find("\n2026-12-10,,Петров П. П.,2,"), std::string::npos) << visits.out;

    const Outcome history = run({"history", "12-3456"});
    ASSERT_EQ(history.status, 0) << history.err;
    // The history has one header line and 17 lines for each of the two visits, one per figure.
    EXPECT_EQ(lineCount(history.out), 1u + 2u * 17u) << history.out;
    EXPECT_NE(history.out.find("\n2027-06-10,x_pp_max,"), std::string::npos);

    // The rides of each visit are what trelvo-export writes of the same files.
    for (const auto& [folder, day] : {std::pair{first, "2026-12-10"}, {second, "2027-06-10"}}) {
        const Outcome rides = run({"rides", "12-3456", day});
        ASSERT_EQ(rides.status, 0) << rides.err;
        const Outcome exported =
            run({"--format", "rides", "--limits", (folder / "req.toml").string(), folder.string()},
                "trelvo-export");
        ASSERT_FALSE(exported.out.empty()) << exported.err;
        EXPECT_EQ(rides.out, exported.out);
    }
    // Without a date, `rides` gives the lift's latest visit.
    EXPECT_EQ(run({"rides", "12-3456"}).out, run({"rides", "12-3456", "2027-06-10"}).out);

    // -o writes the file; remove deletes one visit, then the lift.
    ASSERT_EQ(run({"-o", (dir_ / "lifts.csv").string(), "lifts"}).status, 0);
    EXPECT_EQ(readFile(dir_ / "lifts.csv"), lifts.out);
    ASSERT_EQ(run({"remove", "12-3456", "2027-06-10"}).status, 0);
    EXPECT_EQ(lineCount(run({"visits", "12-3456"}).out), 2u);
    // Once its last visit is removed, the lift itself is gone, and only the header is left.
    ASSERT_EQ(run({"remove", "12-3456", "2026-12-10"}).status, 0);
    EXPECT_EQ(run({"lifts"}).out,
              "lift,address,rated_speed,visits,last_visit,last_verdict,rides,growing\n");
}

// A recorder without the control station: the rides found from the height go into the
// archive with their floors, counted from the lift card's lowest floor.
TEST_F(TrelvoArchive, RidesWithoutTheStationKeepTheirFloorsFromTheCardsLowestFloor) {
    const fs::path folder = dir_ / "unwired";
    fs::create_directories(folder);
    std::ofstream(folder / "lift.toml")
        << "[lift]\nid = \"9\"\nlowest_floor = -1\n[visit]\ndate = 2026-12-11\n";
    std::string error;
    // The flags {false, true} zero the station speed byte, as the recording test shows, so the
    // rides must be found from the height.
    ASSERT_TRUE(trelvo::samples::writeRecording((folder / "REC1.DAT").string(), 1, 0, error, 1.0,
                                                {false, true}))
        << error;
    ASSERT_EQ(run({"add", folder.string()}).status, 0);
    const Outcome rides = run({"rides", "9"});
    ASSERT_EQ(rides.status, 0) << rides.err;
    std::istringstream text(rides.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Three lines are a header and the two rides of one round trip.
    ASSERT_EQ(lines.size(), 3u) << rides.out;
    EXPECT_TRUE(lines[0].ends_with(",start_floor,end_floor,ride_source,verdict,failed"))
        << lines[0];
    // One round trip from the lowest floor and back; no requirements, no verdicts.
    EXPECT_TRUE(lines[1].ends_with(",-1,0,height,,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",0,-1,height,,")) << lines[2];
}

TEST_F(TrelvoArchive, AFolderThatCannotBeAddedIsNamedAndTheOthersGoOn) {
    const fs::path good = visit("good", "1", "2026-12-10", {1});
    const fs::path noCard = visit("no-card", "2", "2026-12-10", {2});
    fs::remove(noCard / "lift.toml");
    const fs::path badCard = visit("bad-card", "3", "2026-12-10", {3});
    // The misspelled key makes this card invalid; the error names its line, 3.
    std::ofstream(badCard / "lift.toml") << "[lift]\nid = \"3\"\nrated_spead = 1.6\n";
    const fs::path empty = dir_ / "empty";
    fs::create_directories(empty);
    // This card is valid, but the folder holds no recordings.
    std::ofstream(empty / "lift.toml") << "[lift]\nid = \"4\"\n[visit]\ndate = 2026-12-10\n";

    const Outcome added =
        run({"add", noCard.string(), badCard.string(), good.string(), empty.string()});
    // Status 2 reports that some folder failed even though the good one was added. The errors come
    // in the order the folders were given.
    EXPECT_EQ(added.status, 2);
    EXPECT_EQ(
        added.err,
        "trelvo-archive: " + (noCard / "lift.toml").string() +
            ": no lift card (lift.toml) in the folder\n"
            "trelvo-archive: " +
            (badCard / "lift.toml").string() +
            ":3: unknown key 'rated_spead' in [lift] ([lift] has id, address, maker, "
            "model, year, rated_speed, rated_load, stops, lowest_floor, travel, drive, doors)\n"
            "trelvo-archive: " +
            empty.string() + ": no .DAT recordings in the folder\n");
    // Two lines are the header and the good visit, the only one that went in.
    EXPECT_EQ(lineCount(added.out), 2u) << added.out;

    // The same visit again is refused and changes nothing; --replace replaces it.
    const std::string before = readFile(archive_);
    const Outcome again = run({"add", good.string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("the visit of lift 1 on 2026-12-10 is in the archive already"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(run({"add", "--replace", good.string()}).status, 0);
    // After the replace, the lift list is a header and lift 1 alone; none of the failed folders
    // left a lift behind.
    EXPECT_EQ(lineCount(run({"lifts"}).out), 2u);
}

TEST_F(TrelvoArchive, TheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    // Every case must exit with its status and begin its error text with the given start. For
    // --help the empty start always matches, so only the status is checked there.
    const Case cases[] = {
        {{"--bogus"}, 2, "trelvo-archive: unknown option '--bogus'\nusage: trelvo-archive "},
        {{"frobnicate"}, 2, "trelvo-archive: unknown command 'frobnicate'\nusage: "},
        {{}, 2, "trelvo-archive: no command given\nusage: "},
        {{"visits"}, 2, "trelvo-archive: wrong number of arguments for visits\nusage: "},
        {{"lifts", "--jobs", "2"}, 2, "trelvo-archive: --jobs and --replace go with add only"},
        {{"add", "--jobs", "0", "x"}, 2, "trelvo-archive: --jobs needs a whole number"},
        {{"rides", "1", "10.12.2026"}, 2, "trelvo-archive: '10.12.2026' is not a date"},
        {{"--archive", "postgresql://u:s3cret@db/lifts", "lifts"},
         2,
         "trelvo-archive: postgresql://u:***@db/lifts: a password is not taken here; put it in "
         "~/.pgpass"},
        {{"visits", "nope"}, 2, "trelvo-archive: "},
        {{"--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.errStart;
        EXPECT_EQ(outcome.err.substr(0, c.errStart.size()), c.errStart);
        // The password written in the archive URI must never appear in error output; the expected
        // message shows it masked as ***.
        EXPECT_EQ(outcome.err.find("s3cret"), std::string::npos);
    }
    EXPECT_EQ(run({"--help"}).out.substr(0, 22), "usage: trelvo-archive ");
    EXPECT_EQ(run({"--version"}).out.substr(0, 15), "trelvo-archive ");
}

// --- The protocol ---

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of `text` that hold every one of `parts`, their runs of spaces made one.
std::vector<std::string> linesWith(const std::string& text, const std::vector<std::string>& parts) {
    // Lines are kept only if they contain every part. Each kept line then has its spaces squeezed,
    // so tests can match pdftotext's column layout.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!std::all_of(parts.begin(), parts.end(),
                         [&](const std::string& part) { return has(line, part); })) {
            continue;
        }
        std::string squeezed;
        for (const char c : line) {
            // A space is kept only after a non-space character. Leading spaces are dropped and
            // runs become one, while a single trailing space may stay; for example, "  a   b "
            // becomes "a b ".
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
        }
        lines.push_back(squeezed);
    }
    return lines;
}

// Every page's footer names the protocol and the page count, which is the document's.
void expectFooters(const std::string& text, const std::string& number) {
    // pdftotext ends each page with a form feed, so their count is the page count. Each page from
    // 1 to that count must carry its own footer, and the document must have at least three pages.
    const auto pages = std::count(text.begin(), text.end(), '\f');
    EXPECT_GT(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(has(text, "Протокол № " + number + " · страница " + std::to_string(page) +
                                  " из " + std::to_string(pages)))
            << "page " << page;
    }
}

TEST_F(TrelvoArchive, TheProtocolOfEachVisitOfALift) {
    const fs::path first = visit("v1", "12-3456", "2026-12-10", {1, 2});
    const fs::path second = visit("v2", "12-3456", "2027-06-10", {3, 4}, 3.0);
    const fs::path unjudged = visit("v3", "77", "2026-12-11", {5});
    // This overwrites the card that visit() wrote with one that names no requirements file, so
    // lift 77's visit is not judged.
    std::ofstream(unjudged / "lift.toml") << "[lift]\nid = \"77\"\n[visit]\ndate = 2026-12-11\n";
    ASSERT_EQ(run({"add", first.string(), second.string(), unjudged.string()}).status, 0);

    // The last visit by default, as NUMBER.pdf in the working folder.
    const fs::path work = dir_ / "work";
    fs::create_directories(work);
    const Outcome last = run({"protocol", "12-3456"}, "trelvo-archive", work);
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.err, "");
    // The default file name is the lift id and the date without dashes, written into the working
    // folder and printed on standard output.
    EXPECT_EQ(last.out, "12-3456-20270610.pdf\n");
    const std::string failing = pdfText(work / "12-3456-20270610.pdf");
    for (const char* part : {
             "Протокол измерений показателей качества поездки №",
             "12-3456-20270610",
             "Дата измерений: 10.06.2027",
             "ул. Садовая, 5, подъезд 2",
             "Требования «Комфорт»",
             "Показатели вычислены по файлам записей.",
             "Лифт не соответствует требованиям",
             "Показатели вне требований: X пик-пик, mg.",
             "Измерения провёл: ________ / Петров П. П. /",
             "Дата: ________",
             "8. С предыдущего визита",
             "REC3.DAT · Поездка 1: вверх",
         }) {
        EXPECT_TRUE(has(failing, part)) << part << "\n" << failing;
    }
    // The rated speed appears on exactly one line and is written with a decimal comma.
    EXPECT_EQ(linesWith(failing, {"Номинальная скорость, м/с", "1,6"}).size(), 1u);
    // Since the visit before: the X vibration, which the requirements limit by a maximum,
    // grew; the Y vibration grew as much but is not watched.
    const std::vector<std::string> x = linesWith(failing, {"X пик-пик, mg", "10.12.2026"});
    ASSERT_EQ(x.size(), 1u) << failing;
    // The comparison with the earlier visit shows a signed increase and the word for "growing" on
    // the X row only.
    EXPECT_TRUE(has(x[0], " +")) << x[0];
    EXPECT_TRUE(has(x[0], "растёт")) << x[0];
    const std::vector<std::string> y = linesWith(failing, {"Y пик-пик, mg", "10.12.2026"});
    ASSERT_EQ(y.size(), 1u);
    EXPECT_FALSE(has(y[0], "растёт")) << y[0];
    expectFooters(failing, "12-3456-20270610");

    // The first visit, by its date, to a file named.
    const Outcome earlier =
        run({"protocol", "12-3456", "2026-12-10", "-o", "first.pdf"}, "trelvo-archive", work);
    ASSERT_EQ(earlier.status, 0) << earlier.err;
    const std::string passing = pdfText(work / "first.pdf");
    EXPECT_TRUE(has(passing, "12-3456-20261210"));
    EXPECT_TRUE(has(passing, "Лифт соответствует требованиям"));
    // Both recordings of the first visit pass, giving 4 rides out of 4, with rides in both
    // directions.
    EXPECT_TRUE(has(passing, "Поездки: соответствуют 4 из 4; вверх и вниз: есть."));
    EXPECT_TRUE(has(passing, "Предыдущего визита этого лифта в архиве нет."));
    EXPECT_FALSE(has(passing, "не соответствует"));
    expectFooters(passing, "12-3456-20261210");

    // A visit without requirements is not judged.
    ASSERT_EQ(run({"protocol", "77"}, "trelvo-archive", work).status, 0);
    const std::string free = pdfText(work / "77-20261211.pdf");
    EXPECT_TRUE(has(free, "Требования не заданы"));
    EXPECT_TRUE(has(free, "Соответствие не оценивалось"));
    EXPECT_FALSE(has(free, "Итог"));
}

TEST_F(TrelvoArchive, AProtocolTakesTheArchivesFiguresOfARecordingWhoseFileIsGoneOrChanged) {
    const fs::path folder = visit("v", "5", "2026-12-10", {1, 2, 3});
    ASSERT_EQ(run({"add", folder.string()}).status, 0);
    ASSERT_EQ(run({"protocol", "5", "-o", (dir_ / "whole.pdf").string()}).status, 0);
    const std::string whole = pdfText(dir_ / "whole.pdf");

    // REC2 is deleted, and REC3 is rewritten from seed 9, so it no longer matches what the archive
    // holds for it.
    fs::remove(folder / "REC2.DAT");
    std::string error;
    ASSERT_TRUE(trelvo::samples::writeRecording((folder / "REC3.DAT").string(), 9, 0, error));
    const Outcome outcome = run({"protocol", "5", "-o", (dir_ / "after.pdf").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string after = pdfText(dir_ / "after.pdf");
    // Each recording's row names where its figures came from: the file for REC1, and the archive
    // for REC2 (file gone) and REC3 (file changed).
    EXPECT_EQ(linesWith(after, {"REC1.DAT", "файл записи"}).size(), 1u) << after;
    EXPECT_EQ(linesWith(after, {"REC2.DAT", "архив: файла нет"}).size(), 1u) << after;
    EXPECT_EQ(linesWith(after, {"REC3.DAT", "архив: файл изменён"}).size(), 1u) << after;
    EXPECT_TRUE(has(after, "Часть показателей взята из архива.")) << after;
    EXPECT_FALSE(has(whole, "Часть показателей взята из архива."));
    EXPECT_TRUE(has(whole, "Показатели вычислены по файлам записей."));

    // The archive's figures are those its files gave: every ride's row reads the same.
    for (const std::string file : {"REC1.DAT", "REC2.DAT", "REC3.DAT"}) {
        const std::vector<std::string> rows = linesWith(after, {file, "соответствует"});
        EXPECT_EQ(rows.size(), 2u) << file;
        EXPECT_EQ(rows, linesWith(whole, {file, "соответствует"})) << file;
    }
    // Only a ride measured from its file has a sheet.
    EXPECT_TRUE(has(after, "REC1.DAT · Поездка 2"));
    EXPECT_TRUE(has(whole, "REC2.DAT · Поездка 1"));
    EXPECT_FALSE(has(after, "REC2.DAT · Поездка"));
    EXPECT_FALSE(has(after, "REC3.DAT · Поездка"));
}

TEST_F(TrelvoArchive, AProtocolThatCannotBeMadeIsOneLineAndNoFile) {
    ASSERT_EQ(run({"add", visit("v", "5", "2026-12-10", {1}).string()}).status, 0);
    const fs::path work = dir_ / "work";
    fs::create_directories(work);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"protocol", "6"}, "trelvo-archive: " + archive_.string() + ": there is no lift 6\n"},
        {{"protocol", "5", "2026-12-11"},
         "trelvo-archive: " + archive_.string() + ": there is no visit of lift 5 on 2026-12-11\n"},
        {{"protocol", "5", "11.12.2026"},
         "trelvo-archive: '11.12.2026' is not a date (YYYY-MM-DD)\n"},
        {{"protocol", "5", "-o", (dir_ / "no" / "such" / "p.pdf").string()},
         "trelvo-archive: " + (dir_ / "no" / "such" / "p.pdf").string() + ": cannot write: "},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.args, "trelvo-archive", work);
        EXPECT_EQ(outcome.status, 2) << c.err;
        EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err);
        // Each failure is a single line on standard error with nothing on standard output.
        EXPECT_EQ(lineCount(outcome.err), 1u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // The working folder stays empty, so no failed protocol leaves a partial PDF.
    EXPECT_TRUE(fs::is_empty(work));
}

// --- Faults ---

TEST_F(TrelvoArchive, AnArchiveFileItCannotUseGivesOneLineAndIsLeftAsItIs) {
    ASSERT_EQ(run({"add", visit("v", "1", "2026-12-10", {1}).string()}).status, 0);
    const std::string good = readFile(archive_);
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The three files are plain text, the first half of a valid archive, and a valid archive
    // claiming a newer schema.
    std::vector<Case> cases{{"text.sqlite", "lift,date\n1,2026-12-10\n"},
                            {"cut.sqlite", good.substr(0, good.size() / 2)},
                            {"newer.sqlite", good}};
    for (Case& c : cases) {
        const fs::path file = dir_ / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        if (c.name == "newer.sqlite") {
            {
                soci::session sql("sqlite3://db=" + file.string());
                sql << "UPDATE archive_info SET schema_version = " +
                           std::to_string(trelvo::archive::schemaVersion + 1);
            }
            c.bytes = readFile(file);
        }
        const Outcome outcome = run({"--archive", file.string(), "lifts"});
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_EQ(lineCount(outcome.err), 1u) << outcome.err;
        // rfind with position 0 succeeds only at the start, so this checks that the one line
        // begins with the program name and the file.
        EXPECT_EQ(outcome.err.rfind("trelvo-archive: " + file.string() + ": ", 0), 0u)
            << outcome.err;
        EXPECT_EQ(readFile(file), c.bytes) << c.name;
    }
}

TEST_F(TrelvoArchive, TwoAddsAtOnceOnOneFileBothLand) {
    const fs::path a = visit("a", "A-1", "2026-12-10", {1, 2, 3});
    const fs::path b = visit("b", "B-2", "2026-12-11", {4, 5, 6});
    // The archive is created before the two adds run, so they do not both try to create it.
    ASSERT_EQ(run({"lifts"}).status, 0);  // the archive is there before the race
    // Both programs are started before either is waited for, so their adds overlap. Their distinct
    // tags keep their output files apart.
    const pid_t first = start({"add", "--jobs", "1", a.string()}, "a");
    const pid_t second = start({"add", "--jobs", "1", b.string()}, "b");
    const Outcome one = wait(first, "a");
    const Outcome two = wait(second, "b");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    const std::string lifts = run({"lifts"}).out;
    EXPECT_NE(lifts.find("\nA-1,"), std::string::npos) << lifts;
    EXPECT_NE(lifts.find("\nB-2,"), std::string::npos) << lifts;
}

TEST_F(TrelvoArchive, APostgreSQLArchiveFromTheSettings) {
    trelvo::test::PostgresServer server;
    const std::string uri = server.uri(server.createDatabase());
    fs::create_directories(home_ / "config" / "trelvo");
    // settings.toml under XDG_CONFIG_HOME/trelvo names the archive, so the add below, given no
    // --archive, must go to the server.
    std::ofstream(home_ / "config" / "trelvo" / "settings.toml") << "archive = \"" << uri << "\"\n";
    ASSERT_EQ(run({"add", visit("v", "77", "2026-12-10", {1}).string()}).status, 0);
    // The default SQLite file must not be made when the settings name another archive.
    EXPECT_FALSE(fs::exists(archive_));
    const Outcome lifts = run({"--archive", uri, "lifts"});
    EXPECT_EQ(lifts.status, 0) << lifts.err;
    EXPECT_NE(lifts.out.find("\n77,"), std::string::npos) << lifts.out;

    server.stop();
    // With the server stopped, the command fails with status 2, and the message begins with the
    // archive URI.
    const Outcome down = run({"lifts"});
    EXPECT_EQ(down.status, 2);
    EXPECT_EQ(down.err.rfind("trelvo-archive: " + uri + ": ", 0), 0u) << down.err;
}

}  // namespace
