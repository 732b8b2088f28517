/*
 * Checks a finished model card before the equations use it, and decides whether the vertical
 * non-quasi-static network is built. unsound runs its groups of checks in a fixed order and
 * returns the message of the first group that fails, or nullptr when every check passes.
 * nonquasistatic reads only flags and values already in the Model.
 */
#include "engines/nerith/devices/hicum/model.h"

#include <cmath>

namespace nerith::hicum {

const char* unsound(const Model& m)
{
    // positive fails on NaN, infinity and zero, so these parameters must be finite and strictly
    // above zero.
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    // negative treats any non-finite value as bad but lets zero through: RBX = 0 passes, RBX = -1
    // or NaN fails.
    auto negative = [](double v) { return !std::isfinite(v) || v < 0; };
    if (!positive(m.mbei) || !positive(m.mrei) || !positive(m.mbep) || !positive(m.mrep) || !positive(m.mbci)
        || !positive(m.mbcx) || !positive(m.msf) || !positive(m.msc) || !positive(m.mcf))
        return "ideality factor (MBEI, MREI, MBEP, MREP, MBCI, MBCX, MSF, MSC or MCF; each must be positive)";
    if (!positive(m.qp0) || !positive(m.c10))
        return "QP0 or C10 (each must be positive)";
    if (!positive(m.vdei) || !positive(m.vdep) || !positive(m.vdci) || !positive(m.vdcx) || !positive(m.vds)
        || negative(m.vdsp))
        return "built-in voltage (VDEI, VDEP, VDCI, VDCX, VDS or VDSP)";
    // Both ends are open: ZEI = 0.5 passes, while ZEI = 0 or 1 fails.
    if (!positive(m.zei) || m.zei >= 1 || !positive(m.zep) || m.zep >= 1 || !positive(m.zci) || m.zci >= 1
        || !positive(m.zcx) || m.zcx >= 1 || !positive(m.zs) || m.zs >= 1 || !positive(m.zsp) || m.zsp >= 1)
        return "grading coefficient (ZEI, ZEP, ZCI, ZCX, ZS or ZSP; each between 0 and 1)";
    if (!positive(m.ajei) || !positive(m.ajep))
        return "AJEI or AJEP (each must be positive)";
    if (!positive(m.vptci) || !positive(m.vptcx) || !positive(m.vpts) || !positive(m.vptsp))
        return "punch-through voltage (VPTCI, VPTCX, VPTS or VPTSP)";
    if (negative(m.rbi0) || negative(m.rbx) || negative(m.re) || negative(m.rcx) || negative(m.rsu)
        || !positive(m.rci0) || negative(m.rth))
        return "resistance (RBI0, RBX, RE, RCX, RSU, RCI0 or RTH)";
    if (!positive(m.vlim) || !positive(m.delck) || negative(m.aick) || !positive(m.ahc) || negative(m.acbar))
        return "VLIM, DELCK, AICK, AHC or ACBAR";
    if (negative(m.t0) || negative(m.tr) || negative(m.tef0) || negative(m.thcs) || negative(m.tsf)
        || negative(m.tbhrec) || negative(m.cth))
        return "time constant (T0, TR, TEF0, THCS, TSF, TBHREC) or CTH";
    // The check is skipped while AHJEI is 0. RHJEI starts at 1, so it only fails when RHJEI is set
    // to zero or below.
    if (m.ahjei != 0 && !positive(m.rhjei))
        return "RHJEI (positive where AHJEI is given)";
    // FLSH is an int, so this admits exactly 0, 1 and 2.
    if (m.flsh < 0 || m.flsh > 2)
        return "FLSH (0, 1 or 2)";
    return nullptr;
}

bool nonquasistatic(const Model& m)
{
    // FLNQS on, or FLCOMP below 2.3, selects the network. It also needs T0 given and above zero,
    // and at least one delay factor above zero. Example: FLNQS = 0, FLCOMP = 2.1, T0 = 1e-12
    // given, ALIT = 0.333 gives true.
    return (m.flnqs != 0 || m.flcomp < 2.3) && m.t0given && m.t0 > 0 && (m.alit > 0 || m.alqf > 0);
}

} // namespace nerith::hicum
