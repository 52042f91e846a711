// SPDX-License-Identifier: GPL-3.0-or-later
// A line's points on their way to the screen.
//
// Map of this file, top to bottom:
//   - the open column: its range (ColumnRange), where columns lie (ColumnGrid) and the points
//     it keeps and writes out (ColumnPoints), shared by the two ways through a line below;
//   - decimation: ColumnReducer reduces the points to the first, lowest, highest and last of
//     each pixel column: a dense line by testing x values against the column, four points at
//     a time where SSE2 is there (scan); a line of a few points a column from its points put
//     into screen coordinates a block at a time (runSparse);
//   - thinning: removeSinglePoints, keepEvery and keepSegments, which cut a decimated line
//     down to a number of points;
//   - the public calls: a line's extents (includeLine), decimateLine, the vertex counts that
//     the draw list spends on a line (polylineVertices, verticesPerPoint) and thinLine.

#include "ui/plot/line.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trelvo::plot {

namespace {

// Lines are a few pixels thick, so columns this close outside the plot area are drawn in
// full like the columns inside it.
constexpr double kClipMargin = 8.0;
// Screen coordinates are kept within this distance of the plot area: far enough that a
// clamped point changes no visible slope, near enough for float precision.
constexpr double kFarAway = 1e6;

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

// The next float above a finite `x`.
float nextUp(float x) {
    if (x == 0.0f) {
        return std::numeric_limits<float>::denorm_min();
    }
    const auto bits = std::bit_cast<std::uint32_t>(x);
    return std::bit_cast<float>(x > 0.0f ? bits + 1 : bits - 1);
}

#if defined(__SSE2__)
struct FourPoints {
    __m128 x;
    __m128 y;
};

// Four points' x and y values from `xp` and `yp` on, `stride` bytes apart. Where x and y lie
// side by side in 8-byte records (`pairs`), as the graph panel's points do, two loads and two
// shuffles take four records apart. Always inlined: it sits in the loops that read every point.
[[gnu::always_inline]] inline FourPoints loadFour(const char* xp, const char* yp,
                                                  std::ptrdiff_t stride, bool pairs) {
    if (pairs) {
        const bool xSecond = xp > yp;
        const char* records = xSecond ? yp : xp;
        const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(records));
        const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(records + 16));
        const __m128 firsts = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 seconds = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        return xSecond ? FourPoints{seconds, firsts} : FourPoints{firsts, seconds};
    }
    const auto at = [&](const char* p, int k) {
        return *reinterpret_cast<const float*>(p + k * stride);
    };
    return {_mm_setr_ps(at(xp, 0), at(xp, 1), at(xp, 2), at(xp, 3)),
            _mm_setr_ps(at(yp, 0), at(yp, 1), at(yp, 2), at(yp, 3))};
}

// Whether all four points have an x within [low, high] and a finite y.
[[gnu::always_inline]] inline bool allWithin(const FourPoints& four, __m128 low, __m128 high) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 finite = _mm_cmple_ps(_mm_and_ps(four.y, magnitude), _mm_set1_ps(kFloatMax));
    const __m128 within = _mm_and_ps(_mm_cmpge_ps(four.x, low), _mm_cmple_ps(four.x, high));
    return _mm_movemask_ps(_mm_and_ps(within, finite)) == 0xf;
}
#endif

// The open column, kept alike by both ways through a line below.
//
// Its pixel range [from, to), empty (from > to) while no column is open.
template <typename Coordinate>
struct ColumnRange {
    Coordinate from = std::numeric_limits<Coordinate>::infinity();
    Coordinate to = -std::numeric_limits<Coordinate>::infinity();
    bool inView = false;  // one of the plot's columns, not a run left or right of them

    bool isOpen() const { return from <= to; }
    bool holds(Coordinate x) const { return x >= from && x < to; }
};

// The columns: `width` pixels each from `left`, a whole pixel, up to `right`. A run of points
// left or right of them is one column on each side, reaching out to -beyond or beyond.
struct ColumnGrid {
    double left;
    double right;
    double width;
    double inverseWidth;

    template <typename Coordinate>
    ColumnRange<Coordinate> columnAt(double px, Coordinate beyond) const {
        if (px < left) {
            return {-beyond, static_cast<Coordinate>(left), false};
        }
        if (px >= right) {
            return {static_cast<Coordinate>(right), beyond, false};
        }
        // Between 0 and the number of columns: rounding down by truncation is floor.
        const double column =
            static_cast<double>(static_cast<std::int64_t>((px - left) * inverseWidth));
        const double from = left + column * width;
        return {static_cast<Coordinate>(from), static_cast<Coordinate>(from + width), true};
    }
};

// `a` where the mask is set, `b` where not.
inline int pick(std::uint64_t mask, int a, int b) {
    const auto bitsOf = [](int v) { return std::uint64_t{static_cast<std::uint32_t>(v)}; };
    return static_cast<int>((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
}
inline std::uint64_t pick(std::uint64_t mask, std::uint64_t a, std::uint64_t b) {
    return (a & mask) | (b & ~mask);
}

// What a path keeps of a point beside its number: nothing where the point is found again by
// its number.
struct ByNumber {};
inline ByNumber pick(std::uint64_t /*mask*/, ByNumber /*a*/, ByNumber /*b*/) { return {}; }

// The points an open column keeps: its first, its lowest and highest (the earliest of equal
// values) and its last, each by its number along the line and as `Point`.
template <typename Point>
struct ColumnPoints {
    struct Kept {
        int number = 0;
        [[no_unique_address]] Point point{};
    };
    Kept first;
    Kept low;
    Kept high;
    Kept last;
    float lowY = 0;
    float highY = 0;

    void start(Kept p, float y) {
        first = low = high = last = p;
        lowY = highY = y;
    }

    void take(Kept p, float y) {
        if (y < lowY) {
            low = p;
            lowY = y;
        }
        if (y > highY) {
            high = p;
            highY = y;
        }
        last = p;
    }

    // Calls put(point, keep) for the first point, the lowest and the highest in line order, and
    // the last; keep is 1 for a point to draw and 0 for one drawn already. A run left or right
    // of the columns draws its first and last point only. Without branches: at a few points a
    // column, which of them are drawn is a coin toss.
    template <typename Put>
    void put(bool inView, Put&& put) const {
        const std::uint64_t lowFirst = 0 - std::uint64_t{low.number < high.number};
        const Kept a{pick(lowFirst, low.number, high.number),
                     pick(lowFirst, low.point, high.point)};
        const Kept b{pick(lowFirst, high.number, low.number),
                     pick(lowFirst, high.point, low.point)};
        const auto differ = [](int x, int y) { return static_cast<unsigned>(x != y); };
        const unsigned view = inView ? 1u : 0u;
        put(first, 1u);
        put(a, view & differ(a.number, first.number) & differ(a.number, last.number));
        put(b, view & differ(b.number, a.number) & differ(b.number, first.number) &
                   differ(b.number, last.number));
        put(last, differ(last.number, first.number));
    }
};

// Reduces the points of a line to what columns of `columnWidth` pixels can show: the points
// that land in one column one after another become the column's first, lowest, highest and
// last point; runs of points left or right of the columns become their first and last point.
// Columns start at whole pixels. Each stretch between non-finite points is appended to `out`
// as a segment of its own.
//
// Every point is read once, so this loop is what the plot's speed rests on. A line of many
// points a column is reduced from its values (scan): points are taken four at a time where the
// processor has SSE2, and a group whose x values lie safely inside the open column and whose y
// values are finite only updates the column's lowest and highest values, four lanes side by
// side; anything else goes through the exact test point by point. A line of a few points a
// column is reduced from its screen coordinates (runSparse). Both keep the open column as a
// ColumnRange and a ColumnPoints, place columns with the one ColumnGrid and write a column out
// with ColumnPoints::put.
class ColumnReducer {
public:
    ColumnReducer(const LineSource& line, const LineView& view, double columnWidth, Polyline& out)
        : line_(line),
          view_(view),
          grid_{std::floor(view.clipLeft - kClipMargin), std::ceil(view.clipRight + kClipMargin),
                columnWidth, 1.0 / columnWidth},
          xMin_(view.x.range.min),
          xScale_(view.x.scale()),
          xPerPixel_(1.0 / xScale_),
          yMin_(view.y.range.min),
          yScale_(view.y.scale()),
          xLow_(view.clipLeft - kFarAway),
          xHigh_(view.clipRight + kFarAway),
          yLow_(std::min(view.y.pixelMin, view.y.pixelMax) - kFarAway),
          yHigh_(std::max(view.y.pixelMin, view.y.pixelMax) + kFarAway),
          denseLine_(line.count >= 8 * (grid_.right - grid_.left) / columnWidth),
          out_(out),
          segmentStart_(out.points.size()) {}

    void run() {
        if (line_.count <= 0) {
            return;
        }
        start_ = line_.element(0);
        if (!denseLine_) {
            runSparse();
            return;
        }
        DenseColumn column;
        scan(start_, line_.count, 0, column);
        scan(0, start_, line_.count - start_, column);
        endSegment(column);
    }

private:
    // The open column of a line of many points a column. Its points are found again by number.
    struct DenseColumn {
        ColumnRange<double> range;
        ColumnPoints<ByNumber> kept;
        bool stayed = false;         // the last point went into the open column
        bool safeKnown = false;      // safeFrom and safeTo are worked out for the column
        float safeFrom = kFloatMax;  // x values in [safeFrom, safeTo] are surely in it
        float safeTo = -kFloatMax;
    };
    using DenseKept = ColumnPoints<ByNumber>::Kept;

    double pixelX(float x) const { return (x - xMin_) * xScale_ + view_.x.pixelMin; }
    // About the x value at a pixel: a first guess, checked with pixelX.
    double valueAt(double pixel) const { return xMin_ + (pixel - view_.x.pixelMin) * xPerPixel_; }

    float at(const float* base, int number) const {
        int e = start_ + number;
        e = e >= line_.count ? e - line_.count : e;
        return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                               static_cast<std::ptrdiff_t>(e) * line_.stride);
    }

    // Elements from..to-1 of the arrays, which are the points number, number + 1, ...
    void scan(int from, int to, int number, DenseColumn& c) {
        const std::ptrdiff_t stride = line_.stride;
        const char* xp = reinterpret_cast<const char*>(line_.xs) + from * stride;
        const char* yp = reinterpret_cast<const char*>(line_.ys) + from * stride;
        int e = from;
        while (e < to) {
            int stop = e;
#if defined(__SSE2__)
            // Four at a time once the column has kept a few points: points that change
            // columns all the time (a cab jittering about one height, or a line with a few
            // points a column) would only fail the groups, and working out a column's safe
            // bounds costs more than the few points it would save there.
            if (c.stayed && dense(c)) {
                if (!c.safeKnown) {
                    c.safeFrom = safeAbove(c.range.from);
                    c.safeTo = safeBelow(c.range.to);
                    c.safeKnown = true;
                }
                scanGroups(xp, yp, e, to, number, c);
                stop = std::min(to, e + 4);
            }
#endif
            // Point by point: the group that left the fast path up to its point that left the
            // column, and then until a point stays in a column that has kept a few.
            bool left = false;
            while (e < to) {
                c.stayed = add(*reinterpret_cast<const float*>(xp),
                               *reinterpret_cast<const float*>(yp), number, c);
                ++e;
                ++number;
                xp += stride;
                yp += stride;
                left = left || !c.stayed;
                if (c.stayed && (left || e >= stop) && dense(c)) {
                    break;
                }
            }
        }
    }

    // Whether to try taking the open column's points four at a time: at once in a line of
    // many points a column, otherwise once the column has kept eight.
    bool dense(const DenseColumn& c) const {
        return denseLine_ || c.kept.last.number - c.kept.first.number >= 7;
    }

#if defined(__SSE2__)
    // Takes groups of four points while they stay in the open column. Each lane starts from the
    // column's lowest and highest point and keeps the lowest and highest of its own points; the
    // lanes are merged back into the column when the groups end.
    void scanGroups(const char*& xp, const char*& yp, int& e, int to, int& number,
                    DenseColumn& c) const {
        const std::ptrdiff_t stride = line_.stride;
        ColumnPoints<ByNumber>& kept = c.kept;
        const __m128 safeFrom = _mm_set1_ps(c.safeFrom);
        const __m128 safeTo = _mm_set1_ps(c.safeTo);
        const __m128i four = _mm_set1_epi32(4);
        __m128 lowY = _mm_set1_ps(kept.lowY);
        __m128 highY = _mm_set1_ps(kept.highY);
        __m128i low = _mm_set1_epi32(kept.low.number);
        __m128i high = _mm_set1_epi32(kept.high.number);
        __m128i numbers = _mm_add_epi32(_mm_set1_epi32(number), _mm_setr_epi32(0, 1, 2, 3));
        const int start = e;
        const bool pairs = stride == 8 && (xp - yp == 4 || yp - xp == 4);
        for (; e + 4 <= to; e += 4, xp += 4 * stride, yp += 4 * stride) {
            const FourPoints group = loadFour(xp, yp, stride, pairs);
            if (!allWithin(group, safeFrom, safeTo)) {
                break;
            }
            const __m128 y = group.y;
            const __m128 lower = _mm_cmplt_ps(y, lowY);
            const __m128 higher = _mm_cmpgt_ps(y, highY);
            lowY = _mm_or_ps(_mm_and_ps(lower, y), _mm_andnot_ps(lower, lowY));
            highY = _mm_or_ps(_mm_and_ps(higher, y), _mm_andnot_ps(higher, highY));
            const __m128i lowerMask = _mm_castps_si128(lower);
            const __m128i higherMask = _mm_castps_si128(higher);
            low = _mm_or_si128(_mm_and_si128(lowerMask, numbers), _mm_andnot_si128(lowerMask, low));
            high = _mm_or_si128(_mm_and_si128(higherMask, numbers),
                                _mm_andnot_si128(higherMask, high));
            numbers = _mm_add_epi32(numbers, four);
        }
        if (e == start) {
            return;
        }
        number += e - start;
        kept.last.number = number - 1;
        alignas(16) float lowYs[4];
        alignas(16) float highYs[4];
        alignas(16) std::int32_t lows[4];
        alignas(16) std::int32_t highs[4];
        _mm_store_ps(lowYs, lowY);
        _mm_store_ps(highYs, highY);
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
        // The lowest of the lanes, the earliest on a tie; the same for the highest.
        for (int lane = 0; lane < 4; ++lane) {
            if (lowYs[lane] < kept.lowY ||
                (lowYs[lane] == kept.lowY && lows[lane] < kept.low.number)) {
                kept.lowY = lowYs[lane];
                kept.low.number = lows[lane];
            }
            if (highYs[lane] > kept.highY ||
                (highYs[lane] == kept.highY && highs[lane] < kept.high.number)) {
                kept.highY = highYs[lane];
                kept.high.number = highs[lane];
            }
        }
    }
#endif

    // Adds one point; false when it did not go into the open column.
    bool add(float x, float y, int number, DenseColumn& c) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            endSegment(c);
            return false;
        }
        const double px = pixelX(x);
        if (c.range.holds(px)) {
            c.kept.take(DenseKept{number}, y);
            return true;
        }
        flush(c);
        c.range = grid_.columnAt(px, kDoubleMax);
        c.kept.start(DenseKept{number}, y);
        c.safeKnown = false;
        return false;
    }

    float toFloat(double value) const {
        return static_cast<float>(std::clamp(value, -1.0 * kFloatMax, 1.0 * kFloatMax));
    }

    // A float x near the lowest with pixelX(x) >= pixel, so that every larger x has it too;
    // kFloatMax when none is found within a few steps, which leaves the column to the exact
    // test.
    float safeAbove(double pixel) const {
        if (pixel <= -kDoubleMax) {
            return -kFloatMax;
        }
        float x = toFloat(valueAt(pixel));
        for (int step = 0; step < 4; ++step, x = nextUp(x)) {
            if (pixelX(x) >= pixel) {
                return x;
            }
        }
        return kFloatMax;
    }

    // A float x near the highest with pixelX(x) < pixel; -kFloatMax when none is found.
    float safeBelow(double pixel) const {
        if (pixel >= kDoubleMax) {
            return kFloatMax;
        }
        float x = toFloat(valueAt(pixel));
        for (int step = 0; step < 4; ++step, x = -nextUp(-x)) {
            if (pixelX(x) < pixel) {
                return x;
            }
        }
        return -kFloatMax;
    }

    // How many points from element e on (whole groups of four, before `end`) have finite
    // values and x values within [low, high]; none where SSE2 is not there.
    int passOutside(int e, int end, float low, float high) const {
        int k = e;
#if defined(__SSE2__)
        const std::ptrdiff_t stride = line_.stride;
        const char* xp = reinterpret_cast<const char*>(line_.xs) + e * stride;
        const char* yp = reinterpret_cast<const char*>(line_.ys) + e * stride;
        const bool pairs = stride == 8 && (xp - yp == 4 || yp - xp == 4);
        const __m128 lowest = _mm_set1_ps(low);
        const __m128 highest = _mm_set1_ps(high);
        for (; k + 4 <= end; k += 4, xp += 4 * stride, yp += 4 * stride) {
            if (!allWithin(loadFour(xp, yp, stride, pairs), lowest, highest)) {
                break;
            }
        }
#else
        (void)end;
        (void)low;
        (void)high;
#endif
        return k - e;
    }

    ImVec2 screenPoint(float x, float y) const {
        const double px = pixelX(x);
        const double py = (y - yMin_) * yScale_ + view_.y.pixelMin;
        return {static_cast<float>(std::clamp(px, xLow_, xHigh_)),
                static_cast<float>(std::clamp(py, yLow_, yHigh_))};
    }

    void flush(DenseColumn& c) {
        if (!c.range.isOpen()) {
            return;
        }
        c.kept.put(c.range.inView, [this](const DenseKept& point, unsigned keep) {
            if (keep != 0) {
                out_.points.push_back(
                    screenPoint(at(line_.xs, point.number), at(line_.ys, point.number)));
            }
        });
        c.range = {};
        c.stayed = false;
        c.safeKnown = false;
    }

    void endSegment(DenseColumn& c) {
        flush(c);
        endSegmentAt(out_.points.size());
    }

    // Lines of fewer than eight points a column on average: most points start a column or
    // end one, so most are drawn anyway. The points are put into screen coordinates a block at
    // a time (two at a time where SSE2 is there, with the arithmetic of screenPoint), and the
    // columns are then found from those coordinates, which are what is drawn.
    //
    // The open column lives in locals and keeps its points as their screen coordinates' bits. A
    // column is written out without branches: each of its four points is stored and moves the
    // end of the line on by one or by none.
    void runSparse() {
        constexpr int kBlock = 512;
        alignas(16) ImVec2 block[kBlock];
        // Every point is kept at most once, and a column writes at most three points past the
        // ones it keeps: room for all of them and three more is made beforehand (not set).
        ScreenPoints& points = out_.points;
        const std::size_t before = points.size();
        points.resize(before + static_cast<std::size_t>(line_.count) + 3);
        ImVec2* const origin = points.data();
        ImVec2* write = origin + before;
        // A value below leftSafe or above rightSafe is more than a pixel left or right of the
        // columns, so that its screen x is outside them whatever its rounding.
        const float leftSafe = safeBelow(grid_.left - 1.0);
        const float rightSafe = safeAbove(grid_.right + 1.0);
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        using Kept = ColumnPoints<std::uint64_t>::Kept;
        ColumnRange<float> range;
        ColumnPoints<std::uint64_t> kept;
        const auto flush = [&] {
            if (!range.isOpen()) {
                return;
            }
            kept.put(range.inView, [&write](const Kept& point, unsigned keep) {
                std::memcpy(static_cast<void*>(write), &point.point, sizeof point.point);
                write += keep;
            });
        };
        bool passing = true;  // the open column's run may still be passed over
        int number = 0;
        for (const auto& [begin, end] : {std::pair{start_, line_.count}, std::pair{0, start_}}) {
            int e = begin;
            while (e < end) {
                // Within a run left or right of the plot area only its last point is wanted:
                // such points are passed over four at a time, read but not put on the screen.
                if (range.isOpen() && !range.inView && passing) {
                    const bool left = range.from == -kInfinity;
                    const int passed = passOutside(e, end, left ? -kFloatMax : rightSafe,
                                                   left ? leftSafe : kFloatMax);
                    passing = false;  // until the next run: it stopped at a point to read
                    if (passed > 0) {
                        e += passed;
                        number += passed;
                        kept.last = {number - 1,
                                     std::bit_cast<std::uint64_t>(screenPoint(
                                         at(line_.xs, number - 1), at(line_.ys, number - 1)))};
                    }
                }
                const int n = std::min(kBlock, end - e);
                toScreen(e, n, block);
                int k = 0;
                // Where to stop reading: the block's end, or the 17th point of a run outside
                // the plot area, from which on the run is passed over above.
                int stop = n;
                while (k < stop) {
                    const ImVec2 point = block[k];
                    std::uint64_t bits;
                    std::memcpy(&bits, &block[k], sizeof bits);
                    ++k;
                    const Kept current{number++, bits};
                    if (range.holds(point.x)) {
                        kept.take(current, point.y);
                    } else if (std::isnan(point.x)) {
                        flush();
                        range = {};
                        stop = n;
                        endSegmentAt(static_cast<std::size_t>(write - origin));
                    } else {
                        flush();
                        range = grid_.columnAt(point.x, kInfinity);
                        kept.start(current, point.y);
                        passing = true;
                        stop = range.inView ? n : std::min(n, k + 16);
                    }
                }
                e += k;
            }
        }
        flush();
        points.resize(static_cast<std::size_t>(write - origin));
        endSegmentAt(points.size());
    }

    // Ends the segment being written at `end` points of the output, unless it is empty.
    void endSegmentAt(std::size_t end) {
        if (end > segmentStart_) {
            out_.segmentEnds.push_back(static_cast<int>(end));
            segmentStart_ = end;
        }
    }

    // Elements e .. e + n - 1 in screen coordinates as screenPoint makes them; x is NaN for a
    // point with a non-finite x or y.
    void toScreen(int e, int n, ImVec2* screen) const {
        const std::ptrdiff_t stride = line_.stride;
        const char* xp = reinterpret_cast<const char*>(line_.xs) + e * stride;
        const char* yp = reinterpret_cast<const char*>(line_.ys) + e * stride;
        const auto xAt = [&](int k) { return *reinterpret_cast<const float*>(xp + k * stride); };
        const auto yAt = [&](int k) { return *reinterpret_cast<const float*>(yp + k * stride); };
        int k = 0;
#if defined(__SSE2__)
        const __m128d xMin = _mm_set1_pd(xMin_);
        const __m128d xScale = _mm_set1_pd(xScale_);
        const __m128d xPixel = _mm_set1_pd(view_.x.pixelMin);
        // Rounding to float keeps the order of values, so clamping after it clamps to the
        // same floats as clamping before it.
        const __m128 xLow = _mm_set1_ps(static_cast<float>(xLow_));
        const __m128 xHigh = _mm_set1_ps(static_cast<float>(xHigh_));
        const __m128d yMin = _mm_set1_pd(yMin_);
        const __m128d yScale = _mm_set1_pd(yScale_);
        const __m128d yPixel = _mm_set1_pd(view_.y.pixelMin);
        const __m128 yLow = _mm_set1_ps(static_cast<float>(yLow_));
        const __m128 yHigh = _mm_set1_ps(static_cast<float>(yHigh_));
        const auto map = [](__m128 v, __m128d min, __m128d scale, __m128d pixel, __m128 low,
                            __m128 high) {
            const auto half = [&](__m128d d) {
                return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(d, min), scale), pixel));
            };
            const __m128 mapped =
                _mm_movelh_ps(half(_mm_cvtps_pd(v)), half(_mm_cvtps_pd(_mm_movehl_ps(v, v))));
            return _mm_min_ps(_mm_max_ps(mapped, low), high);
        };
        const bool pairs = stride == 8 && (xp - yp == 4 || yp - xp == 4);
        for (; k + 4 <= n; k += 4) {
            const auto [x, y] = loadFour(xp + k * stride, yp + k * stride, stride, pairs);
            // 0 where x and y are finite, NaN where not: added to the screen x, it marks a gap.
            const __m128 gap = _mm_add_ps(_mm_sub_ps(x, x), _mm_sub_ps(y, y));
            const __m128 sx = _mm_add_ps(map(x, xMin, xScale, xPixel, xLow, xHigh), gap);
            const __m128 sy = map(y, yMin, yScale, yPixel, yLow, yHigh);
            auto* to = reinterpret_cast<float*>(screen + k);
            _mm_store_ps(to, _mm_unpacklo_ps(sx, sy));
            _mm_store_ps(to + 4, _mm_unpackhi_ps(sx, sy));
        }
#endif
        for (; k < n; ++k) {
            const float x = xAt(k);
            const float y = yAt(k);
            screen[k] = std::isfinite(x) && std::isfinite(y)
                            ? screenPoint(x, y)
                            : ImVec2(std::numeric_limits<float>::quiet_NaN(), 0);
        }
    }

    const LineSource& line_;
    const LineView& view_;
    const ColumnGrid grid_;
    const double xMin_;
    const double xScale_;
    const double xPerPixel_;
    const double yMin_;
    const double yScale_;
    const double xLow_;
    const double xHigh_;
    const double yLow_;
    const double yHigh_;
    const bool denseLine_;  // eight points a column or more on average
    Polyline& out_;
    std::size_t segmentStart_;  // where in out_ the segment being written starts
    int start_ = 0;
};

// Calls visit(x, y) for every point of the line in line order.
template <typename Visit>
void forPoints(const LineSource& line, Visit&& visit) {
    for (int i = 0; i < line.count; ++i) {
        visit(line.x(i), line.y(i));
    }
}

void removeSinglePoints(Polyline& line) {
    std::size_t write = 0;
    std::size_t kept = 0;
    for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
        const int begin = line.segmentBegin(s);
        const int end = line.segmentEnds[s];
        if (end - begin < 2) {
            continue;
        }
        for (int i = begin; i < end; ++i) {
            line.points[write++] = line.points[static_cast<std::size_t>(i)];
        }
        line.segmentEnds[kept++] = static_cast<int>(write);
    }
    line.points.resize(write);
    line.segmentEnds.resize(kept);
}

// Keeps every k-th point of each segment and its last point.
void keepEvery(Polyline& line, std::size_t k) {
    std::size_t write = 0;
    for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
        const auto begin = static_cast<std::size_t>(line.segmentBegin(s));
        const auto end = static_cast<std::size_t>(line.segmentEnds[s]);
        for (std::size_t i = begin; i < end; ++i) {
            if ((i - begin) % k == 0 || i + 1 == end) {
                line.points[write++] = line.points[i];
            }
        }
        line.segmentEnds[s] = static_cast<int>(write);
    }
    line.points.resize(write);
}

// Keeps whole segments, spread over the line, while they fit in `maxPoints`.
void keepSegments(Polyline& line, std::size_t maxPoints) {
    const std::size_t segments = line.segmentEnds.size();
    const std::size_t step = (2 * segments + maxPoints - 1) / std::max<std::size_t>(maxPoints, 1);
    Polyline kept;
    for (std::size_t s = 0; s < segments; s += std::max<std::size_t>(step, 1)) {
        const int begin = line.segmentBegin(s);
        const int end = line.segmentEnds[s];
        if (kept.points.size() + static_cast<std::size_t>(end - begin) > maxPoints) {
            break;
        }
        kept.points.insert(kept.points.end(), line.points.begin() + begin,
                           line.points.begin() + end);
        kept.segmentEnds.push_back(static_cast<int>(kept.points.size()));
    }
    line = std::move(kept);
}

}  // namespace

int LineSource::element(int i) const {
    const int start = offset % count;
    const int e = (start < 0 ? start + count : start) + i;
    return e >= count ? e - count : e;
}

void includeLine(const LineSource& line, Extents& x, Extents& y) {
    forPoints(line, [&](float px, float py) {
        if (std::isfinite(px) && std::isfinite(py)) {
            x.include(px);
            y.include(py);
        }
    });
}

bool positionsNondecreasing(const LineSource& line) {
    float last = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < line.count; ++i) {
        const float x = line.x(i);
        if (std::isfinite(x)) {
            if (x < last) {
                return false;
            }
            last = x;
        }
    }
    return true;
}

int nearestPoint(const LineSource& line, double x) {
    const auto finiteX = [&](int i) { return std::isfinite(line.x(i)); };
    const auto drawn = [&](int i) { return finiteX(i) && std::isfinite(line.y(i)); };
    // Every finite x before `low` is below `x`, every finite x from `high` on is not.
    int low = 0;
    int high = line.count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        int probe = middle;
        while (probe < high && !finiteX(probe)) {
            ++probe;
        }
        if (probe == high) {
            high = middle;
        } else if (line.x(probe) < x) {
            low = probe + 1;
        } else {
            high = middle;
        }
    }
    int after = low;
    while (after < line.count && !drawn(after)) {
        ++after;
    }
    int before = low - 1;
    while (before >= 0 && !drawn(before)) {
        --before;
    }
    if (after == line.count) {
        return before;
    }
    if (before < 0) {
        return after;
    }
    return x - line.x(before) <= line.x(after) - x ? before : after;
}

int nearestDrawnPoint(const Polyline& line, ImVec2 at) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const float dx = line.points[i].x - at.x;
        const float dy = line.points[i].y - at.y;
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void decimateLine(const LineSource& line, const LineView& view, Polyline& out) {
    ColumnReducer(line, view, 1.0, out).run();
}

int polylineVertices(int points, ImDrawListFlags flags, float fringeScale, float thickness) {
    if (points < 2) {
        return 0;
    }
    if ((flags & ImDrawListFlags_AntiAliasedLines) == 0) {
        return (points - 1) * 4;
    }
    return points * verticesPerPoint(flags, fringeScale, thickness);
}

int verticesPerPoint(ImDrawListFlags flags, float fringeScale, float thickness) {
    if ((flags & ImDrawListFlags_AntiAliasedLines) == 0) {
        return 4;
    }
    const bool thick = thickness > fringeScale;
    thickness = std::max(thickness, 1.0f);
    const int whole = static_cast<int>(thickness);
    const bool textured = (flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 &&
                          whole < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
                          thickness - static_cast<float>(whole) <= 0.00001f && fringeScale == 1.0f;
    return textured ? 2 : (thick ? 4 : 3);
}

std::size_t lineVertices(const Polyline& line, ImDrawListFlags flags, float fringeScale,
                         float thickness) {
    std::size_t vertices = 0;
    for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
        const int points = line.segmentEnds[s] - line.segmentBegin(s);
        vertices +=
            static_cast<std::size_t>(polylineVertices(points, flags, fringeScale, thickness));
    }
    return vertices;
}

void thinLine(Polyline& line, float clipLeft, float clipRight, std::size_t maxPoints) {
    removeSinglePoints(line);
    if (line.points.size() <= maxPoints) {
        return;
    }
    // The points are screen coordinates already: map them onto themselves.
    LineView identity;
    identity.x = AxisMap{{0.0, 1.0}, 0.0, 1.0};
    identity.y = identity.x;
    identity.clipLeft = clipLeft;
    identity.clipRight = clipRight;
    const double span = static_cast<double>(clipRight - clipLeft) + 2 * kClipMargin;
    Polyline merged;
    // Wider columns keep fewer points; start about as wide as the reduction needed.
    const double needed = static_cast<double>(line.points.size()) /
                          static_cast<double>(std::max<std::size_t>(maxPoints, 1));
    double width = std::max(2.0, std::exp2(std::floor(std::log2(needed))));
    for (; line.points.size() > maxPoints && width < 2 * span; width *= 2) {
        merged.clear();
        for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
            const int begin = line.segmentBegin(s);
            const ImVec2* points = line.points.data() + begin;
            const LineSource segment{&points->x, &points->y, line.segmentEnds[s] - begin, 0,
                                     static_cast<int>(sizeof(ImVec2))};
            ColumnReducer(segment, identity, width, merged).run();
        }
        std::swap(line, merged);
    }
    for (std::size_t before = 0; line.points.size() > maxPoints && line.points.size() != before;) {
        before = line.points.size();
        keepEvery(line, 2);
    }
    if (line.points.size() > maxPoints) {
        keepSegments(line, maxPoints);
    }
}

}  // namespace trelvo::plot
