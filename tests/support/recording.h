// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "datasets/dataset.h"

namespace trelvo::test {

// A loaded recording of `n` samples in which every value tells its field and sample apart:
// in decodedSamples field f of sample i is f * 1000 + i + 0.5 (time i * 5 ms, height
// 100 + i / 10 m, a sound reading of 100 + i); motionSamples copies them and fills the
// computed fields 18 to 36 with f * 1000 + i + 0.25, the computed speed changing sign from
// sample to sample. The vectors hold exactly `n` samples, so a read beyond them is caught
// by the address sanitizer.
inline DataSet makeRecording(std::size_t n) {
    DataSet dataSet;
    dataSet.decodedSamples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Sample& s = dataSet.decodedSamples[i];
        const float fi = static_cast<float>(i);
        for (int f = 0; f < Sample::fieldCount; ++f) {
            if (f < Sample::computedSpeed || f > Sample::reserved36) {
                s[f] = static_cast<float>(f) * 1000.0f + fi + 0.5f;
            }
        }
        s[Sample::time] = fi * 5.0f;
        s[Sample::height] = 100.0f + fi / 10.0f;
        s[Sample::sound] = 100.0f + fi;
    }
    dataSet.motionSamples = dataSet.decodedSamples;
    for (std::size_t i = 0; i < n; ++i) {
        Sample& s = dataSet.motionSamples[i];
        for (int f = Sample::computedSpeed; f <= Sample::reserved36; ++f) {
            s[f] = static_cast<float>(f) * 1000.0f + static_cast<float>(i) + 0.25f;
        }
        s[Sample::computedSpeed] = (i % 2 == 0 ? 1.0f : -1.0f) * (static_cast<float>(i) + 0.5f);
    }
    dataSet.decodedSamples.shrink_to_fit();
    dataSet.motionSamples.shrink_to_fit();
    dataSet.filePath = "/recordings/TEST.DAT";
    dataSet.fileName = "TEST.DAT";
    return dataSet;
}

}  // namespace trelvo::test
