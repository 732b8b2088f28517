#pragma once

#include <cstdint>

namespace nerith {

// Random numbers as plain functions of a seed, a stream and an index: a draw never depends on the
// draws asked before it, so whoever asks the same numbers gets the same bits, in any order. The
// random sources draw through these, and so do the deck runner's random parameter functions.

// Scrambles every bit of x into every bit of the result (a bijection).
uint64_t mixbits(uint64_t x);
// Uniform in (0, 1), never either end.
double uniformdraw(uint64_t seed, uint64_t stream, uint64_t index);
// Standard normal, from the uniform draws 2 index and 2 index + 1 of the stream.
double gaussdraw(uint64_t seed, uint64_t stream, uint64_t index);

} // namespace nerith
