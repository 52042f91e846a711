// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace trelvo::reportgen::testing {

// A report file's document as Trelvo writes it: 33 series of `points` points each, the
// position of point k being 10 × (k + 1) (a time in ms) or, by height, 3 + k / 10 metres.
// Series s holds the value s + k / 100, except that the computed speed (17) rises to 1.25
// at the middle point and falls back, and the sound level (32) is null at point 1.
inline nlohmann::json reportDocument(int points, bool byHeight = false) {
    nlohmann::json doc;
    for (int s = 0; s < 33; ++s) {
        for (int k = 0; k < points; ++k) {
            const double position = byHeight ? 3.0 + k / 10.0 : 10.0 * (k + 1);
            double value = s + k / 100.0;
            if (s == 17) value = 1.25 * (1.0 - std::abs(k - points / 2) / (points / 2.0));
            nlohmann::json point{{"x", value}, {"y", position}};
            if (s == 32 && k == 1) point["x"] = nullptr;
            doc["data"][s].push_back(point);
        }
    }
    doc["xSwither"] = byHeight;
    return doc;
}

inline std::string reportText(int points, bool byHeight = false) {
    return reportDocument(points, byHeight).dump(4);
}

}  // namespace trelvo::reportgen::testing
