#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/hfet/channel.h"
#include "engines/nerith/devices/hfet/gate.h"
#include "engines/nerith/devices/hfet/model.h"

#include <array>
#include <cstdint>
#include <utility>

// An HFET instance of either level: its nodes and branches, its record for the load loop, and
// the two steps of its equations that do not touch the matrix: its values at the run's
// temperature, and its currents at a point.

namespace nerith::hfet {

// The nodes of an instance: its terminals; the inner drain, gate and source behind RD, RG and
// RS; and the ends of RF and RI through which the gate-drain and gate-source charges flow.
enum Terminal : std::size_t { D, G, S, Dp, Gp, Sp, Dq, Sq, NodeCount };

// The two-terminal branches: the series resistances and the three charges.
enum Branch : std::size_t {
    DrainResistance,
    SourceResistance,
    GateResistance,
    DrainChargeResistance,
    SourceChargeResistance,
    GateSourceCharge,
    GateDrainCharge,
    DrainSourceCharge,
    BranchCount
};
constexpr std::pair<Terminal, Terminal> branchends[BranchCount]
    = { { D, Dp }, { S, Sp }, { G, Gp }, { Dp, Dq }, { Sp, Sq }, { Gp, Sq }, { Gp, Dq }, { Dp, Sp } };

// The nonlinear core among the inner gate, drain and source, row by row.
constexpr Terminal core[3] = { Gp, Dp, Sp };
constexpr std::size_t CoreCells = 9;

// The channel's current and the gate currents at a point, and the gate capacitances.
struct Flows {
    Flow channel, gatesource, gatedrain;
    double capgs = 0, capgd = 0;
};

// A gate voltage pair: gate-source and gate-drain across the channel, and across the charges
// (behind RI and RF).
struct Voltages {
    double vgs = 0, vgd = 0, vgsq = 0, vgdq = 0;
};

// What the load loop reads and writes of an instance: its values at the run's temperature, its
// last iterate and its matrix places.
struct Hot {
    const Model* model;
    int32_t polarity;
    ChannelParameters channel;
    GateJunction source, drain;
    bool thermionic; // the first level's GATEMOD 1 in place of the junctions
    ThermionicGate gate;
    double multiplier;
    double conductance[BranchCount]; // the series resistances' (0 without one), unscaled by M
    double cds;
    bool pnlimit; // the second level limits its gate voltages as junctions too
    double vcrit;
    double kelvin;
    bool kappa; // a high-frequency rise of the output conductance
    double kappavalue, fgds, delf;
    double icvds, icvgs;
    bool icvdsgiven, icvgsgiven;
    bool off;
    // The last iterate, polarity folded in.
    Voltages v;
    Flow channelflow, gatesource, gatedrain;
    double cg = 0, cd = 0, cgd = 0, gm = 0, gds = 0, ggs = 0, ggd = 0;
    double capgs = 0, capgd = 0;
    double gcgs = 0, gcgd = 0, gcds = 0; // the charges' companion conductances
    int32_t node[NodeCount];
    int32_t state;
    std::array<int32_t, CoreCells + 4 * BranchCount> cells;
};

struct Instance : Bindable<Hot> {
    double l, w, multiplier, icvds, icvgs, temp, dtemp;
    bool off = false;
    bool icvdsgiven = false;
    bool icvgsgiven = false;
    bool tempgiven = false;
    Node* internal[NodeCount] = {};
};

// The instance's values at the run's temperature from its model of the first level (`first`) or
// the second into `h`; 0, or fail()'s code naming what is unusable.
int prepare(IFcircuit& ckt, const Instance& f, bool first, Hot& h);

// The channel's current and the gate currents at the gate voltages (vgs, vgd), polarity folded
// in, with their slopes, and the gate capacitances.
Flows flows(const Hot& f, double vgs, double vgd, double gmin);

} // namespace nerith::hfet
