// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/report_rides.h"

#include <cmath>

namespace trelvo::reportgen {

namespace {

// The values or the positions of a series as the single-precision numbers they were written
// from; nothing when `wholeOnly` and one of them is not a number.
std::vector<float> column(const std::vector<ReportPoint>& points, double ReportPoint::*member,
                          bool wholeOnly) {
    std::vector<float> out;
    out.reserve(points.size());
    for (const ReportPoint& p : points) {
        const double v = p.*member;
        if (wholeOnly && !std::isfinite(v)) return {};
        out.push_back(static_cast<float>(v));
    }
    return out;
}

}  // namespace

analysis::RideInput rideInputOf(const ReportData& data) {
    analysis::RideInput input;
    const auto values = [&](int s, bool wholeOnly = false) {
        return column(data.series[static_cast<std::size_t>(s)], &ReportPoint::value, wholeOnly);
    };
    input.accelX = values(series::accelX);
    input.accelZ = values(series::accelZ);
    input.accelY = values(series::accelY);
    input.stationSpeed = values(series::stationSpeed);
    input.height = values(series::height, true);
    input.soundLevel = values(series::soundLevel);
    if (!data.byHeight) input.time = column(data.series[0], &ReportPoint::position, true);
    return input;
}

}  // namespace trelvo::reportgen
