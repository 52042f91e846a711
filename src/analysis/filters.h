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

// The cascade run forward over `x`, started in the state that a constant input equal to
// x[0] would have settled in: x - x[0] is filtered from rest and the gain at 0 Hz times x[0]
// is added. The output is handed out over ranges of samples that move forward, so that only
// the samples asked for are kept.
class FilterRun {
public:
    static constexpr std::size_t maxSections = 4;

    // `x` must outlive the run.
    FilterRun(const Cascade& filter, std::span<const float> x);

    // The output over samples lo .. hi (hi < x.size()). From call to call, lo must not
    // decrease; the span is valid until the next call.
    std::span<const double> over(std::size_t lo, std::size_t hi);

private:
    // Filters the samples from next_ up to `to` (not included), writing their outputs to
    // `out` unless it is null.
    void run(std::size_t to, double* out);

    Cascade filter_;
    std::span<const float> x_;
    double start_ = 0.0;
    double offset_ = 0.0;
    std::array<double, maxSections> s1_{};
    std::array<double, maxSections> s2_{};
    std::size_t next_ = 0;      // the next sample to filter
    std::vector<double> kept_;  // the output of samples keptFirst_ .. next_ - 1
    std::size_t keptFirst_ = 0;
};

// The whole output of a FilterRun over `x`.
std::vector<double> filterSettled(const Cascade& filter, std::span<const float> x);

}  // namespace trelvo::analysis
