/*
 * Hashes a seed, a stream and an index into a random number, so each draw repeats exactly and does
 * not depend on call order; Gaussian draws combine two uniform draws.
 */
#include "engines/nerith/devices/randomdraws.h"

#include <cmath>
#include <numbers>

namespace nerith {

uint64_t mixbits(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

double uniformdraw(uint64_t seed, uint64_t stream, uint64_t index)
{
    const uint64_t bits = mixbits(mixbits(seed ^ mixbits(stream)) + index);
    // The top 53 bits plus half a step run from 2^-54 to 1 - 2^-54, so the logarithm in gaussdraw
    // never sees zero.
    return (static_cast<double>(bits >> 11) + 0.5) * 0x1p-53;
}

double gaussdraw(uint64_t seed, uint64_t stream, uint64_t index)
{
    // Box–Muller, taking uniforms 2i and 2i + 1 so neighbouring Gaussian indices share no uniform.
    const double radius = std::sqrt(-2 * std::log(uniformdraw(seed, stream, 2 * index)));
    return radius * std::cos(2 * std::numbers::pi * uniformdraw(seed, stream, 2 * index + 1));
}

} // namespace nerith
