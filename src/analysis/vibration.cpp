// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/vibration.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/filters.h"
#include "device/large_block.h"

namespace trelvo::analysis {

namespace {

// Each value passed through toMg with the same `less`; recordedVibration hands the z axis its
// median here and the other axes 0.
std::vector<double> inMg(std::span<const float> values, double less) {
    std::vector<double> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = toMg(values[i], less);
    return out;
}

}  // namespace

namespace {

// Median of the finite values only, 0 when there are none; nth_element partly orders a copy, so
// the input stays as it is.
template <typename Value>
double medianOf(std::span<const Value> values) {
    std::vector<Value> finite;
    finite.reserve(values.size());
    for (const Value v : values) {
        if (std::isfinite(v)) finite.push_back(v);
    }
    if (finite.empty()) return 0.0;
    const std::size_t half = finite.size() / 2;
    const auto middle = finite.begin() + static_cast<std::ptrdiff_t>(half);
    std::nth_element(finite.begin(), middle, finite.end());
    // With {4, 1, 3, 2}: half is 2, nth_element puts 3 at the middle with 1 and 2 before it, the
    // largest of those is 2, and the result is 2.5.
    if (finite.size() % 2 == 1) return *middle;
    // The largest of the lower half is the other middle value.
    const double below = *std::max_element(finite.begin(), middle);
    return 0.5 * (below + static_cast<double>(*middle));
}

}  // namespace

// The float and double overloads share medianOf; the float one is what recordedVibration uses on
// the z axis.
double median(std::span<const float> values) { return medianOf(values); }
double median(std::span<const double> values) { return medianOf(values); }

VibrationSignals recordedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ) {
    return {inMg(accelX, 0.0), inMg(accelY, 0.0), inMg(accelZ, median(accelZ))};
}

namespace {

// x and y go through the Wd weighting, z through Wk, each member started from its axis's first
// value and scaled by metresPerSecondSquaredPerMg.
FilterBank weightingBank(float firstX, float firstY, float firstZ) {
    const Cascade wd = weightingWd();
    const Cascade wk = weightingWk();
    const FilterBank::Member members[] = {{&wd, firstX, metresPerSecondSquaredPerMg},
                                          {&wd, firstY, metresPerSecondSquaredPerMg},
                                          {&wk, firstZ, metresPerSecondSquaredPerMg}};
    return FilterBank(members);
}

}  // namespace

WeightedVibrationRun::WeightedVibrationRun(float firstX, float firstY, float firstZ)
    : bank_(weightingBank(firstX, firstY, firstZ)) {}

// Every block must have the length of x, checked before anything is filtered; each output pointer
// then receives x.size() values.
void WeightedVibrationRun::next(std::span<const float> x, std::span<const float> y,
                                std::span<const float> z, double* outX, double* outY,
                                double* outZ) {
    if (y.size() != x.size() || z.size() != x.size()) {
        throw std::invalid_argument("the axes' blocks differ in length");
    }
    const float* inputs[] = {x.data(), y.data(), z.data()};
    double* outputs[] = {outX, outY, outZ};
    bank_.run(x.size(), inputs, outputs);
}

VibrationSignals weightedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ) {
    // Returning form of the overload below, which fills a fresh VibrationSignals.
    VibrationSignals weighted;
    weightedVibration(accelX, accelY, accelZ, weighted);
    return weighted;
}

void weightedVibration(std::span<const float> accelX, std::span<const float> accelY,
                       std::span<const float> accelZ, VibrationSignals& weighted) {
    // With all three axes present and of equal length, one run filters them together, each started
    // from its first sample; resizeLarge gives each output x's length first.
    if (!accelX.empty() && accelY.size() == accelX.size() && accelZ.size() == accelX.size()) {
        resizeLarge(weighted.x, accelX.size());
        resizeLarge(weighted.y, accelX.size());
        resizeLarge(weighted.z, accelX.size());
        WeightedVibrationRun(accelX[0], accelY[0], accelZ[0])
            .next(accelX, accelY, accelZ, weighted.x.data(), weighted.y.data(), weighted.z.data());
        return;
    }
    // An axis missing: the others alone, with the same filters.
    weighted.x = filterSettled(weightingWd(), accelX, metresPerSecondSquaredPerMg);
    weighted.y = filterSettled(weightingWd(), accelY, metresPerSecondSquaredPerMg);
    weighted.z = filterSettled(weightingWk(), accelZ, metresPerSecondSquaredPerMg);
}

}  // namespace trelvo::analysis
