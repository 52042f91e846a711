// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/chart_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace trelvo::reportgen {

AxisScale niceScale(double low, double high, int wantedTicks) {
    // A range narrower than 1e-9 of |high| is widened by 10% of |low|, with at least 0.5, on each
    // side. Example: 3..3 becomes 2.5..3.5.
    if (high - low <= std::abs(high) * 1e-9) {
        const double half = std::max(std::abs(low) * 0.1, 0.5);
        low -= half;
        high += half;
    }
    // The rough step is the span divided into wantedTicks − 1 parts. Fewer than 2 ticks count as
    // one part.
    const double rough = (high - low) / std::max(wantedTicks - 1, 1);
    // The step is the smallest of 1, 2, 5 or 10 times the power of ten at or below `rough` that is
    // at least `rough`. Example: 0..7 with 5 ticks gives rough 1.75 and step 2, so the axis is
    // 0..8 with ticks 0, 2, 4, 6, 8.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude * 10.0;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (rough <= m * magnitude * (1.0 + 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    AxisScale scale;
    scale.step = step;
    // The 1e-9 tolerances keep an end already on a step from moving a whole step out through
    // rounding error.
    scale.low = std::floor(low / step + 1e-9) * step;
    scale.high = std::ceil(high / step - 1e-9) * step;
    const double count = std::round((scale.high - scale.low) / step);
    // The negated test also catches a NaN count.
    if (!(count >= 0 && count <= 1000)) {
        // Values no recorder gives (a span past the largest double): the ends alone.
        scale.low = low;
        scale.high = high;
        scale.ticks = {low, high};
        scale.decimals = 0;
        return scale;
    }
    for (int i = 0; i <= static_cast<int>(count); ++i) {
        double t = scale.low + static_cast<double>(i) * step;
        // Float residue near zero is snapped to exact 0.
        if (std::abs(t) < step * 1e-9) t = 0.0;
        scale.ticks.push_back(t);
    }
    // The decimals follow the step: step 0.2 gives 1 and step 0.05 gives 2. Steps of 1 or more
    // give 0.
    scale.decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    return scale;
}

std::string formatNumber(double value, int decimals) {
    if (std::isnan(value)) return "—";
    char text[64];
    // The magnitude is formatted alone; the sign is added at the end.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value));
    std::string out = text;
    // True when every digit is 0. A negative value that rounds to zero then gets no minus.
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    auto dot = out.find('.');
    if (dot != std::string::npos) out[dot] = ',';
    // Long whole parts are grouped by thousands with a narrow no-break space.
    const std::size_t whole = dot == std::string::npos ? out.size() : dot;
    // Grouping applies only from 5 whole digits on: 1234 stays as it is, while 12345 becomes 12
    // 345.
    if (whole > 4) {
        // Inserts from right to left, so the positions still to come stay valid. For 7 whole
        // digits, the spaces go in at 4, then 1.
        for (std::size_t at = whole - 3; at > 0; at = at > 3 ? at - 3 : 0) {
            out.insert(at, "\u202F");
        }
    }
    if (value < 0 && !zero) out = "\u2212" + out;
    return out;
}

std::vector<PagePoint> toPage(const std::vector<ReportPoint>& points, double ax, double bx,
                              double ay, double by, double resolution) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<PagePoint> out;
    out.reserve(std::min<std::size_t>(points.size(), 4096));

    // The run of points in the current slot: indices of first, lowest, highest, last.
    bool inRun = false;
    double slot = 0.0;
    PagePoint first{}, lowest{}, highest{}, last{};
    std::size_t lowestAt = 0, highestAt = 0;
    std::size_t index = 0;
    auto flush = [&] {
        if (!inRun) return;
        out.push_back(first);
        // The extremes are emitted in the order they occurred, keeping the line's shape.
        const bool lowFirst = lowestAt <= highestAt;
        const PagePoint& a = lowFirst ? lowest : highest;
        const PagePoint& b = lowFirst ? highest : lowest;
        for (const PagePoint* p : std::array<const PagePoint*, 3>{&a, &b, &last}) {
            const PagePoint& prev = out.back();
            // A kept point equal to the previous output point is skipped.
            if (p->x != prev.x || p->y != prev.y) out.push_back(*p);
        }
        inRun = false;
    };

    for (const ReportPoint& p : points) {
        ++index;
        if (std::isnan(p.value) || std::isnan(p.position)) {
            flush();
            // A run of NaN points yields one gap marker, and none before the first real point.
            if (!out.empty() && !std::isnan(out.back().x)) out.push_back({nan, nan});
            continue;
        }
        const PagePoint q{ax + bx * p.position, ay + by * p.value};
        // The slot is the page x divided into columns `resolution` wide. A run ends when the slot
        // changes.
        const double s = std::floor(q.x / resolution);
        if (inRun && s == slot) {
            // Page y grows downwards when by < 0; "lowest" here is the smallest page y.
            if (q.y < lowest.y) {
                lowest = q;
                lowestAt = index;
            }
            if (q.y > highest.y) {
                highest = q;
                highestAt = index;
            }
            last = q;
            continue;
        }
        flush();
        inRun = true;
        slot = s;
        first = lowest = highest = last = q;
        lowestAt = highestAt = index;
    }
    flush();
    return out;
}

}  // namespace trelvo::reportgen
