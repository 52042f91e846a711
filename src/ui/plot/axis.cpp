// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/axis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace trelvo::plot {

namespace {

// Views narrower than this fraction of their magnitude only show float rounding.
constexpr double kRelativeResolution = 1e-6;
// Together with kLargestSize, these bound a range's size, so its arithmetic stays finite and
// nonzero.
constexpr double kSmallestSize = 1e-300;
constexpr double kLargestSize = 1e300;

// The narrowest usable size near a and b: for 1000 and 2000 it is 2000 * 1e-6 = 0.002.
double smallestSizeAt(double a, double b) {
    return std::max(kSmallestSize, kRelativeResolution * std::max(std::fabs(a), std::fabs(b)));
}

// The date of the whole day nearest to `days` since 1970-01-01, as "dd.mm.yyyy".
std::string dateText(double days) {
    using namespace std::chrono;
    // llround picks the nearest whole day, and year_month_day turns days since the epoch into a
    // civil date.
    const year_month_day date{sys_days{std::chrono::days{std::llround(days)}}};
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

// Days beyond which a date has no year of four digits.
constexpr double kLastDay = 2932896.0;  // 9999-12-31

}  // namespace

double toAxis(Scale scale, double value) {
    if (scale == Scale::Linear) {
        return value;
    }
    // The logarithm of zero or a negative value is NaN, so finiteness checks such as
    // Extents::include drop it.
    return value > 0 ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
}

double fromAxis(Scale scale, double position) {
    return scale == Scale::Linear ? position : std::pow(10.0, position);
}

// On a log axis, -1..1 spans the values 0.1 to 10.
Range defaultRange(Scale scale) { return scale == Scale::Linear ? Range{0, 1} : Range{-1, 1}; }

bool isUsableRange(const Range& r) {
    if (!std::isfinite(r.min) || !std::isfinite(r.max) || !(r.min < r.max)) {
        return false;
    }
    const double size = r.size();
    // Example: {1e6, 1e6 + 0.5} is rejected, since its size 0.5 is below 1e6 * 1e-6 = 1.
    return std::isfinite(size) && size <= kLargestSize && size >= smallestSizeAt(r.min, r.max);
}

Range constrainRange(const Range& proposed, const Range& current) {
    return isUsableRange(proposed) ? proposed : current;
}

Range panRange(const AxisMap& map, double fromPixel, double toPixel) {
    // The value under the start pixel moves to the end pixel, so the content follows the drag.
    const double shift = map.toValue(fromPixel) - map.toValue(toPixel);
    return {map.range.min + shift, map.range.max + shift};
}

Range zoomRange(const AxisMap& map, double pixel, double factor) {
    const double anchor = map.toValue(pixel);
    // The value under `pixel` stays put while both sides scale by `factor`: range 0..10, anchor 5,
    // factor 0.8 gives 1..9.
    return {anchor - (anchor - map.range.min) * factor, anchor + (map.range.max - anchor) * factor};
}

// Each notch scales the range by 0.8, so two notches give 0.64; negative notches zoom out, since
// 0.8^-1 = 1.25.
double wheelZoomFactor(float notches) { return std::pow(0.8, static_cast<double>(notches)); }

Range rangeBetween(const AxisMap& map, double pixelA, double pixelB) {
    const double a = map.toValue(pixelA);
    const double b = map.toValue(pixelB);
    return {std::min(a, b), std::max(a, b)};
}

void Extents::include(double value) {
    // Non-finite values, such as toAxis gives for non-positive values on a log axis, never widen
    // the extents.
    if (!std::isfinite(value)) {
        return;
    }
    if (empty()) {
        min_ = max_ = value;
        return;
    }
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
}

void Extents::include(const Extents& other) {
    if (!other.empty()) {
        include(other.min_);
        include(other.max_);
    }
}

Range Extents::fitted() const {
    Range r{min_, max_};
    if (isUsableRange(r)) {
        return r;
    }
    // Halving before adding keeps the sum from overflowing near the largest doubles.
    const double center = min_ / 2 + max_ / 2;
    // A single value or a too narrow span is widened to at least ±0.5: one value 7 gives 6.5..7.5.
    const double half = std::max(0.5, smallestSizeAt(min_, max_));
    return {center - half, center + half};
}

double niceStep(double range, int maxIntervals) {
    const double raw = range / std::max(1, maxIntervals);
    const double base = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        // The first of 1, 2 or 5 times the power of ten that covers `raw`: range 7 over 5
        // intervals gives raw 1.4, base 1, step 2; the tolerance lets raw 2.0000000001 from
        // rounding still pick 2.
        if (multiple * base >= raw * (1 - 1e-9)) {
            return multiple * base;
        }
    }
    return 10.0 * base;
}

std::vector<double> tickValues(const Range& r, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(step)) {
        return ticks;
    }
    // The 1e-9 slack keeps a range end that is a multiple of `step`, give or take rounding, as a
    // tick.
    const double first = std::ceil(r.min / step - 1e-9);
    const double last = std::floor(r.max / step + 1e-9);
    if (!(last - first < 1000)) {
        return ticks;  // a step this fine for the range is a caller's mistake
    }
    for (double k = first; k <= last; k += 1) {
        const double value = k * step;
        ticks.push_back(value == 0.0 ? 0.0 : value);  // never minus zero
    }
    return ticks;
}

std::vector<AxisTick> axisTicks(const Range& r, Scale scale, int maxIntervals, double* gap) {
    std::vector<AxisTick> ticks;
    double step = r.size();
    const auto add = [&](double position, double value) { ticks.push_back({position, value}); };
    if (scale == Scale::Linear) {
        step = niceStep(r.size(), maxIntervals);
        for (const double value : tickValues(r, step)) {
            add(value, value);
        }
    } else if (r.size() >= 1 - 1e-9 && r.size() < 1000) {
        const double first = std::floor(r.min);
        const double last = std::floor(r.max + 1e-9);
        // 1, 2 and 5 times each power of ten, when there is room for them all.
        for (double k = first; k <= last; k += 1) {
            for (const double m : {1.0, 2.0, 5.0}) {
                const double position = k + std::log10(m);
                if (position >= r.min - 1e-9 && position <= r.max + 1e-9) {
                    add(position, m * std::pow(10.0, k));
                }
            }
        }
        // When 1, 2 and 5 per decade give more ticks than allowed, only whole decades are kept, at
        // a step of at least 1 decade.
        if (static_cast<int>(ticks.size()) > std::max(1, maxIntervals) + 1) {
            ticks.clear();
            const double every = std::max(1.0, niceStep(r.size(), maxIntervals));
            for (const double k : tickValues(r, every)) {
                add(k, std::pow(10.0, k));
            }
        }
    } else if (r.size() < 1) {
        // Within a decade: evenly spaced values, placed by their logarithm.
        const Range values{std::pow(10.0, r.min), std::pow(10.0, r.max)};
        for (const double value : tickValues(values, niceStep(values.size(), maxIntervals))) {
            if (value > 0) {
                add(std::log10(value), value);
            }
        }
    }
    if (scale == Scale::Log10) {
        // Log ticks are unevenly spaced, so the gap reported is the smallest distance between
        // neighbours; with fewer than two ticks it stays the range's size.
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            step = std::min(step, ticks[i].position - ticks[i - 1].position);
        }
    }
    if (gap != nullptr) {
        *gap = step;
    }
    return ticks;
}

namespace {

// The end of the conversion that starts at `p`, just after its '%': flags, width, precision
// and one of e, f, g, a in either case. Null when it is no such conversion.
const char* valueConversionEnd(const char* p) {
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
        ++p;
    }
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
    }
    if (*p == '\0' || std::strchr("eEfFgGaA", *p) == nullptr) {
        return nullptr;
    }
    return p + 1;
}

}  // namespace

// True only for exactly one e/f/g/a conversion, with "%%" allowed as literal text: "%.2f м"
// passes, "%d" and "%f %f" do not.
bool isValueFormat(const char* format) {
    if (format == nullptr) {
        return false;
    }
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        const char* end = valueConversionEnd(p);
        if (end == nullptr) {
            return false;
        }
        // The loop's ++p then lands just after the conversion.
        p = end - 1;
        ++conversions;
    }
    return conversions == 1;
}

bool isDateFormat(const char* format) {
    return format != nullptr && std::strcmp(format, kDateFormat) == 0;
}

std::string formatValue(const char* format, double value) {
    // Dates only for finite day counts within ±kLastDay; other values fall through to number
    // formatting.
    if (isDateFormat(format) && std::isfinite(value) && std::fabs(value) <= kLastDay) {
        return dateText(value);
    }
    if (!isValueFormat(format)) {
        format = "%g";
    }
    char buffer[64];
    // snprintf returns the full length even when truncated; "%f" of 1e300 needs over 300
    // characters, so a second pass writes into a string of exactly that size.
    const int length = std::snprintf(buffer, sizeof(buffer), format, value);
    if (length < 0) {
        return {};
    }
    if (static_cast<std::size_t>(length) < sizeof(buffer)) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) {
        return formatValue("%g", value);
    }
    char text[64];
    const double magnitude = std::fabs(value);
    // Values outside 1e-6..1e9 keep 4 significant digits, in exponent form if %g picks it.
    if (value != 0.0 && (magnitude < 1e-6 || magnitude > 1e9)) {
        std::snprintf(text, sizeof text, "%.4g", value);
        return text;
    }
    // The power of ten of the leading digit once rounded to four digits, as %e finds it.
    std::snprintf(text, sizeof text, "%.3e", value);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // Enough decimals for 4 significant digits: 0.00125 gives "1.250e-03", exponent -3, 6
    // decimals, "0.001250", then "0.00125" after trimming; 0 gives "0.000" and then "0".
    std::snprintf(text, sizeof text, "%.*f", std::max(1, 3 - exponent), value);
    std::string number = text;
    // With at least one decimal, %f always prints a point, so only zeros after it are trimmed.
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') {
        number.pop_back();
    }
    // A small negative value that rounds to nothing prints "-0"; it is shown as "0".
    return number == "-0" ? "0" : number;
}

// The format's own text is kept and its one conversion is replaced by formatNumber: "%.2f Гц" with
// 12.5 gives "12.5 Гц".
std::string formatNumberAs(const char* format, double value) {
    if (isDateFormat(format)) {
        return formatValue(format, value);
    }
    if (!isValueFormat(format)) {
        return formatNumber(value);
    }
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
        } else if (p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += formatNumber(value);
            // isValueFormat has accepted the format, so every conversion here has an end.
            p = valueConversionEnd(p + 1) - 1;
        }
    }
    return text;
}

}  // namespace trelvo::plot
