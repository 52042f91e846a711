// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rides ticked for comparison, from any open recordings, and what their overlay plots:
// each ride's time from the start of motion and height along x, and its speed,
// acceleration and weighted vibration up. No GUI calls.
//
// A recording is filtered once, when the first of its rides is ticked, and each ride's
// signals are cut from that when it is ticked: nothing is made again until the set changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "series/plot_tabs.h"

namespace trelvo {

// Tells open recordings apart for as long as they are open: given to each when its panel is
// made and never given again, so it survives other recordings closing before it.
using RecordingId = std::uint64_t;

// A ride of an open recording.
struct RideKey {
    RecordingId recording = 0;
    int ride = 0;  // its number, 1, 2, … in the recording

    bool operator==(const RideKey&) const = default;
};

// The signals of a ride that are plotted over the ride, by the comparison window (a tab each)
// and by the report's sheet of the ride: what each one is, in which unit, and where
// analysis::rideSignals puts it.
struct OverlayChartSpec {
    const char* tabLabel;  // its name: the tab, the plot's title, a line's legend
    const char* yFormat;   // the value axis's tick labels: "%g " and the unit
    const char* unit;      // written after a value by the tracker, the figures and the spectrum
    std::vector<double> analysis::RideSignals::*signal;
};

inline constexpr std::size_t kOverlayCharts = 5;

// Positions in overlayCharts().
namespace overlay_chart {
inline constexpr std::size_t speed = 0;
inline constexpr std::size_t acceleration = 1;
inline constexpr std::size_t vibrationX = 2;
inline constexpr std::size_t vibrationY = 3;
inline constexpr std::size_t vibrationZ = 4;
}  // namespace overlay_chart

// «Скорость», «Ускорение», «Вибрация X», «Вибрация Y», «Вибрация Z», in tab order.
const std::array<OverlayChartSpec, kOverlayCharts>& overlayCharts();

// The rides' colours, one per slot of the comparison: the Okabe–Ito set, which stays
// distinct for colour-blind eyes, in an order that puts its orange (close to marker A's)
// last but one; its black is a light grey and its blue a lighter blue, to read on the dark
// style.
inline constexpr std::size_t kOverlayColours = 8;
const std::array<Rgba, kOverlayColours>& overlayColours();

// One compared ride: which it is, its legend label, its figures and its overlay's points.
struct ComparedRide {
    RideKey key;
    std::size_t colour = 0;  // its slot of overlayColours(), kept while it is compared
    std::string label;       // «ИМЯ №N вверх»
    analysis::Ride ride;     // its figures, as its recording's ride table has them

    // One value per sample of the ride's window (none without vertical acceleration).
    std::vector<float> time;    // s from the start of motion
    std::vector<float> height;  // m, H0 + s[k]; empty when the recording has no heights
    std::array<std::vector<float>, kOverlayCharts> values;  // per chart of overlayCharts()

    // The positions along x: heights with `byHeight`, else times.
    const std::vector<float>& positions(bool byHeight) const { return byHeight ? height : time; }
};

// The legend label of ride `ride` of the recording `fileName`: «ИМЯ №N вверх» or «… вниз»,
// «ИМЯ №N» when it has no direction.
std::string comparedRideLabel(const std::string& fileName, const analysis::Ride& ride);

// The overlay's points of a ride from its signals (analysis::rideSignals).
void fillOverlay(ComparedRide& compared, const analysis::RideSignals& signals);

// The rides ticked for comparison, at most kMaxRides, in the order they were ticked.
class RideComparison {
public:
    static constexpr std::size_t kMaxRides = kOverlayColours;

    // The input of a recording, asked for when the first of its rides is ticked.
    using InputSource = std::function<analysis::RideInput()>;

    // Adds ride `ride` (of the recording `fileName`, as its ride table has it) with its
    // signals, filtering the recording from `input` unless a ride of it is compared already.
    // False, and nothing changes, when it is compared already or kMaxRides are.
    bool add(RideKey key, const std::string& fileName, const analysis::Ride& ride,
             const InputSource& input);
    // Takes a ride out; false when it was not compared.
    bool remove(RideKey key);
    // Takes out every ride of a recording, as it closes.
    void removeRecording(RecordingId recording);
    void clear();

    bool contains(RideKey key) const;
    bool full() const { return rides_.size() >= kMaxRides; }
    bool empty() const { return rides_.empty(); }
    std::span<const ComparedRide> rides() const { return rides_; }
    // Changes whenever the set of rides does, and is never the same for two sets.
    std::uint64_t generation() const { return generation_; }
    // How many recordings were filtered, for the tests: each once while it has compared rides.
    int recordingsFiltered() const { return recordingsFiltered_; }

private:
    struct Filtered {
        RecordingId recording;
        std::shared_ptr<const analysis::FilteredRecording> signals;
    };
    void changed();
    void dropUnusedFiltered();

    std::vector<ComparedRide> rides_;
    std::vector<Filtered> filtered_;
    std::uint64_t generation_ = 0;
    int recordingsFiltered_ = 0;
};

}  // namespace trelvo
