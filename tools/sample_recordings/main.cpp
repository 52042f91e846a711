// SPDX-License-Identifier: GPL-3.0-or-later
// trelvo-make-samples: writes a recording of elevator rides as the recorder would, for
// trying Trelvo out without a recorder.
//
//   trelvo-make-samples [--seed N] [--samples N] [--lateral PERCENT] [--stops H,H,...]
//                       [--no-station] [--still-height] FILE.DAT
//   trelvo-make-samples --help | --version
//
// The same seed gives the same file. Without --samples the recording is one round trip.

#include <trelvo_version.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "sample_recordings/recording.h"

namespace {

// Returns the status it was given, so that every caller can end with return usage(...).
int usage(std::ostream& out, int status) {
    out << "Usage: trelvo-make-samples [--seed N] [--samples N] [--lateral PERCENT]\n"
        << "                           [--stops H,H,...] [--no-station] [--still-height] FILE.DAT\n"
        << "Writes a recording of elevator round trips, 10 ms per sample.\n"
        << "  --seed N     chooses the rides and the noise (default 1)\n"
        << "  --samples N  exactly N samples: as many round trips as fit, then rest\n"
        << "  --lateral PERCENT  the sideways vibration while moving, in percent of the\n"
        << "               usual (default 100), as of worn guides or rollers\n"
        << "  --stops H,H,...  instead of round trips, from stop to stop at these heights\n"
        << "               in metres, in turn\n"
        << "  --no-station     as a recorder not wired to the control station: the station\n"
        << "               speed is 0 throughout\n"
        << "  --still-height   the height stays that of the first sample throughout\n"
        << "  --help       show this text\n"
        << "  --version    show the version and licence\n";
    return status;
}

// The whole text must be consumed. A sign, trailing characters such as "12x", or a number too
// large for 64 bits make from_chars fail or stop early.
bool number(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end && !text.empty();
}

// Heights in metres separated by commas, each from 0 to 255.9 (what the recorder can hold).
bool heights(const std::string& text, std::vector<double>& values) {
    // Cleared first so that a repeated --stops replaces the earlier list.
    values.clear();
    std::size_t start = 0;
    for (;;) {
        // With no further comma, find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        double value = 0.0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [at, ec] = std::from_chars(first, last, value);
        // An empty piece, as in "3,,6" or a trailing comma, fails on first == last. The negated
        // range test also rejects a parsed "nan", because every comparison with it is false. For
        // example, "0,12.5,6" gives 0, 12.5 and 6.
        if (ec != std::errc() || at != last || first == last || !(value >= 0.0 && value <= 255.9)) {
            return false;
        }
        values.push_back(value);
        if (end == text.size()) return true;
        start = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // samples 0 asks for one round trip, and lateral 100 for the usual sideways vibration.
    std::uint64_t seed = 1, samples = 0, lateral = 100;
    std::string path;
    std::vector<double> stops;
    trelvo::samples::Wiring wiring;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments are handled in order, so an error in an earlier argument stops the program
        // before a later --help is seen.
        if (arg == "--help" || arg == "-h") return usage(std::cout, 0);
        if (arg == "--version") {
            std::cout << "trelvo-make-samples " << TRELVO_VERSION << "\n" << TRELVO_VERSION_NOTICE;
            return 0;
        }
        if (arg == "--seed" || arg == "--samples" || arg == "--lateral") {
            // value refers to the chosen variable, so number writes straight into it.
            std::uint64_t& value = arg == "--seed" ? seed : arg == "--samples" ? samples : lateral;
            if (i + 1 == argc || !number(argv[i + 1], value)) {
                std::cerr << "trelvo-make-samples: " << arg << " needs a whole number\n";
                return usage(std::cerr, 2);
            }
            // Skips the value that was just consumed.
            ++i;
        } else if (arg == "--stops") {
            if (i + 1 == argc || !heights(argv[i + 1], stops)) {
                std::cerr << "trelvo-make-samples: --stops needs heights from 0 to 255.9 m "
                             "separated by commas\n";
                return usage(std::cerr, 2);
            }
            ++i;
        } else if (arg == "--no-station") {
            wiring.station = false;
        } else if (arg == "--still-height") {
            wiring.height = false;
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
    // A missing file name shows the usage text with status 2 and no other message.
    if (path.empty()) return usage(std::cerr, 2);

    std::string error;
    // Percent becomes a factor: --lateral 150 gives 1.5.
    if (!trelvo::samples::writeRecording(path, seed, samples, error,
                                         static_cast<double>(lateral) / 100.0, wiring, stops)) {
        std::cerr << "trelvo-make-samples: cannot write " << path << ": " << error << "\n";
        // A failed write exits with 1; a usage error exits with 2.
        return 1;
    }
    return 0;
}
