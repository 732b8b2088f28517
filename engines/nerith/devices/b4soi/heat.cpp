/*
 * Works out an SOI MOSFET's temperature-dependent quantities at its own temperature, each a
 * Thermal that carries its derivative by the rise only where the device heats itself. `heat` first
 * forms the temperature, its ratio to the nominal one and the thermal voltage. From these it takes
 * the bandgap and intrinsic density, then the built-in, flat-band and surface potentials, the
 * depletion terms and the short-channel factors. It then scales the sides' saturation currents and
 * the mobility, velocity and resistance terms, and returns them all in one Heat.
 */
#include "engines/nerith/devices/b4soi/heat.h"

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/material.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace nerith::b4soi {

Heat heat(const Model& m, const Size& s, double dt, bool selfheat)
{
    const double* p = s.p;
    const Card& c = s.card;
    const double type = m.polarity;
    Heat h;
    // With `selfheat` the rise `dt` enters as a variable, so every quantity below carries its
    // derivative by it; without it `dt` is ignored and the temperature is a constant.
    const Thermal temp = s.kelvin + (selfheat ? Thermal::variable(dt, 0) : Thermal(0));
    const Thermal ratio = temp / s.tnom;
    const Thermal vtm = BoltzmannOverQ * temp;
    Thermal eg, ni;
    if (s.material) {
        eg = bandgap(c, temp);
        ni = intrinsic(c, s.tnom, s.eg0, temp, eg);
    } else {
        eg = 1.16 - 7.02e-4 * temp * temp / (1108 + temp);
        ni = 1.45e10 * temp * sqrt(temp) * 1.9230584e-4 * exp(21.5565981 - eg / (2 * vtm));
    }
    const double npeak = p[Nch];
    h.temp = temp;
    h.ratio = ratio;
    h.vtm = vtm;
    h.eg = eg;
    h.vbi = vtm * log(1e20 * npeak / (ni * ni));
    // The sign of Nsub picks the form: a positive Nsub takes log(Nch/Nsub), a negative one
    // log(-Nch·Nsub/ni²).
    h.vfbb = p[Nsub] > 0 ? -type * vtm * std::log(npeak / p[Nsub])
                         : -type * vtm * log(-npeak * p[Nsub] / ni / ni);
    h.phi = 2 * vtm * log(npeak / ni);
    h.sqrtphi = sqrt(h.phi);
    h.xdep0 = std::sqrt(2 * s.epssub / (Charge * npeak * 1e6)) * h.sqrtphi;
    h.cdep0 = std::sqrt(Charge * s.epssub * npeak * 1e6 / 2) / h.sqrtphi;
    // The material model takes EOT here where the device heats itself, TOX where it does not, as
    // the reference does.
    const double thickness = s.material && selfheat ? s.toxe : c[Tox];
    const Thermal lt0 = sqrt(s.epssub / (s.epsrox * VacuumPermittivity) * thickness * h.xdep0);
    const Thermal th0 = exp(-0.5 * p[Dsub] * s.leff / lt0);
    h.theta0vb0 = th0 + 2 * th0 * th0;
    const Thermal tr0 = exp(-0.5 * p[Drout] * s.leff / lt0);
    h.thetarout = p[Pdiblc1] * (tr0 + 2 * tr0 * tr0) + p[Pdiblc2];
    const Thermal rm1 = ratio - 1;
    h.rm1 = rm1;
    const Thermal gapterm = GapAt300 / vtm * rm1;
    // The sides' saturation currents scale by exponentials of few distinct arguments (the sides
    // mostly share their parameters): each is worked out once.
    struct Scaling {
        double x, n;
        Thermal by;
    };
    // Six slots are enough, since `scaled` is reached at most six times below. It matches x and n
    // exactly, so if Ndioded equals Ndiode, `bjtd` comes from the slot `bjts` filled.
    std::array<Scaling, 6> known;
    std::size_t count = 0;
    auto scaled = [&](double x, double n) {
        for (std::size_t k = 0; k < count; ++k) {
            if (known[k].x == x && known[k].n == n)
                return known[k].by;
        }
        known[count] = { x, n, limitedexp(x * gapterm / n) };
        return known[count++].by;
    };
    const Thermal bjts = scaled(p[Xbjt], p[Ndiode]), bjtd = scaled(p[Xbjt], p[Ndioded]);
    h.ahlis = p[Ahli] * bjts;
    h.jbjts = p[Isbjt] * bjts;
    // Where Xdif equals Xbjt the argument equals the bipolar one, so `bjts` is reused.
    h.jdifs = p[Isdif] * (p[Xbjt] == p[Xdif] ? bjts : scaled(p[Xdif], p[Ndiode]));
    h.jrecs = p[Isrec] * scaled(p[Xrec], p[Nrecf0]);
    const Thermal tuns = limitedexp(p[Xtun] * rm1);
    h.jtuns = p[Istun] * tuns;
    h.ahlid = p[Ahlid] * bjtd;
    h.jbjtd = p[Idbjt] * bjtd;
    h.jdifd = p[Iddif] * (p[Xbjt] == p[Xdifd] ? bjtd : scaled(p[Xdifd], p[Ndioded]));
    h.jrecd = p[Idrec] * scaled(p[Xrecd], p[Nrecf0d]);
    h.jtund = p[Idtun] * (p[Xtund] == p[Xtun] ? tuns : limitedexp(p[Xtund] * rm1));
    // The stress scales the mobility and the saturation velocity against the reference layout's.
    const Thermal ku0temp = s.ku0 * (1 + c[Tku0] * rm1) + 1e-9;
    const Thermal rhoref = c[Ku0] * s.inverseodref / ku0temp;
    const Thermal rho = c[Ku0] * s.inverseod / ku0temp;
    // exp(Ute·log ratio) is ratio to the power Ute.
    h.u0temp = p[U0] * exp(p[Ute] * log(ratio)) * (1 + rho) / (1 + rhoref);
    h.vsattemp = (p[Vsat] - p[At] * rm1) * (1 + s.kvsat * rho) / (1 + s.kvsat * rhoref);
    // RDSMOD 1 takes the series resistances out of the channel.
    h.rds0 = m.rdsmod == 1 || (!selfheat && s.rdsgone) ? Thermal(0) : (p[Rdsw] + p[Prt] * rm1) / s.rds0denom;
    h.ua = p[Ua] + p[Ua1] * rm1;
    h.ub = p[Ub] + p[Ub1] * rm1;
    h.uc = p[Uc] + p[Uc1] * rm1;
    return h;
}

} // namespace nerith::b4soi
