#pragma once

#include "engines/nerith/devices/bsimconstants.h"

// Constants of the SOI MOSFET's equations (SI units), as the model defines them.

namespace nerith::b4soi {

using bsim::Charge;
using bsim::SiliconPermittivity;
inline constexpr double OxidePermittivity = 3.453133e-11; // F/m
inline constexpr double VacuumPermittivity = 8.85418e-12; // F/m
inline constexpr double BoltzmannOverQ = 8.617087e-5; // V/K
inline constexpr double Pi = 3.141592654;
inline constexpr double GapAt300 = 1.115; // eV
// The exponential's argument is held within +-ExpLimit, at MaxExpl and MinExpl.
inline constexpr double ExpLimit = 100;
inline constexpr double MaxExpl = 2.688117142e+43;
inline constexpr double MinExpl = 3.720075976e-44;

} // namespace nerith::b4soi
