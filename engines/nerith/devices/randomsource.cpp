#include "engines/nerith/devices/randomsource.h"

#include "engines/nerith/devices/randomdraws.h"
#include "engines/nerith/parameters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace nerith {

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
// Times within this share of TS of a multiple of it count as on it.
constexpr double Snap = 1e-9;
// The longest 1/f noise made: its transforms then take a quarter of a gigabyte.
constexpr double MostPinkSamples = 1 << 22;
// The draws' streams, one per use, so that no two uses share a number.
constexpr uint64_t WhiteStream = 1, PinkStream = 2, TelegraphStream = 3, StepStream = 4;

// In-place radix-2 transform of a power-of-two length; `inverse` leaves out the 1 / n.
void transform(std::vector<std::complex<double>>& a, bool inverse)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * std::numbers::pi / static_cast<double>(length) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The first multiple of `period` after `time`, past the ones within rounding of it.
double nextmultiple(double time, double period)
{
    double n = std::floor(time / period) + 1;
    while (n * period <= time + Snap * period)
        n += 1;
    return n * period;
}

} // namespace

int RandomSource::set(Kind kind, const double* values, int32_t count)
{
    const int32_t capacity = kind == Kind::Noise ? 7 : 5;
    if (count < 2 || count > capacity || !values)
        return E_BADVALUE;
    double p[7] = { 0, 0, 0, 0, 0, 0, 0 };
    if (kind == Kind::Steps)
        p[3] = 1; // PARAM1
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return E_BADVALUE;
        p[i] = values[i];
    }
    if (kind == Kind::Noise) {
        // The 1/f noise counts only with a positive exponent and amplitude, the telegraph only with
        // a positive height; its times may be 0 (telegraphon), not negative.
        if (p[1] < 0 || (p[4] > 0 && (p[5] < 0 || p[6] < 0)))
            return E_BADVALUE;
    } else if (!(p[1] > 0) || p[2] < 0) {
        return E_BADVALUE;
    }
    kind_ = kind;
    std::copy(std::begin(p), std::end(p), p_);
    pink_.clear();
    edges_.clear();
    return 0;
}

double RandomSource::uniform(uint64_t stream, uint64_t index) const
{
    return uniformdraw(seed_, stream, index);
}

double RandomSource::gauss(uint64_t stream, uint64_t index) const
{
    return gaussdraw(seed_, stream, index);
}

bool RandomSource::start(double stop)
{
    edges_.clear();
    pink_.clear();
    const double ts = p_[1], alpha = p_[2], amplitude = p_[3];
    if (kind_ != Kind::Noise || !(ts > 0) || !(alpha > 0) || !(amplitude > 0) || !(stop > 0))
        return true;
    if (stop / ts > MostPinkSamples)
        return false;
    // Kasdin's filter of white noise: the coefficients of (1 - z^-1)^(-alpha / 2), applied as a
    // linear convolution (zero-padded, so that the end of the run does not wrap onto its start).
    const std::size_t count = static_cast<std::size_t>(stop / ts) + 10;
    std::size_t size = 1;
    while (size < 2 * count)
        size <<= 1;
    std::vector<std::complex<double>> filter(size), white(size);
    double h = 1;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0)
            h *= (alpha / 2 + static_cast<double>(k) - 1) / static_cast<double>(k);
        filter[k] = h;
        white[k] = amplitude * gauss(PinkStream, k);
    }
    transform(filter, false);
    transform(white, false);
    for (std::size_t k = 0; k < size; ++k)
        white[k] *= filter[k];
    transform(white, true);
    pink_.resize(count);
    const double first = white[0].real();
    for (std::size_t k = 0; k < count; ++k)
        pink_[k] = (white[k].real() - first) / static_cast<double>(size);
    return true;
}

double RandomSource::sample(int64_t index) const
{
    if (index <= 0)
        return 0;
    double v = p_[0] != 0 ? p_[0] * gauss(WhiteStream, static_cast<uint64_t>(index)) : 0;
    if (!pink_.empty())
        v += pink_[std::min(static_cast<std::size_t>(index), pink_.size() - 1)];
    return v;
}

std::size_t RandomSource::edgesupto(double time) const
{
    while (edges_.empty() || edges_.back() <= time) {
        const std::size_t i = edges_.size();
        const double mean = i % 2 == 0 ? p_[5] : p_[6];
        const double last = i == 0 ? 0 : edges_.back();
        edges_.push_back(last - mean * std::log(uniform(TelegraphStream, i)));
    }
    return static_cast<std::size_t>(std::upper_bound(edges_.begin(), edges_.end(), time) - edges_.begin());
}

bool RandomSource::telegraphon(double time) const
{
    // A trap captured at once stays captured, whatever its emission time; one emitted at once
    // (captured after a while) is never seen captured. The reference's sources do the same.
    if (!(p_[5] > 0))
        return true;
    if (!(p_[6] > 0))
        return false;
    // On from an even edge through the odd one after it.
    const std::size_t count = edgesupto(time);
    return count % 2 == 1 || (count > 0 && edges_[count - 1] == time);
}

double RandomSource::draw(int64_t index) const
{
    const double p1 = p_[3], p2 = p_[4];
    const auto i = static_cast<uint64_t>(index);
    switch (static_cast<int32_t>(p_[0])) {
    case 1:
        return p1 * (2 * uniform(StepStream, i) - 1) + p2;
    case 2:
        return p1 * gauss(StepStream, i) + p2;
    case 3:
        return -p1 * std::log(uniform(StepStream, 2 * i)) + p2;
    case 4: {
        // Inversion, the probabilities in logarithms so that a large mean does not underflow.
        const double u = uniform(StepStream, 2 * i);
        if (!(p1 > 0))
            return p2;
        double sum = 0;
        const double last = p1 + 40 * std::sqrt(p1) + 40;
        double k = 0;
        for (; k < last; k += 1) {
            sum += std::exp(k * std::log(p1) - p1 - std::lgamma(k + 1));
            if (sum >= u)
                break;
        }
        return k + p2;
    }
    default:
        return 0;
    }
}

double RandomSource::value(double time) const
{
    const double ts = p_[1];
    if (kind_ == Kind::Steps) {
        const double delay = p_[2];
        // A draw holds from its break point up to and with the next one.
        const double steps = (time - delay) / ts;
        if (steps <= Snap)
            return p_[4];
        return draw(static_cast<int64_t>(std::ceil(steps - Snap)) - 1);
    }
    double v = 0;
    if (ts > 0 && time > 0) {
        const double steps = time / ts;
        const double n = std::floor(steps);
        const double v1 = sample(static_cast<int64_t>(n));
        const double v2 = sample(static_cast<int64_t>(n) + 1);
        v = v1 + (v2 - v1) * (steps - n);
    }
    if (p_[4] > 0 && telegraphon(time))
        v += p_[4];
    return v;
}

double RandomSource::nextbreak(double time) const
{
    const double ts = p_[1];
    if (kind_ == Kind::Steps) {
        const double delay = p_[2];
        if (time < delay - Snap * ts)
            return delay;
        return delay + nextmultiple(time - delay, ts);
    }
    double next = ts > 0 ? nextmultiple(time, ts) : Never;
    if (p_[4] > 0 && p_[5] > 0 && p_[6] > 0)
        next = std::min(next, edges_[edgesupto(time)]);
    return next;
}

} // namespace nerith
