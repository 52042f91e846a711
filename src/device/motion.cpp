#include "device/motion.h"

#include <cstddef>

namespace trelvo {

namespace {

constexpr float measurementNoise = 0.03f;
constexpr float processNoise = 0.0001f;
constexpr float sampleStep = 0.01f;  // one sample is taken as 0.01 s
constexpr double pi = 3.141592653589793;

std::vector<float> column(const std::vector<Sample>& samples, int field) {
    std::vector<float> out;
    out.reserve(samples.size());
    for (const Sample& s : samples) {
        out.push_back(s[field]);
    }
    return out;
}

void store(std::vector<Sample>& samples, int field, const std::vector<float>& values) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i][field] = values[i];
    }
}

}  // namespace

std::vector<float> kalmanSmooth(const std::vector<float>& input, float r, float q) {
    std::vector<float> out;
    out.reserve(input.size());
    float x = 0.0f;
    float p = 1.0f;
    for (const float z : input) {
        p = p + q;
        const float k = p / (p + r);
        x = x + (z - x) * k;
        out.push_back(x);
        p = p * (1.0f - k);
    }
    return out;
}

std::vector<float> runningIntegral(const std::vector<float>& input, float step) {
    std::vector<float> out;
    out.reserve(input.size());
    float s = 0.0f;
    for (const float x : input) {
        const float area = step * x;
        s = s + area;
        out.push_back(s);
    }
    return out;
}

std::vector<Sample> computeMotion(const std::vector<Sample>& decoded) {
    std::vector<Sample> result = decoded;
    const std::size_t n = decoded.size();
    if (n == 0) {
        return result;
    }

    // The channels in the order their smoothed values are summed: Z, then X, then Y.
    struct Channel {
        int raw, filtered, velocity, displacement;
    };
    constexpr Channel channels[] = {
        {Sample::accelZ, Sample::filteredAccelZ, Sample::velocityZ, Sample::displacementZ},
        {Sample::accelX, Sample::filteredAccelX, Sample::velocityX, Sample::displacementX},
        {Sample::accelY, Sample::filteredAccelY, Sample::velocityY, Sample::displacementY},
    };
    std::vector<float> total;
    for (const Channel& c : channels) {
        const std::vector<float> filtered =
            kalmanSmooth(column(decoded, c.raw), measurementNoise, processNoise);
        std::vector<float> velocity = runningIntegral(filtered, sampleStep);
        store(result, c.filtered, filtered);
        store(result, c.displacement, runningIntegral(velocity, sampleStep));
        store(result, c.velocity, velocity);
        if (total.empty()) {
            total = filtered;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                total[i] = total[i] + filtered[i];
            }
        }
    }

    // The speed integrates the total's deviation from its mean, which removes gravity and
    // every constant offset, with the sign reversed.
    float sum = 0.0f;
    for (const float t : total) {
        sum = sum + t;
    }
    const float mean = sum / static_cast<float>(n);
    float speed = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        speed = (mean - total[i]) * sampleStep + speed;
        result[i][Sample::computedSpeed] = speed;
    }

    constexpr std::pair<int, int> angles[] = {{Sample::angularRateX, Sample::angleX},
                                              {Sample::angularRateZ, Sample::angleZ},
                                              {Sample::angularRateY, Sample::angleY}};
    std::vector<float> radians(n);
    for (const auto& [rate, angle] : angles) {
        for (std::size_t i = 0; i < n; ++i) {
            radians[i] = static_cast<float>(static_cast<double>(decoded[i][rate]) * pi / 180.0);
        }
        store(result, angle, runningIntegral(radians, sampleStep));
    }
    return result;
}

}  // namespace trelvo
