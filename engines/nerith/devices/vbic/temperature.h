#pragma once

#include "engines/nerith/devices/vbic/dual.h"
#include "engines/nerith/devices/vbic/model.h"

#include <array>
#include <cmath>

// The temperature mapping of the VBIC parameters. The model's values hold at TNOM; a device maps
// them once to its ambient temperature, and a self-heating device again from there to the
// temperature its thermal node rises to, at each iteration and with the derivative by that rise.

namespace nerith::vbic {

// The parameters that depend on temperature, and the thermal voltage.
enum Heat : std::size_t {
    Vtv,
    Ikf,
    Rcx,
    Rci,
    Rbx,
    Rbi,
    Re,
    Rs,
    Rbp,
    Is,
    Isrr,
    Isp,
    Ibei,
    Iben,
    Ibci,
    Ibcn,
    Ibeip,
    Ibenp,
    Ibcip,
    Ibcnp,
    Nf,
    Nr,
    Avc2,
    Vbbe,
    Nbbe,
    Ebbe,
    Pe,
    Pc,
    Ps,
    Cje,
    Cjc,
    Cjep,
    Cjcp,
    Gamm,
    Vo,
    Heats
};

template <class T> using Heated = std::array<T, Heats>;

// Boltzmann's constant over the electron charge as the model defines it (V/K).
inline constexpr double ModelBoltzmann = 1.380662e-23 / 1.602189e-19;

// The model's own values, at TNOM.
Heated<double> nominal(const Model& m);

// The values `from`, which hold at `tini` (K), mapped to `tdev` (K).
template <class T> Heated<T> heat(const Model& m, const Heated<double>& from, double tini, const T& tdev)
{
    using std::exp;
    using std::log;
    using std::pow;
    using std::sqrt;
    Heated<T> to;
    const T vtv = ModelBoltzmann * tdev;
    const T rt = tdev / tini;
    const T dt = tdev - tini;
    // A saturation current with temperature exponent `x`, activation energy `ea` and emission
    // coefficient `n`.
    auto current = [&](double is, double x, double ea, double n) {
        return is * pow(pow(rt, x) * exp(-ea * (1.0 - rt) / vtv), 1.0 / n);
    };
    // A built in potential with the activation energy `ea` of its junction's current.
    auto potential = [&](double p, double ea) {
        const T psiio = 2.0 * (vtv / rt) * log(exp(0.5 * p * rt / vtv) - exp(-0.5 * p * rt / vtv));
        const T psiin = psiio * rt - 3.0 * vtv * log(rt) - ea * (rt - 1.0);
        return psiin + 2.0 * vtv * log(0.5 * (1.0 + sqrt(1.0 + 4.0 * exp(-psiin / vtv))));
    };
    // XRC and XRB stand for both resistances of the collector and of the base where these have
    // no exponent of their own.
    auto exponent = [](double own, bool owngiven, double shared, bool sharedgiven) {
        return sharedgiven && !owngiven ? shared : own;
    };
    to[Vtv] = vtv;
    to[Ikf] = from[Ikf] * pow(rt, m.xikf);
    to[Rcx] = from[Rcx] * pow(rt, exponent(m.xrcx, m.xrcxgiven, m.xrc, m.xrcgiven));
    to[Rci] = from[Rci] * pow(rt, exponent(m.xrci, m.xrcigiven, m.xrc, m.xrcgiven));
    to[Rbx] = from[Rbx] * pow(rt, exponent(m.xrbx, m.xrbxgiven, m.xrb, m.xrbgiven));
    to[Rbi] = from[Rbi] * pow(rt, exponent(m.xrbi, m.xrbigiven, m.xrb, m.xrbgiven));
    to[Re] = from[Re] * pow(rt, m.xre);
    to[Rs] = from[Rs] * pow(rt, m.xrs);
    to[Rbp] = from[Rbp] * pow(rt, m.xrbp);
    to[Is] = current(from[Is], m.xis, m.ea, from[Nf]);
    to[Isrr] = current(from[Isrr], m.xisr, m.dear, from[Nr]);
    to[Isp] = current(from[Isp], m.xis, m.eap, m.nfp);
    to[Ibei] = current(from[Ibei], m.xii, m.eaie, m.nei);
    to[Iben] = current(from[Iben], m.xin, m.eane, m.nen);
    to[Ibci] = current(from[Ibci], m.xii, m.eaic, m.nci);
    to[Ibcn] = current(from[Ibcn], m.xin, m.eanc, m.ncn);
    to[Ibeip] = current(from[Ibeip], m.xii, m.eaic, m.nci);
    to[Ibenp] = current(from[Ibenp], m.xin, m.eanc, m.ncn);
    to[Ibcip] = current(from[Ibcip], m.xii, m.eais, m.ncip);
    to[Ibcnp] = current(from[Ibcnp], m.xin, m.eans, m.ncnp);
    to[Nf] = from[Nf] * (1.0 + dt * m.tnf);
    to[Nr] = from[Nr] * (1.0 + dt * m.tnf);
    to[Avc2] = from[Avc2] * (1.0 + dt * m.tavc);
    to[Vbbe] = from[Vbbe] * (1.0 + dt * (m.tvbbe1 + dt * m.tvbbe2));
    to[Nbbe] = from[Nbbe] * (1.0 + dt * m.tnbbe);
    to[Ebbe] = exp(-to[Vbbe] / (to[Nbbe] * vtv));
    to[Pe] = potential(from[Pe], m.eaie);
    to[Pc] = potential(from[Pc], m.eaic);
    to[Ps] = potential(from[Ps], m.eais);
    to[Cje] = from[Cje] * pow(from[Pe] / to[Pe], m.me);
    to[Cjc] = from[Cjc] * pow(from[Pc] / to[Pc], m.mc);
    to[Cjep] = from[Cjep] * pow(from[Pc] / to[Pc], m.mc);
    to[Cjcp] = from[Cjcp] * pow(from[Ps] / to[Ps], m.ms);
    to[Gamm] = from[Gamm] * pow(rt, m.xis) * exp(-m.ea * (1.0 - rt) / vtv);
    to[Vo] = from[Vo] * pow(rt, m.xvo);
    return to;
}

} // namespace nerith::vbic
