// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace trelvo {
namespace {

TEST(CommandLine, ReadsOptionsAndPaths) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        std::vector<std::string> paths;
    };
    // These cases show the rules. "--" ends the options, so "--help" and "-x" after it are paths.
    // "-" alone is a path. "--help" or "--version" decides the action wherever it stands, even
    // after an unknown option. An unknown option with no help or version refuses the line.
    const Case cases[] = {
        {{}, Action::run, {}},
        {{"a.DAT", "rides", "b.DAT"}, Action::run, {"a.DAT", "rides", "b.DAT"}},
        {{"-", "--", "--help", "-x"}, Action::run, {"-", "--help", "-x"}},
        {{"a.DAT", "--help"}, Action::help, {}},
        {{"-h"}, Action::help, {}},
        {{"--version", "a.DAT"}, Action::version, {}},
        {{"--bogus", "--version"}, Action::version, {}},
        {{"a.DAT", "-x"}, Action::refused, {"a.DAT"}},
        {{"--versionx"}, Action::refused, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        // The paths are compared only for a run, because help, version and refused lines are not
        // checked for what they collected.
        if (c.action == Action::run) {
            EXPECT_EQ(line.paths, c.paths) << shown;
        }
        // An error text is expected exactly when the line is refused.
        EXPECT_EQ(line.error.empty(), c.action != Action::refused) << shown;
    }
    // With two unknown options, the error names only the first.
    EXPECT_EQ(parseCommandLine({"-x", "-y"}).error, "unknown option '-x'");
}

}  // namespace
}  // namespace trelvo
