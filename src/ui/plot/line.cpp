#include "ui/plot/line.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace trelvo::plot {

namespace {

// Lines are a few pixels thick, so columns this close outside the plot area are drawn in
// full like the columns inside it.
constexpr double kClipMargin = 8.0;
// Screen coordinates are kept within this distance of the plot area: far enough that a
// clamped point changes no visible slope, near enough for float precision.
constexpr double kFarAway = 1e6;

constexpr int kLeftOfView = INT_MIN;
constexpr int kRightOfView = INT_MAX;

// Reduces a stream of points to what the pixel columns of a view can show. Points come in
// as (screen x, axis y); the bucket of the current column keeps its first, lowest, highest
// and last point until a point lands in another column. Columns start at whole pixels.
class ColumnReducer {
public:
    ColumnReducer(const LineView& view, double columnWidth, Polyline& out)
        : yMap_(view.y),
          columnsLeft_(std::floor(view.clipLeft - kClipMargin)),
          columnsRight_(view.clipRight + kClipMargin),
          inverseWidth_(1.0 / columnWidth),
          xLow_(view.clipLeft - kFarAway),
          xHigh_(view.clipRight + kFarAway),
          yLow_(std::min(view.y.pixelMin, view.y.pixelMax) - kFarAway),
          yHigh_(std::max(view.y.pixelMin, view.y.pixelMax) + kFarAway),
          out_(out),
          segmentStart_(out.points.size()) {}

    void add(double px, double y) {
        const int column = columnOf(px);
        if (column == column_ && count_ > 0) {
            last_ = {px, y};
            if (y < low_.y) {
                low_ = {px, y};
                lowAt_ = count_;
            } else if (y > high_.y) {
                high_ = {px, y};
                highAt_ = count_;
            }
            ++count_;
            return;
        }
        flush();
        column_ = column;
        first_ = last_ = low_ = high_ = {px, y};
        lowAt_ = highAt_ = 0;
        count_ = 1;
    }

    // Ends the current segment: the next point starts a new one.
    void breakLine() {
        flush();
        if (out_.points.size() > segmentStart_) {
            out_.segmentEnds.push_back(static_cast<int>(out_.points.size()));
            segmentStart_ = out_.points.size();
        }
    }

private:
    struct Point {
        double x;
        double y;
    };

    int columnOf(double px) const {
        if (px < columnsLeft_) {
            return kLeftOfView;
        }
        if (px >= columnsRight_) {
            return kRightOfView;
        }
        return static_cast<int>((px - columnsLeft_) * inverseWidth_);
    }

    void emit(const Point& p) {
        const double sy = yMap_.toPixel(p.y);
        out_.points.emplace_back(static_cast<float>(std::clamp(p.x, xLow_, xHigh_)),
                                 static_cast<float>(std::clamp(sy, yLow_, yHigh_)));
    }

    void flush() {
        if (count_ == 0) {
            return;
        }
        emit(first_);
        const bool inView = column_ != kLeftOfView && column_ != kRightOfView;
        if (inView) {
            const int lastAt = count_ - 1;
            const bool lowFirst = lowAt_ < highAt_;
            const std::pair<int, Point> middle[2] = {
                lowFirst ? std::pair{lowAt_, low_} : std::pair{highAt_, high_},
                lowFirst ? std::pair{highAt_, high_} : std::pair{lowAt_, low_}};
            for (const auto& [at, point] : middle) {
                if (at != 0 && at != lastAt) {
                    emit(point);
                }
            }
        }
        if (count_ > 1) {
            emit(last_);
        }
        count_ = 0;
    }

    const AxisMap yMap_;
    const double columnsLeft_;
    const double columnsRight_;
    const double inverseWidth_;
    const double xLow_;
    const double xHigh_;
    const double yLow_;
    const double yHigh_;
    Polyline& out_;
    std::size_t segmentStart_;

    int column_ = 0;
    int count_ = 0;
    Point first_{};
    Point last_{};
    Point low_{};
    Point high_{};
    int lowAt_ = 0;
    int highAt_ = 0;
};

// Calls visit(x, y) for every element from `from` to `to` (exclusive).
template <typename Visit>
void forElements(const LineSource& line, int from, int to, Visit&& visit) {
    const char* xp =
        reinterpret_cast<const char*>(line.xs) + static_cast<std::ptrdiff_t>(from) * line.stride;
    const char* yp =
        reinterpret_cast<const char*>(line.ys) + static_cast<std::ptrdiff_t>(from) * line.stride;
    for (int e = from; e < to; ++e, xp += line.stride, yp += line.stride) {
        visit(*reinterpret_cast<const float*>(xp), *reinterpret_cast<const float*>(yp));
    }
}

// Calls visit(x, y) for every point of the line in line order.
template <typename Visit>
void forPoints(const LineSource& line, Visit&& visit) {
    if (line.count <= 0) {
        return;
    }
    const int start = line.element(0);
    forElements(line, start, line.count, visit);
    forElements(line, 0, start, visit);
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

void decimateLine(const LineSource& line, const LineView& view, Polyline& out) {
    ColumnReducer reducer(view, 1.0, out);
    const double xMin = view.x.range.min;
    const double xScale = view.x.scale();
    const double xPixel = view.x.pixelMin;
    forPoints(line, [&](float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            reducer.breakLine();
            return;
        }
        reducer.add((x - xMin) * xScale + xPixel, y);
    });
    reducer.breakLine();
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
    for (double width = 2; line.points.size() > maxPoints && width < 2 * span; width *= 2) {
        merged.clear();
        ColumnReducer reducer(identity, width, merged);
        for (std::size_t s = 0; s < line.segmentEnds.size(); ++s) {
            for (int i = line.segmentBegin(s); i < line.segmentEnds[s]; ++i) {
                const ImVec2 p = line.points[static_cast<std::size_t>(i)];
                reducer.add(p.x, p.y);
            }
            reducer.breakLine();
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
