// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>

namespace trelvo::analysis {

namespace {

// Deleter that lets unique_ptr release fftw_malloc memory with fftw_free, so both arrays are freed
// on every return path below.
struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};

// Room for n elements from fftw_malloc; the elements are left unset, so every one read later must
// be written first.
template <typename T>
std::unique_ptr<T[], FftwFree> fftwArray(std::size_t n) {
    return std::unique_ptr<T[], FftwFree>(static_cast<T*>(fftw_malloc(sizeof(T) * n)));
}

// The smallest power of two at or above 4n: for n = 300, the size doubles from 1 to 2048, the
// first power not below 1200.
std::size_t paddedSize(std::size_t n) {
    std::size_t size = 1;
    while (size < 4 * n) {
        size *= 2;
    }
    return size;
}

}  // namespace

Spectrum amplitudeSpectrum(std::span<const float> values, double samplePeriod) {
    Spectrum spectrum;
    const std::size_t n = values.size();
    // The negated comparison also turns away a NaN period; n ≥ 2 keeps the window's n - 1 divisor
    // above 0.
    if (n < 2 || !(samplePeriod > 0)) {
        return spectrum;
    }
    double sum = 0;
    std::size_t finite = 0;
    for (const float v : values) {
        if (std::isfinite(v)) {
            sum += v;
            ++finite;
        }
    }
    // The mean of the finite values only; when none is finite every input below becomes 0.
    const double mean = finite > 0 ? sum / static_cast<double>(finite) : 0.0;

    const std::size_t size = paddedSize(n);
    const std::size_t bins = size / 2 + 1;
    auto in = fftwArray<double>(size);
    auto out = fftwArray<fftw_complex>(bins);
    // Planned before the input is filled: planning may overwrite the arrays.
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(size), in.get(), out.get(),
                                          FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    double windowSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Hann weight over the n real samples: 0 at the first and last, 1 in the middle.
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(n - 1));
        const double v = std::isfinite(values[i]) ? values[i] - mean : 0.0;
        in[i] = v * w;
        windowSum += w;
    }
    // The padding bins must be zeroed, since the fftw_malloc memory is left unset.
    for (std::size_t i = n; i < size; ++i) {
        in[i] = 0;
    }
    fftw_execute(plan);
    fftw_destroy_plan(plan);

    // |X_k| / sum(w) is the amplitude of a component at bin k split between k and -k: the
    // one-sided spectrum doubles every bin but 0 Hz and the Nyquist frequency.
    const double binWidth = 1.0 / (samplePeriod * static_cast<double>(size));
    spectrum.frequencies.resize(bins);
    spectrum.amplitudes.resize(bins);
    std::size_t top = 0;
    for (std::size_t k = 0; k < bins; ++k) {
        const double magnitude = std::hypot(out[k][0], out[k][1]) / windowSum;
        const double amplitude = (k == 0 || k == bins - 1) ? magnitude : 2 * magnitude;
        spectrum.frequencies[k] = static_cast<float>(static_cast<double>(k) * binWidth);
        spectrum.amplitudes[k] = static_cast<float>(amplitude);
        // Only bins above 0 Hz compete; the first of them is taken outright, later ones only when
        // strictly larger, so a tie keeps the lower frequency.
        if (k > 0 && (top == 0 || amplitude > spectrum.amplitudes[top])) {
            top = k;
        }
    }
    // No positive peak: peakFrequency and peakAmplitude stay at their defaults of 0.
    if (top == 0 || spectrum.amplitudes[top] <= 0) {
        return spectrum;
    }
    double shift = 0;
    double peak = spectrum.amplitudes[top];
    // The parabola needs a bin on each side; top ≥ 1 gives the left one, and a peak in the last
    // bin is kept unrefined.
    if (top + 1 < bins) {
        const double left = spectrum.amplitudes[top - 1];
        const double right = spectrum.amplitudes[top + 1];
        const double curvature = left - 2 * peak + right;
        if (curvature < 0) {
            // Vertex of the parabola through (-1, left), (0, peak), (1, right): for left 1, peak
            // 2, right 1.5, curvature -1.5, shift 0.5 × -0.5 / -1.5 ≈ 0.167 and the peak rises by
            // 0.25 × 0.5 × 0.167 ≈ 0.021 to about 2.021.
            shift = 0.5 * (left - right) / curvature;
            peak -= 0.25 * (left - right) * shift;
        }
    }
    spectrum.peakFrequency = (static_cast<double>(top) + shift) * binWidth;
    spectrum.peakAmplitude = peak;
    return spectrum;
}

}  // namespace trelvo::analysis
