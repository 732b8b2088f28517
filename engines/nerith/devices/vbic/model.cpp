/*
 * Checks a VBIC model's parameters before a device uses them: each listed one must be finite, and
 * many must also lie in a range. unsound tests the groups in a fixed order and returns a
 * description of the first group that fails, or nullptr when all of them pass.
 */
#include "engines/nerith/devices/vbic/model.h"

#include <cmath>

namespace nerith::vbic {

// Returns a string literal naming the first failing group, so a model with both a negative RE and
// an ME of 1 reports the resistance group; nullptr means every test passed.
const char* unsound(const Model& m)
{
    // NaN and infinities fail every test through bad; the range comparisons alone would let a NaN
    // through, since each comparison with NaN is false.
    auto bad = [](double v) { return !std::isfinite(v); };
    auto negative = [&](double v) { return bad(v) || v < 0; };
    auto notpositive = [&](double v) { return bad(v) || v <= 0; };
    // Grading coefficients must lie in [0, 1): ME = 0.33 passes, ME = 1 fails.
    auto grading = [&](double v) { return bad(v) || v < 0 || v >= 1; };
    if (negative(m.rcx) || negative(m.rci) || negative(m.rbx) || negative(m.rbi) || negative(m.re)
        || negative(m.rs) || negative(m.rbp) || negative(m.rth) || negative(m.cth))
        return "resistance (RCX, RCI, RBX, RBI, RE, RS, RBP or RTH)";
    if (notpositive(m.nf) || notpositive(m.nr) || notpositive(m.nei) || notpositive(m.nen)
        || notpositive(m.nci) || notpositive(m.ncn) || notpositive(m.nfp) || notpositive(m.ncip)
        || notpositive(m.ncnp) || notpositive(m.nbbe))
        return "emission coefficient";
    if (notpositive(m.pe) || notpositive(m.pc) || notpositive(m.ps))
        return "built in potential PE, PC or PS";
    if (grading(m.me) || grading(m.mc) || grading(m.ms))
        return "grading coefficient ME, MC or MS";
    if (bad(m.fc) || m.fc < 0 || m.fc >= 1)
        return "coefficient FC";
    // IBBE need only be finite, while the other saturation currents may not be negative.
    if (negative(m.is) || negative(m.ibei) || negative(m.iben) || negative(m.ibci) || negative(m.ibcn)
        || negative(m.isp) || negative(m.ibeip) || negative(m.ibenp) || negative(m.ibcip) || negative(m.ibcnp)
        || negative(m.isrr) || bad(m.ibbe))
        return "saturation current";
    if (notpositive(m.nkf) || bad(m.hrcf) || negative(m.gamm) || bad(m.vo) || bad(m.wbe) || bad(m.wsp))
        return "current parameter (NKF, HRCF, GAMM, VO, WBE or WSP)";
    if (negative(m.cje) || negative(m.cjc) || negative(m.cjep) || negative(m.cjcp) || bad(m.cbeo)
        || bad(m.cbco) || bad(m.qco) || bad(m.ccso) || bad(m.aje) || bad(m.ajc) || bad(m.ajs) || bad(m.vrt)
        || bad(m.art))
        return "capacitance parameter";
    if (bad(m.tf) || bad(m.qtf) || bad(m.xtf) || bad(m.vtf) || bad(m.itf) || bad(m.tr) || bad(m.td))
        return "transit time parameter";
    if (bad(m.avc1) || bad(m.avc2) || bad(m.vbbe) || bad(m.vef) || bad(m.ver) || bad(m.ikf) || bad(m.ikr)
        || bad(m.ikp))
        return "Early voltage, knee current or breakdown parameter";
    if (bad(m.tnom) || bad(m.dtemp) || bad(m.ea) || bad(m.eaie) || bad(m.eaic) || bad(m.eais) || bad(m.eane)
        || bad(m.eanc) || bad(m.eans) || bad(m.eap) || bad(m.dear) || bad(m.xis) || bad(m.xii) || bad(m.xin)
        || bad(m.xisr) || bad(m.xikf) || bad(m.tnf) || bad(m.tavc) || bad(m.xre) || bad(m.xrbi) || bad(m.xrbx)
        || bad(m.xrbp) || bad(m.xrci) || bad(m.xrcx) || bad(m.xrs) || bad(m.xvo) || bad(m.tvbbe1)
        || bad(m.tvbbe2) || bad(m.tnbbe))
        return "temperature coefficient";
    if (negative(m.kfn) || bad(m.afn) || bad(m.bfn))
        return "noise coefficient KFN, AFN or BFN";
    return nullptr;
}

} // namespace nerith::vbic
