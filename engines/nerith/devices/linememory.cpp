#include "engines/nerith/devices/linememory.h"

#include <cmath>

namespace nerith::ltra {

namespace {

// Over a step of h, e^-p s times a straight line from xn at s = 0 to xo at s = h integrates to
// newer xn + older xo: h (phi1 - phi2) and h phi2 with phi1 = (1 - e^-z) / z and
// phi2 = (1 - e^-z (1 + z)) / z^2, z = p h; their series where the closed forms cancel.
struct StepWeights {
    double decay, newer, older;
};

StepWeights stepweights(double rate, double h)
{
    const double z = rate * h;
    const double gone = -std::expm1(-z);
    const double decay = 1 - gone;
    if (z < 0.05) {
        const double phi1 = 1
            + z
                * (-1 / 2.0
                    + z * (1 / 6.0 + z * (-1 / 24.0 + z * (1 / 120.0 + z * (-1 / 720.0 + z / 5040.0)))));
        const double phi2 = 0.5
            + z
                * (-1 / 3.0
                    + z * (1 / 8.0 + z * (-1 / 30.0 + z * (1 / 144.0 + z * (-1 / 840.0 + z / 5760.0)))));
        return { decay, h * (phi1 - phi2), h * phi2 };
    }
    const double phi2 = (gone - z * decay) / (z * z);
    return { decay, h * (gone / z - phi2), h * phi2 };
}

std::array<double, 4> values(const Sample& s)
{
    return { s.v[0], s.v[1], s.i[0], s.i[1] };
}

} // namespace

void TailMemory::restart(const TailFit& fit)
{
    for (Integrals* integrals : { &newest, &previous, &delayed, &scratch })
        integrals->assign(fit.rates.size(), {});
    taken = 0;
    lag = 0;
}

// Values held for ever before s: S = x / p.
void TailMemory::start(const TailFit& fit, const Sample& s, Integrals& into)
{
    const std::array<double, 4> x = values(s);
    for (std::size_t m = 0; m < fit.rates.size(); ++m)
        for (std::size_t j = 0; j < 4; ++j)
            into[m][j] = x[j] / fit.rates[m];
}

void TailMemory::advance(const TailFit& fit, const Sample& from, const Sample& to, Integrals& integrals)
{
    const std::array<double, 4> older = values(from), newer = values(to);
    const double h = to.time - from.time;
    for (std::size_t m = 0; m < fit.rates.size(); ++m) {
        const StepWeights w = stepweights(fit.rates[m], h);
        for (std::size_t j = 0; j < 4; ++j)
            integrals[m][j] = w.decay * integrals[m][j] + w.newer * newer[j] + w.older * older[j];
    }
}

void TailMemory::take(const TailFit& fit, std::span<const Sample> samples, std::size_t first, double td)
{
    const std::size_t n = first + samples.size() - 1;
    const Sample& s = samples.back();
    if (n == 0) {
        start(fit, s, newest);
        delayed = newest;
        lag = 0;
    } else {
        // A sample put in place of the newest goes on from the one before, as the newest did.
        if (n == taken)
            previous = newest;
        else
            newest = previous;
        advance(fit, samples[samples.size() - 2], s, newest);
    }
    taken = n + 1;
    while (lag < n && samples[lag + 1 - first].time <= s.time - td) {
        advance(fit, samples[lag - first], samples[lag + 1 - first], delayed);
        ++lag;
    }
}

TailShare TailMemory::share(
    const TailFit& fit, std::span<const Sample> samples, std::size_t first, double time, double td)
{
    if (taken == 0) {
        // Before the first point: the values given at the start, held for ever.
        start(fit, samples.front(), newest);
        delayed = newest;
        lag = first;
    }
    TailShare out;
    const Sample& last = samples.back();
    const double h = std::max(time - last.time, 0.0);
    for (std::size_t m = 0; m < fit.rates.size(); ++m) {
        const StepWeights w = stepweights(fit.rates[m], h);
        const double weight = fit.weights[m][0];
        out.self += weight * w.newer;
        for (std::size_t p = 0; p < 2; ++p)
            out.admittance[p] += weight * (w.decay * newest[m][p] + w.older * last.v[p]);
    }
    // From the delayed integrals over the samples up to time - td, the last stretch straight
    // to the values there.
    const double reach = time - td;
    scratch = delayed;
    std::size_t j = lag - first;
    for (; j + 1 < samples.size() && samples[j + 1].time <= reach; ++j)
        advance(fit, samples[j], samples[j + 1], scratch);
    if (reach > samples[j].time) {
        Sample end = samples[j];
        if (j + 1 < samples.size()) {
            const Sample& next = samples[j + 1];
            const double share = (reach - end.time) / (next.time - end.time);
            for (std::size_t p = 0; p < 2; ++p) {
                end.v[p] += share * (next.v[p] - end.v[p]);
                end.i[p] += share * (next.i[p] - end.i[p]);
            }
        }
        end.time = reach;
        advance(fit, samples[j], end, scratch);
    }
    for (std::size_t m = 0; m < fit.rates.size(); ++m) {
        for (std::size_t p = 0; p < 2; ++p) {
            const std::size_t o = 1 - p;
            out.h2[p] += fit.weights[m][1] * scratch[m][2 + o];
            out.h3[p] += fit.weights[m][2] * scratch[m][o];
        }
    }
    return out;
}

} // namespace nerith::ltra
