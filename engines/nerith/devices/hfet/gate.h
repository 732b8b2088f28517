#pragma once

// The gate currents of the heterostructure FET as plain functions.

namespace nerith::hfet {

// A gate junction of either level: two diodes in series (saturation currents is1 and is2,
// idealities m1 and m2) behind the resistance r, where is1 and is2 are both non-zero; a plain
// diode of saturation current js and ideality n, where js is non-zero; and in parallel a
// generation-recombination conductance ggr that falls with forward bias by DEL / vt.
struct GateJunction {
    double is1 = 0, is2 = 0, m1 = 1, m2 = 1, r = 0;
    double js = 0, n = 1;
    double ggr = 0, del = 0;
};

struct GateCurrent {
    double i = 0, g = 0;
};

// The junction's current and conductance at v; gmin is the conductance of the series pair far in
// reverse, where it carries -is1.
GateCurrent gatejunction(const GateJunction& j, double vt, double gmin, double v);

// w with w + ln w = u (the Wright omega function), to a few units in the last place.
double wrightomega(double u);

} // namespace nerith::hfet
