// The running integrals of a line's past through its tails' exponentials: a time point's share
// beside the fitted tails integrated against the ports' values by a fine quadrature, as samples
// come in, one is put in the newest's place, the present lies a step on, and a step outruns the
// delay.
#include "engines/nerith/devices/linememory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nerith::ltra;

namespace {

// The ports' values at t, straight between the samples, the first's before them and the last's
// after (the present aside).
Sample valueat(const std::vector<Sample>& samples, double t)
{
    if (t <= samples.front().time)
        return samples.front();
    for (std::size_t j = 1; j < samples.size(); ++j) {
        if (t <= samples[j].time) {
            const Sample &a = samples[j - 1], &b = samples[j];
            const double s = (t - a.time) / (b.time - a.time);
            Sample out { t, {}, {} };
            for (std::size_t p = 0; p < 2; ++p) {
                out.v[p] = a.v[p] + s * (b.v[p] - a.v[p]);
                out.i[p] = a.i[p] + s * (b.i[p] - a.i[p]);
            }
            return out;
        }
    }
    return samples.back();
}

// The integral over tau >= 0 of tail k at tau times f(at - tau), f held at its value at `from` for
// ever before: Simpson's rule down to `from`, the held part in closed form.
template <class F> double convolve(const TailFit& fit, std::size_t k, double at, double from, F f)
{
    const int n = 20000;
    const double h = (at - from) / n;
    double sum = 0;
    for (int j = 0; j <= n; ++j) {
        const double tau = j * h;
        sum += (j == 0 || j == n ? 1 : j % 2 ? 4 : 2) * tailvalue(fit, k, tau) * f(at - tau);
    }
    sum *= h / 3;
    for (std::size_t m = 0; m < fit.rates.size(); ++m)
        sum += fit.weights[m][k] / fit.rates[m] * std::exp(-fit.rates[m] * (at - from)) * f(from);
    return sum;
}

} // namespace

TEST(LineMemory, ItsShareIsTheTailsAgainstThePast)
{
    const double y0 = std::sqrt(0.468e-12 / 8.972e-9), alpha = 12.45 / (2 * 8.972e-9), td = 0.3e-9;
    const RlcKernels kernels(y0, alpha, td);
    const TailFit& fit = kernels.tails();
    TailMemory memory;
    memory.restart(fit);
    std::vector<Sample> samples;
    auto take = [&](Sample s) {
        if (!samples.empty() && s.time <= samples.back().time)
            samples.back() = s;
        else
            samples.push_back(s);
        memory.take(fit, samples, 0, td);
    };
    take({ 0, { 1, -0.5 }, { 0.01, 0.002 } });
    for (int j = 1; j <= 40; ++j) {
        const double t = j * 0.07e-9 + (j % 3) * 0.01e-9;
        take({ t, { std::sin(3e9 * t), 0.3 * std::cos(5e9 * t) },
            { 0.01 * std::cos(2e9 * t), -0.004 * t / 1e-9 } });
    }
    // A point put in the newest's place.
    take({ samples.back().time, { 0.2, -0.1 }, { 0.003, -0.01 } });

    const double last = samples.back().time;
    for (double step : { 0.0, 0.05e-9, 0.5e-9 }) {
        const double time = last + step;
        const std::array<double, 2> present { 0.7, -0.2 };
        const TailShare share = memory.share(fit, samples, 0, time, td);
        for (std::size_t p = 0; p < 2; ++p) {
            const std::size_t o = 1 - p;
            // The port's own voltage runs straight from the last sample to the present.
            const double y = convolve(fit, 0, time, samples.front().time, [&](double t) {
                if (t <= last)
                    return valueat(samples, t).v[p];
                return samples.back().v[p] + (t - last) / step * (present[p] - samples.back().v[p]);
            });
            const double h2 = convolve(
                fit, 1, time - td, samples.front().time, [&](double t) { return valueat(samples, t).i[o]; });
            const double h3 = convolve(
                fit, 2, time - td, samples.front().time, [&](double t) { return valueat(samples, t).v[o]; });
            EXPECT_NEAR(share.admittance[p] + share.self * present[p], y, 1e-7 * y0) << step;
            EXPECT_NEAR(share.h2[p], h2, 1e-7) << step;
            EXPECT_NEAR(share.h3[p], h3, 1e-7 * y0) << step;
        }
    }
}
