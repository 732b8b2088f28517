#pragma once

#include "engines/nerith/devices/b4soi/eval.h"
#include "engines/nerith/devices/family.h"

#include <array>

// An SOI MOSFET instance: its parameters, and its record in the load loop.

namespace nerith::b4soi {

// The states: the voltages of the point (for the predictor), then the pairs of the gate, drain,
// body, substrate and thermal charges with their currents, and the mid gate's overlap charges over
// the drain, source and substrate (RGATEMOD 3).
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
    StateQmd = StateQth + 2,
    StateQms = StateQmd + 2,
    StateQme = StateQms + 2,
    StateVsbs = StateQme + 2, // RBODYMOD 1: the junctions' voltages and charges
    StateVdbd,
    StateQjs,
    StateQjd = StateQjs + 2,
    StateCount = StateQjd + 2
};

// Matrix cells: the block of the internal terminals (in the order of `Terminal`), row by row, then
// the series resistances, the gate electrode's, and the rows of the gate contact's outer node (the
// outer gate of RGATEMOD 2, the mid gate of RGATEMOD 3; the contact depends on the bias), drain and
// source (RDSMOD 1) against the internal terminals. RGATEMOD 3 adds the inner gate's cell in the
// mid gate's column and the rows of the mid gate, drain, source and substrate in the columns of
// the terminals with the mid gate in place of the inner.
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
    GG, // the gate electrode's resistance (RGATEMOD 1 to 3): outer gate, then the inner or mid gate
    GGi,
    GiG,
    GiGi,
    GateRow,
    DrainRow = GateRow + Terminals,
    SourceRow = DrainRow + Terminals,
    GiMid = SourceRow + Terminals,
    OverlapRows,
    // RBODYMOD 1: the terminals' rows in the columns of the source side's and the drain side's
    // junction bodies, then those two rows in the columns of the terminals and of the two.
    JunctionColumns = OverlapRows + 4 * Terminals,
    JunctionRows = JunctionColumns + 2 * Terminals,
    CellCount = JunctionRows + 2 * (Terminals + 2)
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
    int32_t gm = 0; // RGATEMOD 3: the mid gate; else the outer gate
    // RBODYMOD 1: the source side's and the drain side's junction bodies, and their resistances'
    // conductances to the body.
    std::array<int32_t, 2> junction {};
    std::array<double, 2> junctiong {};
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate: its node voltages (for limiting), its bias, its evaluation and the currents
    // into the terminals with their derivatives, the charges' included.
    double vg = 0, vd = 0, vs = 0, vp = 0, ve = 0;
    Bias bias;
    double vges = 0; // RGATEMOD 2 and 3: the contact's outer node's voltage against the internal source
    // RDSMOD 1: the outer drain's and source's voltages against the internal source, and the series
    // conductances from them to the inner.
    double vdes = 0, vses = 0;
    Dual gdrain, gsource;
    Evaluation ev;
    std::array<Dual, Terminals> into {};
    bool bypassed = false; // the last iteration kept the companion of the one before
};

struct Instance : Bindable<Load> {
    double l, w, m, nf, sa, sb, sd, ad, as, pd, ps, nrd, nrs, nrb, rth0, cth0, frbody, rbdb, rbsb, delvto;
    double nbc, nseg, pdbcp, psbcp, agbcp, agbcp2, agbcpd, aebcp, vbsusr;
    double ic[5] {}; // vds, vgs, vbs, ves, vps
    int32_t bjtoff, debug, soimod, rgatemod, rbodymod;
    bool off = false, tnodeout = false, rbdbgiven = false, rbsbgiven = false;
    bool lgiven = false, wgiven = false, rth0given = false, cth0given = false, frbodygiven = false;
    bool agbcpdgiven = false, soimodgiven = false, rgatemodgiven = false, rbodymodgiven = false,
         vbsusrgiven = false;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* bnode = nullptr;
    Node* tnode = nullptr;
    Node* gnode = nullptr;
    Node* midnode = nullptr;
    Node* sbnode = nullptr;
    Node* dbnode = nullptr;
};

} // namespace nerith::b4soi
