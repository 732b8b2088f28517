#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/soi3/constants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// An instance of the thin-film SOI MOSFET with a back gate as its card gives it, and its record in
// the load loop: the block's terminals, cells and states, the last iterate and its linearisation.

namespace nerith::soi3 {

// The equations of the device's block, in the order of its matrix cells: inner drain, front gate,
// inner source, back gate, body and the temperature.
enum Terminal : std::size_t { D, GF, S, GB, B, T, Terminals };

// Cells: the block's, the series resistances' in the order of conductanceplaces(), the pair that
// holds an unheated device's temperature node at 0 through its branch, then each thermal stage's
// in the order of conductanceplaces().
enum : std::size_t {
    Dd = Terminals * Terminals,
    Ss = Dd + 4,
    Hold = Ss + 4,
    Stages = Hold + 2,
    CellCount = Stages + 4 * ThermalStages
};

// States: the voltages of the last point, the rise and the thermal stages' drops, then the charge
// pairs: front gate, drain, source and back gate (the channel's and the overlaps'), the bipolar
// transistor's, the junctions' and the thermal capacitances'.
enum : int32_t {
    StateVbs,
    StateVgfs,
    StateVgbs,
    StateVds,
    StateRise,
    StateDrops,
    StateQgf = StateDrops + ThermalStages,
    StateQd = StateQgf + 2,
    StateQs = StateQd + 2,
    StateQgb = StateQs + 2,
    StateQbjts = StateQgb + 2,
    StateQbjtd = StateQbjts + 2,
    StateQbs = StateQbjtd + 2,
    StateQbd = StateQbs + 2,
    StateQt = StateQbd + 2,
    StateCount = StateQt + 2 * ThermalStages
};

// The charges kept in states: each flows into one terminal and out of another.
enum Charge : std::size_t { Qgf, Qd, Qs, Qgb, Qbjts, Qbjtd, Qbs, Qbd, Charges };

struct ChargePath {
    int32_t state;
    std::size_t plus, minus;
};

constexpr ChargePath chargepaths[Charges] = { { StateQgf, GF, B }, { StateQd, D, B }, { StateQs, S, B },
    { StateQgb, GB, B }, { StateQbjts, B, S }, { StateQbjtd, B, D }, { StateQbs, B, S }, { StateQbd, B, D } };

struct Hot {
    const Model* model = nullptr;
    Constants c;
    double m = 1;
    bool off = false;
    double ic[4] {}; // vds, vgfs, vgbs, vbs
    bool icgiven[4] {};
    int32_t node[Terminals] {}; // by Terminal
    int32_t stagenode[ThermalStages] {}; // the thermal stages' upper nodes, the first the temperature's
    int32_t d = 0, s = 0;
    int32_t branch = 0; // of the held temperature node; 0 when none
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate, polarity folded in: voltages against the inner source, the rise, the
    // stages' drops and the gate voltage the limiting turns on at.
    double vbs = 0, vgfs = 0, vgbs = 0, vds = 0, rise = 0;
    double drops[ThermalStages] {};
    double von = 0;
    // The operating point's values, as reported.
    double id = 0, ibs = 0, ibd = 0, gmf = 0, gds = 0, gmbs = 0, gbs = 0, gbd = 0, vdsat = 0;
    double capbs = 0, capbd = 0, qgf = 0, qd = 0, qs = 0, ueff = 0;
    // Its linearisation: the block's currents, without and with the charges' flows, conductances,
    // the charges of the states (by Charge) and the capacitances.
    double staticcurrent[Terminals] {};
    double current[Terminals] {};
    double charge[Charges] {};
    double conductance[Terminals][Terminals] {};
    double capacitance[Terminals][Terminals] {};
};

struct Instance : Bindable<Hot> {
    double l, w, m, as, ad, ab, nrd, nrs, temp;
    double icvds = 0, icvgfs = 0, icvgbs = 0, icvbs = 0;
    double rt, ct, rt1, ct1, rt2, ct2, rt3, ct3, rt4, ct4;
    bool icgiven[4] {}; // of icvds, icvgfs, icvgbs and icvbs
    bool off = false, lgiven = false, wgiven = false, asgiven = false, adgiven = false, abgiven = false,
         tempgiven = false, rtgiven = false, ctgiven = false;
    std::vector<IFnode*> nodes;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* tnode = nullptr;
    Node* stagenodes[ThermalStages - 1] {};
};

} // namespace nerith::soi3
