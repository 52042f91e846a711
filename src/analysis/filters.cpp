// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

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

namespace {

constexpr std::size_t maxSections = 4;

// One job made ready to run: its sections, where its input and output start, the input's
// first sample and what is added to every output.
struct Run {
    const Biquad* q;
    const float* x;
    double* out;
    double start;
    double offset;
    double unit;
};

Run prepare(const FilterJob& job) {
    if (job.filter->sections.size() > maxSections) {
        throw std::invalid_argument("too many filter sections");
    }
    job.out->resize(job.x.size());
    const double start = job.x.empty() ? 0.0 : job.x[0];
    return {job.filter->sections.data(),    job.x.data(), job.out->data(), start,
            job.filter->gainAtZero * start, job.unit};
}

// Runs cascades of Sections... sections, one per element of `runs`, over `count` samples:
// each from rest over its x less `start`, each sample through every section in transposed
// direct form II before the next sample is taken, the outputs plus `offset` divided by
// `unit`. The states are held in locals so that they stay in registers, and the cascades go
// sample by sample side by side, so that the processor overlaps their feedback loops.
template <std::size_t... Sections, std::size_t... Job>
void runTogether(const Run* runs, std::size_t count, std::index_sequence<Job...> /*jobs*/) {
    std::tuple<std::array<double, Sections>...> s1{}, s2{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto step = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            const Run& r = runs[J];
            auto& a1 = std::get<J>(s1);
            auto& a2 = std::get<J>(s2);
            double v = static_cast<double>(r.x[i]) - r.start;
            for (std::size_t j = 0; j < a1.size(); ++j) {
                const double y = r.q[j].b0 * v + a1[j];
                a1[j] = r.q[j].b1 * v - r.q[j].a1 * y + a2[j];
                a2[j] = r.q[j].b2 * v - r.q[j].a2 * y;
                v = y;
            }
            r.out[i] = (v + r.offset) / r.unit;
        };
        (step(std::integral_constant<std::size_t, Job>{}), ...);
    }
}

template <std::size_t... Sections>
void runTogether(const Run* runs, std::size_t count) {
    runTogether<Sections...>(runs, count, std::make_index_sequence<sizeof...(Sections)>{});
}

// Runs `jobs` together when their section counts are Sections..., in that order.
template <std::size_t... Sections>
bool runTogetherIf(std::span<const FilterJob> jobs) {
    constexpr std::array<std::size_t, sizeof...(Sections)> counts{Sections...};
    if (jobs.size() != counts.size()) return false;
    for (std::size_t j = 0; j < counts.size(); ++j) {
        if (jobs[j].filter->sections.size() != counts[j]) return false;
    }
    std::array<Run, sizeof...(Sections)> runs;
    for (std::size_t j = 0; j < counts.size(); ++j) runs[j] = prepare(jobs[j]);
    runTogether<Sections...>(runs.data(), jobs[0].x.size());
    return true;
}

}  // namespace

void filterTogether(std::span<const FilterJob> jobs) {
    const bool sameLength = std::all_of(jobs.begin(), jobs.end(), [&](const FilterJob& job) {
        return job.x.size() == jobs[0].x.size();
    });
    // The sets of cascades that the recordings' filters come in: the two low-passes of the
    // vertical acceleration, and the three weightings.
    if (sameLength && (runTogetherIf<1, 1>(jobs) || runTogetherIf<2, 2, 3>(jobs))) return;
    for (const FilterJob& job : jobs) {
        const Run run = prepare(job);
        const std::size_t count = job.x.size();
        switch (job.filter->sections.size()) {
            case 0:
                runTogether<0>(&run, count);
                break;
            case 1:
                runTogether<1>(&run, count);
                break;
            case 2:
                runTogether<2>(&run, count);
                break;
            case 3:
                runTogether<3>(&run, count);
                break;
            default:
                runTogether<4>(&run, count);
                break;
        }
    }
}

std::vector<double> filterSettled(const Cascade& filter, std::span<const float> x, double unit) {
    std::vector<double> out;
    const FilterJob job{&filter, x, unit, &out};
    filterTogether({&job, 1});
    return out;
}

}  // namespace trelvo::analysis
