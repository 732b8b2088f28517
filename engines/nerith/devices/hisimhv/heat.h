#pragma once

#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/hisimhv/size.h"

#include <cmath>

// The values of a HiSIM_HV instance that depend on its temperature: at the run's (a double) or,
// heating itself, at the run's raised by the thermal node's rise (a value carrying its derivative
// by the rise). Some follow the rise, some (by COTEMP) the unheated temperature alone.

namespace nerith::hisimhv {

using hisim2::smoothlower;
using hisim2::smoothupper;

template <class N> struct Heated {
    N kelvin, tratio, eg, beta, betainverse, nin, egp12, egp32;
    double betatnom = 0;
    N mphn0, mphn1, ptovr, vmax, ninvd, pb2, cnst0, cnst1, cnst0over, cnst0overs;
    N costi0, costi1;
    // The depletion-mode device's (CODEP 1): its layer's potentials and mobility terms.
    N pb2n, vbipn, depmphn0, depmphn1, depvmax;
    // The series resistances and their drain-voltage terms (CORSRD), the thermal resistance and
    // the power's share that heats the channel.
    N rd, rs, rdvd, rsvd;
    double rth = 0, powratio = 0;
    double wdpl = 0, wdplp = 0;
    // The drift region: its mobility, saturation velocity and bulk term.
    N rdrmue, rdrvmax, rdrbb;
    // The junctions: saturation currents of both temperature exponents, the voltage past which the
    // forward current goes on linearly, its exponential, and the recombination's temperature factor.
    struct Junction {
        N saturation, saturation2, linear, nvtinverse, linearexp, exptemp;
    };
    Junction drain, source;
};

// The value of the temperature-dependent values at `kelvin` (the run's raised by the rise where the
// instance heats itself), `kelvin0` the unheated.
template <class N> Heated<N> heat(const Model& m, const Sized& s, const N& kelvin, double kelvin0)
{
    using std::exp;
    using std::log;
    using std::pow;
    using std::sqrt;
    const double* p = s.p;
    const double ktnom = s.ktnom;
    Heated<N> h {};
    h.kelvin = kelvin;
    const N tdiff = kelvin - ktnom, tdiff2 = kelvin * kelvin - ktnom * ktnom;
    const double tdiff0 = kelvin0 - ktnom, tdiff02 = kelvin0 * kelvin0 - ktnom * ktnom;
    h.tratio = kelvin / ktnom;
    h.eg = s.egtnom - p[Bgtmp1] * tdiff - p[Bgtmp2] * tdiff2;
    {
        const N t1 = 1 / kelvin;
        const double t2 = 1 / ktnom;
        const N gap = s.egtnom + m[Egig] + m[Igtemp2] * (t1 - t2) + m[Igtemp3] * (t1 * t1 - t2 * t2);
        h.egp12 = sqrt(gap);
        h.egp32 = gap * h.egp12;
    }
    h.beta = ElementaryCharge / (BoltzmannConstant * kelvin);
    h.betainverse = 1 / h.beta;
    h.betatnom = ElementaryCharge / (BoltzmannConstant * ktnom);
    h.nin = IntrinsicDensity300 * pow(h.tratio, 1.5) * exp(-h.eg / 2 * h.beta + s.egtnom / 2 * h.betatnom);
    h.mphn0 = pow(h.tratio, p[Muetmp]) / s.mueph;
    h.mphn1 = h.mphn0 * m[Mueph0];
    if (m.codep == 1) {
        const double ndepm = s.u.ndepm;
        h.pb2n = 2 / h.beta * log(ndepm / h.nin);
        h.vbipn = 1 / h.beta * log(ndepm * s.nsub / h.nin / h.nin);
        h.cnst0 = sqrt(2 * SiliconPermittivity * ElementaryCharge * ndepm / h.beta);
        h.cnst1 = h.nin * h.nin / ndepm / ndepm;
        h.depmphn0 = pow(h.tratio, m[Depmuetmp]) / m[Depmueph1];
        h.depmphn1 = h.depmphn0 * m[Depmueph0];
        const N t0 = 1.8 + 0.4 * h.tratio + 0.1 * h.tratio * h.tratio - m[Depvtmp] * (1 - h.tratio);
        h.depvmax = s.u.depvmax / t0;
    }
    h.ptovr = s.ptovr0 / h.beta;

    // The saturation velocity; with COTEMP 2 its own temperature terms follow the rise.
    {
        const N t1 = kelvin / ktnom;
        const N t0 = 1.8 + 0.4 * t1 + 0.1 * t1 * t1 - p[Vtmp] * (1 - t1);
        const N own = m.cotemp == 2 ? 1 + m[Vmaxt1] * tdiff + m[Vmaxt2] * tdiff2
                                    : N(1 + m[Vmaxt1] * tdiff0 + m[Vmaxt2] * tdiff02);
        h.vmax = s.vmax0 * p[Vmax] / t0 * own;
        h.ninvd = m.cotemp == 2 ? s.ninvd0 * (1 + m[Ninvdt1] * tdiff + m[Ninvdt2] * tdiff2)
                                : N(s.ninvd0 * (1 + m[Ninvdt1] * tdiff0 + m[Ninvdt2] * tdiff02));
    }
    h.rth = (p[Rth0] + m[Rthtemp1] * tdiff0 + m[Rthtemp2] * tdiff02) * s.rthtemp0;
    h.powratio = smoothupper(
        smoothlower(p[Powrat] + m[Prattemp1] * tdiff0 + m[Prattemp2] * tdiff02, 0.0, 0.05), 1.0, 0.05);

    h.pb2 = 2 / h.beta * log(s.nsub / h.nin);
    h.wdpl = sqrt(2 * SiliconPermittivity / ElementaryCharge / s.nsub);
    h.wdplp = sqrt(2 * SiliconPermittivity / ElementaryCharge / s.nsubp);
    if (m.codep == 0) {
        h.cnst0 = sqrt(2 * SiliconPermittivity * ElementaryCharge * s.nsub / h.beta);
        const N t1 = h.nin / s.nsub;
        h.cnst1 = t1 * t1;
    }
    const double layer = m.codep == 0 ? s.nsub : s.u.ndepm;
    if (p[Nover] != 0)
        h.cnst0over = h.cnst0 * std::sqrt(p[Nover] / layer);
    if (p[Novers] != 0)
        h.cnst0overs = h.cnst0 * std::sqrt(p[Novers] / layer);

    // The series resistances (COTEMP 1 at the unheated temperature; the drain-voltage terms so
    // at COTEMP 0 too), bounded below by a small share of their values at the nominal.
    constexpr double ResistanceFloor = 5e-3, ResistanceDelta = 1e-2;
    const auto resistance = [&](double r0, double t1, double t2, bool unheated, double factor) {
        const N r = unheated ? N((r0 + t1 * tdiff0 + t2 * tdiff02) * factor)
                             : (r0 + t1 * tdiff + t2 * tdiff2) * factor;
        return smoothlower(r, ResistanceFloor * r0, ResistanceDelta * r0);
    };
    const auto drift = [&](double ldrift1, double ldrift2) {
        return (ldrift1 * p[Rdslp1] * 1e6 + p[Rdict1]) * (ldrift2 * m[Rdslp2] * 1e6 + m[Rdict2]);
    };
    const Geometry& g = s.g;
    if (p[Rd] > 0)
        h.rd = resistance(
            p[Rd], s.u.rdtemp1, s.u.rdtemp2, m.cotemp == 1, s.rdtemp0 * drift(g.ldrift1, g.ldrift2));
    if (p[Rs] > 0)
        h.rs = resistance(
            p[Rs], s.u.rdtemp1, s.u.rdtemp2, m.cotemp == 1, s.rdtemp0 * drift(g.ldrift1s, g.ldrift2s));
    if (p[Rdvd] > 0) {
        // The overlap's share of the drain-voltage term, between the drift's and 1 + RDOV11 of it.
        const auto overlapfactor = [&](double lover, double ldrift1, double ldrift2) {
            const double t4 = s.rdvdtemp0 * drift(ldrift1, ldrift2);
            const double t1 = (1 - p[Rdov13]) * lover * 1e6;
            const double t0 = -m[Rdov11] / (m[Rdov12] + 1e-50);
            const double t3 = t0 * lover * 1e6 + 1 + m[Rdov11];
            const double t5 = smoothlower(t3 * t4, t4, 10e-3);
            const double t7 = smoothupper(t5, t4 * (m[Rdov11] + 1), 50e-6);
            return smoothlower(t7 + t1 * t4, 0.0, 50e-6);
        };
        const bool unheated = m.cotemp == 0 || m.cotemp == 1;
        h.rdvd = resistance(
            p[Rdvd], s.u.rdvdtemp1, s.u.rdvdtemp2, unheated, overlapfactor(g.loverld, g.ldrift1, g.ldrift2));
        h.rsvd = resistance(
            p[Rdvd], s.u.rdvdtemp1, s.u.rdvdtemp2, unheated, overlapfactor(g.lovers, g.ldrift1s, g.ldrift2s));
    }
    h.costi0 = s.costi00 * sqrt(h.betainverse);
    h.costi1 = h.nin * h.nin * s.nstip2;

    // The drift region.
    h.rdrmue = s.u.rdrmue / pow(h.tratio, m[Rdrmuetmp]);
    h.rdrvmax
        = s.u.rdrvmax / (1.8 + 0.4 * h.tratio + 0.1 * h.tratio * h.tratio - m[Rdrvtmp] * (1 - h.tratio));
    h.rdrbb = m[Rdrbb] + m[Rdrbbtmp] * (kelvin - ktnom);

    // The junctions.
    const N logtratio = log(h.tratio);
    const N gap = s.egtnom * h.betatnom - h.eg * h.beta;
    const auto junction = [&](double js0, double js0sw, double nj, double njsw, double xti, double xti2,
                              double area, double perimeter, double vdiffj, double ctemp) {
        typename Heated<N>::Junction j;
        j.saturation = area * js0 * exp((gap + xti * logtratio) / nj)
            + perimeter * js0sw * exp((gap + xti * logtratio) / njsw);
        j.saturation2 = area * js0 * exp((gap + xti2 * logtratio) / nj)
            + perimeter * js0sw * exp((gap + xti2 * logtratio) / njsw);
        j.linear = nj / h.beta * log(vdiffj * h.tratio * h.tratio / (j.saturation + 1e-50) + 1);
        j.exptemp = exp((h.tratio - 1) * ctemp);
        j.nvtinverse = h.beta / nj;
        j.linearexp = exp(j.linear * j.nvtinverse);
        return j;
    };
    h.drain = junction(
        p[Js0d], p[Js0swd], p[Njd], m[Njswd], m[Xtid], m[Xti2d], g.ad, g.pd, p[Vdiffjd], m[Ctempd]);
    h.source = junction(
        p[Js0s], p[Js0sws], p[Njs], m[Njsws], m[Xtis], m[Xti2s], g.as, g.ps, p[Vdiffjs], m[Ctemps]);
    return h;
}

} // namespace nerith::hisimhv
