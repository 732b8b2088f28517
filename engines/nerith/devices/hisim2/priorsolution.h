#pragma once

#include "engines/nerith/devices/bsimdual.h"

#include <cmath>
#include <cstdint>

// Where a HiSIM2 channel's solution starts (COPPRV 1): its last solution moved along its
// derivatives, where the bias moved little since, as the reference starts it. From there the
// short-channel rounds and Poisson's iterations mostly end in one or two steps, where the analytic
// guesses take several.

namespace nerith::hisim2 {

// The largest move of a potential along its derivatives that is taken as a start.
inline constexpr double MostStartMove = 0.1;

// A channel's solution as a later one starts from it: its direction, the biases of its frame, the
// short-channel potential, the source end's surface potential and the ends' difference, each with
// its derivatives by those biases, and how fast those of the short-channel potential move with it.
struct PriorSolution {
    bool solved = false;
    int32_t mode = 0;
    double vgs = 0, vds = 0, vbs = 0;
    bsim::Dual ps0z, ps0, pds;
    double sensitivity = 0; // the derivatives' largest change by a volt of the potential; 0: not measured

    // The change of `x` along its derivatives from these biases to vgs, vds and vbs.
    double move(const bsim::Dual& x, double tovgs, double tovds, double tovbs) const
    {
        return x.g * (tovgs - vgs) + x.d * (tovds - vds) + x.b * (tovbs - vbs);
    }

    // Whether a channel of direction `tomode` at vgs, vds and vbs starts here: its biases moved
    // by at most 0.101 V in all.
    bool serves(int32_t tomode, double tovgs, double tovds, double tovbs) const
    {
        constexpr double MostBiasMove = 0.101;
        return solved && tomode == mode
            && std::fabs(tovgs - vgs) + std::fabs(tovds - vds) + std::fabs(tovbs - vbs) <= MostBiasMove;
    }
};

} // namespace nerith::hisim2
