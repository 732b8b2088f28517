/*
 * Scales a HICUM model's parameters to one instance of area A and multiplier M. Inner-transistor
 * currents, charges and capacitances grow with A·M, perimeter ones with M alone, and resistances
 * shrink by the same factors.
 */
#include "engines/nerith/devices/hicum/temperature.h"

namespace nerith::hicum {

Scaled scale(const Model& m, double area, double multiplier)
{
    const double am = area * multiplier;
    Scaled s;
    s.qp0 = m.qp0 * am;
    // c10 grows with the square of A·M.
    s.c10 = m.c10 * am * am;
    s.icbar = m.icbar * am;
    s.rth = m.rth / am;
    s.cth = m.cth * am;
    s.cjei0 = m.cjei0 * am;
    s.ibeis = m.ibeis * am;
    s.ireis = m.ireis * am;
    s.ibeps = m.ibeps * multiplier;
    s.ireps = m.ireps * multiplier;
    s.cjep0 = m.cjep0 * multiplier;
    s.cbepar = m.cbepar * multiplier;
    s.ibets = m.ibets * am;
    s.ibcis = m.ibcis * am;
    s.cjci0 = m.cjci0 * am;
    s.cjcx0 = m.cjcx0 * multiplier;
    s.cbcpar = m.cbcpar * multiplier;
    s.ibcxs = m.ibcxs * multiplier;
    s.qavl = m.qavl * am;
    s.re = m.re / am;
    s.rci0 = m.rci0 / am;
    s.rbx = m.rbx / am;
    s.rcx = m.rcx / am;
    s.rbi0 = m.rbi0 / am;
    s.rsu = m.rsu / multiplier;
    // Flicker coefficients scale by M^(1-af): af 2 and M 4 give kf/4.
    s.kf = m.kf * std::pow(multiplier, 1 - m.af);
    s.kfre = m.kfre * std::pow(multiplier, 1 - m.afre);
    return s;
}

} // namespace nerith::hicum
