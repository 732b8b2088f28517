/*
 * Checks a model record for parameter values the device equations cannot use and returns a short
 * name for the first group that fails, or null when every checked value passes. Three lambdas sort
 * values: `bad` flags NaN or infinity, `negative` also flags anything below zero, and
 * `nonpositive` also flags zero. The groups are tested in a fixed order, so a record with faults
 * in several groups reports only the earliest one. ETA, MU and VS are tested only when their given
 * flags are set. TF is tested only when its given flag is set.
 */
#include "engines/nerith/devices/hfet/model.h"

#include <cmath>

namespace nerith::hfet {

const char* unsound(const Model& m)
{
    auto bad = [](double v) { return !std::isfinite(v); };
    auto negative = [&](double v) { return bad(v) || v < 0; };
    auto nonpositive = [&](double v) { return bad(v) || v <= 0; };
    // VSIGMA must be strictly positive, while the other threshold parameters need only be finite.
    if (bad(m.vto) || bad(m.lambda) || bad(m.sigma0) || bad(m.vsigmat) || nonpositive(m.vsigma))
        return "threshold parameter (VTO, LAMBDA, SIGMA0, VSIGMAT or VSIGMA)";
    if (negative(m.rd) || negative(m.rs) || negative(m.rdi) || negative(m.rsi) || negative(m.rg)
        || negative(m.ri) || negative(m.rf) || negative(m.rgs) || negative(m.rgd))
        return "resistance";
    // A value of M, MC or GAMMA equal to 0 fails just as a negative one does.
    if ((m.etagiven && nonpositive(m.eta)) || nonpositive(m.m) || nonpositive(m.mc) || nonpositive(m.gamma)
        || bad(m.delta))
        return "shape parameter (ETA, M, MC, GAMMA or DELTA)";
    // DI and DELTAD may each be zero, but their sum must be positive. For example, di = 0 and
    // deltad = 0 fails, while di = 0 and deltad = 4.5e-9 passes.
    if ((m.mugiven && nonpositive(m.mu)) || (m.vsgiven && nonpositive(m.vs)) || nonpositive(m.nmax)
        || negative(m.di) || negative(m.deltad) || m.di + m.deltad <= 0 || nonpositive(m.epsi))
        return "channel parameter (MU, VS, NMAX, DI, DELTAD or EPSI)";
    if (bad(m.p) || nonpositive(m.eta1) || nonpositive(m.d1) || bad(m.vt1) || nonpositive(m.eta2)
        || nonpositive(m.d2) || bad(m.vt2))
        return "capacitance parameter (P, ETA1, D1, VT1, ETA2, D2 or VT2)";
    if (bad(m.del) || negative(m.ggr) || bad(m.klambda) || bad(m.kmu) || bad(m.kvto) || bad(m.knmax))
        return "gate generation-recombination or temperature coefficient";
    // Each junction's idealities matter only where it has saturation currents.
    auto pair = [&](double is1, double is2, double m1, double m2) {
        // Saturation currents may be zero. The idealities are checked only when both currents of
        // the pair are non-zero. For example, js1d = 0 with m1d = 0 passes, but js1d = 1 and js2d
        // = 1 with m1d = 0 fails.
        return negative(is1) || negative(is2)
            || (is1 != 0 && is2 != 0 && (nonpositive(m1) || nonpositive(m2)));
    };
    if (pair(m.js1d, m.js2d, m.m1d, m.m2d) || pair(m.js1s, m.js2s, m.m1s, m.m2s) || negative(m.js)
        || (m.js != 0 && nonpositive(m.n)))
        return "gate junction (JS1D, JS2D, JS1S, JS2S, M1D, M2D, M1S, M2S, JS or N)";
    if (negative(m.cds) || negative(m.cf))
        return "capacitance CDS or CF";
    // TF is given in degrees Celsius. Once KelvinOffset is added it must be positive, so it is
    // checked as an absolute temperature.
    if (bad(m.kappa) || negative(m.delf) || bad(m.fgds) || (m.tfgiven && nonpositive(m.tf + KelvinOffset)))
        return "high-frequency output conductance (KAPPA, DELF, FGDS or TF)";
    return nullptr;
}

} // namespace nerith::hfet
