#pragma once

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/size.h"

#include <cmath>

// The band of the channel's own material (MTRLMOD 1), at a temperature given as a number or as a
// value carrying its derivative where the device heats itself.

namespace nerith::b4soi {

// The band gap (eV) at `temp` (K) by BG0SUB, TBGASUB and TBGBSUB.
template <class T> T bandgap(const Card& c, const T& temp)
{
    return c[Bg0sub] - c[Tbgasub] * temp * temp / (temp + c[Tbgbsub]);
}

// The intrinsic density (1/cm3) at `temp` where the gap is `eg`: NI0SUB at the measurement
// temperature `tnom`, where the gap is `eg0`.
template <class T> T intrinsic(const Card& c, double tnom, double eg0, const T& temp, const T& eg)
{
    using std::exp;
    using std::sqrt;
    const double vtm0 = BoltzmannOverQ * tnom;
    const T vtm = BoltzmannOverQ * temp;
    return c[Ni0sub] * temp * sqrt(temp) / std::sqrt(tnom * tnom * tnom)
        * exp(eg0 / (2 * vtm0) - eg / (2 * vtm));
}

} // namespace nerith::b4soi
