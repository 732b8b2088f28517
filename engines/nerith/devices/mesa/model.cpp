/*
 * Checks a MESA model card before use. It tests groups of parameters in a fixed order and returns
 * a short name for the first group that fails, or null when every value passes. Three lambdas do
 * the testing: one for finite, one for finite and above zero, and one for finite and not below
 * zero. NaN and infinities fail all three.
 */
#include "engines/nerith/devices/mesa/model.h"

#include <cmath>

namespace nerith::mesa {

const char* unsound(const Model& m)
{
    auto bad = [](double v) { return !std::isfinite(v); };
    // Zero fails here, so a card with VS = 0 or N = 0 is rejected even though it is finite.
    auto positive = [&](double v) { return !bad(v) && v > 0; };
    // This is true for a non-finite value as well as a negative one, so !negative means finite and
    // at least zero. A resistance of exactly 0 therefore passes.
    auto negative = [&](double v) { return bad(v) || v < 0; };
    // Level is stored as a double and compared exactly, so LEVEL = 2.5 fails here rather than
    // being rounded.
    if (m.level != 2 && m.level != 3 && m.level != 4)
        return "LEVEL (2, 3 or 4)";
    if (bad(m.vto) || bad(m.lambda) || bad(m.lambdahf) || bad(m.beta) || bad(m.alpha) || bad(m.theta)
        || bad(m.tc) || bad(m.sigma0) || bad(m.vsigmat) || bad(m.ks) || bad(m.vsg) || bad(m.ag))
        return "channel parameter (VTO, LAMBDA, BETA, ALPHA, THETA, TC, SIGMA0, VSIGMAT, KS, VSG or AG)";
    if (!positive(m.vs) || !positive(m.mu) || !positive(m.eta) || !positive(m.n) || !positive(m.vsigma)
        || !positive(m.zeta))
        return "VS, MU, ETA, N, VSIGMA or ZETA (each must be positive)";
    // DELTA only has to be finite; zero and negative values pass.
    if (!positive(m.m) || !positive(m.mc) || bad(m.delta))
        return "knee shape M, MC or DELTA";
    if (!positive(m.d) || !positive(m.nd) || !positive(m.du) || !positive(m.ndu) || !positive(m.th)
        || !positive(m.ndelta))
        return "layer depth or doping (D, ND, DU, NDU, TH or NDELTA)";
    if (!positive(m.nmax) || !positive(m.gamma) || !positive(m.epsi) || !positive(m.cas) || !positive(m.cbs))
        return "NMAX, GAMMA, EPSI, CAS or CBS (each must be positive)";
    if (negative(m.rd) || negative(m.rs) || negative(m.rg) || negative(m.ri) || negative(m.rf)
        || negative(m.rdi) || negative(m.rsi))
        return "resistance (RD, RS, RG, RI, RF, RDI or RSI)";
    if (bad(m.phib) || bad(m.phib1) || negative(m.astar) || negative(m.ggr) || bad(m.del) || bad(m.xchi))
        return "gate diode parameter (PHIB, PHIB1, ASTAR, GGR, DEL or XCHI)";
    if (bad(m.tvto) || bad(m.tlambda) || bad(m.teta0) || bad(m.teta1) || bad(m.tmu) || bad(m.xtm0)
        || bad(m.xtm1) || bad(m.xtm2) || bad(m.tf) || bad(m.rtc1) || bad(m.rtc2) || negative(m.mu1)
        || negative(m.mu2))
        return "temperature coefficient";
    if (negative(m.flo) || negative(m.delfo))
        return "FLO or DELFO";
    return nullptr;
}

} // namespace nerith::mesa
