// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::exporter {

// What one run of trelvo-export is asked to do.
struct Options {
    std::string format = "csv";       // one of the names of exportFormats()
    std::string output;               // empty: standard output
    std::string input;                // the first input
    std::vector<std::string> inputs;  // every input: files, folders for rides and joints,
                                      // FILE:RIDE to compare
    std::string jobs;                 // rides, joints: the number of files read at once
    std::string limits;               // rides: the requirements file the rides are judged by
    bool byHeight = false;            // json: positions are heights, as the graph panel's option
    bool zeroAxes = false;            // json: accelerations relative to the reference sample
    bool help = false;
    bool version = false;
};

// The outcome of reading the command line: the options, or the reason they are refused.
struct ParsedArguments {
    Options options;
    std::string error;  // empty when the command line is usable
};

// Reads `trelvo-export [--format NAME] [--by-height] [--zero-axes] [-o OUT] FILE` (options
// and FILE in any order; "--format=NAME", "--output OUT" and "--output=OUT" are accepted too;
// "--" ends the options). The format names are checked against exportFormats(); the two
// view options go with the json format only. The rides and joints formats take any number
// of files and folders and "--jobs N" (1 to 1024); rides also "--limits FILE"; the compare
// format takes two or more rides as FILE:RIDE.
ParsedArguments parseArguments(const std::vector<std::string_view>& args);

// Whether the format reads any number of files and folders, in parallel: rides and joints.
bool readsManyFiles(std::string_view format);

// The number that "--jobs" gives, or 0 when it is not a whole number from 1 to 1024.
int jobCount(const Options& options);

// The value of an option that takes one, when args[i] names it: given as "NAME VALUE" (i is
// then moved on to the value) or, for a long option, "--NAME=VALUE". `matched` tells whether
// args[i] is the option; the value is empty when it is missing.
std::optional<std::string_view> optionValue(const std::vector<std::string_view>& args,
                                            std::size_t& i, std::string_view name, bool& matched);

// The number of a "--jobs" text, or 0 when it is not a whole number from 1 to 1024.
int jobCount(std::string_view text);

// The synopsis, listing the formats.
std::string usage();

}  // namespace trelvo::exporter
