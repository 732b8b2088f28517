/*
 * Gives the noise densities of device generators and integrates them across a frequency sweep.
 * NoiseSources keeps every generator in one flat list, and its spans map each report entry onto a
 * run of that list; report() sums generator values into entry values through them. noiseamplitude
 * combines a generator with its correlated partner as complex amplitudes, and powerintegral treats
 * the density between two sweep points as a power of the frequency.
 */
#include "engines/nerith/noise.h"

#include "engines/nerith/device.h"
#include "engines/nerith/devices/junction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

// Densities below this count as this, so that their logarithm is defined.
constexpr double LeastDensity = 1e-38;
// A power this close to 0, or to -1, is taken as that.
constexpr double PowerTolerance = 1e-10;

} // namespace

double thermalnoise(double kelvin, double conductance)
{
    return 4 * Boltzmann * kelvin * conductance;
}

double shotnoise(double current)
{
    return 2 * ElectronCharge * std::fabs(current);
}

void NoiseSources::add(const IFinstance& device, std::span<const NoiseGenerator> generators)
{
    // Recorded before the insert, this index is where the device's generators begin in `list`,
    // which is what the spans point at.
    const std::size_t first = list.size();
    list.insert(list.end(), generators.begin(), generators.end());
    if (generators.size() == 1) {
        names.push_back(device.name);
        spans.push_back({ first, 1 });
        return;
    }
    // Two generators appended at index 5 with suffixes x and y give the entries D_x (5, 1), D_y
    // (6, 1) and then D (5, 2), the total over both.
    for (std::size_t k = 0; k < generators.size(); ++k) {
        names.push_back(std::string(device.name) + "_" + list[first + k].suffix);
        spans.push_back({ first + k, 1 });
    }
    names.push_back(device.name);
    spans.push_back({ first, generators.size() });
}

void NoiseSources::report(const double* pergenerator, double* perentry) const
{
    // `perentry` needs one slot per entry (spans.size()), and `pergenerator` is indexed by
    // position in `list`.
    for (std::size_t k = 0; k < spans.size(); ++k) {
        double sum = 0;
        for (std::size_t j = 0; j < spans[k].count; ++j)
            sum += pergenerator[spans[k].first + j];
        perentry[k] = sum;
    }
}

double noisedensity(const NoiseGenerator& n, double frequency)
{
    if (n.flicker == 0)
        return n.white;
    // An exponent of exactly 1 divides by the frequency directly rather than calling pow.
    return n.white + n.flicker / (n.exponent == 1 ? frequency : std::pow(frequency, n.exponent));
}

std::complex<double> noiseamplitude(
    const NoiseGenerator& n, double frequency, std::complex<double> ab, std::complex<double> cd)
{
    // Without a partner, the amplitude is the root of the full density, flicker included, times
    // the transfer.
    if (n.partner <= 0)
        return std::sqrt(noisedensity(n, frequency)) * ab;
    // w is the angular frequency times `sigma`, so the partner's density factor w^2 / (1 + w^2)
    // rises from 0 towards 1 around w = 1.
    const double w = 2 * std::numbers::pi * frequency * n.sigma;
    const double first = std::sqrt(n.white);
    const double second = std::sqrt(n.partner * w * w / (1 + w * w));
    // Removes the share of the current that returns through `a`, so the partner drives cd - share
    // * ab.
    if (n.share != 0)
        cd -= n.share * ab;
    // This is first * ab + j * second * cd: multiplying by j puts the partner a quarter period
    // ahead. Only the white density enters here, not flicker.
    return { first * ab.real() - second * cd.imag(), first * ab.imag() + second * cd.real() };
}

double powerintegral(double f0, double n0, double f1, double n1)
{
    // Both frequencies must be positive and distinct, since their logarithms are taken and their
    // difference divides.
    const double log0 = std::log(f0);
    const double log1 = std::log(f1);
    const double last = std::log(std::max(n1, LeastDensity));
    // The slope in log-log coordinates. Clamping to LeastDensity keeps the log of a zero density
    // finite.
    double power = (last - std::log(std::max(n0, LeastDensity))) / (log1 - log0);
    if (std::fabs(power) < PowerTolerance)
        return n1 * (f1 - f0);
    // The density is then scale * f^power, fitted through (f1, n1).
    const double scale = std::exp(last - power * log1);
    power += 1;
    // Where the density goes as 1/f, the integral is scale * ln(f1 / f0). For example, (1, 1) to
    // (10, 0.1) gives power -1, scale 1 and a result of ln 10, about 2.303.
    if (std::fabs(power) < PowerTolerance)
        return scale * (log1 - log0);
    return scale * (std::exp(power * log1) - std::exp(power * log0)) / power;
}

} // namespace nerith
