/*
 * Checks a VDMOS model's parameters in a fixed order and returns a message naming the first group
 * that holds a bad value, or null when every check passes; a caller learns only the first failure.
 */
#include "engines/nerith/devices/vdmos/model.h"

#include <cmath>

namespace nerith::vdmos {

const char* unsound(const Model& m)
{
    // bad rejects NaN and infinities; negative also rejects values below 0 but accepts 0 itself.
    auto bad = [](double v) { return !std::isfinite(v); };
    auto negative = [&](double v) { return bad(v) || v < 0; };
    if (bad(m.vto) || bad(m.kp) || bad(m.lambda) || bad(m.theta) || bad(m.subshift))
        return "channel parameter (VTO, KP, LAMBDA, THETA or SUBSHIFT)";
    if (bad(m.phi) || m.phi <= 0)
        return "surface potential PHI";
    if (negative(m.ksubthres))
        return "weak inversion slope KSUBTHRES";
    if (bad(m.mtriode))
        return "triode multiplier MTRIODE";
    // RDS, unlike RD, RS, RG and RB, may be negative; only its finiteness is checked.
    if (negative(m.rd) || negative(m.rs) || negative(m.rg) || negative(m.rb) || bad(m.rds))
        return "resistance (RD, RS, RG, RB or RDS)";
    if (negative(m.rq) || bad(m.vq))
        return "quasi-saturation parameter (RQ or VQ)";
    if (bad(m.is) || m.is <= 0 || bad(m.n) || m.n <= 0)
        return "body diode saturation current IS or emission coefficient N";
    // VJ must be positive and M lie in [0, 1), while FC only needs to be non-negative.
    if (bad(m.vj) || m.vj <= 0 || bad(m.mj) || m.mj < 0 || m.mj >= 1 || bad(m.fc) || m.fc < 0)
        return "body diode junction parameter (VJ, M or FC)";
    if (negative(m.cjo) || negative(m.tt) || negative(m.cgs) || negative(m.cgdmin) || negative(m.cgdmax)
        || bad(m.a))
        return "capacitance (CJO, TT, CGS, CGDMIN, CGDMAX or A)";
    // BV is checked only when given, and then may be negative but not zero; IBV and NBV below are
    // checked either way.
    if (m.bvgiven && (bad(m.bv) || m.bv == 0))
        return "breakdown voltage BV";
    if (bad(m.ibv) || m.ibv <= 0 || bad(m.nbv) || m.nbv <= 0)
        return "breakdown current IBV or emission coefficient NBV";
    if (bad(m.eg) || bad(m.xti) || bad(m.mu) || bad(m.texp0) || bad(m.texp1) || bad(m.tcvth) || bad(m.trd1)
        || bad(m.trd2) || bad(m.trg1) || bad(m.trg2) || bad(m.trs1) || bad(m.trs2) || bad(m.trb1)
        || bad(m.trb2) || bad(m.tksubthres1) || bad(m.tksubthres2))
        return "temperature coefficient";
    if (negative(m.kf) || bad(m.af) || m.af <= 0)
        return "noise coefficient KF or AF";
    return nullptr;
}

} // namespace nerith::vdmos
