#pragma once

#include "engines/nerith/devices/b4soi/eval.h"
#include "engines/nerith/devices/family.h"

#include <array>

// An SOI MOSFET instance: its parameters, and its record in the load loop.

namespace nerith::b4soi {

// The states: the voltages of the point (for the predictor), then the pairs of the gate, drain,
// body, substrate and thermal charges with their currents.
enum : int32_t {
    StateVgs,
    StateVds,
    StateVbs,
    StateVes,
    StateVps,
    StateDt,
    StateQg,
    StateQd = StateQg + 2,
    StateQb = StateQd + 2,
    StateQe = StateQb + 2,
    StateQth = StateQe + 2,
    StateCount = StateQth + 2
};

// Matrix cells: the block of the internal terminals (in the order of `Terminal`), row by row, then
// the series resistances, the gate electrode's, and the rows of the outer gate (RGATEMOD 2, whose
// contact depends on the bias), drain and source (RDSMOD 1) against the internal terminals.
enum : std::size_t {
    Block = Terminals * Terminals,
    DD = Block,
    DDp,
    DpD,
    DpDp,
    SS,
    SSp,
    SpS,
    SpSp,
    GG, // the gate electrode's resistance (RGATEMOD 1 and 2): outer gate, then the inner
    GGi,
    GiG,
    GiGi,
    GateRow,
    DrainRow = GateRow + Terminals,
    SourceRow = DrainRow + Terminals,
    CellCount = SourceRow + Terminals
};

struct Load {
    const Model* model = nullptr;
    Size size;
    Setting set;
    double m = 1;
    bool off = false;
    double ic[5] {}; // vds, vgs, vbs, ves, vps
    // The equations of the terminals (in the order of `Terminal`, the drain and source internal)
    // and of the outer drain and source.
    std::array<int32_t, Terminals> node {};
    int32_t d = 0, s = 0, g = 0; // the outer drain, source and gate
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate: its node voltages (for limiting), its bias, its evaluation and the currents
    // into the terminals with their derivatives, the charges' included.
    double vg = 0, vd = 0, vs = 0, vp = 0, ve = 0;
    Bias bias;
    double vges = 0; // RGATEMOD 2: the outer gate's voltage against the internal source
    // RDSMOD 1: the outer drain's and source's voltages against the internal source, and the series
    // conductances from them to the inner.
    double vdes = 0, vses = 0;
    Dual gdrain, gsource;
    Evaluation ev;
    std::array<Dual, Terminals> into {};
};

struct Instance : Bindable<Load> {
    double l, w, m, nf, sa, sb, sd, ad, as, pd, ps, nrd, nrs, nrb, rth0, cth0, frbody, rbdb, rbsb, delvto;
    double nbc, nseg, pdbcp, psbcp, agbcp, agbcp2, agbcpd, aebcp, vbsusr;
    double ic[5] {}; // vds, vgs, vbs, ves, vps
    int32_t bjtoff, debug, soimod, rgatemod, rbodymod;
    bool off = false, tnodeout = false;
    bool lgiven = false, wgiven = false, rth0given = false, cth0given = false, frbodygiven = false;
    bool agbcpdgiven = false, soimodgiven = false, rgatemodgiven = false, rbodymodgiven = false,
         vbsusrgiven = false;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* bnode = nullptr;
    Node* tnode = nullptr;
    Node* gnode = nullptr;
};

} // namespace nerith::b4soi
