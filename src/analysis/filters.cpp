#include "analysis/filters.h"

#include <cmath>
#include <numbers>

namespace trelvo::analysis {

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

double angular(double hz) { return twoPi * hz; }

// The analogue cut-off that the bilinear transform maps onto `hz`.
double prewarped(double hz, double period) {
    return 2.0 / period * std::tan(std::numbers::pi * hz * period);
}

// The high-pass of the weightings: two-pole Butterworth at 0.4 Hz.
constexpr double weightingHighPassHz = 0.4;

// transition: (1 + s/ω3) / (1 + s/(Q4 ω4) + s²/ω4²)
AnalogSection transition(double f3, double f4, double q4) {
    const double w3 = angular(f3);
    const double w4 = angular(f4);
    return {1.0, 1.0 / w3, 0.0, 1.0, 1.0 / (q4 * w4), 1.0 / (w4 * w4)};
}

// step: (s² + s ω5/Q5 + ω5²) / (s² + s ω6/Q6 + ω6²)
AnalogSection step(double f5, double q5, double f6, double q6) {
    const double w5 = angular(f5);
    const double w6 = angular(f6);
    return {w5 * w5, w5 / q5, 1.0, w6 * w6, w6 / q6, 1.0};
}

AnalogSection analogButterworthHighPass(double cutoffHz) {
    const double w = angular(cutoffHz);
    return {0.0, 0.0, 1.0 / (w * w), 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)};
}

}  // namespace

Biquad bilinear(const AnalogSection& a, double period) {
    const double c = 2.0 / period;
    const double c2 = c * c;
    const double a0 = a.d0 + a.d1 * c + a.d2 * c2;
    return {
        (a.n0 + a.n1 * c + a.n2 * c2) / a0, (2.0 * a.n0 - 2.0 * a.n2 * c2) / a0,
        (a.n0 - a.n1 * c + a.n2 * c2) / a0, (2.0 * a.d0 - 2.0 * a.d2 * c2) / a0,
        (a.d0 - a.d1 * c + a.d2 * c2) / a0,
    };
}

Cascade butterworthLowPass(double cutoffHz, double period) {
    const double w = prewarped(cutoffHz, period);
    return {{bilinear({1.0, 0.0, 0.0, 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)}, period)}, 1.0};
}

Cascade butterworthHighPass(double cutoffHz, double period) {
    const double w = prewarped(cutoffHz, period);
    return {
        {bilinear({0.0, 0.0, 1.0 / (w * w), 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)}, period)},
        0.0};
}

std::vector<AnalogSection> analogWk() {
    return {analogButterworthHighPass(weightingHighPassHz), transition(12.5, 12.5, 0.63),
            step(2.37, 0.91, 3.35, 0.91)};
}

std::vector<AnalogSection> analogWd() {
    return {analogButterworthHighPass(weightingHighPassHz), transition(2.0, 2.0, 0.63)};
}

Cascade weightingWk(double period) {
    const std::vector<AnalogSection> sections = analogWk();
    return {{butterworthHighPass(weightingHighPassHz, period).sections[0],
             bilinear(sections[1], period), bilinear(sections[2], period)},
            0.0};
}

Cascade weightingWd(double period) {
    return {{butterworthHighPass(weightingHighPassHz, period).sections[0],
             bilinear(analogWd()[1], period)},
            0.0};
}

std::complex<double> responseAt(const Cascade& filter, double hz, double period) {
    const std::complex<double> zInv = std::polar(1.0, -angular(hz) * period);
    std::complex<double> h = 1.0;
    for (const Biquad& q : filter.sections) {
        h *= (q.b0 + zInv * (q.b1 + zInv * q.b2)) / (1.0 + zInv * (q.a1 + zInv * q.a2));
    }
    return h;
}

std::complex<double> responseAt(const std::vector<AnalogSection>& sections, double hz) {
    const std::complex<double> s(0.0, angular(hz));
    std::complex<double> h = 1.0;
    for (const AnalogSection& a : sections) {
        h *= (a.n0 + s * (a.n1 + s * a.n2)) / (a.d0 + s * (a.d1 + s * a.d2));
    }
    return h;
}

std::vector<double> filterSettled(const Cascade& filter, std::span<const double> x) {
    std::vector<double> y(x.size());
    if (x.empty()) {
        return y;
    }
    const double start = x[0];
    for (std::size_t i = 0; i < x.size(); ++i) {
        y[i] = x[i] - start;
    }
    // Transposed direct form II, section by section, in place.
    for (const Biquad& q : filter.sections) {
        double s1 = 0.0;
        double s2 = 0.0;
        for (double& v : y) {
            const double in = v;
            const double out = q.b0 * in + s1;
            s1 = q.b1 * in - q.a1 * out + s2;
            s2 = q.b2 * in - q.a2 * out;
            v = out;
        }
    }
    const double offset = filter.gainAtZero * start;
    if (offset != 0.0) {
        for (double& v : y) v += offset;
    }
    return y;
}

}  // namespace trelvo::analysis
