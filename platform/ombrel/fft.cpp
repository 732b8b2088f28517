/*
 * Computes a one-sided magnitude spectrum. fft weights the first min(count, points) samples with
 * the chosen window and pads them with zeros up to points. It then runs transform, an in-place
 * iterative radix-2 transform. Each of the first points/2 bins is divided by the window's gain,
 * the sum of its weights, and every bin except bin 0 is also doubled.
 */
#include "platform/ombrel/fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

double windowweight(int window, int n, int count)
{
    // With fewer than two samples, half would be 0 and the windows would divide by it, so a single
    // sample gets weight 1.
    if (count < 2)
        return 1;
    const double half = (count - 1) / 2.0;
    switch (window) {
    case FW_BARTLETT:
        // Triangle over the samples: for count 5, half is 2 and the weights are 0, 0.5, 1, 0.5, 0.
        return 1 - std::fabs((n - half) / half);
    case FW_HANNING:
        // Raised cosine that is 0 at both ends and 1 at the centre.
        return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (count - 1));
    case FW_WELCH: {
        const double r = (n - half) / half;
        return 1 - r * r;
    }
    default:
        return 1;
    }
}

// In place, iterative radix 2; data.size() is a power of two.
void transform(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    // Bit-reversal permutation: j tracks i with its bits reversed, adding one from the top bit.
    // For n 8, i 1 pairs with j 4 and i 3 with j 6; swapping only when i < j swaps each pair once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Butterflies over spans of doubling length; w steps through the span's twiddle factors by
    // repeated multiplication.
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w(1, 0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

} // namespace

int fft(const double* samples, int count, double* magnitudes, int points, int window)
{
    // points & (points - 1) is zero only for powers of two: 16 passes, while 12 & 11 is 8 and is
    // refused.
    if (points < 2 || (points & (points - 1)) != 0 || count < 1)
        return 0;
    // The window is fitted to the samples actually used, not to the padded length.
    const int used = std::min(count, points);
    std::vector<std::complex<double>> data(size_t(points), 0.0);
    double gain = 0;
    for (int n = 0; n < used; ++n) {
        const double weight = windowweight(window, n, used);
        data[size_t(n)] = samples[n] * weight;
        gain += weight;
    }
    transform(data);
    // Bartlett or Welch over two samples gives both weights 0 and a gain of 0, so the result is
    // left unscaled rather than divided by zero.
    if (gain <= 0)
        gain = 1;
    for (int k = 0; k < points / 2; ++k)
        magnitudes[k] = std::abs(data[size_t(k)]) * (k == 0 ? 1 : 2) / gain;
    return 1;
}
