// SPDX-License-Identifier: GPL-3.0-or-later
#include "trelvo_export/options.h"

#include <charconv>
#include <optional>

#include "trelvo_export/writers.h"

namespace trelvo::exporter {

namespace {

// An option that takes a value, given as "NAME VALUE" or "NAME=VALUE".
struct ValueOption {
    std::string_view name;
    // A pointer to the string member of Options that receives the value; "-o" and "--output" share
    // one, so the later of the two given wins.
    std::string Options::*field;
};
constexpr ValueOption valueOptions[] = {
    {"--format", &Options::format}, {"-o", &Options::output},       {"--output", &Options::output},
    {"--jobs", &Options::jobs},     {"--limits", &Options::limits},
};

// An option that stands alone and switches something on.
struct FlagOption {
    std::string_view name;
    // A pointer to the bool member that the flag sets; giving a flag twice changes nothing.
    bool Options::*field;
};
constexpr FlagOption flagOptions[] = {
    {"-h", &Options::help},
    {"--help", &Options::help},
    {"--version", &Options::version},
    {"--by-height", &Options::byHeight},
    {"--zero-axes", &Options::zeroAxes},
};

// Joins the names of exportFormats() in their order with '|', e.g. formats csv and json give
// "csv|json"; used by usage() and by the unknown-format message.
std::string formatList() {
    std::string names;
    for (const ExportFormat& f : exportFormats()) {
        if (!names.empty()) names += '|';
        names += f.name;
    }
    return names;
}

}  // namespace

bool readsManyFiles(std::string_view format) { return format == "rides" || format == "joints"; }

int jobCount(std::string_view text) {
    int count = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, count);
    // Only the whole text counts: "4" gives 4, while "4x", " 4", "+4", "0", "2000", an empty text
    // and a number too big for int all give 0.
    return ec == std::errc() && ptr == end && count >= 1 && count <= 1024 ? count : 0;
}

int jobCount(const Options& options) { return jobCount(options.jobs); }

std::optional<std::string_view> optionValue(const std::vector<std::string_view>& args,
                                            std::size_t& i, std::string_view name, bool& matched) {
    const std::string_view arg = args[i];
    // Set first and cleared only on the way out, so the two matching branches need not set it.
    matched = true;
    if (arg == name) {
        // With no following argument the option is still matched but gets no value, and i is not
        // moved.
        if (i + 1 < args.size()) return args[++i];
        return std::nullopt;
    }
    // Only long options take the "=" form, and the '=' must follow the whole name: "--format=json"
    // gives "json", while "--formats=x" and "-o=x" do not match.
    if (name.starts_with("--") && arg.starts_with(name) && arg.size() > name.size() &&
        arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    matched = false;
    return std::nullopt;
}

std::string usage() {
    return "usage: trelvo-export [--format " + formatList() +
           "] [--by-height] [--zero-axes] [-o OUT] FILE\n"
           "       trelvo-export --format rides [--jobs N] [--limits FILE] [-o OUT] "
           "FILE|FOLDER...\n"
           "       trelvo-export --format joints [--jobs N] [-o OUT] FILE|FOLDER...\n"
           "       trelvo-export --format compare [-o OUT] FILE:RIDE FILE:RIDE...";
}

ParsedArguments parseArguments(const std::vector<std::string_view>& args) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    bool haveInput = false;
    // The loop stops at the first error, so only that error is reported.
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-", an empty argument, anything not starting with '-' and everything after "--"
        // are inputs; the first becomes `input` and all go to `inputs` in order.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!haveInput) options.input = arg;
            options.inputs.emplace_back(arg);
            haveInput = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        bool known = false;
        // Every option argument is checked against both tables; one that is neither a flag nor a
        // value option is refused below.
        for (const FlagOption& flag : flagOptions) {
            if (arg == flag.name) {
                options.*flag.field = true;
                known = true;
            }
        }
        for (const ValueOption& option : valueOptions) {
            bool matched = false;
            const std::optional<std::string_view> value =
                optionValue(args, i, option.name, matched);
            if (!matched) continue;
            known = true;
            // A missing value and an empty "--NAME=" value are refused alike.
            if (!value || value->empty()) {
                parsed.error = "option " + std::string(option.name) + " needs a value";
            } else {
                options.*option.field = *value;
            }
        }
        if (!known) {
            parsed.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    // With help or version the remaining checks are skipped, so "--help" works even with no input
    // or an unknown format.
    if (!parsed.error.empty() || options.help || options.version) {
        return parsed;
    }
    // The checks run in this order and only the first failing one is reported; for example
    // "--format json --jobs 0 FILE" is refused because --jobs does not go with json, before its
    // number is looked at.
    if (findExportFormat(options.format) == nullptr) {
        parsed.error = "unknown format '" + options.format + "' (known: " + formatList() + ")";
    } else if ((options.byHeight || options.zeroAxes) && options.format != "json") {
        parsed.error = "--by-height and --zero-axes go with --format json only";
    } else if (!haveInput) {
        parsed.error = "no input file given";
    } else if (options.format == "compare" && options.inputs.size() < 2) {
        parsed.error = "--format compare needs two or more FILE:RIDE";
    } else if (options.inputs.size() > 1 && !readsManyFiles(options.format) &&
               options.format != "compare") {
        parsed.error =
            "more than one input file: '" + options.inputs[0] + "' and '" + options.inputs[1] + "'";
    } else if (!options.jobs.empty() && !readsManyFiles(options.format)) {
        parsed.error = "--jobs goes with --format rides and joints only";
    } else if (!options.limits.empty() && options.format != "rides") {
        parsed.error = "--limits goes with --format rides only";
    } else if (!options.jobs.empty() && jobCount(options) == 0) {
        parsed.error = "--jobs needs a whole number from 1 to 1024";
    }
    return parsed;
}

}  // namespace trelvo::exporter
