#pragma once

#include "engines/nerith/devices/dual.h"

#include <cmath>
#include <cstddef>

// The SOI MOSFET's numbers: a Dual carries its derivatives by the gate, drain and body voltages
// against the inner source and by the device's temperature, which moves when it heats itself. The
// values that follow the temperature are worked out by one template for both: as plain numbers at
// the run's temperature, and as Duals at the device's own.

namespace nerith::b3soi {

// The quantities of an evaluation, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Vb, Vt, Variables };

using Dual = nerith::Dual<Variables>;

// The exponential's cut, its own and wider than the bulk models'.
inline constexpr double ExpThreshold = 100.0;
inline constexpr double MaxExp = 2.688117142e+43;
inline constexpr double MinExp = 3.720075976e-44;

// e^x continued linearly above the cut and held at its floor below.
inline double cutexp(double x)
{
    if (x > ExpThreshold)
        return MaxExp * (1 + x - ExpThreshold);
    if (x < -ExpThreshold)
        return MinExp;
    return std::exp(x);
}
template <class D> D cutexp(const D& x)
{
    if (x.v > ExpThreshold)
        return x.along(MaxExp * (1 + x.v - ExpThreshold), MaxExp);
    if (x.v < -ExpThreshold)
        return MinExp;
    return exp(x);
}

inline constexpr double KOverQ = 8.617087e-5; // V/K

// The energy gap at 300 K the diodes' temperature scaling takes (eV).
inline constexpr double Gap300 = 1.115;

// A device heating itself: its temperature's rise over the run's (K), and the surface potential its
// equations take, which follows the temperature of the transient's point before (that of the run in
// the operating point and DC sweeps).
struct Heating {
    bool on = false;
    double rise = 0, phi = 0;
};

// The value of a number that may carry derivatives.
inline double valueof(double x)
{
    return x;
}
template <std::size_t N> double valueof(const nerith::Dual<N>& x)
{
    return x.v;
}

// The values that follow the device's temperature `kelvin` (K).
template <class Number> struct Heated {
    Number kelvin, vtm, tratio1, ni, vbi, vfbb, jbjt, jdif, jrec, jtun, ahli, u0temp, vsattemp, rds0, ua, ub,
        uc;
};

// What the channel's values at a temperature take from an instance's card at its size: TNOM (K),
// NPEAK and NSUB, and the mobility's, saturation velocity's and series resistance's parameters
// with their temperature terms (`rds0denom` the width's factor of the resistance).
struct ChannelCard {
    double polarity, nominal, npeak, nsub, u0, ute, vsat, at, rdsw, prt, rds0denom, ua, ub, uc, ua1, ub1, uc1;
};

// The values every SOI level works out alike at `kelvin`: the thermal voltage, the intrinsic
// density with the built-in and the back gate's flat band potentials, the mobility, the saturation
// velocity and the series resistance. The diodes' scales are each level's own.
template <class Number> void channelheat(const ChannelCard& k, const Number& kelvin, Heated<Number>& t)
{
    using std::exp;
    using std::log;
    using std::pow;
    using std::sqrt;
    t.kelvin = kelvin;
    t.vtm = KOverQ * kelvin;
    const Number tratio = kelvin / k.nominal;
    t.tratio1 = tratio - 1;
    const Number eg = 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
    t.ni = 1.45e10 * (kelvin / 300.15) * sqrt(kelvin / 300.15) * exp(21.5565981 - eg / (2 * t.vtm));
    t.vbi = t.vtm * log(1e20 * k.npeak / (t.ni * t.ni));
    t.vfbb = -k.polarity * t.vtm
        * (k.nsub > 0 ? Number(std::log(k.npeak / k.nsub)) : log(-k.npeak * k.nsub / t.ni / t.ni));
    t.ua = k.ua + k.ua1 * t.tratio1;
    t.ub = k.ub + k.ub1 * t.tratio1;
    t.uc = k.uc + k.uc1 * t.tratio1;
    t.u0temp = k.u0 * pow(tratio, k.ute);
    t.vsattemp = k.vsat - k.at * t.tratio1;
    t.rds0 = (k.rdsw + k.prt * t.tratio1) / k.rds0denom;
}

} // namespace nerith::b3soi
