#pragma once

// Constants of the BSIM levels' equations (SI units), as the models define them.

namespace nerith::bsim {

inline constexpr double SiliconPermittivity = 1.03594e-10; // F/m
inline constexpr double Charge = 1.60219e-19; // C
// The exponential's argument is held within +-ExpThreshold, at MaxExp and MinExp.
inline constexpr double ExpThreshold = 34.0;
inline constexpr double MaxExp = 5.834617425e14;
inline constexpr double MinExp = 1.713908431e-15;

} // namespace nerith::bsim
