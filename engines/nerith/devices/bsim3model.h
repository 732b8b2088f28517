#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/bsimrows.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The model card of the BSIM3 MOSFET: the selectors, process and junction values, and the
// parameters that scale with the device's size, each held with its length, width and product terms
// (binning). Its VERSION picks the release whose equations the card was extracted with.

namespace nerith::bsim3 {

// The size-dependent parameters, in the order of their rows.
enum Binned : std::size_t {
    BSIM_ROWS_CHANNEL(BSIM_NAME) // cdsc to nsub
    Npeak,
    BSIM_ROWS_BODYEFFECT(BSIM_NAME) // ngate to w0
    Nlx,
    BSIM_ROWS_THRESHOLD(BSIM_NAME) // dvt0 to vth0
    BSIM_ROWS_MOBILITY(BSIM_NAME) // ua to ub1
    Uc,
    Uc1,
    U0,
    Ute,
    Voff,
    Elm,
    Delta,
    Rdsw,
    Prwg,
    BSIM_ROWS_RESISTANCEDIBL(BSIM_NAME) // prwb to pdiblcb
    BSIM_ROWS_SUBSTRATECURRENT(BSIM_NAME) // pscbe1 to pvag
    BSIM_ROWS_WIDTHOVERLAP(BSIM_NAME) // wr to cgdl
    Ckappa,
    BSIM_ROWS_FRINGEIMPACT(BSIM_NAME) // cf to alpha1
    Beta0,
    BSIM_ROWS_CVFLATBAND(BSIM_NAME) // vfbcv to voffcv
    BinnedCount
};

// The releases whose equations differ, oldest first: 3.0, 3.1, 3.2 (before 3.2.2), 3.2.2, 3.2.3,
// 3.2.4 and 3.3.
enum class Release { V30, V31, V32, V322, V323, V324, V33 };

// The release a VERSION text names, as ngspice reads it (3.2.4 also spelt 3.24, and so on); none
// given: 3.3. `known` is false for a version of no release here, which takes 3.3's equations.
inline Release releaseof(const std::string& version, bool& known)
{
    auto starts = [&](const char* prefix) { return version.starts_with(prefix); };
    known = true;
    if (starts("3.0"))
        return Release::V30;
    if (starts("3.1"))
        return Release::V31;
    if (version == "3.2.4" || starts("3.24"))
        return Release::V324;
    if (version == "3.2.3" || starts("3.23"))
        return Release::V323;
    if (version == "3.2.2" || starts("3.22"))
        return Release::V322;
    if (starts("3.2"))
        return Release::V32;
    known = version.empty() || starts("3.3");
    return Release::V33;
}

// The CAPMOD of a model: as given, else the default of its release. Release 3.0 knows CAPMOD 1 and
// takes 2's equations for any other.
inline int32_t capmodof(bool given, int32_t capmod, Release release)
{
    if (release == Release::V30)
        return !given || capmod == 1 ? 1 : 2;
    return given ? capmod : release < Release::V32 ? 2 : 3;
}

// The four terms of a binned parameter: P = P0 + PL / Leff + PW / Weff + PP / (Leff Weff).
enum Term : std::size_t { Base, ByLength, ByWidth, ByArea };

struct Model : IFmodel {
    int32_t polarity = 1; // +1 N channel, -1 P channel
    int32_t capmod = 3, mobmod = 1, noimod = 1, nqsmod = 0, acnqsmod = 0, paramchk = 0, binunit = 1;
    bool capmodgiven = false; // else CAPMOD 1 in release 3.0, 2 in 3.1, 3 from 3.2 on
    std::string version; // empty: not given
    Release release = Release::V33;
    bool knownrelease = true; // the version names a release here
    double bin[BinnedCount][4] {};
    bool given[BinnedCount] {}; // the base term was set
    // Process and geometry.
    double tox = 0, toxm = 0, xpart = 0, lintnoi = 0;
    double lint = 0, ll = 0, llc = 0, lln = 0, lw = 0, lwc = 0, lwn = 0, lwl = 0, lwlc = 0, lmin = 0,
           lmax = 0;
    double wint = 0, wl = 0, wlc = 0, wln = 0, ww = 0, wwc = 0, wwn = 0, wwl = 0, wwlc = 0, wmin = 0,
           wmax = 0;
    double xl = 0, xw = 0, dlc = 0, dwc = 0;
    bool toxmgiven = false, llcgiven = false, lwcgiven = false, lwlcgiven = false, wlcgiven = false,
         wwcgiven = false, wwlcgiven = false, dlcgiven = false, dwcgiven = false;
    // Overlaps.
    double cgso = 0, cgdo = 0, cgbo = 0;
    bool cgsogiven = false, cgdogiven = false, cgbogiven = false;
    // Source and drain junctions and resistance.
    double rsh = 0, js = 0, jsw = 0, nj = 0, xti = 0, ijth = 0;
    double pb = 0, mj = 0, pbsw = 0, mjsw = 0, pbswg = 0, mjswg = 0, cj = 0, cjsw = 0, cjswg = 0;
    bool pbswggiven = false, mjswggiven = false, cjswggiven = false;
    double tpb = 0, tcj = 0, tpbsw = 0, tcjsw = 0, tpbswg = 0, tcjswg = 0;
    double tnom = 0;
    bool tnomgiven = false;
    // The area calculation of the junctions and series resistances (ACM), from release 3.2 on.
    int32_t acm = 0, calcacm = 0;
    double hdif = 0, ldif = 0, ld = 0, rd = 0, rs = 0, rdc = 0, rsc = 0, wmlt = 1;
    // Noise.
    double noia = 0, noib = 0, noic = 0, em = 0, ef = 0, af = 0, kf = 0;
    bool noiagiven = false, noibgiven = false, noicgiven = false;
    // The safe operating area's limits.
    double vgsmax = 0, vgdmax = 0, vgbmax = 0, vdsmax = 0, vbsmax = 0, vbdmax = 0, vgsrmax = 0, vgdrmax = 0,
           vgbrmax = 0, vbsrmax = 0, vbdrmax = 0;
    bool vgsmaxgiven = false, vgdmaxgiven = false, vgbmaxgiven = false, vdsmaxgiven = false,
         vbsmaxgiven = false, vbdmaxgiven = false, vgsrmaxgiven = false, vgdrmaxgiven = false,
         vgbrmaxgiven = false, vbsrmaxgiven = false, vbdrmaxgiven = false;
    // The model's warnings were given: they are given once per model.
    mutable bool warned = false;
};

} // namespace nerith::bsim3
