// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <span>
#include <vector>

namespace trelvo::analysis {

// The sample period of every recording: 100 samples per second.
inline constexpr double samplePeriod = 0.01;

// One second-order section b(z) / a(z), normalised so that a0 = 1:
// y[i] = b0 x[i] + b1 x[i-1] + b2 x[i-2] - a1 y[i-1] - a2 y[i-2].
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
};

// An analogue second-order section (n0 + n1 s + n2 s²) / (d0 + d1 s + d2 s²).
struct AnalogSection {
    double n0 = 1.0, n1 = 0.0, n2 = 0.0;
    double d0 = 1.0, d1 = 0.0, d2 = 0.0;
};

// A filter made of sections run one after the other, with its gain at 0 Hz as designed
// (exactly 1 for a low-pass, exactly 0 for a high-pass or a weighting).
struct Cascade {
    std::vector<Biquad> sections;
    double gainAtZero = 1.0;
};

// The digital section of `analog` by the bilinear transform s = 2/T (z - 1)/(z + 1),
// without prewarping.
Biquad bilinear(const AnalogSection& analog, double period = samplePeriod);

// Two-pole Butterworth low- and high-pass, the cut-off prewarped so that the digital filter
// is 3.01 dB down exactly there.
Cascade butterworthLowPass(double cutoffHz, double period = samplePeriod);
Cascade butterworthHighPass(double cutoffHz, double period = samplePeriod);

// The vibration weightings: Wk for vertical, Wd for horizontal vibration, as high-pass,
// transition and (Wk only) step sections. The band-limiting low-pass above 50 Hz is left out.
Cascade weightingWk(double period = samplePeriod);
Cascade weightingWd(double period = samplePeriod);

// The analogue sections of the weightings, for comparing the digital ones with them.
std::vector<AnalogSection> analogWk();
std::vector<AnalogSection> analogWd();

// The complex response at `hz`: of a digital cascade, of analogue sections.
std::complex<double> responseAt(const Cascade& filter, double hz, double period = samplePeriod);
std::complex<double> responseAt(const std::vector<AnalogSection>& sections, double hz);

// The cascade run forward over all of `x`, started in the state that a constant input equal
// to x[0] would have settled in: x - x[0] is filtered from rest and the gain at 0 Hz times
// x[0] is added. One output per input, divided by `unit` (the output's unit in the input's:
// 0.00980665 gives m/s² in mg); none for none. At most 4 sections.
std::vector<double> filterSettled(const Cascade& filter, std::span<const float> x,
                                  double unit = 1.0);

// Cascades run side by side over inputs of one length, a block of samples at a time. Each
// keeps its state from block to block, so that its blocks' outputs, in order, are those of
// filterSettled over its whole input to the last bit. Run together, the cascades that a
// recording is filtered with (the two low-passes of one section, the weightings of 2, 2 and 3
// sections, in that order) take about as long as the longest of them alone.
class FilterBank {
public:
    static constexpr std::size_t maxMembers = 3;
    static constexpr std::size_t maxSections = 4;

    // One cascade of the bank: the filter, the first sample of its whole input (it starts
    // settled on it, as filterSettled does) and the unit its outputs are divided by.
    struct Member {
        const Cascade* filter = nullptr;
        float first = 0.0f;
        double unit = 1.0;
    };

    // At most maxMembers members of at most maxSections sections each.
    explicit FilterBank(std::span<const Member> members);

    // Runs the next `count` samples: member j reads inputs[j][0 .. count - 1] and writes
    // outputs[j][0 .. count - 1]. One input and one output per member.
    void run(std::size_t count, std::span<const float* const> inputs,
             std::span<double* const> outputs);

private:
    struct Running {
        std::array<Biquad, maxSections> sections{};
        std::size_t sectionCount = 0;
        std::array<double, maxSections> s1{};
        std::array<double, maxSections> s2{};
        double start = 0.0;
        double offset = 0.0;
        double unit = 1.0;
    };
    std::array<Running, maxMembers> members_{};
    std::size_t count_ = 0;
};

}  // namespace trelvo::analysis
