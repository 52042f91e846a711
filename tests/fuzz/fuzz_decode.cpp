// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string is a recording: it decodes into finite values and the motion computation
// runs on it, without crashing or reading out of bounds. The ride analysis runs on it too:
// every ride's window lies within the recording, every figure is finite or not available and
// the place of a peak-to-peak maximum lies within its window. So does the joint finder: every
// joint is finite, at a height that the rides' signals reach, and counts rides it has.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "device/dat_reader.h"
#include "device/decode.h"
#include "device/motion.h"

namespace {

// A file in memory, opened by the reader through its /proc path like any other file.
int memoryFile() {
    static const int fd = ::memfd_create("fuzz-recording", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    const auto decoded = trelvo::decodeFile(path);
    const std::size_t records = (size + trelvo::recordSize - 1) / trelvo::recordSize;
    if (decoded.size() != records || trelvo::recordStore().size() != records ||
        trelvo::countRecords(path) != static_cast<int>(records)) {
        std::abort();
    }
    for (const trelvo::Sample& s : decoded) {
        for (const float v : s.values) {
            if (!std::isfinite(v)) std::abort();
        }
    }
    const auto motion = trelvo::computeMotion(decoded);
    if (motion.size() != decoded.size()) std::abort();
    for (std::size_t i = 0; i < motion.size(); ++i) {
        if (motion[i][trelvo::Sample::time] != decoded[i][trelvo::Sample::time] ||
            !std::isfinite(motion[i][trelvo::Sample::computedSpeed])) {
            std::abort();
        }
    }

    const auto input = trelvo::analysis::rideInputOf(decoded);
    const auto filtered = trelvo::analysis::filterRecording(input);
    const auto analysis = trelvo::analysis::analyseRidesWith(input, filtered);
    if (analysis.rides.empty() == (analysis.noRides == trelvo::analysis::NoRides::none)) {
        std::abort();
    }
    int number = 0;
    for (const trelvo::analysis::Ride& r : analysis.rides) {
        if (r.number != ++number || r.first > r.last || r.last >= decoded.size()) std::abort();
        for (const std::optional<double>* figure :
             {&r.distance, &r.vMax, &r.v95, &r.vStationMax, &r.aMax, &r.a95Acc, &r.dMax, &r.a95Dec,
              &r.jerkMax, &r.xPpMax, &r.xA95, &r.yPpMax, &r.yA95, &r.zPpMax, &r.zA95, &r.zNcPpMax,
              &r.soundMax, &r.soundEq}) {
            if (figure->has_value() && !std::isfinite(**figure)) std::abort();
        }
        for (const std::optional<trelvo::analysis::SampleSpan>* at :
             {&r.xPpMaxAt, &r.yPpMaxAt, &r.zPpMaxAt, &r.zNcPpMaxAt}) {
            if (at->has_value() &&
                ((*at)->first < r.first || (*at)->last > r.last || (*at)->first > (*at)->last)) {
                std::abort();
            }
        }
    }

    // The heights that the rides' signals reach.
    double lowest = INFINITY;
    double highest = -INFINITY;
    for (const trelvo::analysis::Ride& r : analysis.rides) {
        for (const double h : trelvo::analysis::rideSignals(filtered, r).height) {
            lowest = std::fmin(lowest, h);
            highest = std::fmax(highest, h);
        }
    }
    const auto rides = static_cast<int>(analysis.rides.size());
    for (const trelvo::analysis::Joint& j :
         trelvo::analysis::findJoints(filtered, analysis.rides)) {
        if ((j.axis != 'X' && j.axis != 'Y') || !(j.height >= lowest && j.height <= highest) ||
            j.ridesFlagged < 2 || j.ridesFlagged > j.ridesPassing || j.ridesPassing > rides ||
            !std::isfinite(j.ppMax) || !std::isfinite(j.ratioMax) || !(j.ratioMax >= 2.0)) {
            std::abort();
        }
    }
    return 0;
}
