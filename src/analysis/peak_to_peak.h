// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Peak-to-peak values of a signal between zero crossings, with the samples each comes from.
// No GUI calls.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace trelvo::analysis {

// One peak-to-peak value of a run w[0 .. count - 1]. A zero crossing is an index i >= 1
// where w[i - 1] < 0 <= w[i] or w[i - 1] >= 0 > w[i]. With the crossings c1 < c2 < …, each
// pair c_j, c_{j+2} gives one value: max - min of w[c_j .. c_{j+2} - 1].
struct PeakToPeak {
    double value = 0.0;
    std::size_t first = 0;  // c_j
    std::size_t last = 0;   // c_{j+2} - 1
    std::size_t peak = 0;   // the sample of largest |w| in first .. last, the first when tied
};

// Calls emit(const PeakToPeak&) for every value of the run, in order; none when the run has
// fewer than three crossings. Without `FindPeak`, `peak` is left 0 and the run is quicker.
template <bool FindPeak = true, typename Emit>
void forEachPeakToPeak(const double* w, std::size_t count, Emit&& emit) {
    // The extremes of each stretch between two neighbouring crossings; a value spans two.
    struct Stretch {
        double low = 0.0;
        double high = 0.0;
        std::size_t first = 0;
        std::size_t peak = 0;   // of largest |w|, the first when tied
        double peakSize = 0.0;  // |w[peak]|
    };
    Stretch current;
    Stretch previous;
    bool started = false;  // a first crossing has been met
    bool havePrevious = false;
    for (std::size_t i = 1; i < count; ++i) {
        const bool crossing = (w[i - 1] < 0.0 && w[i] >= 0.0) || (w[i - 1] >= 0.0 && w[i] < 0.0);
        if (crossing) {
            if (started) {
                if (havePrevious) {
                    const bool earlierPeak = previous.peakSize >= current.peakSize;
                    emit(PeakToPeak{
                        std::max(current.high, previous.high) - std::min(current.low, previous.low),
                        previous.first, i - 1,
                        !FindPeak || earlierPeak ? previous.peak : current.peak});
                }
                previous = current;
                havePrevious = true;
            }
            started = true;
            current = {w[i], w[i], i, FindPeak ? i : 0, FindPeak ? std::fabs(w[i]) : 0.0};
        } else if (started) {
            current.low = std::min(current.low, w[i]);
            current.high = std::max(current.high, w[i]);
            if (FindPeak && std::fabs(w[i]) > current.peakSize) {
                current.peak = i;
                current.peakSize = std::fabs(w[i]);
            }
        }
    }
}

// Peak-to-peak values pooled over runs of one signal w, in the order the runs are added, and
// the crossing pair of the largest: the first of them when several are equal.
struct PooledPeakToPeak {
    std::vector<double> values;
    double largest = 0.0;          // when there are values
    std::size_t largestFirst = 0;  // its c_j and c_{j+2} - 1, as indices of w
    std::size_t largestLast = 0;

    // Adds the values of the run w[from .. to].
    void addRun(const double* w, std::size_t from, std::size_t to) {
        forEachPeakToPeak<false>(w + from, to - from + 1, [&](const PeakToPeak& p) {
            values.push_back(p.value);
            if (values.size() == 1 || largest < p.value) {
                largest = p.value;
                largestFirst = from + p.first;
                largestLast = from + p.last;
            }
        });
    }
};

// The values alone, appended to `values`.
inline void appendPeakToPeak(const double* w, std::size_t count, std::vector<double>& values) {
    forEachPeakToPeak<false>(w, count, [&](const PeakToPeak& p) { values.push_back(p.value); });
}

}  // namespace trelvo::analysis
