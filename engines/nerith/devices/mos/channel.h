#pragma once

#include "engines/nerith/devices/mos/model.h"

#include <cstddef>

// The drain current of each level as a plain function of the bias in the channel's own frame:
// voltages multiplied by the polarity, drain and source exchanged when vds < 0, so vds >= 0.

namespace nerith::mos {

// The constants SPICE's MOSFET equations are written with: the permittivities of silicon and of
// its oxide (F/m).
inline constexpr double VacuumPermittivity = 8.854214871e-12;
inline constexpr double SiliconPermittivity = 11.7 * VacuumPermittivity;
inline constexpr double OxidePermittivity = 3.9 * VacuumPermittivity;

// What level 2's channel divides by and takes roots of that depends on the instance alone.
struct LevelTwoTerms {
    double factor = 0; // the narrow-channel factor pi DELTA eps / (4 cox W)
    double eta = 1; // 1 + factor
    double inveta = 1;
    double critical = 0, invcritical = 0; // the gate overdrive of mobility degradation (V) and its inverse
    double invmobility = 0; // with VMAX, 1 / U0 (Vs/m2): the undegraded mobility's inverse
    double faststates = 1; // 1 + q NFS / cox
    double rootphi = 0, invphi = 0, invphirootphi = 0; // sqrt(phi), 1 / phi, 1 / phi^1.5
    double invleff = 0;
    double halfxjleff = 0; // XJ / 2L
    double halfxdleff = 0; // xd / 2L
    double xdxj = 0; // xd / XJ
    double vl = 0; // VMAX L
    double xdv = 0; // xd / sqrt(NEFF)
    double xdvleff = 0; // xdv / L
    double halfvmaxxdv = 0; // VMAX xdv / 2
    double xwb = 0, xld = 0; // the depletion width at punch-through and the length less it
};

// What level 3's channel divides by and takes roots of that depends on the instance alone.
struct LevelThreeTerms {
    double feedback = 0; // ETA's static feedback on the threshold by vds: 8.15e-22 ETA / (cox L^3)
    double narrowing = 0; // the narrow-width factor pi DELTA eps / (2 cox W)
    double fastsurface = 0; // q NFS / cox
    double xjonxl = 0, ldonxj = 0, xdonxj = 0; // XJ / L, LD / XJ and xd / XJ; 0 without XJ
    double rootphi = 0, invrootphi = 0; // sqrt(phi) and its reciprocal
    double halfinvphi = 0, halfinvphirootphi = 0; // 1 / 2 phi and 1 / 2 phi^1.5
    double invleff = 0;
    // L VMAX / mobility, the velocity-saturation voltage at the mobility without gate modulation,
    // and its reciprocal.
    double vcritical = 0, invvcritical = 0;
};

// What an instance's channel works with at its temperature and geometry, its multiplier M included.
struct Scaled {
    double vt = 0; // kT/q
    double leff = 0; // effective length and width (m)
    double weff = 0;
    double beta = 0; // transconductance factor KP W/L M (level 6: KC W/L M), at temperature
    double cox = 0; // gate oxide capacitance (F), M included
    double coxarea = 0; // oxide capacitance per area (F/m2); 0: no oxide given
    double vbi = 0; // the threshold's built-in part in the channel's frame
    double vto = 0; // the zero-bias threshold in the channel's frame
    double phi = 0; // surface potential
    double gamma = 0; // bulk threshold parameter, given or from the doping
    double mobility = 0; // surface mobility (cm2/Vs)
    double bulkpot = 0; // bulk junction potential
    double xd = 0; // depletion width coefficient sqrt(2 eps / (q NSUB)) (m/V^0.5); 0: no NSUB
    bool badmos3 = false; // the run's BADMOS3 option
    LevelTwoTerms two; // level 2's, from leveltwoterms once the rest is known
    LevelThreeTerms three; // level 3's, from levelthreeterms once the rest is known
};

// The drain current from drain to source in the channel's frame, its derivatives by vgs, vds and
// vbs, the turn-on voltage and the saturation voltage.
struct DrainCurrent {
    double cdrain = 0;
    double gm = 0;
    double gds = 0;
    double gmbs = 0;
    double von = 0;
    double vdsat = 0;
};

// A level's drain current at vgs, vds >= 0 and vbs.
using CurrentFunction
    = DrainCurrent (*)(const Model& m, const Scaled& at, double vgs, double vds, double vbs);

// Level 1: the square law with channel-length modulation.
DrainCurrent level1current(const Model& m, const Scaled& at, double vgs, double vds, double vbs);
// Level 2: the analytic model with bulk charge, mobility degradation, velocity saturation, short and
// narrow channel effects and weak inversion.
DrainCurrent level2current(const Model& m, const Scaled& at, double vgs, double vds, double vbs);
// Level 2's instance terms from the model and the rest of `at`.
LevelTwoTerms leveltwoterms(const Model& m, const Scaled& at);
// The quartic x^4 + a1 x^3 + b1 x^2 + c1 x + d1.
struct Quartic {
    double a1, b1, c1, d1;
};
// The smallest positive root of a quartic whose residual is within 1e-6 among those the
// reference's resolvent root yields, or -1 when there is none: level 2's saturation voltage under
// velocity saturation.
double smallestroot(const Quartic& quartic);
// The same for `count` quartics into `roots`, each step of the solution taken for all of them
// before the next: one quartic's chain of square roots, divisions and products is longer than the
// processor looks ahead, and side by side the chains of several overlap.
void smallestroots(const Quartic* const* quartics, double* roots, std::size_t count);

// The square root of phi - vbs (or of phi - vbs + vds at the drain) continued into forward bias,
// with its first and second derivatives by vbs.
struct ContinuedRoot {
    double value, d1, d2;
};

// Level 2's channel at a bias up to its saturation voltage: what its current needs of the bias,
// and under velocity saturation the quartic whose root is that voltage's. level2current is these
// stages in turn: the surface roots, the bias terms, the root and the current. A batch of
// instances takes each stage side by side, where the processor overlaps their chains of square
// roots and divisions (one instance's whole evaluation is too long for it).
// Left uninitialised: a batch's are written before they are read, and every iteration takes one.
struct LevelTwoBias {
    double vgs, vds, vbs;
    ContinuedRoot source, drain; // at the source and the drain
    double args, argd, invargs, invargd; // with XJ: sqrt(1 + 2 xd root / XJ) at both ends, inverses
    bool off; // at or below VBIN without fast surface states: no current, von alone
    bool velocity; // VMAX given: the saturation voltage is the quartic's root
    Quartic quartic; // with `velocity` alone
    double phibs; // phi - vbs
    double vbin, gamasd, dgddvb, dgdvds, von, xn;
    double sarg3, barg, body, gdbdv;
    double dodvbs, dodvds, dxndvb, dxndvd;
    double ufact, ueff, invueff, dlnudvgs, dlnudvbs;
    double gammad, vgsxbin;
};
// The first stage: the bias, its surface roots and the short channel's roots.
void leveltwosurface(const Model& m, const Scaled& at, double vgs, double vds, double vbs, LevelTwoBias& b);
// The second: the rest of the bias terms and the quartic.
void leveltwobias(const Model& m, const Scaled& at, LevelTwoBias& b);
// The current from the bias terms and the quartic's root (-1 for none, or without VMAX).
DrainCurrent leveltwocurrent(const Model& m, const Scaled& at, const LevelTwoBias& b, double root);
// Level 3: the semi-empirical short-channel model.
DrainCurrent level3current(const Model& m, const Scaled& at, double vgs, double vds, double vbs);
// Level 3's instance terms from the model and the rest of `at`.
LevelThreeTerms levelthreeterms(const Model& m, const Scaled& at);
// Level 6: the n-th power law.
DrainCurrent level6current(const Model& m, const Scaled& at, double vgs, double vds, double vbs);

} // namespace nerith::mos
