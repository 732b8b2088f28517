#pragma once

// The gate currents of the heterostructure FET as plain functions.

#include "engines/nerith/devices/hfet/channel.h"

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

// A current and its slopes in the gate-source and drain-source voltages.
struct Flow {
    double i = 0, dvgs = 0, dvds = 0;
};

// The first level's thermionic gate current (GATEMOD 1): over the barrier PHIB from the gate to
// the source, and to the drain as electrons heated by the effective drain voltage (TALPHA,
// knees MT1 and MT2 set by the saturation voltage through CK1, CK2, CM1 and CM2); A1 and A2 move
// a share of it into the drain current. `kelvin` is the lattice's temperature.
struct ThermionicGate {
    double iso = 0; // ASTAR W L / 2
    double phib = 0; // J
    double talpha = 0, mt1 = 1, mt2 = 1, ck1 = 0, ck2 = 0, cm1 = 0, cm2 = 0, m2d = 1, m2s = 1;
    double a1 = 0, a2 = 0, cm3 = 0, mv1 = 1;
    double kelvin = 0;
};

// The thermionic currents from the gate to the source and to the drain and the drain current's
// correction, at (vgs, vds >= 0) where the channel is at `ch`; gmin is across the gate-source
// barrier.
struct ThermionicFlows {
    Flow gatesource, gatedrain, correction;
};
ThermionicFlows thermionic(
    const ThermionicGate& t, const ChannelPoint& ch, double vgs, double vds, double gmin);

// w with w + ln w = u (the Wright omega function), to a few units in the last place.
double wrightomega(double u);

} // namespace nerith::hfet
