#pragma once

#include "engines/nerith/devices/b3soifd/model.h"

#include <string>

// What a fully depleted SOI instance's equations take at the run's temperature and the instance's
// size: the binned parameters resolved for its effective length and width, the film's and buried
// oxide's capacitances, and the values worked out of them once.

namespace nerith::b3soifd {

// The drawn size and layout of an instance.
struct Geometry {
    double l = 5e-6, w = 5e-6, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1;
};

struct Constants {
    double p[BinnedCount] {}; // binned parameters at the instance's size
    double kelvin = 0, nominal = 0, vtm = 0, tratio1 = 0; // the run's temperature over TNOM, less 1
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0;
    double cox = 0, cbox = 0, csieff = 0, qsieff = 0, cboxt = 0, adice = 0, factor1 = 0;
    double phi = 0, sqrtphi = 0, xdep0 = 0, litl = 0, vbi = 0, vfbb = 0, cdep0 = 0, vfb = 0;
    double theta0vb0 = 0, thetarout = 0, abulkcvfactor = 0;
    double u0temp = 0, vsattemp = 0, rds0 = 0, ua = 0, ub = 0, uc = 0;
    double qsi = 0, csi = 0; // the film's full depletion charge and capacitance per area
    double cgso = 0, cgdo = 0, cgeo = 0; // overlap capacitances (F)
    double xj = 0;
    // A little current the source and drain each give the body, whatever the bias (A).
    double minisub = 0;
    // The body diodes' saturation currents per area at the temperature: the bipolar transistor's,
    // diffusion, recombination and tunnelling (A/m2); the dynamically depleted model takes them.
    double jbjt = 0, jdif = 0, jrec = 0, jtun = 0;
    // The source and drain bottoms' capacitance to the substrate: at the flat band and at
    // inversion of the substrate (F), their smoothing, and the sidewalls' fringe.
    double csbox = 0, csmin = 0, cdbox = 0, cdmin = 0, csesw = 0, cdesw = 0;
    double vsdfb = 0, vsdth = 0, sdt1 = 0, st2 = 0, st3 = 0, st4 = 0, dt2 = 0, dt3 = 0, dt4 = 0;
    double gdrain = 0, gsource = 0; // series conductances; 0: none
};

// The constants of an instance of `m` of geometry `g` at `kelvin` (TNOM `nominal`, both K); an
// empty text, or the fault that leaves the instance without them.
std::string prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c);

} // namespace nerith::b3soifd
