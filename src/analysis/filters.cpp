// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/filters.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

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

FilterRun::FilterRun(const Cascade& filter, std::span<const float> x)
    : filter_(filter), x_(x), start_(x.empty() ? 0.0 : x[0]), offset_(filter.gainAtZero * start_) {
    if (filter_.sections.size() > maxSections) {
        throw std::invalid_argument("too many filter sections");
    }
}

namespace {

// Runs `Sections` sections over x[from .. to - 1], each sample through every section before
// the next sample is taken, in transposed direct form II; with `out`, the outputs go there.
// The state is held in locals so that it stays in registers.
template <std::size_t Sections>
void runSections(const Biquad* q, double* s1, double* s2, const float* x, std::size_t from,
                 std::size_t to, double start, double offset, double* out) {
    std::array<double, Sections> a1, a2;
    for (std::size_t j = 0; j < Sections; ++j) {
        a1[j] = s1[j];
        a2[j] = s2[j];
    }
    for (std::size_t i = from; i < to; ++i) {
        double v = static_cast<double>(x[i]) - start;
        for (std::size_t j = 0; j < Sections; ++j) {
            const double y = q[j].b0 * v + a1[j];
            a1[j] = q[j].b1 * v - q[j].a1 * y + a2[j];
            a2[j] = q[j].b2 * v - q[j].a2 * y;
            v = y;
        }
        if (out != nullptr) *out++ = v + offset;
    }
    for (std::size_t j = 0; j < Sections; ++j) {
        s1[j] = a1[j];
        s2[j] = a2[j];
    }
}

}  // namespace

void FilterRun::run(std::size_t to, double* out) {
    const Biquad* q = filter_.sections.data();
    const float* x = x_.data();
    switch (filter_.sections.size()) {
        case 0:
            runSections<0>(q, s1_.data(), s2_.data(), x, next_, to, start_, offset_, out);
            break;
        case 1:
            runSections<1>(q, s1_.data(), s2_.data(), x, next_, to, start_, offset_, out);
            break;
        case 2:
            runSections<2>(q, s1_.data(), s2_.data(), x, next_, to, start_, offset_, out);
            break;
        case 3:
            runSections<3>(q, s1_.data(), s2_.data(), x, next_, to, start_, offset_, out);
            break;
        default:
            runSections<4>(q, s1_.data(), s2_.data(), x, next_, to, start_, offset_, out);
            break;
    }
    next_ = to;
}

std::span<const double> FilterRun::over(std::size_t lo, std::size_t hi) {
    if (lo >= next_) {
        run(lo, nullptr);
        kept_.clear();
    } else {
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(lo - keptFirst_));
    }
    keptFirst_ = lo;
    if (next_ <= hi) {
        const std::size_t had = kept_.size();
        kept_.resize(had + (hi + 1 - next_));
        run(hi + 1, kept_.data() + had);
    }
    return std::span<const double>(kept_).first(hi - lo + 1);
}

std::vector<double> filterSettled(const Cascade& filter, std::span<const float> x) {
    if (x.empty()) return {};
    FilterRun run(filter, x);
    const std::span<const double> y = run.over(0, x.size() - 1);
    return std::vector<double>(y.begin(), y.end());
}

}  // namespace trelvo::analysis
