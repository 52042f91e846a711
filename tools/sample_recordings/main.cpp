// SPDX-License-Identifier: GPL-3.0-or-later
// trelvo-make-samples: writes a recording of elevator rides as the recorder would, for
// trying Trelvo out without a recorder.
//
//   trelvo-make-samples [--seed N] [--samples N] [--lateral PERCENT] FILE.DAT
//   trelvo-make-samples --help | --version
//
// The same seed gives the same file. Without --samples the recording is one round trip.

#include <trelvo_version.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>

#include "sample_recordings/recording.h"

namespace {

int usage(std::ostream& out, int status) {
    out << "Usage: trelvo-make-samples [--seed N] [--samples N] [--lateral PERCENT] FILE.DAT\n"
        << "Writes a recording of elevator round trips, 10 ms per sample.\n"
        << "  --seed N     chooses the rides and the noise (default 1)\n"
        << "  --samples N  exactly N samples: as many round trips as fit, then rest\n"
        << "  --lateral PERCENT  the sideways vibration while moving, in percent of the\n"
        << "               usual (default 100), as of worn guides or rollers\n"
        << "  --help       show this text\n"
        << "  --version    show the version and licence\n";
    return status;
}

bool number(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1, samples = 0, lateral = 100;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(std::cout, 0);
        if (arg == "--version") {
            std::cout << "trelvo-make-samples " << TRELVO_VERSION << "\n" << TRELVO_VERSION_NOTICE;
            return 0;
        }
        if (arg == "--seed" || arg == "--samples" || arg == "--lateral") {
            std::uint64_t& value = arg == "--seed" ? seed : arg == "--samples" ? samples : lateral;
            if (i + 1 == argc || !number(argv[i + 1], value)) {
                std::cerr << "trelvo-make-samples: " << arg << " needs a whole number\n";
                return usage(std::cerr, 2);
            }
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "trelvo-make-samples: unknown option " << arg << "\n";
            return usage(std::cerr, 2);
        } else if (path.empty()) {
            path = arg;
        } else {
            std::cerr << "trelvo-make-samples: more than one file given\n";
            return usage(std::cerr, 2);
        }
    }
    if (path.empty()) return usage(std::cerr, 2);

    std::string error;
    if (!trelvo::samples::writeRecording(path, seed, samples, error,
                                         static_cast<double>(lateral) / 100.0)) {
        std::cerr << "trelvo-make-samples: cannot write " << path << ": " << error << "\n";
        return 1;
    }
    return 0;
}
