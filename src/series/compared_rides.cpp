// SPDX-License-Identifier: GPL-3.0-or-later
// The rides ticked for comparison and the points of their overlay.
//
// Sections: the charts and colours; one ride's overlay; the set of compared rides.

#include "series/compared_rides.h"

#include <algorithm>
#include <utility>

namespace trelvo {

// --- The charts and colours ---

const std::array<OverlayChartSpec, kOverlayCharts>& overlayCharts() {
    using analysis::RideSignals;
    // The table is built once, by this lambda, the first time the function is called. Each yFormat
    // is left null here and filled in from the chart's unit below.
    static const std::array<OverlayChartSpec, kOverlayCharts> charts = [] {
        std::array<OverlayChartSpec, kOverlayCharts> table{{
            {"Скорость", nullptr, "м/с", &RideSignals::speed},
            {"Ускорение", nullptr, "м/с²", &RideSignals::acceleration},
            {"Вибрация X", nullptr, "mg", &RideSignals::wdX},
            {"Вибрация Y", nullptr, "mg", &RideSignals::wdY},
            {"Вибрация Z", nullptr, "mg", &RideSignals::wkZ},
        }};
        // The table keeps only c_str() pointers, so the strings must outlive it. This static array
        // lives until the program ends, and the lambda runs only once, so the strings are never
        // reassigned and the pointers stay valid. For example, "mg" gives "%g mg".
        static std::array<std::string, kOverlayCharts> formats;
        for (std::size_t c = 0; c < kOverlayCharts; ++c) {
            formats[c] = std::string("%g ") + table[c].unit;
            table[c].yFormat = formats[c].c_str();
        }
        return table;
    }();
    return charts;
}

const std::array<Rgba, kOverlayColours>& overlayColours() {
    // Scales 8-bit channels to the range 0 to 1 with an opaque alpha. For example, 0x56 = 86 gives
    // 86 / 255 ≈ 0.337.
    constexpr auto rgb = [](int r, int g, int b) {
        return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                    static_cast<float>(b) / 255.0f, 1.0f};
    };
    static const std::array<Rgba, kOverlayColours> colours{{
        rgb(0x56, 0xB4, 0xE9),  // sky blue
        rgb(0xD5, 0x5E, 0x00),  // vermilion
        rgb(0x00, 0x9E, 0x73),  // bluish green
        rgb(0xF0, 0xE4, 0x42),  // yellow
        rgb(0xCC, 0x79, 0xA7),  // reddish purple
        rgb(0xE0, 0xE0, 0xE0),  // light grey for the set's black
        rgb(0xE6, 0x9F, 0x00),  // orange
        rgb(0x40, 0x95, 0xD5),  // the set's blue (0x0072B2) lightened
    }};
    return colours;
}

// --- One ride's overlay ---

std::string comparedRideLabel(const std::string& fileName, const analysis::Ride& ride) {
    // For example, ride 3 of "a.bin" with direction +1 gives "a.bin №3 вверх". A direction of 0 or
    // below gets " вниз", and a ride with no direction gets no suffix.
    std::string label = fileName + " №" + std::to_string(ride.number);
    if (ride.direction) {
        label += *ride.direction > 0 ? " вверх" : " вниз";
    }
    return label;
}

namespace {

// Resizes `to` to the length of `from`, so an empty source leaves `to` empty. Room `to` already
// has is reused.
void narrowed(const std::vector<double>& from, std::vector<float>& to) {
    to.resize(from.size());
    std::transform(from.begin(), from.end(), to.begin(),
                   [](double v) { return static_cast<float>(v); });
}

}  // namespace

void fillOverlay(ComparedRide& compared, const analysis::RideSignals& signals) {
    narrowed(signals.time, compared.time);
    narrowed(signals.height, compared.height);
    for (std::size_t c = 0; c < kOverlayCharts; ++c) {
        // The member pointer of chart c picks which RideSignals vector is copied, so values[c]
        // always matches entry c of overlayCharts().
        narrowed(signals.*overlayCharts()[c].signal, compared.values[c]);
    }
}

// --- The set of compared rides ---

void RideComparison::changed() {
    // One counter for every comparison, so that two sets never share a number.
    static std::uint64_t generations = 0;
    // Pre-incrementing the shared counter means the first change of any comparison gives 1. A
    // generation of 0 is therefore only seen before any change.
    generation_ = ++generations;
}

void RideComparison::dropUnusedFiltered() {
    // Releases each filtered recording that no compared ride refers to any more. A later add of
    // one of its rides calls input() and filters it again, which raises recordingsFiltered_.
    std::erase_if(filtered_, [this](const Filtered& f) {
        return std::none_of(rides_.begin(), rides_.end(),
                            [&](const ComparedRide& r) { return r.key.recording == f.recording; });
    });
}

bool RideComparison::contains(RideKey key) const {
    return std::any_of(rides_.begin(), rides_.end(),
                       [&](const ComparedRide& r) { return r.key == key; });
}

bool RideComparison::add(RideKey key, const std::string& fileName, const analysis::Ride& ride,
                         const InputSource& input) {
    // Checked before filtering, so a refused add costs nothing and changes nothing.
    if (full() || contains(key)) {
        return false;
    }
    // Rides of one recording share its filtered signals. input() is called only when no ride of
    // that recording is held.
    auto found = std::find_if(filtered_.begin(), filtered_.end(),
                              [&](const Filtered& f) { return f.recording == key.recording; });
    if (found == filtered_.end()) {
        auto signals =
            std::make_shared<const analysis::FilteredRecording>(analysis::filterRecording(input()));
        ++recordingsFiltered_;
        // The iterator that insert returns replaces `found`, which is then used below.
        found = filtered_.insert(filtered_.end(), {key.recording, std::move(signals)});
    }
    ComparedRide compared;
    compared.key = key;
    compared.label = comparedRideLabel(fileName, ride);
    compared.ride = ride;
    fillOverlay(compared, analysis::rideSignals(*found->signals, ride));
    // The first colour that no compared ride has: a ride keeps its colour as others come
    // and go.
    for (std::size_t slot = 0; slot < kOverlayColours; ++slot) {
        // Takes the lowest slot that no current ride holds. add refuses when full, so at most 7
        // rides are present here and one of the 8 slots is free. For example, with rides on slots
        // 0 and 2, the new ride gets slot 1.
        if (std::none_of(rides_.begin(), rides_.end(),
                         [&](const ComparedRide& r) { return r.colour == slot; })) {
            compared.colour = slot;
            break;
        }
    }
    rides_.push_back(std::move(compared));
    changed();
    return true;
}

bool RideComparison::remove(RideKey key) {
    const std::size_t before = rides_.size();
    // add never admits a duplicate key, so at most one ride is erased here.
    std::erase_if(rides_, [&](const ComparedRide& r) { return r.key == key; });
    if (rides_.size() == before) {
        return false;
    }
    // Runs after the erase, so a recording's filtered signals go with its last ride.
    dropUnusedFiltered();
    changed();
    return true;
}

void RideComparison::removeRecording(RecordingId recording) {
    const std::size_t before = rides_.size();
    std::erase_if(rides_, [&](const ComparedRide& r) { return r.key.recording == recording; });
    // Runs even when no ride matched. changed() follows only when the count fell, so an unchanged
    // set keeps its generation.
    dropUnusedFiltered();
    if (rides_.size() != before) {
        changed();
    }
}

void RideComparison::clear() {
    // Clearing an empty set returns early and leaves the generation as it is.
    if (rides_.empty()) {
        return;
    }
    rides_.clear();
    filtered_.clear();
    changed();
}

}  // namespace trelvo
