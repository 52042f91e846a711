// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/vibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace trelvo::analysis;

// The non-finite values are dropped first, then the rest is sorted. For example, {4, 1, 3, 2}
// sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
TEST(Median, IsTheMiddleValueOrTheMeanOfTheTwoMiddleOnesOfTheFiniteValues) {
    struct Case {
        std::vector<float> values;
        double median;
    };
    const Case cases[] = {
        {{3, 1, 2}, 2},
        {{4, 1, 3, 2}, 2.5},
        {{7}, 7},
        {{5, 5, 1, 5}, 5},
        {{NAN, 1, INFINITY, 3}, 2},  // what is not finite is left out
        {{}, 0},
        {{NAN}, 0},
    };
    // An exact comparison is enough because every expected median here is exactly representable.
    for (const Case& c : cases) EXPECT_EQ(median(c.values), c.median);
}

}  // namespace
