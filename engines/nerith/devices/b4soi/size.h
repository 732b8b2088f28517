#pragma once

#include "engines/nerith/devices/b4soi/model.h"

#include <string>
#include <vector>

// What an SOI MOSFET's parameters give for an instance's size at the circuit's temperature: the
// binned values at its effective length and width, and the quantities the evaluation takes that do
// not depend on the bias. The temperature's own dependences are worked out by the evaluation, which
// follows the device's temperature when it heats itself.

namespace nerith::b4soi {

// The instance's layout as the size's equations take it.
struct Layout {
    double l = 5e-6, w = 5e-6, nf = 1;
    double nbc = 0, nseg = 1; // body contact isolation edges; width segments
    double pdbcp = 0, psbcp = 0; // body contact perimeters at the drain and the source side
    double agbcp = 0, agbcp2 = 0, agbcpd = 0, aebcp = 0; // body contact overlap areas
    double ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1, nrb = 1;
    double rth0 = 0, cth0 = 0, frbody = 1;
    double sa = 0, sb = 0, sd = 0;
    double delvto = 0;
};

// The model's values with the defaults that depend on others worked out (`Unset` ones replaced).
struct Card {
    double v[ParameterCount][4];

    double operator[](std::size_t k) const { return v[k][Base]; }
};

// The size-dependent quantities of an instance at the circuit's temperature.
struct Size {
    Card card;
    double p[BinnedCount]; // the binned values at the instance's size, adjusted as the reference does
    double tnom = 0, kelvin = 0; // the measurement and the circuit's temperature (K)
    // The channel's material: silicon under SiO2 of TOX, or with MTRLMOD 1 a substrate of its own
    // band gap and permittivity under an oxide of equivalent thickness EOT and a gate of work
    // function PHIG. `epsrox` is the relative permittivity the oxide's equations take, `toxe` the
    // electrical oxide thickness, `toxemob` the thickness of the mobility's field, `film` the
    // film's thickness of its capacitance and `eg0` the gap at the measurement temperature.
    bool material = false;
    double epssub = 0, epsrox = 0, toxe = 0, toxemob = 0, film = 0, epsgate = 0, eg0 = 0;
    double cox = 0, cbox = 0, csi = 0, factor1 = 0, csdmin = 0;
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0, leffcvb = 0, leffcvbg = 0, dlcig = 0;
    double wdiod = 0, wdios = 0, wdiodcv = 0, wdioscv = 0;
    double abulkcvfactor = 0, mstar = 0, mstarcv = 0, rds0denom = 0;
    double rth = 0, cth = 0, rbody = 0, rbodyext = 0, oxideratio = 0, oxideratioedge = 0;
    double cgdo = 0, cgso = 0, cgeo = 0;
    double k1eff = 0, k1ox = 0, k2ox = 0, vth0 = 0, vfb = 0, eta0 = 0;
    double ku0 = 0, inverseod = 0, inverseodref = 0, kvsat = 0; // the stress's terms
    double vsdfb = 0, vsdth = 0, sdt1 = 0, st2 = 0, st3 = 0, dt2 = 0, dt3 = 0, st4 = 0, dt4 = 0;
    double csbox = 0, csmin = 0, cdbox = 0, cdmin = 0, csesw = 0, cdesw = 0;
    double litl = 0, dvtp2factor = 0, vfbsd = 0;
    double aechvb = 0, bechvb = 0, aechvbedges = 0, aechvbedged = 0, bechvbedge = 0;
    double arfabjt = 0, lratio = 0, lratiodif = 0, vearly = 0, qsi = 0;
    double gdrain = 0, gsource = 0; // the series conductances of the sheet resistance; 0: none
    // The channel's series resistance is left out at the circuit's temperature (where it is below a
    // milliohm there); a device heating itself works it out anew.
    bool rdsgone = false;
    double ggate = 0; // the gate electrode's conductance (RGATEMOD 1)
    double vtfbphi1 = 0, vgsteffvth = 0; // MOBMOD 4: the threshold's offset and the drive at threshold
    // CAPMOD 3: the electrical oxide thickness, the flat band at zero bias, the Debye length, and
    // the surface potential at the circuit's temperature.
    double toxp = 0, vfbzb = 0, ldeb = 0, phi0 = 0;
};

// What working the size out found: a fatal problem (empty when none) and warnings.
struct Findings {
    std::string fatal;
    std::vector<std::string> warnings;
};

// The size-dependent quantities of `layout` under model `m` at the measurement temperature
// `tnom` and the circuit's `kelvin`.
void prepare(const Model& m, const Layout& layout, double tnom, double kelvin, Size& s, Findings& found);

} // namespace nerith::b4soi
