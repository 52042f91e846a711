// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/figure_comparison.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace trelvo::analysis {

namespace {

// The digits after the decimal point of a number's text.
int decimalsOf(const std::string& text) {
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

double valueOf(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// b − a of two decimal texts, to the last decimal either has. Both texts are short (a
// float's shortest text has at most 9 digits), so the double's rounding error stays far
// below that decimal.
std::string decimalDifference(const std::string& a, const std::string& b) {
    const int decimals = std::max(decimalsOf(a), decimalsOf(b));
    const std::string text = pointDecimal(valueOf(b) - valueOf(a), decimals);
    return text == "—" ? std::string() : text;
}

}  // namespace

std::span<const RideFigure> comparedFigures() { return rideFigures().subspan(1); }

std::optional<double> figureDifference(const RideFigure& figure, const Ride& first,
                                       const Ride& second) {
    if (figure.kind != FigureKind::about && figure.kind != FigureKind::measured) {
        return std::nullopt;  // a word, or a floor: no difference to speak of
    }
    const std::optional<double> a = figure.value(first);
    const std::optional<double> b = figure.value(second);
    if (!a || !b) {
        return std::nullopt;
    }
    return *b - *a;
}

std::string csvDifferenceText(const RideFigure& figure, const Ride& first, const Ride& second) {
    const std::optional<double> difference = figureDifference(figure, first, second);
    if (!difference) {
        return {};
    }
    if (figure.csvText == CsvText::significant) {
        return formatFigure(*difference);
    }
    return decimalDifference(csvCellText(figure, first), csvCellText(figure, second));
}

std::string differenceCellText(const RideFigure& figure, const Ride& first, const Ride& second,
                               NumberFormat number) {
    const std::optional<double> difference = figureDifference(figure, first, second);
    if (!difference) {
        return "—";
    }
    return number(*difference / figure.csvPerShown, figure.decimals);
}

}  // namespace trelvo::analysis
