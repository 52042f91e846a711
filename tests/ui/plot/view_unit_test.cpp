// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trelvo::plot {
namespace {

// A 1000 by 500 pixel plot area at (100, 50) showing the view's ranges.
struct Screen {
    // Tests PlotView, which holds a plot's x and y ranges, which axes wait to be fitted to data,
    // wheel zoom, box zoom, pan, and which lines are hidden. Screen pairs two AxisMaps over a 1000
    // by 500 pixel area; y runs from 550 at the bottom up to 50, so larger values sit higher on
    // screen. Each zoom or pan receives maps built from the view as it stands before the call.
    // Most tests copy a default or fitted view, change the copy, and compare it with the original.
    AxisMap x;
    AxisMap y;
    explicit Screen(const PlotView& view) : x{view.x(), 100.0, 1100.0}, y{view.y(), 550.0, 50.0} {}
};

TEST(PlotView, StartsAtZeroToOneWaitingForAFitOfBothAxes) {
    const PlotView view;
    EXPECT_EQ(view.x(), (Range{0.0, 1.0}));
    EXPECT_EQ(view.y(), (Range{0.0, 1.0}));
    // A new view waits for both axes to be fitted.
    EXPECT_EQ(view.pendingFit(), kBothAxes);
}

TEST(PlotView, FitsTheWaitingAxesToTheirDataAndKeepsRangesWithoutData) {
    Extents x;
    Extents y;
    x.include(-5.0);
    x.include(15.0);
    // Only a NaN is included, so y has no finite extent.
    y.include(std::numeric_limits<double>::quiet_NaN());

    PlotView view;
    view.fit(x, y);
    EXPECT_EQ(view.x(), (Range{-5.0, 15.0}));
    EXPECT_EQ(view.y(), (Range{0.0, 1.0}));  // no finite y: the empty plot's range stays
    EXPECT_EQ(view.pendingFit(), kNoAxis);

    y.include(2.0);
    y.include(4.0);
    Extents otherX;
    otherX.include(100.0);
    otherX.include(200.0);
    // Only y is requested, so the next fit must leave x alone even though otherX has data.
    view.requestFit(kAxisY);
    view.fit(otherX, y);
    EXPECT_EQ(view.x(), (Range{-5.0, 15.0}));  // x was not asked for
    EXPECT_EQ(view.y(), (Range{2.0, 4.0}));
}

TEST(PlotView, WheelZoomsAboutTheCursorOnTheAxesUnderIt) {
    PlotView view;
    view.fit(
        [] {
            Extents e;
            e.include(0.0);
            e.include(100.0);
            return e;
        }(),
        [] {
            Extents e;
            e.include(-1.0);
            e.include(1.0);
            return e;
        }());
    // With x at 0..100 and y at -1..1, pixel 350 maps to x 25 and pixel 150 maps to y 0.6; both
    // must stay under the cursor after the zoom.
    const ImVec2 cursor(350.0f, 150.0f);
    const double xUnder = Screen(view).x.toValue(cursor.x);
    const double yUnder = Screen(view).y.toValue(cursor.y);

    PlotView both = view;
    both.zoom(Screen(view).x, Screen(view).y, cursor, 2.0f, kBothAxes);
    // A wheel of 2 shrinks each range to 0.64 of its size, and a wheel of -1 grows it by 1.25, as
    // the 125 below shows: 0.8 per wheel step.
    EXPECT_NEAR(both.x().size(), 100.0 * 0.64, 1e-9);
    EXPECT_NEAR(both.y().size(), 2.0 * 0.64, 1e-12);
    EXPECT_NEAR(Screen(both).x.toValue(cursor.x), xUnder, 1e-9);
    EXPECT_NEAR(Screen(both).y.toValue(cursor.y), yUnder, 1e-12);

    PlotView xOnly = view;
    xOnly.zoom(Screen(view).x, Screen(view).y, cursor, -1.0f, kAxisX);
    EXPECT_NEAR(xOnly.x().size(), 125.0, 1e-9);
    EXPECT_EQ(xOnly.y(), view.y());
}

// 500 steps of wheel 5 would shrink the range by 0.8^2500, far below double precision; the view
// must still hold a usable range of positive size.
TEST(PlotView, ZoomingOrPanningNeverMakesTheViewUnusable) {
    PlotView view;
    for (int i = 0; i < 500; ++i) {
        const Screen s(view);
        view.zoom(s.x, s.y, ImVec2(600.0f, 300.0f), 5.0f, kBothAxes);
    }
    EXPECT_TRUE(isUsableRange(view.x()));
    EXPECT_TRUE(isUsableRange(view.y()));
    EXPECT_GT(view.x().size(), 0.0);
    for (int i = 0; i < 2000; ++i) {
        const Screen s(view);
        view.zoom(s.x, s.y, ImVec2(600.0f, 300.0f), -5.0f, kBothAxes);
        // Each pan drags across the whole plot area, moving the view by its full width and height
        // on every step.
        view.pan(s.x, s.y, ImVec2(100.0f, 50.0f), ImVec2(1100.0f, 550.0f), kBothAxes);
    }
    EXPECT_TRUE(isUsableRange(view.x()));
    EXPECT_TRUE(isUsableRange(view.y()));
}

TEST(PlotView, PanMovesTheContentWithTheMouseAlongTheChosenAxes) {
    PlotView view;
    const Screen s(view);
    PlotView both = view;
    // A 100 pixel move right is 0.1 of the 0..1 x range, and 50 pixels up is 0.1 of the 500 pixel
    // y range, so both minimums become -0.1.
    both.pan(s.x, s.y, ImVec2(600.0f, 300.0f), ImVec2(700.0f, 250.0f), kBothAxes);
    EXPECT_NEAR(both.x().min, -0.1, 1e-12);  // content right: what was left comes in
    EXPECT_NEAR(both.y().min, -0.1, 1e-12);  // content up: what was below comes in
    PlotView yOnly = view;
    yOnly.pan(s.x, s.y, ImVec2(600.0f, 300.0f), ImVec2(700.0f, 250.0f), kAxisY);
    EXPECT_EQ(yOnly.x(), view.x());
    EXPECT_EQ(yOnly.y(), both.y());
}

TEST(PlotView, BoxZoomTakesEachAxisOnWhichTheBoxIsLongEnough) {
    PlotView view;
    const Screen s(view);
    struct Case {
        ImVec2 a;
        ImVec2 b;
        Range x;
        Range y;
    };
    // On the 0..1 view, x pixels 350 and 600 map to 0.25 and 0.5, and y pixels 450, 300 and 50 map
    // to 0.2, 0.5 and 1.0; with 4 passed as the length, a side of 1 or 2 pixels keeps that axis
    // unchanged.
    const Case cases[] = {
        {{600, 300}, {350, 450}, {0.25, 0.5}, {0.2, 0.5}},  // either corner first
        {{350, 300}, {600, 302}, {0.25, 0.5}, {0.0, 1.0}},  // a flat strip: x alone
        {{350, 300}, {352, 50}, {0.0, 1.0}, {0.5, 1.0}},    // a narrow one: y alone
        {{350, 300}, {351, 301}, {0.0, 1.0}, {0.0, 1.0}},   // a click: nothing
    };
    for (const Case& c : cases) {
        PlotView boxed = view;
        boxed.zoomToBox(s.x, s.y, c.a, c.b, 4.0f);
        EXPECT_NEAR(boxed.x().min, c.x.min, 1e-12);
        EXPECT_NEAR(boxed.x().max, c.x.max, 1e-12);
        EXPECT_NEAR(boxed.y().min, c.y.min, 1e-12);
        EXPECT_NEAR(boxed.y().max, c.y.max, 1e-12);
    }
}

TEST(PlotView, HidesAndShowsLinesByIdentity) {
    PlotView view;
    EXPECT_FALSE(view.isHidden(42));
    // Identities are toggled independently: hiding 7 does not affect 42, and a second toggle shows
    // a line again.
    view.toggleHidden(42);
    view.toggleHidden(7);
    EXPECT_TRUE(view.isHidden(42));
    EXPECT_TRUE(view.isHidden(7));
    view.toggleHidden(42);
    EXPECT_FALSE(view.isHidden(42));
    EXPECT_TRUE(view.isHidden(7));
}

}  // namespace
}  // namespace trelvo::plot
