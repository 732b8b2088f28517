/*
 * Copies a model's TNOM values into the temperature-dependent parameter array that heat maps to
 * other temperatures.
 */
#include "engines/nerith/devices/vbic/temperature.h"

namespace nerith::vbic {

Heated<double> nominal(const Model& m)
{
    // Value-initialised, so Vtv, the one entry not copied, stays 0; heat computes it from its own
    // target temperature.
    Heated<double> p {};
    p[Ikf] = m.ikf;
    p[Rcx] = m.rcx;
    p[Rci] = m.rci;
    p[Rbx] = m.rbx;
    p[Rbi] = m.rbi;
    p[Re] = m.re;
    p[Rs] = m.rs;
    p[Rbp] = m.rbp;
    p[Is] = m.is;
    p[Isrr] = m.isrr;
    p[Isp] = m.isp;
    p[Ibei] = m.ibei;
    p[Iben] = m.iben;
    p[Ibci] = m.ibci;
    p[Ibcn] = m.ibcn;
    p[Ibeip] = m.ibeip;
    p[Ibenp] = m.ibenp;
    p[Ibcip] = m.ibcip;
    p[Ibcnp] = m.ibcnp;
    p[Nf] = m.nf;
    p[Nr] = m.nr;
    p[Avc2] = m.avc2;
    p[Vbbe] = m.vbbe;
    p[Nbbe] = m.nbbe;
    p[Ebbe] = m.ebbe;
    p[Pe] = m.pe;
    p[Pc] = m.pc;
    p[Ps] = m.ps;
    p[Cje] = m.cje;
    p[Cjc] = m.cjc;
    p[Cjep] = m.cjep;
    p[Cjcp] = m.cjcp;
    p[Gamm] = m.gamm;
    p[Vo] = m.vo;
    return p;
}

} // namespace nerith::vbic
