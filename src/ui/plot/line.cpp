// SPDX-License-Identifier: GPL-3.0-or-later
// A line's points on their way to the screen.
//
// Map of this file, top to bottom:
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

// Reduces the points of a line to what columns of `columnWidth` pixels can show: the points
// that land in one column one after another become the column's first, lowest, highest and
// last point; runs of points left or right of the columns become their first and last point.
// Columns start at whole pixels. Each stretch between non-finite points is appended to `out`
// as a segment of its own.
//
// Every point is read once, so this loop is what the plot's speed rests on. Points are taken
// four at a time where the processor has SSE2: a group whose x values lie safely inside the
// current column and whose y values are finite only updates the column's lowest and highest
// values, four lanes side by side. Anything else goes through the exact test point by point.
class ColumnReducer {
public:
    ColumnReducer(const LineSource& line, const LineView& view, double columnWidth, Polyline& out)
        : line_(line),
          view_(view),
          columnsLeft_(std::floor(view.clipLeft - kClipMargin)),
          columnsRight_(std::ceil(view.clipRight + kClipMargin)),
          xMin_(view.x.range.min),
          xScale_(view.x.scale()),
          xPerPixel_(1.0 / xScale_),
          yMin_(view.y.range.min),
          yScale_(view.y.scale()),
          width_(columnWidth),
          inverseWidth_(1.0 / columnWidth),
          xLow_(view.clipLeft - kFarAway),
          xHigh_(view.clipRight + kFarAway),
          yLow_(std::min(view.y.pixelMin, view.y.pixelMax) - kFarAway),
          yHigh_(std::max(view.y.pixelMin, view.y.pixelMax) + kFarAway),
          denseLine_(line.count >= 8 * (columnsRight_ - columnsLeft_) / columnWidth),
          out_(out) {}

    void run() {
        if (line_.count <= 0) {
            return;
        }
        start_ = line_.element(0);
        if (!denseLine_) {
            runSparse();
            return;
        }
        Bucket bucket;
        scan(start_, line_.count, 0, bucket);
        scan(0, start_, line_.count - start_, bucket);
        endSegment(bucket);
    }

private:
    // The column being filled. Points are known by their number along the line. Each of the
    // four lanes keeps the lowest and highest value it has seen and the number of the first
    // point that had it; the point-by-point path uses lane 0.
    struct Bucket {
        bool open = false;
        bool inView = false;
        double from = 0;  // the column's pixel range
        double to = 0;
        bool stayed = false;         // the last point went into the open column
        bool safeKnown = false;      // safeFrom and safeTo are worked out for the column
        bool grouped = false;        // lanes 1 to 3 are in use
        float safeFrom = kFloatMax;  // x values in [safeFrom, safeTo] are surely in it
        float safeTo = -kFloatMax;
        int first = 0;
        int last = 0;
        alignas(16) float lowY[4] = {};
        alignas(16) float highY[4] = {};
        alignas(16) std::int32_t low[4] = {};
        alignas(16) std::int32_t high[4] = {};
        std::size_t segmentStart = 0;
    };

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
    void scan(int from, int to, int number, Bucket& b) {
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
            if (b.stayed && dense(b)) {
                if (!b.safeKnown) {
                    b.safeFrom = safeAbove(b.from);
                    b.safeTo = safeBelow(b.to);
                    b.safeKnown = true;
                }
                scanGroups(xp, yp, e, to, number, b);
                stop = std::min(to, e + 4);
            }
#endif
            // Point by point: the group that left the fast path up to its point that left the
            // column, and then until a point stays in a column that has kept a few.
            bool left = false;
            while (e < to) {
                b.stayed = add(*reinterpret_cast<const float*>(xp),
                               *reinterpret_cast<const float*>(yp), number, b);
                ++e;
                ++number;
                xp += stride;
                yp += stride;
                left = left || !b.stayed;
                if (b.stayed && (left || e >= stop) && dense(b)) {
                    break;
                }
            }
        }
    }

    // Whether to try taking the open column's points four at a time: at once in a line of
    // many points a column, otherwise once the column has kept eight.
    bool dense(const Bucket& b) const { return denseLine_ || b.last - b.first >= 7; }

#if defined(__SSE2__)
    // Takes groups of four points while they stay in the open column.
    void scanGroups(const char*& xp, const char*& yp, int& e, int to, int& number,
                    Bucket& b) const {
        const std::ptrdiff_t stride = line_.stride;
        if (!b.grouped) {  // the point-by-point path has used lane 0 alone
            for (int lane = 1; lane < 4; ++lane) {
                b.lowY[lane] = b.lowY[0];
                b.highY[lane] = b.highY[0];
                b.low[lane] = b.low[0];
                b.high[lane] = b.high[0];
            }
            b.grouped = true;
        }
        const __m128 safeFrom = _mm_set1_ps(b.safeFrom);
        const __m128 safeTo = _mm_set1_ps(b.safeTo);
        const __m128i four = _mm_set1_epi32(4);
        __m128 lowY = _mm_load_ps(b.lowY);
        __m128 highY = _mm_load_ps(b.highY);
        __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(b.low));
        __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(b.high));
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
        if (e > start) {
            number += e - start;
            b.last = number - 1;
            _mm_store_ps(b.lowY, lowY);
            _mm_store_ps(b.highY, highY);
            _mm_store_si128(reinterpret_cast<__m128i*>(b.low), low);
            _mm_store_si128(reinterpret_cast<__m128i*>(b.high), high);
        }
    }
#endif

    // Adds one point; false when it did not go into the open column.
    bool add(float x, float y, int number, Bucket& b) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            endSegment(b);
            return false;
        }
        const double px = pixelX(x);
        if (b.open && px >= b.from && px < b.to) {
            if (y < b.lowY[0]) {
                b.lowY[0] = y;
                b.low[0] = number;
            }
            if (y > b.highY[0]) {
                b.highY[0] = y;
                b.high[0] = number;
            }
            b.last = number;
            return true;
        }
        flush(b);
        open(b, px, number, y);
        return false;
    }

    void open(Bucket& b, double px, int number, float y) const {
        if (px < columnsLeft_) {
            b.from = -kDoubleMax;
            b.to = columnsLeft_;
            b.inView = false;
        } else if (px >= columnsRight_) {
            b.from = columnsRight_;
            b.to = kDoubleMax;
            b.inView = false;
        } else {
            // Between 0 and the number of columns: rounding down by truncation is floor.
            const double column =
                static_cast<double>(static_cast<std::int64_t>((px - columnsLeft_) * inverseWidth_));
            b.from = columnsLeft_ + column * width_;
            b.to = b.from + width_;
            b.inView = true;
        }
        b.safeKnown = false;
        b.open = true;
        b.first = b.last = number;
        b.grouped = false;
        b.lowY[0] = b.highY[0] = y;
        b.low[0] = b.high[0] = number;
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

    void emit(int number) {
        out_.points.push_back(screenPoint(at(line_.xs, number), at(line_.ys, number)));
    }

    void flush(Bucket& b) {
        if (!b.open) {
            return;
        }
        emit(b.first);
        if (b.inView) {
            // The first point of the lowest value: the lowest of the lanes, the earliest on a tie.
            int low = 0;
            int high = 0;
            for (int lane = 1; b.grouped && lane < 4; ++lane) {
                if (b.lowY[lane] < b.lowY[low] ||
                    (b.lowY[lane] == b.lowY[low] && b.low[lane] < b.low[low])) {
                    low = lane;
                }
                if (b.highY[lane] > b.highY[high] ||
                    (b.highY[lane] == b.highY[high] && b.high[lane] < b.high[high])) {
                    high = lane;
                }
            }
            const int a = std::min(b.low[low], b.high[high]);
            const int c = std::max(b.low[low], b.high[high]);
            if (a != b.first && a != b.last) {
                emit(a);
            }
            if (c != a && c != b.first && c != b.last) {
                emit(c);
            }
        }
        if (b.last != b.first) {
            emit(b.last);
        }
        b.open = false;
        b.stayed = false;
        b.safeKnown = false;
    }

    void endSegment(Bucket& b) {
        flush(b);
        if (out_.points.size() > b.segmentStart) {
            out_.segmentEnds.push_back(static_cast<int>(out_.points.size()));
            b.segmentStart = out_.points.size();
        }
    }

    // Lines of fewer than eight points a column on average: most points start a column or
    // end one, so most are drawn anyway. The points are put into screen coordinates a block at
    // a time (two at a time where SSE2 is there, with the arithmetic of emit), and the columns
    // are then found from those coordinates, which are what is drawn.
    //
    // The open column lives in locals. A column is written out without branches: each of its
    // four points is stored and moves the end of the line on by one or by none, since at a few
    // points a column which of them are drawn is a coin toss.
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
        std::size_t segmentStart = before;
        // A value below leftSafe or above rightSafe is more than a pixel left or right of the
        // columns, so that its screen x is outside them whatever its rounding.
        const float leftSafe = safeBelow(columnsLeft_ - 1.0);
        const float rightSafe = safeAbove(columnsRight_ + 1.0);
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // The open column: its pixel range, empty when none is open; its first, lowest and
        // highest point (the earliest of equals) and the point last read, with their numbers
        // along the line. Points are kept as their bits.
        float from = kInfinity;
        float to = -kInfinity;
        bool inView = false;
        std::uint64_t first = 0;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::uint64_t previous = 0;
        float lowY = 0;
        float highY = 0;
        int firstNumber = 0;
        int lowNumber = 0;
        int highNumber = 0;
        int previousNumber = 0;
        // a where the mask is set, b where not.
        const auto pick = [](std::uint64_t mask, int a, int b) {
            const auto bitsOf = [](int v) { return std::uint64_t{static_cast<std::uint32_t>(v)}; };
            return static_cast<int>((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
        };
        const auto put = [&write](std::uint64_t point, unsigned keep) {
            std::memcpy(static_cast<void*>(write), &point, sizeof point);
            write += keep;
        };
        // Writes the open column's first, lowest, highest and last point, each once, in line
        // order; of a run outside the plot area its first and last.
        const auto flush = [&] {
            if (from > to) {
                return;
            }
            const std::uint64_t lowFirst = 0 - std::uint64_t{lowNumber < highNumber};
            const int a = pick(lowFirst, lowNumber, highNumber);
            const int b = pick(lowFirst, highNumber, lowNumber);
            const unsigned view = inView ? 1u : 0u;
            const auto differ = [](int x, int y) { return static_cast<unsigned>(x != y); };
            put(first, 1);
            put((low & lowFirst) | (high & ~lowFirst),
                view & differ(a, firstNumber) & differ(a, previousNumber));
            put((high & lowFirst) | (low & ~lowFirst),
                view & differ(b, a) & differ(b, firstNumber) & differ(b, previousNumber));
            put(previous, differ(previousNumber, firstNumber));
        };
        const auto open = [&](ImVec2 point, std::uint64_t bits, int number) {
            if (point.x < columnsLeft_) {
                from = -kInfinity;
                to = static_cast<float>(columnsLeft_);
                inView = false;
            } else if (point.x >= columnsRight_) {
                from = static_cast<float>(columnsRight_);
                to = kInfinity;
                inView = false;
            } else {
                const double column = static_cast<double>(
                    static_cast<std::int64_t>((point.x - columnsLeft_) * inverseWidth_));
                from = static_cast<float>(columnsLeft_ + column * width_);
                to = static_cast<float>(columnsLeft_ + (column + 1) * width_);
                inView = true;
            }
            first = low = high = bits;
            lowY = highY = point.y;
            firstNumber = lowNumber = highNumber = number;
        };
        bool passing = true;  // the open column's run may still be passed over
        int number = 0;
        for (const auto& [begin, end] : {std::pair{start_, line_.count}, std::pair{0, start_}}) {
            int e = begin;
            while (e < end) {
                // Within a run left or right of the plot area only its last point is wanted:
                // such points are passed over four at a time, read but not put on the screen.
                if (from <= to && !inView && passing) {
                    const bool left = from == -kInfinity;
                    const int passed = passOutside(e, end, left ? -kFloatMax : rightSafe,
                                                   left ? leftSafe : kFloatMax);
                    passing = false;  // until the next run: it stopped at a point to read
                    if (passed > 0) {
                        e += passed;
                        number += passed;
                        previousNumber = number - 1;
                        previous = std::bit_cast<std::uint64_t>(
                            screenPoint(at(line_.xs, number - 1), at(line_.ys, number - 1)));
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
                    const int current = number++;
                    if (point.x >= from && point.x < to) {
                        if (point.y < lowY) {
                            low = bits;
                            lowNumber = current;
                            lowY = point.y;
                        }
                        if (point.y > highY) {
                            high = bits;
                            highNumber = current;
                            highY = point.y;
                        }
                    } else if (std::isnan(point.x)) {
                        flush();
                        from = kInfinity;
                        to = -kInfinity;
                        stop = n;
                        endSegmentAt(static_cast<std::size_t>(write - origin), segmentStart);
                        continue;
                    } else {
                        flush();
                        open(point, bits, current);
                        passing = true;
                        stop = inView ? n : std::min(n, k + 16);
                    }
                    previous = bits;
                    previousNumber = current;
                }
                e += k;
            }
        }
        flush();
        points.resize(static_cast<std::size_t>(write - origin));
        endSegmentAt(points.size(), segmentStart);
    }

    void endSegmentAt(std::size_t end, std::size_t& segmentStart) {
        if (end > segmentStart) {
            out_.segmentEnds.push_back(static_cast<int>(end));
            segmentStart = end;
        }
    }

    // Elements e .. e + n - 1 in screen coordinates as emit() makes them; x is NaN for a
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
    const double columnsLeft_;
    const double columnsRight_;
    const double xMin_;
    const double xScale_;
    const double xPerPixel_;
    const double yMin_;
    const double yScale_;
    const double width_;
    const double inverseWidth_;
    const double xLow_;
    const double xHigh_;
    const double yLow_;
    const double yHigh_;
    const bool denseLine_;  // eight points a column or more on average
    Polyline& out_;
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
