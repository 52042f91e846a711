// SPDX-License-Identifier: GPL-3.0-or-later
// Guide-rail joints.
//
// Sections: constants; one ride's bins; the bins of all rides; joints from joint bins; texts.

#include "analysis/joints.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>

#include "analysis/peak_to_peak.h"
#include "analysis/ride_motion.h"
#include "analysis/vibration.h"

namespace trelvo::analysis {

namespace {

constexpr double binSize = 0.5;         // m
constexpr double flagRatio = 2.0;       // P >= 2 M
constexpr double flagExcess = 3.0;      // mg: P - M >= 3 mg
constexpr double farthestHeight = 1e9;  // m: a height beyond this is not one

// --- One ride's bins ---

// A peak-to-peak value of a ride with its height.
struct HalfCycle {
    double value = 0.0;  // mg
    double height = 0.0;
    std::int64_t bin = 0;
};

// What one ride does in one bin: the largest of its values there, and whether it flags it.
struct RideInBin {
    std::int64_t bin = 0;
    double largest = 0.0;
    double height = 0.0;
    double ratio = 0.0;
    bool flags = false;
};

// The bins that one ride passes on the axis w (the window's weighted signal), in order.
void rideBins(const RideSignals& s, double h0, std::span<const double> w,
              std::vector<HalfCycle>& cycles, std::vector<double>& values,
              std::vector<RideInBin>& bins) {
    cycles.clear();
    values.clear();
    bins.clear();
    const SampleSpan inner = *s.b1b2;
    forEachPeakToPeak(
        w.data() + inner.first, inner.last - inner.first + 1, [&](const PeakToPeak& p) {
            if (!std::isfinite(p.value)) return;
            values.push_back(p.value);
            const double height = h0 + s.displacement[inner.first + p.peak];
            if (!std::isfinite(height) || std::fabs(height) > farthestHeight) return;
            cycles.push_back(
                {p.value, height, static_cast<std::int64_t>(std::floor(height / binSize))});
        });
    if (cycles.empty()) return;
    const double m = median(values);
    // By bin, and in time order within a bin, so that of equal values the first is taken.
    std::stable_sort(cycles.begin(), cycles.end(),
                     [](const HalfCycle& a, const HalfCycle& b) { return a.bin < b.bin; });
    for (const HalfCycle& c : cycles) {
        if (bins.empty() || bins.back().bin != c.bin) {
            bins.push_back({c.bin, c.value, c.height});
        } else if (bins.back().largest < c.value) {
            bins.back().largest = c.value;
            bins.back().height = c.height;
        }
    }
    for (RideInBin& b : bins) {
        b.ratio = b.largest / m;
        b.flags = m > 0.0 && std::isfinite(b.ratio) && b.largest >= flagRatio * m &&
                  b.largest - m >= flagExcess;
    }
}

// --- The bins of all rides ---

unsigned directionBit(const Ride& ride) {
    if (!ride.direction) return 0;
    return *ride.direction > 0 ? 1U : 2U;
}

// What the rides of a recording do in one bin of one axis.
struct BinTally {
    std::vector<int> passing;  // the rides, by index
    std::vector<int> flagging;
    unsigned passingDirections = 0;
    unsigned flaggingDirections = 0;
    double largest = -INFINITY;  // the largest flagged P, the first of equal ones
    double height = 0.0;         // its height
    double ratioMax = 0.0;       // the largest P / M of the flagged

    bool isJointBin() const {
        return flagging.size() >= 2 && 2 * flagging.size() >= passing.size() &&
               (passingDirections & ~flaggingDirections) == 0;
    }
};

using Tally = std::map<std::int64_t, BinTally>;

// --- Joints from joint bins ---

std::size_t distinct(std::vector<int>& rides) {
    std::sort(rides.begin(), rides.end());
    return static_cast<std::size_t>(std::unique(rides.begin(), rides.end()) - rides.begin());
}

// The joints of one axis: runs of joint bins next to each other, by height.
void jointsOf(char axis, const Tally& tally, std::vector<Joint>& joints) {
    for (auto it = tally.begin(); it != tally.end();) {
        if (!it->second.isJointBin()) {
            ++it;
            continue;
        }
        Joint joint;
        joint.axis = axis;
        joint.ppMax = -INFINITY;
        std::vector<int> flagging;
        std::vector<int> passing;
        std::int64_t next = it->first;
        for (; it != tally.end() && it->first == next && it->second.isJointBin(); ++it, ++next) {
            const BinTally& bin = it->second;
            if (joint.ppMax < bin.largest) {
                joint.ppMax = bin.largest;
                joint.height = bin.height;
            }
            joint.ratioMax = std::max(joint.ratioMax, bin.ratioMax);
            flagging.insert(flagging.end(), bin.flagging.begin(), bin.flagging.end());
            passing.insert(passing.end(), bin.passing.begin(), bin.passing.end());
        }
        joint.ridesFlagged = static_cast<int>(distinct(flagging));
        joint.ridesPassing = static_cast<int>(distinct(passing));
        joints.push_back(joint);
    }
}

}  // namespace

std::vector<Joint> findJoints(const FilteredRecording& filtered, const std::vector<Ride>& rides) {
    const std::vector<double>* axes[] = {&filtered.weighted.x, &filtered.weighted.y};
    std::array<Tally, 2> tallies;
    RideSignals signals;  // room reused from ride to ride
    std::vector<HalfCycle> cycles;
    std::vector<double> values;
    std::vector<RideInBin> bins;
    for (std::size_t r = 0; r < rides.size(); ++r) {
        const Ride& ride = rides[r];
        // A ride found from the acceleration was found because the height stood still: the
        // recording's height does not say where the cab was.
        if (!ride.startHeight || ride.source == RideSource::acceleration ||
            !rideMotion(filtered, ride, signals) || !signals.b1b2) {
            continue;
        }
        const double h0 = *ride.startHeight;
        for (std::size_t a = 0; a < 2; ++a) {
            const std::vector<double>& whole = *axes[a];
            if (whole.size() != filtered.accelZ10.size()) continue;
            rideBins(signals, h0,
                     std::span<const double>(whole).subspan(ride.first, signals.size()), cycles,
                     values, bins);
            for (const RideInBin& b : bins) {
                BinTally& tally = tallies[a][b.bin];
                tally.passing.push_back(static_cast<int>(r));
                tally.passingDirections |= directionBit(ride);
                if (!b.flags) continue;
                tally.flagging.push_back(static_cast<int>(r));
                tally.flaggingDirections |= directionBit(ride);
                if (tally.largest < b.largest) {
                    tally.largest = b.largest;
                    tally.height = b.height;
                }
                tally.ratioMax = std::max(tally.ratioMax, b.ratio);
            }
        }
    }
    std::vector<Joint> joints;
    jointsOf('X', tallies[0], joints);
    jointsOf('Y', tallies[1], joints);
    // Within an axis the bins run upwards, and so do the joints' heights.
    return joints;
}

// --- Texts ---

std::string withDecimalPoint(double value, int decimals) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "—";
    std::string out(text.data(), result.ptr);
    if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos) {
        out.erase(0, 1);  // no "-0.0" for a value that rounds to zero
    }
    return out;
}

std::string jointText(const Joint& joint, NumberFormat number) {
    return std::string(1, joint.axis) + ": " + number(joint.height, 1) + " м (" +
           std::to_string(joint.ridesFlagged) + " из " + std::to_string(joint.ridesPassing) +
           ", до " + number(joint.ppMax, 1) + " mg)";
}

std::string jointsText(const std::vector<Joint>& joints, NumberFormat number) {
    if (joints.empty()) return "не найдены";
    std::string line;
    for (const Joint& joint : joints) {
        if (!line.empty()) line += "; ";
        line += jointText(joint, number);
    }
    return line;
}

}  // namespace trelvo::analysis
