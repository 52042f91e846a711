// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic of one plot axis: value ranges, the map between values and pixels, zooming
// and panning, fitting to data, tick steps and tick labels. No GUI calls.
//
// An axis is linear or logarithmic. Everything from the view's ranges to the pixels works on
// axis positions: the values themselves on a linear axis, their decimal logarithms on a
// logarithmic one. Values turn into positions where they enter the plot (lines, markers,
// bands, limits) and back where they are shown (tick labels, the mouse's position).

#include <string>
#include <vector>

namespace trelvo::plot {

// How values are placed along an axis: evenly, or by their decimal logarithm, where equal
// ratios take equal lengths and values that are not positive have no place.
enum class Scale { Linear, Log10 };

// The axis position of `value`: the value on a linear axis, its decimal logarithm on a
// logarithmic one, where a value that is not positive has none (NaN).
double toAxis(Scale scale, double value);
// The value at an axis position.
double fromAxis(Scale scale, double position);

// The values an axis shows, from `min` at one end to `max` at the other.
struct Range {
    double min = 0.0;
    double max = 1.0;

    double size() const { return max - min; }
    bool operator==(const Range&) const = default;
};

// The range a view of this scale shows before it has data: 0 to 1, or 0.1 to 10.
Range defaultRange(Scale scale);

// Whether `r` can be shown: both ends finite, `min` below `max`, and no narrower than a
// millionth of its magnitude (narrower views only show the data's float rounding) nor wider
// than 1e300.
bool isUsableRange(const Range& r);

// `proposed` when it is usable, otherwise `current`: a zoom or pan that would make the view
// unusable is refused rather than clamped.
Range constrainRange(const Range& proposed, const Range& current);

// A linear map from axis values to screen pixels: `range.min` lands on `pixelMin` and
// `range.max` on `pixelMax`. A vertical axis has pixelMin below pixelMax on the screen, that
// is at the larger y coordinate.
struct AxisMap {
    Range range;
    double pixelMin = 0.0;
    double pixelMax = 1.0;

    double scale() const { return (pixelMax - pixelMin) / range.size(); }
    double toPixel(double value) const { return pixelMin + (value - range.min) * scale(); }
    double toValue(double pixel) const { return range.min + (pixel - pixelMin) / scale(); }
    bool operator==(const AxisMap&) const = default;
};

// The range after the content under `fromPixel` has been dragged to `toPixel`.
Range panRange(const AxisMap& map, double fromPixel, double toPixel);

// The range zoomed by `factor` about the value under `pixel`, which stays where it is:
// a factor below 1 zooms in.
Range zoomRange(const AxisMap& map, double pixel, double factor);

// The zoom factor for `notches` of the mouse wheel (positive: away from the user, zooms in).
double wheelZoomFactor(float notches);

// The range between the values under two pixels, in either order.
Range rangeBetween(const AxisMap& map, double pixelA, double pixelB);

// The smallest and largest finite value seen. Infinities and NaN are left out.
class Extents {
public:
    void include(double value);
    void include(const Extents& other);
    bool empty() const { return min_ > max_; }
    // The range that shows every value seen: their extent, widened evenly when it is too
    // narrow to show (a single value gets 0.5 on either side). Only valid when not empty.
    Range fitted() const;

private:
    double min_ = 1.0;
    double max_ = 0.0;
};

// The smallest step of the form 1, 2 or 5 times a power of ten that cuts `range` into at
// most `maxIntervals` intervals.
double niceStep(double range, int maxIntervals);

// The multiples of `step` inside `r`, in increasing order; zero is plus zero.
std::vector<double> tickValues(const Range& r, double step);

// A tick of an axis: where it is and the value it is labelled with.
struct AxisTick {
    double position = 0;
    double value = 0;
};

// The ticks of an axis showing the positions `r`, about `maxIntervals` intervals apart or
// fewer, in increasing order, and the smallest distance between two of them (the range's
// size when there are fewer than two). A linear axis has the multiples of niceStep. A
// logarithmic axis spanning a decade or more has each power of ten with 2 and 5 times it
// between when there is room for all, otherwise every power of ten or every second, fifth,
// tenth...; one spanning less has the multiples of niceStep of its values.
std::vector<AxisTick> axisTicks(const Range& r, Scale scale, int maxIntervals, double* gap);

// The format of a date axis: its values are days since 1970-01-01 (UTC), shown as the date of
// the nearest whole day, "10.12.2026". SetupAxisFormat, formatValue and formatNumberAs take it
// besides the printf formats.
inline constexpr const char* kDateFormat = "dd.mm.yyyy";

// Whether `format` is kDateFormat.
bool isDateFormat(const char* format);

// Whether `format` is a printf format for exactly one double (%e, %f, %g, %a and their
// capitals, with flags, width and precision) plus any text and "%%".
bool isValueFormat(const char* format);

// `value` printed with `format`, or with "%g" when the format is not a value format; as a
// date with kDateFormat ("nan" and the like when not finite).
std::string formatValue(const char* format, double value);

// `value` as a reader wants a measured number: four significant digits without an exponent
// and with no trailing zeros after the decimal point (0.00002028, 9.807, 0.25), but never
// rounded into its whole digits (1234.6, 123457); with an exponent only for a magnitude
// below 1e-6 or above 1e9 (2.028e-07). Not finite: "nan", "inf", "-inf".
std::string formatNumber(double value);

// The text of `format` with `value` written by formatNumber in place of its one conversion
// ("%g мс" gives "1990 мс"); the date with kDateFormat; formatNumber alone when the format is
// not a value format.
std::string formatNumberAs(const char* format, double value);

}  // namespace trelvo::plot
