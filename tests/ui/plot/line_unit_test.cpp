// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "series_point.h"

namespace trelvo::plot {
namespace {

using samples::kInf;
using samples::kNaN;
using samples::SeriesPoint;

LineSource sourceOf(const std::vector<SeriesPoint>& points, int offset = 0) {
    return {&points[0].position, &points[0].value, static_cast<int>(points.size()), offset,
            static_cast<int>(sizeof(SeriesPoint))};
}

// x 0..1 over a 200-pixel plot area whose left edge is not on a whole pixel, y -1..1 over
// 300 pixels.
LineView testView(Range x = {0.0, 1.0}) {
    LineView view;
    view.x = AxisMap{x, 10.5, 210.5};
    view.y = AxisMap{{-1.0, 1.0}, 300.0, 0.0};
    view.clipLeft = 10.5f;
    view.clipRight = 210.5f;
    return view;
}

// Every point of the line in screen coordinates, cut at non-finite values as drawn
// without decimation.
Polyline undecimated(const LineSource& line, const LineView& view) {
    Polyline out;
    for (int i = 0; i < line.count; ++i) {
        const float x = line.x(i);
        const float y = line.y(i);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            if (out.points.size() >
                static_cast<std::size_t>(out.segmentBegin(out.segmentEnds.size()))) {
                out.segmentEnds.push_back(static_cast<int>(out.points.size()));
            }
            continue;
        }
        out.points.emplace_back(
            static_cast<float>((x - view.x.range.min) * view.x.scale() + view.x.pixelMin),
            static_cast<float>(view.y.toPixel(y)));
    }
    if (out.points.size() > static_cast<std::size_t>(out.segmentBegin(out.segmentEnds.size()))) {
        out.segmentEnds.push_back(static_cast<int>(out.points.size()));
    }
    return out;
}

using Cell = std::pair<int, int>;  // pixel column, pixel row

// The pixels that the polyline's segments pass through, in the columns from `first` to
// `last`: each segment is cut at the column borders and covers, in every column, the rows
// between its ends there.
std::set<Cell> pixelsOf(const Polyline& line, int first, int last) {
    std::set<Cell> cells;
    for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
        for (int i = line.segmentBegin(s); i + 1 < line.segmentEnds[s]; ++i) {
            ImVec2 a = line.points[static_cast<std::size_t>(i)];
            ImVec2 b = line.points[static_cast<std::size_t>(i) + 1];
            if (b.x < a.x) {
                std::swap(a, b);
            }
            const auto yAt = [&](double x) {
                if (x == a.x) {
                    return static_cast<double>(a.y);
                }
                if (x == b.x) {
                    return static_cast<double>(b.y);
                }
                return a.y + (x - a.x) * (static_cast<double>(b.y) - a.y) / (b.x - a.x);
            };
            const int from = std::max(first, static_cast<int>(std::floor(a.x)));
            const int to = std::min(last, static_cast<int>(std::floor(b.x)));
            for (int column = from; column <= to; ++column) {
                const double y0 = yAt(std::max<double>(a.x, column));
                const double y1 = yAt(std::min<double>(b.x, column + 1));
                const int rowFrom = static_cast<int>(std::floor(std::min(y0, y1)));
                const int rowTo = static_cast<int>(std::floor(std::max(y0, y1)));
                for (int row = rowFrom; row <= rowTo; ++row) {
                    cells.emplace(column, row);
                }
            }
        }
    }
    return cells;
}

std::size_t segmentCount(const Polyline& line) { return line.segmentEnds.size(); }

enum class Fewer { Always, OrAsMany };

// Decimated in the whole view and in a zoomed one with points left and right of it, the line
// from `offset` on covers the pixels of all its points, in as many segments, with fewer points
// (or no more).
void expectThePixelsOfEveryPoint(const std::vector<SeriesPoint>& points, int offset, Fewer fewer,
                                 const std::string& what) {
    for (const Range xRange : {Range{-0.25, 1.25}, Range{0.3, 0.45}}) {
        const LineSource line = sourceOf(points, offset);
        const LineView view = testView(xRange);
        Polyline decimated;
        decimateLine(line, view, decimated);
        const Polyline full = undecimated(line, view);
        EXPECT_EQ(pixelsOf(decimated, 10, 210), pixelsOf(full, 10, 210))
            << what << ", x " << xRange.min << ".." << xRange.max;
        EXPECT_EQ(segmentCount(decimated), segmentCount(full)) << what;
        if (fewer == Fewer::Always) {
            EXPECT_LT(decimated.points.size(), full.points.size()) << what;
        } else {
            EXPECT_LE(decimated.points.size(), full.points.size()) << what;
        }
    }
}

TEST(LineSource, ReadsARingFromItsOffsetOnInTimeOrder) {
    struct Case {
        int count;
        int offset;
        std::vector<int> elements;
    };
    const Case cases[] = {
        {5, 0, {0, 1, 2, 3, 4}}, {5, 2, {2, 3, 4, 0, 1}},  {5, 4, {4, 0, 1, 2, 3}},
        {5, 7, {2, 3, 4, 0, 1}}, {5, -1, {4, 0, 1, 2, 3}}, {1, 3, {0}},
    };
    for (const Case& c : cases) {
        std::vector<SeriesPoint> points(static_cast<std::size_t>(c.count));
        for (int e = 0; e < c.count; ++e) {
            points[static_cast<std::size_t>(e)] = {static_cast<float>(e) * 10,
                                                   static_cast<float>(e)};
        }
        const LineSource line = sourceOf(points, c.offset);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(line.element(i), c.elements[static_cast<std::size_t>(i)])
                << "count " << c.count << " offset " << c.offset << " point " << i;
            EXPECT_EQ(line.x(i), static_cast<float>(c.elements[static_cast<std::size_t>(i)]));
            EXPECT_EQ(line.y(i), static_cast<float>(c.elements[static_cast<std::size_t>(i)]) * 10);
        }
    }
}

TEST(DecimateLine, DrawsAFullRingInTimeOrderWithoutJumpingBack) {
    // A ring of six points whose oldest is at element 2: times 0..50 in time order.
    const std::vector<SeriesPoint> ring = {{0.4f, 0.8f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                                           {0.1f, 0.2f}, {0.2f, 0.4f}, {0.3f, 0.6f}};
    LineView view = testView();
    view.x.pixelMax = 10.5 + 1000;  // one point per column
    view.clipRight = 1010.5f;
    Polyline out;
    decimateLine(sourceOf(ring, 2), view, out);
    ASSERT_EQ(segmentCount(out), 1u);
    ASSERT_EQ(out.points.size(), 6u);
    for (std::size_t i = 1; i < out.points.size(); ++i) {
        EXPECT_GT(out.points[i].x, out.points[i - 1].x) << i;
        EXPECT_LT(out.points[i].y, out.points[i - 1].y) << i;  // rising values, smaller y
    }
    EXPECT_FLOAT_EQ(out.points.front().x, 10.5f);
    EXPECT_FLOAT_EQ(out.points.back().x, 1010.5f);
}

TEST(DecimateLine, CoversExactlyThePixelsOfTheUndecimatedLine) {
    std::mt19937 random(20240611);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::uniform_real_distribution<float> step(-0.002f, 0.0021f);
    const int n = 40000;
    std::vector<SeriesPoint> byTime(n);
    std::vector<SeriesPoint> byHeight(n);
    float height = 0.5f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / n;
        const float value = std::sin(t * 40) * 0.5f + noise(random);
        height = std::clamp(height + step(random), -0.2f, 1.2f);
        byTime[static_cast<std::size_t>(i)] = {value, t};
        byHeight[static_cast<std::size_t>(i)] = {value, height};
    }
    // Gaps where the value is not finite, as a silent sound sample gives.
    for (int i = 777; i < n; i += 3001) {
        byTime[static_cast<std::size_t>(i)].value = (i % 2 != 0) ? -kInf : kNaN;
        byHeight[static_cast<std::size_t>(i)].value = kNaN;
        byHeight[static_cast<std::size_t>(i) + 1].position = kInf;
    }
    for (const auto* points : {&byTime, &byHeight}) {
        for (const int offset : {0, 12345}) {
            expectThePixelsOfEveryPoint(*points, offset, Fewer::Always,
                                        std::string(points == &byTime ? "by time" : "by height") +
                                            ", offset " + std::to_string(offset));
        }
    }
}

// Lines of a few points a column, which take another path than the dense ones: the same
// pixels as every point, by time and by height, with gaps, a ring offset and a zoomed view.
TEST(DecimateLine, CoversExactlyThePixelsOfTheUndecimatedLineAtAFewPointsAColumn) {
    std::mt19937 random(20261215);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    for (const int n : {250, 1000, 1500}) {  // 1.25, 5 and 7.5 points a column
        std::vector<SeriesPoint> byTime(static_cast<std::size_t>(n));
        std::vector<SeriesPoint> byHeight(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float value = std::sin(t * 40) * 0.5f + noise(random);
            byTime[static_cast<std::size_t>(i)] = {value, t};
            // Up and down twice, with a stop half way, where a column fills up with the
            // height read to within a millimetre.
            const float phase = std::fmod(t * 2.0f, 1.0f);
            const float height = phase < 0.4f   ? phase * 1.25f
                                 : phase < 0.6f ? 0.5f + 0.001f * noise(random)
                                                : 0.5f - (phase - 0.6f) * 1.25f;
            byHeight[static_cast<std::size_t>(i)] = {value, height};
        }
        for (int i = 77; i < n; i += 301) {
            byTime[static_cast<std::size_t>(i)].value = kNaN;
            byHeight[static_cast<std::size_t>(i)].position = kInf;
        }
        for (const auto* points : {&byTime, &byHeight}) {
            for (const int offset : {0, n / 3}) {
                expectThePixelsOfEveryPoint(
                    *points, offset, Fewer::OrAsMany,
                    std::string(points == &byTime ? "by time" : "by height") + ", " +
                        std::to_string(n) + " points, offset " + std::to_string(offset));
            }
        }
    }
}

// Long runs of points left and right of the plot area, of any length, become their first and
// last point, with the rest of the line, a point every other column, drawn point for point
// between them.
TEST(DecimateLine, ARunOutsideTheViewBecomesItsFirstAndLastPoint) {
    for (int run = 297; run <= 304; ++run) {
        std::vector<SeriesPoint> points;
        const auto add = [&](int n, float from, float to, float step) {
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n - 1);
                points.push_back({std::sin(static_cast<float>(i) * step), from + (to - from) * t});
            }
        };
        add(run, -2.0f, -0.5f, 1.0f);
        add(100, 0.005f, 0.995f, 0.3f);
        add(run, 1.5f, 3.0f, 0.7f);
        const LineSource line = sourceOf(points);
        Polyline decimated;
        decimateLine(line, testView(), decimated);
        const Polyline full = undecimated(line, testView());
        const auto point = [&](int i) { return full.points[static_cast<std::size_t>(i)]; };
        std::vector<ImVec2> expected = {point(0), point(run - 1)};
        for (int i = run; i < run + 100; ++i) {
            expected.push_back(point(i));
        }
        expected.push_back(point(run + 100));
        expected.push_back(point(2 * run + 99));
        ASSERT_EQ(decimated.points.size(), expected.size()) << "run " << run;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(decimated.points[i].x, expected[i].x) << "run " << run << ", point " << i;
            EXPECT_EQ(decimated.points[i].y, expected[i].y) << "run " << run << ", point " << i;
        }
    }
}

// A plot area left of the screen's edge, where every column is at a negative x: a run right
// of it followed by a run left of it are two runs, each its first and last point.
TEST(DecimateLine, RunsRightThenLeftOfAPlotAreaLeftOfTheScreen) {
    for (int run = 16; run <= 20; ++run) {
        std::vector<SeriesPoint> points;
        const auto add = [&](int n, float from, float to) {
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n - 1);
                points.push_back({std::sin(static_cast<float>(i)), from + (to - from) * t});
            }
        };
        add(run, 1.5f, 3.0f);
        add(300, -2.0f, -0.5f);
        add(100, 0.005f, 0.995f);
        LineView view = testView();
        view.x.pixelMin = -500.5;
        view.x.pixelMax = -300.5;
        view.clipLeft = -500.5f;
        view.clipRight = -300.5f;
        const LineSource line = sourceOf(points);
        Polyline decimated;
        decimateLine(line, view, decimated);
        const Polyline full = undecimated(line, view);
        const auto point = [&](int i) { return full.points[static_cast<std::size_t>(i)]; };
        std::vector<ImVec2> expected = {point(0), point(run - 1), point(run), point(run + 299)};
        expected.insert(expected.end(), full.points.begin() + run + 300, full.points.end());
        ASSERT_EQ(decimated.points.size(), expected.size()) << "run " << run;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(decimated.points[i].x, expected[i].x) << "run " << run << ", point " << i;
            EXPECT_EQ(decimated.points[i].y, expected[i].y) << "run " << run << ", point " << i;
        }
    }
}

TEST(DecimateLine, KeepsAtMostFourPointsPerColumnForMonotonicX) {
    const int n = 200000;
    std::vector<SeriesPoint> points(n);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(i)] = {value(random), static_cast<float>(i) / n};
    }
    Polyline out;
    decimateLine(sourceOf(points), testView(), out);
    // 200 columns, the few pixels of margin on either side, and nothing for the rest.
    EXPECT_LE(out.points.size(), 4u * 220u);
    EXPECT_GE(out.points.size(), 4u * 200u - 8u);

    // Zoomed in to a tenth, the nine tenths outside the view shrink to their ends.
    Polyline zoomed;
    decimateLine(sourceOf(points), testView({0.45, 0.55}), zoomed);
    EXPECT_LE(zoomed.points.size(), 4u * 220u + 4u);
    EXPECT_EQ(segmentCount(zoomed), 1u);
}

TEST(DecimateLine, NonFiniteValuesBreakTheLineAndAreNotDrawn) {
    const std::vector<SeriesPoint> points = {
        {0.1f, 0.0f}, {0.2f, 0.1f}, {kNaN, 0.2f},  {0.3f, 0.3f}, {0.4f, kInf},
        {0.5f, 0.5f}, {0.6f, 0.6f}, {-kInf, 0.7f}, {kNaN, 0.8f}, {0.9f, 0.9f},
    };
    Polyline out;
    decimateLine(sourceOf(points), testView(), out);
    ASSERT_EQ(out.segmentEnds, (std::vector<int>{2, 3, 5, 6}));
    for (const ImVec2& p : out.points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }

    // All non-finite, or empty: nothing at all.
    const std::vector<SeriesPoint> silent(5, SeriesPoint{-kInf, 1.0f});
    Polyline none;
    decimateLine(sourceOf(silent), testView(), none);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.segmentEnds.empty());
    decimateLine(LineSource{}, testView(), none);
    EXPECT_TRUE(none.points.empty());
}

TEST(DecimateLine, KeepsHugeValuesOnScreenCoordinatesThatCanBeDrawn) {
    const std::vector<SeriesPoint> points = {
        {0.0f, 0.5f}, {3e38f, 0.6f}, {-3e38f, 0.7f}, {0.0f, -3e38f}, {0.0f, 3e38f}};
    Polyline out;
    decimateLine(sourceOf(points), testView(), out);
    for (const ImVec2& p : out.points) {
        EXPECT_LE(std::fabs(p.x), 2e6f);
        EXPECT_LE(std::fabs(p.y), 2e6f);
    }
    EXPECT_EQ(out.points.size(), 5u);

    // Read four at a time or one by one, a huge value lands on the same screen coordinate:
    // points 0 to 7 are read four at a time, point 8 alone.
    const std::vector<SeriesPoint> twice = {{0.5f, 0.0f}, {0.6f, 3e38f}, {3e38f, 0.1f},
                                            {0.1f, 0.2f}, {0.2f, 0.3f},  {0.3f, 0.4f},
                                            {0.4f, 0.5f}, {3e38f, 0.6f}, {0.6f, 3e38f}};
    Polyline both;
    decimateLine(sourceOf(twice), testView(), both);
    ASSERT_EQ(both.points.size(), twice.size());
    EXPECT_EQ(both.points[1].x, both.points[8].x);
    EXPECT_EQ(both.points[1].y, both.points[8].y);
    EXPECT_EQ(both.points[2].y, both.points[7].y);
}

TEST(IncludeLine, FitsOnlyPointsWithBothCoordinatesFinite) {
    const std::vector<SeriesPoint> points = {
        {1.0f, 10.0f}, {kNaN, 1000.0f}, {-kInf, 20.0f}, {5.0f, kInf}, {-2.0f, 30.0f}, {3.0f, kNaN},
    };
    Extents x;
    Extents y;
    includeLine(sourceOf(points, 4), x, y);
    EXPECT_EQ(x.fitted(), (Range{10.0, 30.0}));
    EXPECT_EQ(y.fitted(), (Range{-2.0, 1.0}));
}

TEST(ThinLine, FitsAnyLineIntoItsBudgetKeepingItsEnds) {
    // The cab going up and down past the same heights: runs in one column stay short.
    const int n = 300000;
    std::vector<SeriesPoint> points(n);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    for (int i = 0; i < n; ++i) {
        const float phase = static_cast<float>(i % 20000) / 10000.0f;
        const float height = (phase < 1 ? phase : 2 - phase) + jitter(random);
        points[static_cast<std::size_t>(i)] = {std::sin(static_cast<float>(i) * 0.001f), height};
    }
    Polyline line;
    decimateLine(sourceOf(points), testView(), line);
    ASSERT_GT(line.points.size(), 50000u);
    const ImVec2 first = line.points.front();
    const ImVec2 last = line.points.back();
    for (const std::size_t budget : {std::size_t{20000}, std::size_t{3000}, std::size_t{2}}) {
        Polyline thinned = line;
        thinLine(thinned, 10.5f, 210.5f, budget);
        EXPECT_LE(thinned.points.size(), budget);
        EXPECT_GE(thinned.points.size(), std::min<std::size_t>(budget, 2));
        EXPECT_EQ(thinned.points.front().x, first.x);
        EXPECT_EQ(thinned.points.back().y, last.y);
    }

    // Thousands of two-point pieces between gaps cannot all be drawn: whole pieces go.
    Polyline pieces;
    for (int i = 0; i < 5000; ++i) {
        pieces.points.emplace_back(static_cast<float>(i % 200), 0.0f);
        pieces.points.emplace_back(static_cast<float>(i % 200) + 0.5f, 100.0f);
        pieces.points.emplace_back(0.0f, 0.0f);  // a lone point draws nothing
        pieces.segmentEnds.push_back(static_cast<int>(pieces.points.size()) - 1);
        pieces.segmentEnds.push_back(static_cast<int>(pieces.points.size()));
    }
    thinLine(pieces, 0.0f, 200.0f, 999);
    EXPECT_LE(pieces.points.size(), 999u);
    EXPECT_GE(pieces.points.size(), 400u);
    for (std::size_t s = 0; s < pieces.segmentEnds.size(); ++s) {
        EXPECT_GE(pieces.segmentEnds[s] - pieces.segmentBegin(s), 2);
    }

    // A line within budget is left as it is, but for lone points.
    Polyline small = line;
    small.points.resize(100);
    small.segmentEnds = {99, 100};
    thinLine(small, 10.5f, 210.5f, 1000);
    EXPECT_EQ(small.points.size(), 99u);
    EXPECT_EQ(small.segmentEnds, (std::vector<int>{99}));
}

}  // namespace
}  // namespace trelvo::plot
