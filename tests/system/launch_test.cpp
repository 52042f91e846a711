// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "system/open_url.h"
#include "system/run_command.h"
#include "system/start_program.h"

#include "support/files.h"
#include "support/temp_dir.h"

using trelvo::test::readFile;

namespace trelvo::platform {
namespace {

namespace fs = std::filesystem;

// Checks the condition first and then every 10 ms. It returns true as soon as the condition holds,
// and false only once 20 s have passed with it still false.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The children of this process that have ended and not been reaped.
int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // Entries that are not processes have no stat file, and a process may end between the
        // listing and the open. In both cases getline fails and the entry is skipped.
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // The fields after the last ')' begin " state ppid", and the stream skips the blank. For
        // "7 (a) b) Z 42", rfind finds the second ')' and gives state 'Z' and parent 42.
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        // A child in state 'Z' has ended, but nobody has waited for it.
        if (parent == ::getpid() && state == 'Z') ++zombies;
    }
    return zombies;
}

// Leaves no address space for a new thread's stack, runs a command in the background and
// ends the process normally.
void runWithoutRoomForAThread() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    // The first statm field is the process's size in pages. With 10,000 pages of 4096 bytes, for
    // example, the limit is 40,960,000 + 262,144 bytes (256 << 10), which leaves only a quarter of
    // a MiB above what is already mapped.
    const rlim_t size = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256 << 10);
    const rlimit limit{size, size};
    ::setrlimit(RLIMIT_AS, &limit);
    // runInBackground has to report the failure and return. Only then does exit(0) run and give
    // the exit code the death test expects.
    runInBackground("true");
    std::exit(0);
}

// PATH is saved when the fixture is built, before any test or script changes it, so that TearDown
// can put it back.
struct Launch : ::testing::Test {
    test::TempDir scratch;
    fs::path dir = scratch.path();
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    void SetUp() override { fs::create_directories(dir / "bin"); }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
    // Puts a script of this name first on PATH.
    void script(const char* name, const std::string& body) {
        std::ofstream(dir / "bin" / name) << "#!/bin/sh\n" << body;
        // owner_all replaces the mode with read, write and execute for the owner alone, which is
        // what lets the shell run the script.
        fs::permissions(dir / "bin" / name, fs::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
    }
};

TEST_F(Launch, RunCommandRunsTheLineThroughTheShellAndWaits) {
    const fs::path out = dir / "out";
    // Both commands write to one quoted path. "one\ntwo\n" shows that the whole line ran in one
    // shell, in order, and that runCommand had waited before readFile ran.
    runCommand("echo one > '" + out.string() + "'; echo two >> '" + out.string() + "'");
    EXPECT_EQ(readFile(out), "one\ntwo\n");
    runCommand("exit 3");  // a failing command is ignored
}

TEST_F(Launch, RunInBackgroundReturnsAtOnceAndTheCommandStillRuns) {
    const fs::path gate = dir / "gate";
    const fs::path out = dir / "out";
    // The command waits for the gate, which is only opened after runInBackground returned.
    runInBackground("while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done; echo done > '" +
                    out.string() + ".part'; mv '" + out.string() + ".part' '" + out.string() + "'");
    // The gate is made only here. If runInBackground waited for the command, this line would never
    // be reached and the command would loop forever.
    std::ofstream(gate) << "";
    ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
    EXPECT_EQ(readFile(out), "done\n");
}

TEST_F(Launch, AThreadThatCannotStartIsReportedOnOneLineAndTheCallerGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space beyond any limit set here";
#endif
    // The "threadsafe" style runs the death test in a fresh run of the test binary rather than a
    // bare fork, since this process may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 shows the caller went on. The pattern allows exactly one line on standard error:
    // the message, a non-empty reason, and one newline.
    EXPECT_EXIT(runWithoutRoomForAThread(), ::testing::ExitedWithCode(0),
                "^Could not start a thread to run \"true\": [^\n]+\n$");
}

TEST_F(Launch, OpenUrlHandsTheAddressAsItIsToTheDesktopHandlerAndReapsIt) {
    const fs::path opened = dir / "opened";
    // The fake handler writes its argument count, then each argument on a line of its own, via a
    // ".part" file that is renamed when complete.
    script("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + opened.string() + ".part'\nmv '" +
                           opened.string() + ".part' '" + opened.string() + "'\n");
    // No shell sees the address: its quotes, blanks and substitutions reach the handler as
    // they are, in one argument.
    const std::string url =
        "https://host/sork/graph?a=1&b='2' $(touch " + (dir / "injected").string() + ");";
    openUrl(url);
    ASSERT_TRUE(waitFor([&] { return fs::exists(opened); }));
    // The count 1 followed by the whole address shows that exactly one argument arrived, byte for
    // byte.
    EXPECT_EQ(readFile(opened), "1\n" + url + "\n");
    // The "injected" file would exist only if a shell had run the $(touch …) in the address.
    EXPECT_FALSE(fs::exists(dir / "injected"));
    // The handler's process must be waited for; waitFor allows the reaping to happen a little
    // after openUrl returns.
    EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }));
}

TEST_F(Launch, OpenUrlWithoutAHandlerReturnsQuietly) {
    ::setenv("PATH", (dir / "bin").string().c_str(), 1);  // holds no xdg-open
    testing::internal::CaptureStderr();
    openUrl("https://host/sork/graph");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Launch, StartProgramReportsAQuickFailureAndLeavesASlowProgramRunning) {
    // Three scripts: one that exits with status 3, one killed by signal 9, and one that still runs
    // after the 1000 ms wait.
    script("quits", "exit 3\n");
    script("killed", "kill -9 $$\n");
    script("lingers", "sleep 3\n");
    using std::chrono::milliseconds;
    const struct {
        const char* program;
        std::string problem;
    } cases[] = {
        {"quits", "quits failed (exit status 3)"},
        {"killed", "killed ended abnormally"},
        {"lingers", ""},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // A program that ends within the wait gives the problem as text. One still running when
        // the wait is over gives an empty string.
        EXPECT_EQ(startProgram({c.program, "an argument"}, milliseconds(1000)), c.problem)
            << c.program;
        // Each call must return within 2500 ms, so startProgram does not wait out the 3 s sleep of
        // "lingers".
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2500)) << c.program;
    }
    // A program that cannot be started gives the system's reason after the program's name.
    EXPECT_EQ(startProgram({"no-such-program-anywhere"}, milliseconds(100)),
              "cannot start no-such-program-anywhere: No such file or directory");
}

}  // namespace
}  // namespace trelvo::platform
