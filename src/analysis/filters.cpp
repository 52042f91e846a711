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

// Converts a frequency in Hz to an angular frequency in rad/s.
double angular(double hz) { return twoPi * hz; }

// The analogue cut-off that the bilinear transform maps onto `hz`.
double prewarped(double hz, double period) {
    // Returns the analogue cut-off that the bilinear transform maps onto `hz`. At a period of 0.01
    // s and 1 Hz, 200·tan(0.0314159) ≈ 6.2852 rad/s, slightly above 2π ≈ 6.2832.
    return 2.0 / period * std::tan(std::numbers::pi * hz * period);
}

// The high-pass of the weightings: two-pole Butterworth at 0.4 Hz.
constexpr double weightingHighPassHz = 0.4;

// transition: (1 + s/ω3) / (1 + s/(Q4 ω4) + s²/ω4²)
AnalogSection transition(double f3, double f4, double q4) {
    const double w3 = angular(f3);
    const double w4 = angular(f4);
    // The coefficients are given in AnalogSection's order, n0, n1, n2 then d0, d1, d2, which is
    // ascending powers of s. The gain at 0 Hz is n0/d0 = 1.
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
    // Computes s²/ω² over 1 + √2 s/ω + s²/ω². With n0 = 0, the gain at 0 Hz is exactly 0, and this
    // carries through bilinear.
    return {0.0, 0.0, 1.0 / (w * w), 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)};
}

}  // namespace

Biquad bilinear(const AnalogSection& a, double period) {
    // Substitutes s = c(1 − z⁻¹)/(1 + z⁻¹), multiplies through by (1 + z⁻¹)², and divides every
    // coefficient by a0 so that a0 = 1. Summing gives b0+b1+b2 = 4·n0/a0 and 1+a1+a2 = 4·d0/a0, so
    // the gain at 0 Hz stays n0/d0.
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
    // The prewarped ω goes into an analogue section that bilinear transforms without prewarping,
    // so the digital filter lands at cutoffHz. The gain at 0 Hz is 1.
    return {{bilinear({1.0, 0.0, 0.0, 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)}, period)}, 1.0};
}

Cascade butterworthHighPass(double cutoffHz, double period) {
    const double w = prewarped(cutoffHz, period);
    return {
        {bilinear({0.0, 0.0, 1.0 / (w * w), 1.0, std::numbers::sqrt2 / w, 1.0 / (w * w)}, period)},
        0.0};
}

std::vector<AnalogSection> analogWk() {
    // Section 0 here is at the unwarped 0.4 Hz, to serve as the analogue reference. The digital
    // weighting replaces it with a prewarped high-pass.
    return {analogButterworthHighPass(weightingHighPassHz), transition(12.5, 12.5, 0.63),
            step(2.37, 0.91, 3.35, 0.91)};
}

std::vector<AnalogSection> analogWd() {
    return {analogButterworthHighPass(weightingHighPassHz), transition(2.0, 2.0, 0.63)};
}

Cascade weightingWk(double period) {
    const std::vector<AnalogSection> sections = analogWk();
    // Only the high-pass is prewarped; the transition and step sections are transformed as they
    // are. The gain at 0 Hz is 0 because the high-pass section has a zero at 0 Hz.
    return {{butterworthHighPass(weightingHighPassHz, period).sections[0],
             bilinear(sections[1], period), bilinear(sections[2], period)},
            0.0};
}

Cascade weightingWd(double period) {
    // analogWd is called only for its transition section, index 1.
    return {{butterworthHighPass(weightingHighPassHz, period).sections[0],
             bilinear(analogWd()[1], period)},
            0.0};
}

std::complex<double> responseAt(const Cascade& filter, double hz, double period) {
    // Evaluates on the unit circle with z⁻¹ = e^(−jωT).
    const std::complex<double> zInv = std::polar(1.0, -angular(hz) * period);
    std::complex<double> h = 1.0;
    for (const Biquad& q : filter.sections) {
        // Each section's numerator and denominator are in Horner form in z⁻¹.
        h *= (q.b0 + zInv * (q.b1 + zInv * q.b2)) / (1.0 + zInv * (q.a1 + zInv * q.a2));
    }
    return h;
}

std::complex<double> responseAt(const std::vector<AnalogSection>& sections, double hz) {
    // Evaluates at s = jω.
    const std::complex<double> s(0.0, angular(hz));
    std::complex<double> h = 1.0;
    for (const AnalogSection& a : sections) {
        h *= (a.n0 + s * (a.n1 + s * a.n2)) / (a.d0 + s * (a.d1 + s * a.d2));
    }
    return h;
}

namespace {

// Runs members of Sections... sections side by side over `count` samples: each member from
// its state over its input less `start`, each sample through every section in transposed
// direct form II before the next sample is taken, the outputs plus `offset` divided by
// `unit`. The states are held in locals while the samples run, so that they stay in
// registers, and the members go sample by sample side by side, so that the processor overlaps
// their feedback loops.
template <typename Member, std::size_t... Sections, std::size_t... M>
void runTogether(Member* members, std::size_t count, const float* const* inputs,
                 double* const* outputs, std::index_sequence<M...> /*members*/) {
    // Holds one state array per member, sized by that member's section count. A member with 0
    // sections gets empty arrays and passes its input straight through.
    std::tuple<std::array<double, Sections>...> s1, s2;
    const auto load = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
        for (std::size_t j = 0; j < std::get<J>(s1).size(); ++j) {
            std::get<J>(s1)[j] = members[J].s1[j];
            std::get<J>(s2)[j] = members[J].s2[j];
        }
    };
    (load(std::integral_constant<std::size_t, M>{}), ...);
    for (std::size_t i = 0; i < count; ++i) {
        const auto step = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            const Member& m = members[J];
            auto& a1 = std::get<J>(s1);
            auto& a2 = std::get<J>(s2);
            // Subtracting start makes the cascade begin from rest. Adding offset =
            // gainAtZero·start back gives the settled output. For example, a low-pass whose first
            // sample is 9.8 outputs (0 + 9.8)/unit on that sample.
            double v = static_cast<double>(inputs[J][i]) - m.start;
            for (std::size_t j = 0; j < a1.size(); ++j) {
                const Biquad& q = m.sections[j];
                // Applies transposed direct form II: y = b0·v + s1, then s1 = b1·v − a1·y + s2,
                // then s2 = b2·v − a2·y. s1 must be updated before s2 is overwritten.
                const double y = q.b0 * v + a1[j];
                a1[j] = q.b1 * v - q.a1 * y + a2[j];
                a2[j] = q.b2 * v - q.a2 * y;
                v = y;
            }
            outputs[J][i] = (v + m.offset) / m.unit;
        };
        (step(std::integral_constant<std::size_t, M>{}), ...);
    }
    // The state is written back, so that the next run call continues exactly where this one
    // stopped.
    const auto store = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
        for (std::size_t j = 0; j < std::get<J>(s1).size(); ++j) {
            members[J].s1[j] = std::get<J>(s1)[j];
            members[J].s2[j] = std::get<J>(s2)[j];
        }
    };
    (store(std::integral_constant<std::size_t, M>{}), ...);
}

// Runs the members together when their section counts are Sections..., in that order.
template <std::size_t... Sections, typename Member>
bool runTogetherIf(std::span<Member> members, std::size_t count, const float* const* inputs,
                   double* const* outputs) {
    constexpr std::array<std::size_t, sizeof...(Sections)> counts{Sections...};
    // Requires an exact match: the same number of members and each section count in order.
    // Otherwise it returns false without running anything.
    if (members.size() != counts.size()) return false;
    for (std::size_t j = 0; j < counts.size(); ++j) {
        if (members[j].sectionCount != counts[j]) return false;
    }
    runTogether<Member, Sections...>(members.data(), count, inputs, outputs,
                                     std::make_index_sequence<sizeof...(Sections)>{});
    return true;
}

}  // namespace

FilterBank::FilterBank(std::span<const Member> members) : count_(members.size()) {
    // Throws before any member is copied. Slots of members_ beyond count_ keep their default
    // values.
    if (members.size() > maxMembers) throw std::invalid_argument("too many filters in a bank");
    for (std::size_t j = 0; j < members.size(); ++j) {
        const Cascade& filter = *members[j].filter;
        if (filter.sections.size() > maxSections) {
            throw std::invalid_argument("too many filter sections");
        }
        Running& r = members_[j];
        r.sectionCount = filter.sections.size();
        std::copy(filter.sections.begin(), filter.sections.end(), r.sections.begin());
        r.start = members[j].first;
        // Computes the output that the cascade would give after settling on a constant input equal
        // to the first sample. For a high-pass or a weighting, gainAtZero is 0, so the offset is
        // 0.
        r.offset = filter.gainAtZero * r.start;
        r.unit = members[j].unit;
    }
}

void FilterBank::run(std::size_t count, std::span<const float* const> inputs,
                     std::span<double* const> outputs) {
    // Checks the sizes before any state changes, so a throw leaves the bank as it was.
    if (inputs.size() != count_ || outputs.size() != count_) {
        throw std::invalid_argument("one input and one output per filter");
    }
    const std::span<Running> members(members_.data(), count_);
    // The sets of cascades that a recording is filtered with: the two low-passes of the
    // vertical acceleration, and the three weightings.
    if (runTogetherIf<1, 1>(members, count, inputs.data(), outputs.data()) ||
        runTogetherIf<2, 2, 3>(members, count, inputs.data(), outputs.data())) {
        return;
    }
    for (std::size_t j = 0; j < count_; ++j) {
        Running* m = &members_[j];
        const float* const* in = &inputs[j];
        double* const* out = &outputs[j];
        // The default case takes 4 sections. The constructor rejects any count above maxSections,
        // so no member can have more.
        switch (m->sectionCount) {
            case 0:
                runTogether<Running, 0>(m, count, in, out, std::make_index_sequence<1>{});
                break;
            case 1:
                runTogether<Running, 1>(m, count, in, out, std::make_index_sequence<1>{});
                break;
            case 2:
                runTogether<Running, 2>(m, count, in, out, std::make_index_sequence<1>{});
                break;
            case 3:
                runTogether<Running, 3>(m, count, in, out, std::make_index_sequence<1>{});
                break;
            default:
                runTogether<Running, 4>(m, count, in, out, std::make_index_sequence<1>{});
                break;
        }
    }
}

std::vector<double> filterSettled(const Cascade& filter, std::span<const float> x, double unit) {
    std::vector<double> out(x.size());
    // Returns before x[0] is read, so an empty input is allowed.
    if (x.empty()) return out;
    const FilterBank::Member member{&filter, x[0], unit};
    // A cascade of more than maxSections sections throws here.
    FilterBank bank({&member, 1});
    const float* input = x.data();
    double* output = out.data();
    // Runs the whole input as a single block, so the output equals the bank's output across any
    // split of the same input into blocks.
    bank.run(x.size(), {&input, 1}, {&output, 1});
    return out;
}

}  // namespace trelvo::analysis
