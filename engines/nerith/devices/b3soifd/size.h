#pragma once

#include "engines/nerith/devices/b3soi/heat.h"
#include "engines/nerith/devices/b3soifd/model.h"

#include <cmath>
#include <cstddef>
#include <string>

// What a fully depleted SOI instance's equations take at the run's temperature and the instance's
// size: the binned parameters resolved for its effective length and width, the film's and buried
// oxide's capacitances, and the values worked out of them once.

namespace nerith::b3soifd {

// The drawn size and layout of an instance, with its thermal resistance and capacitance (RTH0 and
// CTH0).
struct Geometry {
    double l = 5e-6, w = 5e-6, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1, rth0 = 0, cth0 = 0;
};

struct Constants {
    double p[BinnedCount] {}; // binned parameters at the instance's size
    // The values at the run's temperature; the diodes' saturation currents per area there (A/m2),
    // the dynamically depleted model's: the bipolar transistor's, diffusion, recombination and
    // tunnelling.
    b3soi::Heated<double> at {};
    double nominal = 0; // TNOM (K)
    double rds0denom = 0, uc1 = 0; // the width's factor of the series resistance; UC1 with its default
    double rth = 0, cth = 0; // the thermal resistance and capacitance of a device heating itself
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0;
    double cox = 0, cbox = 0, csieff = 0, qsieff = 0, cboxt = 0, adice = 0, factor1 = 0;
    double phi = 0, sqrtphi = 0, xdep0 = 0, litl = 0, cdep0 = 0, vfb = 0;
    double depth = 0; // the depletion width per root of the surface potential
    double theta0vb0 = 0, thetarout = 0, abulkcvfactor = 0;
    double qsi = 0, csi = 0; // the film's full depletion charge and capacitance per area
    double cgso = 0, cgdo = 0, cgeo = 0; // overlap capacitances (F)
    double xj = 0;
    // A little current the source and drain each give the body, whatever the bias (A).
    double minisub = 0;
    // The source and drain bottoms' capacitance to the substrate: at the flat band and at
    // inversion of the substrate (F), their smoothing, and the sidewalls' fringe.
    double csbox = 0, csmin = 0, cdbox = 0, cdmin = 0, csesw = 0, cdesw = 0;
    double vsdfb = 0, vsdth = 0, sdt1 = 0, st2 = 0, st3 = 0, st4 = 0, dt2 = 0, dt3 = 0, dt4 = 0;
    double gdrain = 0, gsource = 0; // series conductances; 0: none
};

// The card's values the channel's temperature dependence takes.
b3soi::ChannelCard channelcard(const Model& m, const Constants& c);

// The values that follow the temperature at `kelvin` for a device heating itself: the channel's,
// and the diodes' saturation currents by the law its heating takes (the gap at 300 K), the
// tunnelling's of saturation current `istun`.
template <class Number>
b3soi::Heated<Number> heated(const Model& m, const Constants& c, const Number& kelvin, double istun)
{
    using std::exp;
    using std::pow;
    using std::sqrt;
    const double* p = c.p;
    b3soi::Heated<Number> t;
    b3soi::channelheat(channelcard(m, c), kelvin, t);
    const Number ratio = kelvin / c.nominal;
    const Number gap = exp(b3soi::Gap300 / p[Ndiode] / t.vtm * t.tratio1);
    t.jbjt = p[Isbjt] * pow(ratio, m.xbjt / p[Ndiode]) * gap;
    t.jdif = p[Isdif] * pow(ratio, m.xdif / p[Ndiode]) * gap;
    t.jrec = p[Isrec] * pow(ratio, m.xrec / p[Ndiode] / 2) * sqrt(gap);
    t.jtun = istun * pow(ratio, m.xtun / p[Ntun]);
    return t;
}

// What an evaluation takes at the device's temperature: the values that follow it, and the surface
// potential with its root and the depletion width there, which a heated device takes from the
// temperature of the point before.
template <class Number> struct Heat {
    b3soi::Heated<Number> at;
    double phi = 0, sqrtphi = 0, xdep0 = 0;
};

// A device at the run's temperature.
inline Heat<double> runheat(const Constants& c)
{
    return { c.at, c.phi, c.sqrtphi, c.xdep0 };
}

// A device `rise` above the run's temperature, its surface potential `phi`, as Duals of its
// temperature, the derivative `Vt` of `Dual`.
template <class Dual, std::size_t Vt>
Heat<Dual> selfheat(const Model& m, const Constants& c, double rise, double phi, double istun)
{
    const double sqrtphi = std::sqrt(phi);
    return { heated(m, c, Dual::variable(c.at.kelvin + rise, Vt), istun), phi, sqrtphi, c.depth * sqrtphi };
}

// The constants of an instance of `m` of geometry `g` at `kelvin` (TNOM `nominal`, both K); an
// empty text, or the fault that leaves the instance without them.
std::string prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c);

} // namespace nerith::b3soifd
