// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trelvo::plot {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// niceStep picks the smallest 1, 2 or 5 times a power of ten that cuts range into at most
// intervals steps. For 9 in 1 interval, 5 would need 1.8 intervals, so the step is 10. For 1 in 0
// intervals, 0 counts as 1, giving a step of 1.
TEST(NiceStep, IsOneTwoOrFiveTimesAPowerOfTenCoveringTheRange) {
    struct Case {
        double range;
        int intervals;
        double step;
    };
    const Case cases[] = {
        {1.0, 5, 0.2},      {1.0, 10, 0.1},    {1.0, 4, 0.5},     {10.0, 4, 5.0},
        {100.0, 3, 50.0},   {7.0, 7, 1.0},     {0.003, 3, 0.001}, {60000.0, 10, 10000.0},
        {2e6, 8, 500000.0}, {3.7e-7, 4, 1e-7}, {9.0, 1, 10.0},    {1.0, 0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(niceStep(c.range, c.intervals), c.step)
            << "range " << c.range << ", intervals " << c.intervals;
        // Dividing the range by the step never exceeds the interval count, taken as at least 1,
        // within a 1e-9 tolerance.
        EXPECT_LE(c.range / niceStep(c.range, c.intervals), std::max(1, c.intervals) + 1e-9);
    }
}

TEST(TickValues, AreTheMultiplesOfTheStepInsideTheRangeEndsIncluded) {
    // From 0 to 1 in steps of 0.2 there are six ticks, with both range ends among them.
    const std::vector<double> ticks = tickValues({0.0, 1.0}, 0.2);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_DOUBLE_EQ(ticks.front(), 0.0);
    EXPECT_DOUBLE_EQ(ticks[3], 0.6);
    EXPECT_DOUBLE_EQ(ticks.back(), 1.0);

    const std::vector<double> symmetric = tickValues({-0.3, 0.3}, 0.1);
    ASSERT_EQ(symmetric.size(), 7u);
    EXPECT_DOUBLE_EQ(symmetric.front(), -0.3);
    EXPECT_DOUBLE_EQ(symmetric.back(), 0.3);
}

TEST(TickValues, ZeroIsPrintedAsZeroAndNonsenseStepsGiveNoTicks) {
    // The first multiple of 20 above -17.5 is minus zero, which "%g" prints as "-0".
    const std::vector<double> ticks = tickValues({-17.5, 42.0}, 20.0);
    // The minus zero is written as plain 0, so formatting the first tick gives "0 мс".
    EXPECT_EQ(ticks, (std::vector<double>{0.0, 20.0, 40.0}));
    EXPECT_EQ(formatValue("%g мс", ticks.front()), "0 мс");
    // A zero or NaN step gives no ticks, and so does a step that would need a billion ticks.
    EXPECT_TRUE(tickValues({0.0, 1.0}, 0.0).empty());
    EXPECT_TRUE(tickValues({0.0, 1.0}, kNotANumber).empty());
    EXPECT_TRUE(tickValues({0.0, 1e9}, 1.0).empty());
}

TEST(LogScale, PlacesPositiveValuesByTheirLogarithmAndOthersNowhere) {
    EXPECT_DOUBLE_EQ(toAxis(Scale::Log10, 1000.0), 3.0);
    EXPECT_DOUBLE_EQ(toAxis(Scale::Log10, 0.01), -2.0);
    EXPECT_DOUBLE_EQ(fromAxis(Scale::Log10, 2.0), 100.0);
    // Zero, minus zero, negatives, NaN and minus infinity all map to NaN on a log axis, so they
    // are drawn nowhere.
    for (const double nowhere : {0.0, -0.0, -5.0, kNotANumber, -kInfinity}) {
        EXPECT_TRUE(std::isnan(toAxis(Scale::Log10, nowhere))) << nowhere;
    }
    EXPECT_EQ(toAxis(Scale::Linear, -5.0), -5.0);
    EXPECT_EQ(fromAxis(Scale::Linear, -5.0), -5.0);
    // On a log axis the default range is in decades, so -1 to 1 shows values from 0.1 to 10.
    EXPECT_EQ(defaultRange(Scale::Log10), (Range{-1.0, 1.0}));  // 0.1 to 10
}

// The tick values of a logarithmic axis showing values `from` to `to`, and the smallest
// distance between two ticks along the axis.
std::vector<double> logTicks(double from, double to, int intervals, double* gap = nullptr) {
    std::vector<double> values;
    // axisTicks works on axis positions, so the value range is first turned into its logarithms.
    const Range r{std::log10(from), std::log10(to)};
    for (const AxisTick& tick : axisTicks(r, Scale::Log10, intervals, gap)) {
        // Each tick's position is the log10 of its value and lies within the range, with 1e-9 of
        // slack at the ends.
        EXPECT_NEAR(tick.position, std::log10(tick.value), 1e-12) << tick.value;
        EXPECT_TRUE(tick.position >= r.min - 1e-9 && tick.position <= r.max + 1e-9);
        values.push_back(tick.value);
    }
    return values;
}

TEST(AxisTicks, LogAxesTickEachDecadeWithTwoAndFiveBetweenWhenThereIsRoom) {
    struct Case {
        double from;
        double to;
        int intervals;
        std::vector<double> values;
    };
    // Only ticks inside the range count. From 0.03 to 3 the first tick is 0.05 and the last is 2.
    // From 1e-6 to 1e6, with room for 5 intervals, only the decades whose exponent is a multiple
    // of 5 remain, giving 1e-5, 1 and 1e5.
    const Case cases[] = {
        // Room for 1, 2 and 5 of every decade.
        {1, 1000, 20, {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}},
        {0.03, 3, 20, {0.05, 0.1, 0.2, 0.5, 1, 2}},
        // Only for the decades, then for every fifth.
        {1, 1000, 4, {1, 10, 100, 1000}},
        {1e-6, 1e6, 5, {1e-5, 1, 1e5}},
        // One decade only.
        {1, 10, 5, {1, 2, 5, 10}},
        {10, 100, 1, {10, 100}},
        // Within a decade: evenly spaced values.
        {2, 8, 6, {2, 3, 4, 5, 6, 7, 8}},
        {150, 420, 3, {200, 300, 400}},
    };
    for (const Case& c : cases) {
        const std::vector<double> values = logTicks(c.from, c.to, c.intervals);
        ASSERT_EQ(values.size(), c.values.size()) << c.from << ".." << c.to;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.values[i], 1e-9 * c.values[i]) << c.from << ".." << c.to;
        }
    }
    // The labels' room is checked against the narrowest gap: 1 to 2 on a tick of 1, 2 and 5.
    double gap = 0;
    // With 1, 2 and 5 ticks, the narrowest gap is from 1 to 2, that is log10(2), about 0.301 of a
    // decade. With decades only, the gap is a whole decade.
    logTicks(1, 1000, 20, &gap);
    EXPECT_NEAR(gap, std::log10(2.0), 1e-12);
    logTicks(1, 1000, 4, &gap);
    EXPECT_DOUBLE_EQ(gap, 1.0);
    // A linear axis keeps its multiples of the nice step.
    const std::vector<AxisTick> linear = axisTicks({-0.3, 0.3}, Scale::Linear, 6, &gap);
    ASSERT_EQ(linear.size(), 7u);
    EXPECT_DOUBLE_EQ(gap, 0.1);
    EXPECT_DOUBLE_EQ(linear[1].position, -0.2);
    EXPECT_DOUBLE_EQ(linear[1].value, -0.2);
}

TEST(FormatValue, PrintsWithTheAxisFormatOrFallsBackToPlainG) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // A format is used only when it has exactly one floating conversion. A literal "%%" does not
    // count against it, but %d, %s, two conversions, no conversion, a length modifier, a "*"
    // width, a lone "%" or a null format all fall back to plain "%g".
    const Case cases[] = {
        {"%g мс", 1500.0, "1500 мс"},
        {"%g метры", -2.5, "-2.5 метры"},
        {"%g м/c^2", 0.25, "0.25 м/c^2"},
        {"%g grd/s^2", 1e-7, "1e-07 grd/s^2"},
        {"%g db", -kInfinity, "-inf db"},
        {"%+08.2f%%", 12.345, "+0012.35%"},
        {"t=%.1e", 1234.0, "t=1.2e+03"},
        {"%d", 3.0, "3"},     // an int conversion would read garbage
        {"%s", 3.0, "3"},     // and a string one would crash
        {"%g %g", 3.0, "3"},  // two conversions, one value
        {"no value", 3.0, "3"},
        {"%lg", 3.0, "3"},  // length modifiers are not needed for a double
        {"%*g", 3.0, "3"},  // nor a width taken from the arguments
        {"100%", 3.0, "3"},
        {nullptr, 3.0, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatValue(c.format, c.value), c.text) << (c.format ? c.format : "null");
    }
    // "%.80f" of 1.0 is "1." followed by 80 zeros, 82 characters in all, so long results are not
    // cut short.
    EXPECT_EQ(formatValue("%.80f", 1.0).size(), 82u);
}

TEST(FormatValue, ADateAxisShowsTheNearestWholeDay) {
    struct Case {
        double days;
        const char* text;
    };
    // Values count days from the Unix epoch and round to the nearest whole day: .4 stays on its
    // day and .6 moves to the next. Past the last day the code writes as a date, and for infinity,
    // the value is printed as a number.
    const Case cases[] = {
        {0.0, "01.01.1970"},       {20432.0, "10.12.2025"}, {20797.4, "10.12.2026"},
        {20797.6, "11.12.2026"},   {-1.0, "31.12.1969"},    {2932896.0, "31.12.9999"},
        {2932897.0, "2.9329e+06"}, {kInfinity, "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatValue(kDateFormat, c.days), c.text) << c.days;
        EXPECT_EQ(formatNumberAs(kDateFormat, c.days), c.text) << c.days;
    }
    // Only the date format is recognised as one; "%g" and null are not.
    EXPECT_FALSE(isDateFormat("%g"));
    EXPECT_FALSE(isDateFormat(nullptr));
}

TEST(FormatNumber, FourSignificantDigitsWithoutExponentBetween1eMinus6And1e9) {
    struct Case {
        double value;
        const char* text;
    };
    // Trailing zeros are dropped, and minus zero prints as 0. 1e-6 and 1e9 are written out in
    // full, while smaller or larger magnitudes take an exponent. NaN and infinities print as "nan"
    // and "-inf".
    const Case cases[] = {
        {0.00002028, "0.00002028"},
        {9.80665, "9.807"},
        {1234.56, "1234.6"},
        {123456.7, "123456.7"},  // whole digits are never rounded away
        {0.25, "0.25"},          // no trailing zeros
        {-2.5, "-2.5"},
        {1990.0, "1990"},
        {9.99996, "10"},  // rounding carries into the next digit
        {0.0, "0"},
        {-0.0, "0"},
        {0.000001, "0.000001"},  // the bounds themselves are written out
        {1e9, "1000000000"},
        {2.028e-7, "2.028e-07"},  // beyond them, the exponent
        {-1.23456e10, "-1.235e+10"},
        {kNotANumber, "nan"},
        {-kInfinity, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    }
}

TEST(FormatNumber, InAnAxisFormatReplacesItsConversion) {
    EXPECT_EQ(formatNumberAs("%g мс", 1234567.0), "1234567 мс");
    // A format with two conversions is not a value format, so the number comes back without the
    // format's text.
    EXPECT_EQ(formatNumberAs("%.1f%% of %g", 0.5), "0.5");  // not a value format
    // The conversion "%+08.2f" is replaced by the four-digit number, while the literal "%%" still
    // prints as "%".
    EXPECT_EQ(formatNumberAs("%+08.2f%%", 0.00002028), "0.00002028%");
    EXPECT_EQ(formatNumberAs(nullptr, 9.80665), "9.807");
}

TEST(Ranges, UsableOnlyWhenFiniteOrderedAndWithinResolution) {
    struct Case {
        Range range;
        bool usable;
    };
    // Empty or reversed ranges, non-finite ends and a 0.1-wide range at 1e6 are unusable. A
    // 10-wide range at 1e6 is usable, and so is ±3e38, while ±1e300 is not.
    const Case cases[] = {
        {{0.0, 1.0}, true},         {{-1e-20, 1e-20}, true},     {{1.0, 1.0}, false},
        {{1.0, 0.0}, false},        {{kNotANumber, 1.0}, false}, {{0.0, kInfinity}, false},
        {{-kInfinity, 0.0}, false}, {{1e6, 1e6 + 0.1}, false},   {{1e6, 1e6 + 10.0}, true},
        {{-1e300, 1e300}, false},   {{-3e38, 3e38}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUsableRange(c.range), c.usable) << c.range.min << " .. " << c.range.max;
        const Range current{5.0, 6.0};
        // constrainRange returns the proposed range when it is usable and otherwise keeps the
        // current one.
        EXPECT_EQ(constrainRange(c.range, current), c.usable ? c.range : current);
    }
}

TEST(AxisMap, ZoomKeepsTheValueUnderTheCursorAndPanFollowsTheMouse) {
    // The map spreads values 0 to 100 over pixels 0 to 1000, 10 pixels a unit.
    const AxisMap horizontal{{0.0, 100.0}, 0.0, 1000.0};
    // Pixel 250 shows 25. Halving keeps 25 fixed: 25 − 25 × 0.5 = 12.5 and 25 + 75 × 0.5 = 62.5.
    const Range zoomed = zoomRange(horizontal, 250.0, 0.5);
    EXPECT_DOUBLE_EQ(zoomed.min, 12.5);
    EXPECT_DOUBLE_EQ(zoomed.max, 62.5);
    EXPECT_DOUBLE_EQ((AxisMap{zoomed, 0.0, 1000.0}.toValue(250.0)), 25.0);
    // Doubling at pixel 1000, where the value is 100: 100 − 100 × 2 = −100, while the max stays at
    // 100.
    const Range out = zoomRange(horizontal, 1000.0, 2.0);
    EXPECT_DOUBLE_EQ(out.min, -100.0);
    EXPECT_DOUBLE_EQ(out.max, 100.0);

    // Dragging the content 100 pixels to the right shows what was left of it.
    const Range panned = panRange(horizontal, 500.0, 600.0);
    // A 100-pixel drag is 10 units, so the range moves down by 10.
    EXPECT_DOUBLE_EQ(panned.min, -10.0);
    EXPECT_DOUBLE_EQ(panned.max, 90.0);

    // On a vertical axis the larger values are higher up, at smaller pixel y.
    const AxisMap vertical{{0.0, 10.0}, 300.0, 0.0};
    // Pixel 300 is value 0 and pixel 0 is value 10, so each unit is 30 pixels.
    EXPECT_DOUBLE_EQ(vertical.toPixel(10.0), 0.0);
    const Range up = panRange(vertical, 150.0, 120.0);
    // Dragging up from 150 to 120 is 30 pixels, one unit, so the range drops by 1. Value 5 then
    // sits at pixel 120.
    EXPECT_DOUBLE_EQ(up.min, -1.0);
    EXPECT_DOUBLE_EQ(up.max, 9.0);
    EXPECT_DOUBLE_EQ((AxisMap{up, 300.0, 0.0}.toValue(120.0)), 5.0);

    // Pixels 270 and 30 are values 1 and 9, and the range comes back ordered from low to high.
    const Range box = rangeBetween(vertical, 270.0, 30.0);
    EXPECT_DOUBLE_EQ(box.min, 1.0);
    EXPECT_DOUBLE_EQ(box.max, 9.0);
}

TEST(WheelZoomFactor, ZoomsInAwayFromTheUserAndUndoesItselfBack) {
    EXPECT_LT(wheelZoomFactor(1.0f), 1.0);
    EXPECT_GT(wheelZoomFactor(-1.0f), 1.0);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(0.0f), 1.0);
    // The factors for +1 and −1 multiply to 1, so one step up and one back restores the zoom.
    EXPECT_DOUBLE_EQ(wheelZoomFactor(1.0f) * wheelZoomFactor(-1.0f), 1.0);
}

TEST(Extents, LeaveOutNonFiniteValuesAndWidenSingleValues) {
    Extents e;
    EXPECT_TRUE(e.empty());
    // Non-finite values are never included, so the extents stay empty.
    for (const double v : {kNotANumber, kInfinity, -kInfinity}) {
        e.include(v);
    }
    EXPECT_TRUE(e.empty());
    for (const double v : {3.0, kNotANumber, -2.0, -kInfinity, 7.5, kInfinity}) {
        e.include(v);
    }
    // fitted spans the smallest to the largest finite value included.
    EXPECT_EQ(e.fitted(), (Range{-2.0, 7.5}));

    Extents single;
    single.include(4.0);
    single.include(4.0);
    // A single value, even included twice, is widened by 0.5 on each side.
    EXPECT_EQ(single.fitted(), (Range{3.5, 4.5}));

    // Values too close to show apart are widened to a range that can be shown.
    Extents close;
    // 1e9 and 1e9 + 0.001 are too close for a usable range, so fitted widens the range around
    // both.
    close.include(1e9);
    close.include(1e9 + 1e-3);
    EXPECT_TRUE(isUsableRange(close.fitted()));
    EXPECT_LE(close.fitted().min, 1e9);
    EXPECT_GE(close.fitted().max, 1e9 + 1e-3);

    Extents huge;
    huge.include(-3.4e38);
    huge.include(3.4e38);
    // The widest float range is fitted as it is, matching ±3e38 being usable.
    EXPECT_EQ(huge.fitted(), (Range{-3.4e38, 3.4e38}));
}

}  // namespace
}  // namespace trelvo::plot
