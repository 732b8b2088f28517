#pragma once

#include "engines/nerith/devices/bsim3model.h"
#include "engines/nerith/devices/bsimconstants.h"

#include <string>
#include <vector>

// What a BSIM3 instance's equations take at the run's temperature and the instance's size: the
// binned parameters resolved for its effective length and width, and the values worked out of them
// once, the junctions' and the series resistances' included.

namespace nerith::bsim3 {

// Constants of the equations (SI units), as the model defines them.
inline constexpr double OxidePermittivity = 3.453133e-11; // F/m
using bsim::Charge;
using bsim::ExpThreshold;
using bsim::MaxExp;
using bsim::MinExp;
using bsim::SiliconPermittivity;

// The drawn size and the junction geometry of an instance.
struct Geometry {
    double l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1;
    bool adgiven = false, asgiven = false, pdgiven = false, psgiven = false, nrdgiven = false,
         nrsgiven = false;
    int32_t geo = 0; // the sides shared with neighbours, for the area calculation
};

// Whether the junctions and series resistances of `m` take the area calculation (ACM given, from
// release 3.2 on).
bool areacalculated(const Model& m);

// The series resistance at the drain (`drain`) or the source of an instance of geometry `g` (ohm;
// none unless positive).
double seriesresistance(const Model& m, const Geometry& g, bool drain);

// A bulk junction of one side at temperature: its saturation current, the voltage above which its
// current is continued linearly (none when ijth is 0) and its zero-bias capacitances. Release 3.0's
// current is held beyond 0.5 V either way instead.
struct Junction {
    double saturation = 0;
    double vjm = 0, isevjm = 0; // the corner and the current there
    bool linear = false, held = false;
    double bottom = 0, sidewall = 0, gateside = 0; // F
};

struct Constants {
    Release release = Release::V33;
    int32_t capmod = 3;
    double p[BinnedCount] {}; // binned parameters at the instance's size and the run's temperature
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0;
    double cox = 0, tox = 0, vtm = 0, factor1 = 0, tratio = 0, kelvin = 0;
    double u0temp = 0, vsattemp = 0, rds0 = 0, abulkcvfactor = 0;
    double phi = 0, sqrtphi = 0, phis3 = 0, xdep0 = 0, litl = 0, vbi = 0, cdep0 = 0, ldeb = 0;
    double k1ox = 0, k2ox = 0, theta0vb0 = 0, thetarout = 0, vbsc = 0, vfbzb = 0, vth0 = 0, vfb = 0;
    // Terms of the threshold and the bulk charge factor of the size alone: vbi - phi, the narrow
    // width's factor, the lateral doping's shift, KT1 + KT1L / Leff, the roll-offs' -DVT1 Leff / 2
    // and -DVT1W Weff Leff / 2, and B0 / (Weff + B1).
    double v0 = 0, width = 0, doping = 0, kt1 = 0, dvt1l = 0, dvt1wl = 0, abulkwidth = 0;
    double cgso = 0, cgdo = 0, cgbo = 0; // overlap capacitances (F)
    double tconst = 0;
    bool acnqsmod = false; // the small signal's channel lags (ACNQSMOD 1, release 3.3)
    double nvtm = 0; // the junctions' emission coefficient times kT/q
    double phib = 0, phibsw = 0, phibswg = 0, mj = 0, mjsw = 0, mjswg = 0;
    Junction drain, source;
    double gdrain = 0, gsource = 0; // series conductances; 0: none
    double vcrit = 0; // the bulk junctions' limiting voltage
};

// The model's messages about its values: warnings, and fatal faults naming the parameter.
struct Findings {
    std::vector<std::string> warnings;
    std::string fatal; // empty: none
};

// The constants of an instance of `m` of geometry `g` at `kelvin` (TNOM `nominal`, both K). The
// checks of the model's values on the way land in `found`; with a fatal one the constants are not
// to be used.
void prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c, Findings& found);

} // namespace nerith::bsim3
