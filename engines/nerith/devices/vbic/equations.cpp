#include "engines/nerith/devices/vbic/equations.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace nerith::vbic {

namespace {

double inverse(double value)
{
    return value > 0 ? 1 / value : 0;
}

// The charge of a depletion layer of potential `p` and grading `m` at the voltage `v`: linear in
// capacitance above fc * p, or smoothed there by `a` when it is positive. A collector junction's
// punch-through at `vrt` (0: none) caps its charge, smoothed by `art` where `a` smooths too.
Dual depletioncharge(const Dual& v, const Dual& p, double m, double fc, double a, double vrt, double art)
{
    const Dual dv0 = -p * fc;
    const double grade = 1 - m;
    if (a <= 0) {
        const Dual dvh = v + dv0;
        if (dvh.v > 0) {
            const double pwq = std::pow(1 - fc, -1 - m);
            const Dual qlo = p * (1 - pwq * (1 - fc) * (1 - fc)) / grade;
            const Dual qhi = dvh * (1 - fc + 0.5 * m * dvh / p) * pwq;
            return qlo + qhi;
        }
        if (vrt > 0 && v.v < -vrt)
            return p * (1 - pow(1 + vrt / p, grade) * (1 - grade * (v + vrt) / (p + vrt))) / grade;
        return p * (1 - pow(1 - v / p, grade)) / grade;
    }
    if (vrt > 0 && art > 0) {
        // The bias normalised between punch-through and the forward limit, smoothed at both ends.
        auto limited = [&](const Dual& vn) {
            return 2 * vn
                / (sqrt((vn - 1) * (vn - 1) + 4 * a * a) + sqrt((vn + 1) * (vn + 1) + 4 * art * art));
        };
        const Dual vnl0 = limited((vrt + dv0) / (vrt - dv0));
        const Dual vl0 = 0.5 * (vnl0 * (vrt - dv0) - vrt - dv0);
        const Dual qlo0 = p * (1 - pow(1 - vl0 / p, grade)) / grade;
        const Dual vnl = limited((2 * v + vrt + dv0) / (vrt - dv0));
        const Dual vl = 0.5 * (vnl * (vrt - dv0) - vrt - dv0);
        const Dual qlo = p * (1 - pow(1 - vl / p, grade)) / grade;
        const Dual sel = 0.5 * (vnl + 1);
        const Dual crt = pow(1 + vrt / p, -m);
        const Dual cmx = pow(1 + dv0 / p, -m);
        const Dual cl = (1 - sel) * crt + sel * cmx;
        return (v - vl + vl0) * cl + qlo - qlo0;
    }
    const Dual mv0 = sqrt(dv0 * dv0 + 4 * a * a);
    const Dual vl0 = -0.5 * (dv0 + mv0);
    const Dual q0 = -p * pow(1 - vl0 / p, grade) / grade;
    const Dual dv = v + dv0;
    const Dual mv = sqrt(dv * dv + 4 * a * a);
    const Dual vl = 0.5 * (dv - mv) - dv0;
    const Dual qlo = -p * pow(1 - vl / p, grade) / grade;
    return qlo + std::pow(1 - fc, -m) * (v - vl + vl0) - q0;
}

// A diode's current of saturation `is` and emission coefficient `n` at `v`.
Dual diode(const Dual& is, double n, const Dual& v, const Dual& vtv)
{
    if (is.v == 0)
        return 0; // a saturation current of 0 stays 0 at every temperature
    return is * (exp(v / (n * vtv)) - 1);
}

// Minus the power the branches `i` dissipate at the voltages `v`: as a Dual, or as its value alone.
template <class T> T dissipation(const std::array<Dual, Currents>& i, const std::array<Dual, Variables>& v)
{
    auto of = [](const Dual& x) -> T {
        if constexpr (std::is_same_v<T, Dual>)
            return x;
        else
            return x.v;
    };
    T heat = 0;
    auto dissipate = [&](const T& current, const T& voltage) { heat = heat - current * voltage; };
    dissipate(of(i[Ibe]), of(v[Vbei]));
    dissipate(of(i[Ibc]), of(v[Vbci]));
    dissipate(of(i[Itzf]) - of(i[Itzr]), of(v[Vbei]) - of(v[Vbci]));
    dissipate(of(i[Ibex]), of(v[Vbex]));
    dissipate(of(i[Ibep]), of(v[Vbep]));
    dissipate(of(i[Irs]), of(v[Vrs]));
    dissipate(of(i[Ibcp]), of(v[Vbcp]));
    dissipate(of(i[Iccp]), of(v[Vbep]) - of(v[Vbcp]));
    for (auto [current, voltage] :
        { std::pair { Ircx, Vrcx }, std::pair { Irci, Vrci }, std::pair { Irbx, Vrbx },
            std::pair { Irbi, Vrbi }, std::pair { Ire, Vre }, std::pair { Irbp, Vrbp } })
        dissipate(of(i[current]), of(v[voltage]));
    return heat;
}

} // namespace

void evaluate(const Setting& s, const std::array<Dual, Variables>& v, Branches& out)
{
    const Model& m = s.model;
    const Heated<Dual>& t = s.heated;
    const Dual& vtv = t[Vtv];
    auto& i = out.i;
    auto& q = out.q;

    const double ivef = inverse(m.vef);
    const double iver = inverse(m.ver);
    const Dual iikf = m.ikf > 0 ? 1 / t[Ikf] : Dual(0);
    const double iikr = inverse(m.ikr);
    const double iikp = inverse(m.ikp);
    const Dual ivo = m.vo > 0 ? 1 / t[Vo] : Dual(0);
    const double ihrcf = inverse(m.hrcf);
    const double ivtf = inverse(m.vtf);
    const double iitf = inverse(m.itf);
    const double sltf = m.itf > 0 ? 0 : 1;

    // The depletion charges, for the Early effect and the capacitances.
    const Dual qdbe
        = s.charges || iver != 0 ? depletioncharge(v[Vbei], t[Pe], m.me, m.fc, m.aje, 0, 0) : Dual(0);
    const Dual qdbc
        = s.charges || ivef != 0 ? depletioncharge(v[Vbci], t[Pc], m.mc, m.fc, m.ajc, m.vrt, m.art) : Dual(0);

    // The intrinsic transistor's transport current and its base charge.
    const Dual ifi = t[Is] * (exp(v[Vbei] / (t[Nf] * vtv)) - 1);
    const Dual iri = t[Is] * t[Isrr] * (exp(v[Vbci] / (t[Nr] * vtv)) - 1);
    const Dual q1z = 1 + qdbe * iver + qdbc * ivef;
    const Dual q1 = 0.5 * (sqrt((q1z - 1e-4) * (q1z - 1e-4) + 1e-8) + q1z - 1e-4) + 1e-4;
    const Dual q2 = ifi * iikf + iri * iikr;
    const Dual qb = m.qbm < 0.5 ? 0.5 * (q1 + pow(pow(q1, 1 / m.nkf) + 4 * q2, m.nkf))
                                : 0.5 * q1 * (1 + pow(1 + 4 * q2, m.nkf));
    i[Itzr] = iri / qb;
    i[Itzf] = ifi / qb;

    // The parasitic transistor to the substrate.
    Dual ifp = 0;
    Dual qbp = 1;
    i[Iccp] = 0;
    if (m.isp > 0) {
        ifp = t[Isp]
            * (m.wsp * exp(v[Vbep] / (m.nfp * vtv)) + (1 - m.wsp) * exp(v[Vbci] / (m.nfp * vtv)) - 1);
        qbp = 0.5 * (1 + sqrt(1 + 4 * ifp * iikp));
        const Dual irp = t[Isp] * (exp(v[Vbcp] / (m.nfp * vtv)) - 1);
        i[Iccp] = (ifp - irp) / qbp;
    }

    // The base-emitter current, split between the intrinsic and extrinsic junctions by WBE, with
    // its breakdown.
    auto basecurrent = [&](const Dual& vbe) {
        Dual current = diode(t[Ibei], m.nei, vbe, vtv) + diode(t[Iben], m.nen, vbe, vtv);
        if (m.vbbe > 0)
            current = current - m.ibbe * (exp((-t[Vbbe] - vbe) / (t[Nbbe] * vtv)) - t[Ebbe]);
        return current;
    };
    i[Ibe] = m.wbe == 0 ? Dual(0) : m.wbe == 1 ? basecurrent(v[Vbei]) : m.wbe * basecurrent(v[Vbei]);
    i[Ibex] = m.wbe == 1 ? Dual(0) : m.wbe == 0 ? basecurrent(v[Vbex]) : (1 - m.wbe) * basecurrent(v[Vbex]);

    // The base-collector current less the weak avalanche current.
    const Dual ibcj = diode(t[Ibci], m.nci, v[Vbci], vtv) + diode(t[Ibcn], m.ncn, v[Vbci], vtv);
    i[Ibep] = 0;
    if (m.ibeip > 0 || m.ibenp > 0)
        i[Ibep] = diode(t[Ibeip], m.nci, v[Vbep], vtv) + diode(t[Ibenp], m.ncn, v[Vbep], vtv);
    i[Ibc] = ibcj;
    if (m.avc1 > 0) {
        const Dual room = t[Pc] - v[Vbci];
        const Dual vl = 0.5 * (sqrt(room * room + 0.01) + room);
        const Dual avalf = m.avc1 * vl * exp(-t[Avc2] * pow(vl, m.mc - 1));
        i[Ibc] = ibcj - (i[Itzf] - i[Itzr] - ibcj) * avalf;
    }

    // The series resistances; the intrinsic collector's with quasi-saturation, the base's
    // modulated by the base charges.
    const Dual kbci = sqrt(1 + t[Gamm] * exp(v[Vbci] / vtv));
    const Dual kbcx = sqrt(1 + t[Gamm] * exp(v[Vbcx] / vtv));
    i[Ircx] = m.rcx > 0 ? v[Vrcx] / t[Rcx] : Dual(0);
    i[Irci] = 0;
    if (m.rci > 0) {
        const Dual iohm = (v[Vrci] + vtv * (kbci - kbcx - log((kbci + 1) / (kbcx + 1)))) / t[Rci];
        const Dual derf = ivo * t[Rci] * iohm / (1 + 0.5 * ivo * ihrcf * sqrt(v[Vrci] * v[Vrci] + 0.01));
        i[Irci] = iohm / sqrt(1 + derf * derf);
    }
    i[Irbx] = m.rbx > 0 ? v[Vrbx] / t[Rbx] : Dual(0);
    i[Irbi] = m.rbi > 0 ? v[Vrbi] * qb / t[Rbi] : Dual(0);
    i[Ire] = m.re > 0 ? v[Vre] / t[Re] : Dual(0);
    i[Irbp] = m.rbp > 0 ? v[Vrbp] * qbp / t[Rbp] : Dual(0);
    i[Ibcp] = 0;
    if (m.ibcip > 0 || m.ibcnp > 0)
        i[Ibcp] = diode(t[Ibcip], m.ncip, v[Vbcp], vtv) + diode(t[Ibcnp], m.ncnp, v[Vbcp], vtv);
    i[Irs] = m.rs > 0 ? v[Vrs] / t[Rs] : Dual(0);

    // The heat the branches dissipate flows into the thermal network; without self-heating only the
    // power is of use.
    i[Ith] = s.selfheat ? dissipation<Dual>(i, v) : Dual(dissipation<double>(i, v));
    i[Irth] = m.rth > 0 ? v[Vrth] / m.rth : Dual(0);

    if (s.charges) {
        const Dual qdbex = depletioncharge(v[Vbex], t[Pe], m.me, m.fc, m.aje, 0, 0);
        const Dual qdbep = depletioncharge(v[Vbep], t[Pc], m.mc, m.fc, m.ajc, m.vrt, m.art);
        const Dual qdbcp = m.cjcp > 0 ? depletioncharge(v[Vbcp], t[Ps], m.ms, m.fc, m.ajs, 0, 0) : Dual(0);
        // The forward transit time, raised by the base width (QTF), the collector voltage and the
        // current (XTF).
        const double sgif = ifi.v > 0 ? 1 : 0;
        const Dual rif = ifi * sgif * iitf;
        const Dual mif = rif / (rif + 1);
        const Dual tff
            = m.tf * (1 + m.qtf * q1) * (1 + m.xtf * exp(v[Vbci] * ivtf / 1.44) * (sltf + mif * mif) * sgif);
        q[Qbe] = t[Cje] * qdbe * m.wbe + tff * ifi / qb;
        q[Qbex] = t[Cje] * qdbex * (1 - m.wbe);
        q[Qbc] = t[Cjc] * qdbc + m.tr * iri + m.qco * kbci;
        q[Qbcx] = m.qco * kbcx;
        q[Qbep] = t[Cjep] * qdbep + m.tr * ifp;
        q[Qbcp] = t[Cjcp] * qdbcp + m.ccso * v[Vbcp];
        q[Qbeo] = v[Vbe] * m.cbeo;
        q[Qbco] = v[Vbc] * m.cbco;
        q[Qcth] = v[Vrth] * s.cth;
    }

    for (Dual& current : i)
        current.scale(s.scale);
    if (s.charges) {
        for (Dual& charge : q)
            charge.scale(s.scale);
    }
    // GMIN across the junctions, and across the intrinsic collector's three voltages.
    i[Ibe] = i[Ibe] + s.gmin * v[Vbei];
    i[Ibex] = i[Ibex] + s.gmin * v[Vbex];
    i[Ibc] = i[Ibc] + s.gmin * v[Vbci];
    i[Ibep] = i[Ibep] + s.gmin * v[Vbep];
    i[Irci] = i[Irci] + s.gmin * (v[Vrci] + v[Vbci] + v[Vbcx]);
    i[Ibcp] = i[Ibcp] + s.gmin * v[Vbcp];
}

} // namespace nerith::vbic
