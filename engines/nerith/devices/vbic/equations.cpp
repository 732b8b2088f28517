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

// The charge of a depletion layer of potential `p` and grading `g` at the voltage `v`: linear in
// capacitance above fc * p, or smoothed there by its A when that is positive. A collector
// junction's punch-through at VRT caps its charge, smoothed by ART where A smooths too. What
// depends on the potential alone is carried over its lanes (P), the rest over the voltage's (S).
template <class S, class P> S depletioncharge(const S& v, const P& p, const Grading& g, double fc)
{
    auto up = [](const auto& x) { return lift<S>(x); };
    const double m = g.m;
    const double a = g.a;
    const double vrt = g.vrt;
    const double art = g.art;
    const P dv0 = -p * fc;
    const double grade = 1 - m;
    if (a <= 0) {
        const S dvh = v + up(dv0);
        if (dvh.v > 0) {
            const double pwq = g.linear;
            const P qlo = p * (1 - pwq * (1 - fc) * (1 - fc)) / grade;
            const S qhi = dvh * (1 - fc + 0.5 * m * dvh / up(p)) * pwq;
            return up(qlo) + qhi;
        }
        if (vrt > 0 && v.v < -vrt)
            return up(p) * (1 - up(pow(1 + vrt / p, grade)) * (1 - grade * (v + vrt) / up(p + vrt))) / grade;
        return up(p) * (1 - pow(1 - v / up(p), grade)) / grade;
    }
    if (vrt > 0 && art > 0) {
        // The bias normalised between punch-through and the forward limit, smoothed at both ends.
        auto limited = [&](const auto& vn) {
            return 2 * vn
                / (sqrt((vn - 1) * (vn - 1) + 4 * a * a) + sqrt((vn + 1) * (vn + 1) + 4 * art * art));
        };
        const P vnl0 = limited((vrt + dv0) / (vrt - dv0));
        const P vl0 = 0.5 * (vnl0 * (vrt - dv0) - vrt - dv0);
        const P qlo0 = p * (1 - pow(1 - vl0 / p, grade)) / grade;
        const S vnl = limited((2 * v + vrt + up(dv0)) / up(vrt - dv0));
        const S vl = 0.5 * (vnl * up(vrt - dv0) - vrt - up(dv0));
        const S qlo = up(p) * (1 - pow(1 - vl / up(p), grade)) / grade;
        const S sel = 0.5 * (vnl + 1);
        const P crt = pow(1 + vrt / p, -m);
        const P cmx = pow(1 + dv0 / p, -m);
        const S cl = (1 - sel) * up(crt) + sel * up(cmx);
        return (v - vl + up(vl0)) * cl + qlo - up(qlo0);
    }
    const P mv0 = sqrt(dv0 * dv0 + 4 * a * a);
    const P vl0 = -0.5 * (dv0 + mv0);
    const P q0 = -p * pow(1 - vl0 / p, grade) / grade;
    const S dv = v + up(dv0);
    const S mv = sqrt(dv * dv + 4 * a * a);
    const S vl = 0.5 * (dv - mv) - up(dv0);
    const S qlo = -up(p) * pow(1 - vl / up(p), grade) / grade;
    return qlo + g.smooth * (v - vl + up(vl0)) - up(q0);
}

// Minus the power the branches `i` dissipate at the voltages `v`: as a Dual, or as its value alone.
template <class T> T dissipation(const std::array<T, Currents>& i, const std::array<T, Variables>& v)
{
    T heat = 0;
    auto dissipate = [&](const T& current, const T& voltage) { heat = heat - current * voltage; };
    dissipate(i[Ibe], v[Vbei]);
    dissipate(i[Ibc], v[Vbci]);
    dissipate(i[Itzf] - i[Itzr], v[Vbei] - v[Vbci]);
    dissipate(i[Ibex], v[Vbex]);
    dissipate(i[Ibep], v[Vbep]);
    dissipate(i[Irs], v[Vrs]);
    dissipate(i[Ibcp], v[Vbcp]);
    dissipate(i[Iccp], v[Vbep] - v[Vbcp]);
    for (auto [current, voltage] :
        { std::pair { Ircx, Vrcx }, std::pair { Irci, Vrci }, std::pair { Irbx, Vrbx },
            std::pair { Irbi, Vrbi }, std::pair { Ire, Vre }, std::pair { Irbp, Vrbp } })
        dissipate(i[current], v[voltage]);
    return heat;
}

// The equations, each value carried over the lanes of the voltages it depends on and, where the
// device heats itself, the rise.
template <bool Heating> class Equations {
public:
    template <Variable... K> using L = std::conditional_t<Heating, Part<K..., Vrth>, Part<K...>>;
    using T = L<>; // the temperature alone
    using Be = L<Vbei>;
    using Bc = L<Vbci>;
    using Bex = L<Vbex>;
    using Bcx = L<Vbcx>;
    using Bep = L<Vbep>;
    using Bcp = L<Vbcp>;
    using Intrinsic = L<Vbei, Vbci>;
    using Injection = L<Vbep, Vbci>; // of the parasitic transistor
    using Parasitic = L<Vbep, Vbci, Vbcp>;

    Equations(const Setting& s, const std::array<double, Variables>& x)
        : s(s)
        , m(s.model)
        , t(s.heated)
        , ambient(s.ambient)
        , x(x)
    {
    }

    void evaluate(Branches& out) const;

private:
    // A parameter at the device's temperature over the lanes of S; without self-heating a plain
    // number, which takes no arithmetic over the lanes.
    template <class S> auto at(Heat which) const
    {
        if constexpr (Heating) {
            S r((*t)[which].v);
            r.d[S::lane(Vrth)] = (*t)[which].slope(Vrth);
            return r;
        } else {
            return ambient[which];
        }
    }
    // The voltage `k` over the lanes of S.
    template <class S> S voltage(Variable k) const { return S::variable(x[k], k); }
    // The current of a resistance across the voltage K, `resistance` at the device's temperature.
    template <Variable K> L<K> ohmic(bool present, Heat resistance) const
    {
        using S = L<K>;
        return present ? voltage<S>(K) / at<S>(resistance) : S(0);
    }
    // A diode over the lanes of S, of saturation current `is` and emission coefficient `n`.
    template <class S> S diodeof(Heat is, double n, const S& u) const
    {
        if (ambient[is] == 0)
            return S(0); // a saturation current of 0 stays 0 at every temperature
        return at<S>(is) * (exp(u / (n * at<S>(Vtv))) - 1);
    }

    const Setting& s;
    const Model& m;
    const Heated<Dual>* t;
    const Heated<double>& ambient;
    const std::array<double, Variables>& x;
};

template <bool Heating> void Equations<Heating>::evaluate(Branches& out) const
{
    auto& i = out.i;
    auto& q = out.q;

    const Constants& k = s.constants;
    const double ivef = k.ivef;
    const double iver = k.iver;
    const T iikf = m.ikf > 0 ? 1 / at<T>(Ikf) : T(0);
    const double iikr = k.iikr;
    const double iikp = k.iikp;
    const T ivo = m.vo > 0 ? 1 / at<T>(Vo) : T(0);
    const double ihrcf = k.ihrcf;
    const double ivtf = k.ivtf;
    const double iitf = k.iitf;
    const double sltf = m.itf > 0 ? 0 : 1;
    const Be vbei = voltage<Be>(Vbei);
    const Bc vbci = voltage<Bc>(Vbci);

    // The depletion charges, for the Early effect and the capacitances.
    const Be qdbe = s.charges || iver != 0 ? depletioncharge(vbei, at<T>(Pe), k.emitter, m.fc) : Be(0);
    const Bc qdbc = s.charges || ivef != 0 ? depletioncharge(vbci, at<T>(Pc), k.collector, m.fc) : Bc(0);

    // The intrinsic transistor's transport current and its base charge.
    const Be ifi = at<Be>(Is) * (exp(vbei / (at<Be>(Nf) * at<Be>(Vtv))) - 1);
    const Bc iri = at<Bc>(Is) * at<Bc>(Isrr) * (exp(vbci / (at<Bc>(Nr) * at<Bc>(Vtv))) - 1);
    const Intrinsic q1z = 1 + widen<Intrinsic>(qdbe * iver) + widen<Intrinsic>(qdbc * ivef);
    const Intrinsic q1 = 0.5 * (sqrt((q1z - 1e-4) * (q1z - 1e-4) + 1e-8) + q1z - 1e-4) + 1e-4;
    const Intrinsic q2 = widen<Intrinsic>(ifi * lift<Be>(iikf)) + widen<Intrinsic>(iri * iikr);
    const Intrinsic qb = m.qbm < 0.5 ? 0.5 * (q1 + pow(pow(q1, 1 / m.nkf) + 4 * q2, m.nkf))
                                     : 0.5 * q1 * (1 + pow(1 + 4 * q2, m.nkf));
    const Intrinsic itzr = widen<Intrinsic>(iri) / qb;
    const Intrinsic itzf = widen<Intrinsic>(ifi) / qb;

    // The parasitic transistor to the substrate.
    Injection ifp(0);
    Injection qbp(1);
    Parasitic iccp(0);
    if (m.isp > 0) {
        const Bep forward = m.wsp * exp(voltage<Bep>(Vbep) / (m.nfp * at<Bep>(Vtv)));
        // WSP of 1 (the default) leaves the reverse injection out.
        const Bc reverse = m.wsp == 1 ? Bc(0) : (1 - m.wsp) * exp(vbci / (m.nfp * at<Bc>(Vtv)));
        ifp = at<Injection>(Isp) * (widen<Injection>(forward) + widen<Injection>(reverse) - 1);
        qbp = 0.5 * (1 + sqrt(1 + 4 * ifp * iikp));
        const Bcp irp = at<Bcp>(Isp) * (exp(voltage<Bcp>(Vbcp) / (m.nfp * at<Bcp>(Vtv))) - 1);
        iccp = (widen<Parasitic>(ifp) - widen<Parasitic>(irp)) / widen<Parasitic>(qbp);
    }

    // The base-emitter current, split between the intrinsic and extrinsic junctions by WBE, with
    // its breakdown.
    auto basecurrent = [&](const auto& vbe) {
        using S = std::decay_t<decltype(vbe)>;
        S current = diodeof(Ibei, m.nei, vbe) + diodeof(Iben, m.nen, vbe);
        if (m.vbbe > 0)
            current
                = current - m.ibbe * (exp((-at<S>(Vbbe) - vbe) / (at<S>(Nbbe) * at<S>(Vtv))) - at<S>(Ebbe));
        return current;
    };
    const Bex vbex = voltage<Bex>(Vbex);
    const Be ibe = m.wbe == 0 ? Be(0) : m.wbe == 1 ? basecurrent(vbei) : m.wbe * basecurrent(vbei);
    const Bex ibex = m.wbe == 1 ? Bex(0) : m.wbe == 0 ? basecurrent(vbex) : (1 - m.wbe) * basecurrent(vbex);

    // The base-collector current less the weak avalanche current.
    const Bc ibcj = diodeof(Ibci, m.nci, vbci) + diodeof(Ibcn, m.ncn, vbci);
    const Bep vbep = voltage<Bep>(Vbep);
    Bep ibep(0);
    if (m.ibeip > 0 || m.ibenp > 0)
        ibep = diodeof(Ibeip, m.nci, vbep) + diodeof(Ibenp, m.ncn, vbep);
    Intrinsic ibc = widen<Intrinsic>(ibcj);
    if (m.avc1 > 0) {
        const Bc room = at<Bc>(Pc) - vbci;
        const Bc vl = 0.5 * (sqrt(room * room + 0.01) + room);
        const Bc avalf = m.avc1 * vl * exp(-at<Bc>(Avc2) * pow(vl, m.mc - 1));
        ibc = widen<Intrinsic>(ibcj) - (itzf - itzr - widen<Intrinsic>(ibcj)) * widen<Intrinsic>(avalf);
    }

    // The series resistances; the intrinsic collector's with quasi-saturation, the base's
    // modulated by the base charges.
    const Bc kbci = sqrt(1 + at<Bc>(Gamm) * exp(vbci / at<Bc>(Vtv)));
    const Bcx kbcx = sqrt(1 + at<Bcx>(Gamm) * exp(voltage<Bcx>(Vbcx) / at<Bcx>(Vtv)));
    using Collector = L<Vrci, Vbci, Vbcx>;
    Collector irci(0);
    if (m.rci > 0) {
        const Collector vrci = voltage<Collector>(Vrci);
        const Collector bci = widen<Collector>(kbci);
        const Collector bcx = widen<Collector>(kbcx);
        const auto rci = at<Collector>(Rci);
        const auto vo = lift<Collector>(ivo);
        const Collector iohm = (vrci + at<Collector>(Vtv) * (bci - bcx - log((bci + 1) / (bcx + 1)))) / rci;
        const Collector derf = vo * rci * iohm / (1 + 0.5 * vo * ihrcf * sqrt(vrci * vrci + 0.01));
        irci = iohm / sqrt(1 + derf * derf);
    }
    using InnerBase = L<Vrbi, Vbei, Vbci>;
    using PinchedBase = L<Vrbp, Vbep, Vbci>;
    const InnerBase irbi
        = m.rbi > 0 ? voltage<InnerBase>(Vrbi) * widen<InnerBase>(qb) / at<InnerBase>(Rbi) : InnerBase(0);
    const PinchedBase irbp = m.rbp > 0
        ? voltage<PinchedBase>(Vrbp) * widen<PinchedBase>(qbp) / at<PinchedBase>(Rbp)
        : PinchedBase(0);
    Bcp ibcp(0);
    if (m.ibcip > 0 || m.ibcnp > 0)
        ibcp = diodeof(Ibcip, m.ncip, voltage<Bcp>(Vbcp)) + diodeof(Ibcnp, m.ncnp, voltage<Bcp>(Vbcp));

    L<Vrcx> ircx = ohmic<Vrcx>(m.rcx > 0, Rcx);
    L<Vrbx> irbx = ohmic<Vrbx>(m.rbx > 0, Rbx);
    L<Vre> ire = ohmic<Vre>(m.re > 0, Re);
    L<Vrs> irs = ohmic<Vrs>(m.rs > 0, Rs);

    // The heat the branches dissipate flows into the thermal network; without self-heating only the
    // power is of use.
    auto currents = [&](auto of) {
        std::array<decltype(of(ibe)), Currents> all {};
        all[Itzr] = of(itzr);
        all[Itzf] = of(itzf);
        all[Iccp] = of(iccp);
        all[Ibe] = of(ibe);
        all[Ibex] = of(ibex);
        all[Ibep] = of(ibep);
        all[Ibc] = of(ibc);
        all[Ircx] = of(ircx);
        all[Irci] = of(irci);
        all[Irbx] = of(irbx);
        all[Irbi] = of(irbi);
        all[Ire] = of(ire);
        all[Irbp] = of(irbp);
        all[Ibcp] = of(ibcp);
        all[Irs] = of(irs);
        return all;
    };
    if constexpr (Heating) {
        std::array<Dual, Variables> v;
        variables(x, v);
        i[Ith] = dissipation(currents([](const auto& c) { return spread(c); }), v);
    } else {
        i[Ith] = dissipation(currents([](const auto& c) { return c.v; }), x);
    }
    Part<Vrth> irth = m.rth > 0 ? Part<Vrth>::variable(x[Vrth], Vrth) / m.rth : Part<Vrth>(0);

    if (s.charges) {
        // WBE of 1 (the default) leaves the extrinsic junction without charge.
        const Bex qdbex = m.wbe == 1 ? Bex(0) : depletioncharge(vbex, at<T>(Pe), k.emitter, m.fc);
        const Bep qdbep = depletioncharge(vbep, at<T>(Pc), k.collector, m.fc);
        const Bcp qdbcp
            = m.cjcp > 0 ? depletioncharge(voltage<Bcp>(Vbcp), at<T>(Ps), k.substrate, m.fc) : Bcp(0);
        // The forward transit time, raised by the base width (QTF), the collector voltage and the
        // current (XTF).
        const double sgif = ifi.v > 0 ? 1 : 0;
        const Be rif = ifi * sgif * iitf;
        const Be mif = rif / (rif + 1);
        const Intrinsic tff = m.tf * (1 + m.qtf * q1)
            * (1
                + widen<Intrinsic>(m.xtf * exp(vbci * ivtf / 1.44)) * widen<Intrinsic>(sltf + mif * mif)
                    * sgif);
        auto charge = [&](Charge which, auto value) {
            value.scale(s.scale);
            spread(value, q[which]);
        };
        charge(Qbe, widen<Intrinsic>(at<Be>(Cje) * qdbe * m.wbe) + tff * widen<Intrinsic>(ifi) / qb);
        charge(Qbex, at<Bex>(Cje) * qdbex * (1 - m.wbe));
        charge(Qbc, at<Bc>(Cjc) * qdbc + m.tr * iri + m.qco * kbci);
        charge(Qbcx, m.qco * kbcx);
        charge(Qbep, widen<Injection>(at<Bep>(Cjep) * qdbep) + m.tr * ifp);
        charge(Qbcp, at<Bcp>(Cjcp) * qdbcp + m.ccso * voltage<Bcp>(Vbcp));
        charge(Qbeo, Part<Vbe>::variable(x[Vbe], Vbe) * m.cbeo);
        charge(Qbco, Part<Vbc>::variable(x[Vbc], Vbc) * m.cbco);
        charge(Qcth, Part<Vrth>::variable(x[Vrth], Vrth) * s.cth);
    }

    // The currents scaled, with GMIN across the junctions and across the intrinsic collector's three
    // voltages.
    auto current = [&](Current which, auto value, auto gmin) {
        value.scale(s.scale);
        spread(value + s.gmin * gmin, i[which]);
    };
    auto scaled = [&](Current which, auto value) {
        value.scale(s.scale);
        spread(value, i[which]);
    };
    i[Ith].scale(s.scale);
    scaled(Itzr, itzr);
    scaled(Itzf, itzf);
    scaled(Iccp, iccp);
    current(Ibe, ibe, vbei);
    current(Ibex, ibex, vbex);
    current(Ibep, ibep, vbep);
    current(Ibc, ibc, widen<Intrinsic>(vbci));
    scaled(Ircx, ircx);
    current(Irci, irci, voltage<Collector>(Vrci) + voltage<Collector>(Vbci) + voltage<Collector>(Vbcx));
    scaled(Irbx, irbx);
    scaled(Irbi, irbi);
    scaled(Ire, ire);
    scaled(Irbp, irbp);
    current(Ibcp, ibcp, voltage<Bcp>(Vbcp));
    scaled(Irs, irs);
    scaled(Irth, irth);
}

} // namespace

Constants constants(const Model& m)
{
    auto grading = [&](double grade, double a, double vrt, double art) {
        return Grading { grade, a, vrt, art, std::pow(1 - m.fc, -1 - grade), std::pow(1 - m.fc, -grade) };
    };
    return { grading(m.me, m.aje, 0, 0), grading(m.mc, m.ajc, m.vrt, m.art), grading(m.ms, m.ajs, 0, 0),
        inverse(m.vef), inverse(m.ver), inverse(m.ikr), inverse(m.ikp), inverse(m.hrcf), inverse(m.vtf),
        inverse(m.itf) };
}

void evaluate(const Setting& s, const std::array<double, Variables>& at, Branches& out)
{
    if (s.heated)
        return Equations<true>(s, at).evaluate(out);
    Equations<false>(s, at).evaluate(out);
}

} // namespace nerith::vbic
