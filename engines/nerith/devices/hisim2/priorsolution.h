#pragma once

#include "engines/nerith/devices/bsimdual.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// Where a HiSIM2 channel's solution starts (COPPRV 1): its last solution moved along its
// derivatives, where the bias moved little since, as the reference starts it. From there the
// short-channel rounds and Poisson's iterations mostly end in one or two steps, where the analytic
// guesses take several.

namespace nerith::hisim2 {

// The largest move of a potential along its derivatives that is taken as a start.
inline constexpr double MostStartMove = 0.1;
// The largest move of the biases, in all, from those of a solution that starts another.
inline constexpr double MostBiasMove = 0.101;

// The direction and the frame's biases of a solution that later ones start from.
struct PriorBiases {
    int32_t mode = 0;
    double vgs = 0, vds = 0, vbs = 0;

    // The change of `x` along its derivatives from these biases to vgs, vds and vbs.
    double move(const bsim::Dual& x, double tovgs, double tovds, double tovbs) const
    {
        return x.g * (tovgs - vgs) + x.d * (tovds - vds) + x.b * (tovbs - vbs);
    }

    // Whether a solution of direction `tomode` at vgs, vds and vbs may start here: its biases moved
    // by at most MostBiasMove in all.
    bool near(int32_t tomode, double tovgs, double tovds, double tovbs) const
    {
        return tomode == mode
            && std::fabs(tovgs - vgs) + std::fabs(tovds - vds) + std::fabs(tovbs - vbs) <= MostBiasMove;
    }
};

// A channel's solution as a later one starts from it: the short-channel potential, the source
// end's surface potential and the ends' difference, each with its derivatives by the frame's
// biases, and how fast those of the short-channel potential move with it.
struct PriorSolution : PriorBiases {
    bool solved = false;
    bsim::Dual ps0z, ps0, pds;
    double sensitivity = 0; // the derivatives' largest change by a volt of the potential; 0: not measured

    bool serves(int32_t tomode, double tovgs, double tovds, double tovbs) const
    {
        return solved && near(tomode, tovgs, tovds, tovbs);
    }
};

// The doped overlaps' surface potentials as the next ones start from them (COPPRV 1), each side's
// where Poisson's equation solved it, with its derivatives by the biases of the frame it was solved
// in. The reference starts them from their analytic guesses alone; from here they take a step or
// two fewer and find the same potentials.
struct PriorOverlaps : PriorBiases {
    std::array<bool, 2> solved {};
    std::array<bsim::Dual, 2> potential;

    // Where side `side`'s potential starts at vgs, vds and vbs in direction `tomode`: its last one
    // moved along its derivatives, where the biases and it move as little as a channel's start; NaN
    // elsewhere.
    double start(std::size_t side, int32_t tomode, double tovgs, double tovds, double tovbs) const
    {
        const double moved = move(potential[side], tovgs, tovds, tovbs);
        if (!solved[side] || !near(tomode, tovgs, tovds, tovbs) || std::fabs(moved) > MostStartMove)
            return std::numeric_limits<double>::quiet_NaN();
        return potential[side].v + moved;
    }
};

} // namespace nerith::hisim2
