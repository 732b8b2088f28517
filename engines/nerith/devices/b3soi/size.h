#pragma once

#include "engines/nerith/devices/b3soi/heat.h"
#include "engines/nerith/devices/b3soi/model.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

// What an SOI instance's equations take at the run's temperature and the instance's size: the
// binned parameters resolved for its effective length and width, and the values worked out of them
// once: the body diodes' and bipolar currents' scales, the back gate's and the source and drain
// bottoms' capacitances, the series and body resistances.

namespace nerith::b3soi {

// Constants of the equations (SI units), as the model defines them.
inline constexpr double OxidePermittivity = 3.453133e-11; // F/m
inline constexpr double SiliconPermittivity = 1.03594e-10; // F/m
inline constexpr double Charge = 1.60219e-19; // C

// The gate's overlap capacitances per width on the drain and the source side, with the fringe CF:
// CGDO and CGSO as given, else from the lateral diffusion DLC or the junction depth `xj`. Serves the
// fully depleted model's card as well.
template <class Card> std::pair<double, double> overlapsperwidth(const Card& m, double cox, double xj)
{
    const double cf
        = m.cfgiven ? m.cf : 2 * OxidePermittivity / std::numbers::pi * std::log(1 + 0.4e-6 / m.tox);
    auto overlap = [&](bool given, double value, double cgl) {
        if (given)
            return value;
        return m.dlcgiven && m.dlc > 0 ? m.dlc * cox - cgl : 0.6 * xj * cox;
    };
    return { overlap(m.cgdogiven, m.cgdo, m.cgdl) + cf, overlap(m.cgsogiven, m.cgso, m.cgsl) + cf };
}

// The drawn size and layout of an instance.
struct Geometry {
    double l = 5e-6, w = 5e-6, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1, nrb = 1;
    double frbody = 1, nbc = 0, nseg = 1, pdbcp = 0, psbcp = 0, agbcp = 0, aebcp = 0;
    double rth0 = 0, cth0 = 0; // the thermal resistance and capacitance per width
};

struct Constants {
    double p[BinnedCount] {}; // binned parameters at the instance's size, before their temperature terms
    Heated<double> at; // the values at the run's temperature
    double nominal = 0; // TNOM (K)
    double uc1 = 0, rds0denom = 0; // UC1 with its default; the width's factor of the series resistance
    double rth = 0, cth = 0; // the thermal resistance and capacitance of a device heating itself
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0, leffcvb = 0, leffcvbg = 0;
    double wdiod = 0, wdios = 0, wdiodcv = 0, wdioscv = 0;
    double cox = 0, cbox = 0, factor1 = 0, abulkcvfactor = 0;
    double phi = 0, sqrtphi = 0, xdep0 = 0, litl = 0, vbi = 0, cdep0 = 0, ldeb = 0;
    double k1eff = 0, theta0vb0 = 0, thetarout = 0, vfb = 0, vfbzb = 0;
    double cgso = 0, cgdo = 0, cgeo = 0; // overlap capacitances (F)
    double arfabjt = 0, lratio = 0, lratiodif = 0, vearly = 0;
    double rbody = 0; // the body resistance (ohm), the contact's sheet included
    // The source and drain bottoms' capacitance to the substrate: at the flat band and at
    // inversion of the substrate (F), and the smoothing between them.
    double csbox = 0, csmin = 0, cdbox = 0, cdmin = 0, csesw = 0, cdesw = 0;
    double csdmin = 0; // the depleted minimum per area; 0: the bottoms keep the buried oxide's
    double vsdfb = 0, vsdth = 0, sdt1 = 0, st2 = 0, st3 = 0, st4 = 0, dt2 = 0, dt3 = 0, dt4 = 0;
    double gdrain = 0, gsource = 0; // series conductances; 0: none
    double xj = 0; // XJ, the film's thickness when not given
    double toxqm = 0, oxideratio = 0; // the gate current's oxide thickness and its scale
    bool bjtoff = false; // the parasitic bipolar transistor is off
};

// The values of `c`'s device that follow its temperature, at `kelvin`.
template <class Number> Heated<Number> heated(const Model& m, const Constants& c, const Number& kelvin);

// The constants of an instance of `m` of geometry `g` at `kelvin` (TNOM `nominal`, both K); an
// empty text, or the fault that leaves the instance without them.
std::string prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c);

} // namespace nerith::b3soi
