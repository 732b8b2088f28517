#pragma once

#include "engines/nerith/devices/ltrakernels.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// A lossy line's past seen through the decaying exponentials of its tails' fit, so that a time
// point's convolution costs the same however long the run: for each rate p and each of the ports'
// voltages and currents x, the running integral S(t) = integral of e^-p(t - u) x(u) du over u <= t,
// x straight between the accepted samples and, before the first, held at the first's values.

namespace nerith::ltra {

// The ports' voltages and currents at an accepted time point.
struct Sample {
    double time;
    std::array<double, 2> v, i;
};

// The tails' share of the port equations at one time: y's tail on each port's own voltage, that
// of the present value in `self`, the rest in `admittance`; h2's on the other port's current and
// h3's on its voltage.
struct TailShare {
    double self = 0;
    std::array<double, 2> admittance {}, h2 {}, h3 {};
};

class TailMemory {
public:
    // Forgets the past and sizes the integrals for the fit.
    void restart(const TailFit& fit);

    // Takes in the newest of `samples` (the first numbered `first` since the restart), added or,
    // at the time of the newest taken in, put in its place; and moves the delayed integrals on
    // to the last sample a delay `td` before it.
    void take(const TailFit& fit, std::span<const Sample> samples, std::size_t first, double td);

    // The number of the sample the delayed integrals stand at: none before it is read again.
    std::size_t lagging() const { return lag; }

    // The share at `time`, not before the newest sample, the value there the unknown; h2's and h3's
    // read the past at time - td, the newest sample's values held after it.
    TailShare share(
        const TailFit& fit, std::span<const Sample> samples, std::size_t first, double time, double td);

private:
    using Integrals = std::vector<std::array<double, 4>>; // per rate: v1, v2, i1, i2

    static void start(const TailFit& fit, const Sample& s, Integrals& into);
    static void advance(const TailFit& fit, const Sample& from, const Sample& to, Integrals& integrals);

    Integrals newest, previous, delayed, scratch;
    std::size_t taken = 0; // samples taken in since the restart
    std::size_t lag = 0; // the sample `delayed` stands at
};

} // namespace nerith::ltra
