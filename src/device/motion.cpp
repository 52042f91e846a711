// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/motion.h"

#include <array>
#include <cstddef>

#include "device/large_block.h"

namespace trelvo {

namespace {

constexpr float measurementNoise = 0.03f;
constexpr float processNoise = 0.0001f;
constexpr float sampleStep = 0.01f;  // one sample is taken as 0.01 s
constexpr double pi = 3.141592653589793;

// The gain sequence of the scalar Kalman filter. It depends on r and q alone, not on the
// input, so one sequence serves every channel; once the error variance stops changing the
// gain stays where it is.
class KalmanGain {
public:
    KalmanGain(float r, float q) : r_(r), q_(q) {}

    float next() {
        if (!settled_) {
            const float before = p_;
            p_ = p_ + q_;
            k_ = p_ / (p_ + r_);
            p_ = p_ * (1.0f - k_);
            settled_ = p_ == before;
        }
        return k_;
    }

private:
    float r_;
    float q_;
    float p_ = 1.0f;
    float k_ = 0.0f;
    bool settled_ = false;
};

// One step of each running computation, each operation rounded to binary32 in turn.
float kalmanStep(float estimate, float measured, float gain) {
    return estimate + (measured - estimate) * gain;
}

float integralStep(float sum, float value, float step) {
    const float area = step * value;
    return sum + area;
}

float radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * pi / 180.0);
}

// The three axes of a group, in the order of the Sample: X, Z, Y.
struct Axis {
    int accel, filtered, velocity, displacement, rate, angle;
};
constexpr std::array<Axis, 3> axes = {{
    {Sample::accelX, Sample::filteredAccelX, Sample::velocityX, Sample::displacementX,
     Sample::angularRateX, Sample::angleX},
    {Sample::accelZ, Sample::filteredAccelZ, Sample::velocityZ, Sample::displacementZ,
     Sample::angularRateZ, Sample::angleZ},
    {Sample::accelY, Sample::filteredAccelY, Sample::velocityY, Sample::displacementY,
     Sample::angularRateY, Sample::angleY},
}};

// The sum of the three smoothed accelerations, Z first, then X, then Y.
float totalAcceleration(const Sample& s) {
    return (s[Sample::filteredAccelZ] + s[Sample::filteredAccelX]) + s[Sample::filteredAccelY];
}

}  // namespace

std::vector<float> kalmanSmooth(const std::vector<float>& input, float r, float q) {
    std::vector<float> out;
    out.reserve(input.size());
    KalmanGain gain(r, q);
    float x = 0.0f;
    for (const float z : input) {
        x = kalmanStep(x, z, gain.next());
        out.push_back(x);
    }
    return out;
}

std::vector<float> runningIntegral(const std::vector<float>& input, float step) {
    std::vector<float> out;
    out.reserve(input.size());
    float s = 0.0f;
    for (const float x : input) {
        s = integralStep(s, x, step);
        out.push_back(s);
    }
    return out;
}

// Every running value depends only on earlier samples, so all channels advance together in
// one pass that writes each result Sample whole; only the speed needs the mean of the whole
// recording first, and takes a second pass over the result.
std::vector<Sample> computeMotion(const std::vector<Sample>& decoded) {
    const std::size_t n = decoded.size();
    std::vector<Sample> result;
    reserveLarge(result, n);

    KalmanGain gain(measurementNoise, processNoise);
    std::array<float, 3> filtered{}, velocity{}, displacement{}, angle{};
    float sum = 0.0f;
    for (const Sample& in : decoded) {
        Sample s = in;
        const float k = gain.next();
        for (std::size_t a = 0; a < axes.size(); ++a) {
            const Axis& axis = axes[a];
            filtered[a] = kalmanStep(filtered[a], s[axis.accel], k);
            velocity[a] = integralStep(velocity[a], filtered[a], sampleStep);
            displacement[a] = integralStep(displacement[a], velocity[a], sampleStep);
            angle[a] = integralStep(angle[a], radians(s[axis.rate]), sampleStep);
            s[axis.filtered] = filtered[a];
            s[axis.velocity] = velocity[a];
            s[axis.displacement] = displacement[a];
            s[axis.angle] = angle[a];
        }
        sum = sum + totalAcceleration(s);
        result.push_back(s);
    }
    if (n == 0) {
        return result;
    }

    // The speed integrates the total's deviation from its mean, which removes gravity and
    // every constant offset, with the sign reversed.
    const float mean = sum / static_cast<float>(n);
    float speed = 0.0f;
    for (Sample& s : result) {
        speed = (mean - totalAcceleration(s)) * sampleStep + speed;
        s[Sample::computedSpeed] = speed;
    }
    return result;
}

}  // namespace trelvo
