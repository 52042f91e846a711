// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace trelvo {

// One measurement of the recorder in physical units, with the values computed from the
// whole recording. Exactly 40 binary32 fields, read by name (the Field constants) or by
// index; a fresh Sample holds 0 everywhere. The three-axis groups are ordered X, Z, Y.
struct Sample {
    enum Field : int {
        time = 0,
        accelX,
        accelZ,
        accelY,
        temperature,
        time2,
        angularRateX,
        angularRateZ,
        angularRateY,
        time3,
        tiltX,
        tiltZ,
        tiltY,
        heightTenths,
        heightMetres,
        height,
        byte39,
        stationSpeed,
        computedSpeed,
        reserved19,
        filteredAccelX,
        filteredAccelZ,
        filteredAccelY,
        reserved23,
        velocityX,
        velocityZ,
        velocityY,
        displacementX,
        displacementZ,
        displacementY,
        angleX,
        angleZ,
        angleY,
        reserved33,
        reserved34,
        reserved35,
        reserved36,
        soundA,
        soundB,
        sound,
        fieldCount
    };

    std::array<float, fieldCount> values{};

    float& operator[](int field) { return values[static_cast<std::size_t>(field)]; }
    float operator[](int field) const { return values[static_cast<std::size_t>(field)]; }

    friend bool operator==(const Sample&, const Sample&) = default;
};

static_assert(sizeof(Sample) == 40 * sizeof(float), "a Sample is 40 packed floats");

// The field names in index order, as they are written in the code.
inline constexpr std::array<std::string_view, Sample::fieldCount> sampleFieldNames = {
    "time",           "accelX",         "accelZ",         "accelY",        "temperature",
    "time2",          "angularRateX",   "angularRateZ",   "angularRateY",  "time3",
    "tiltX",          "tiltZ",          "tiltY",          "heightTenths",  "heightMetres",
    "height",         "byte39",         "stationSpeed",   "computedSpeed", "reserved19",
    "filteredAccelX", "filteredAccelZ", "filteredAccelY", "reserved23",    "velocityX",
    "velocityZ",      "velocityY",      "displacementX",  "displacementZ", "displacementY",
    "angleX",         "angleZ",         "angleY",         "reserved33",    "reserved34",
    "reserved35",     "reserved36",     "soundA",         "soundB",        "sound",
};

}  // namespace trelvo
