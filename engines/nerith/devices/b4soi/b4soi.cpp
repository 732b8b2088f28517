/*
 * Makes the four-layer SOI MOSFET a device type the circuit engine can drive. A table of instance
 * rows maps names and ids to Instance fields, to a setter for "ic", and to queries that read the
 * bound Load record through the instance's hot pointer. The B4soi traits then route each stage to
 * the loading code: bind and check, then load on each iteration with per-instance bypass, settle
 * and truncation after it, and acload, noise, the safe-area check and topology. Queries give 0
 * while an instance is unbound, and charges give 0 outside transient analysis.
 */
#include "engines/nerith/devices/b4soi/load.h"
#include "engines/nerith/devices/b4soi/table.h"
#include "engines/nerith/devices/mosfetsafearea.h"
#include "engines/nerith/devices/settled.h"

#include <span>

// The SOI MOSFET (MOSFET levels 10 and 58) as a device type: four to seven terminals (drain, gate,
// source, substrate, then the body contact, the body and the thermal node), its tables and its loop.

namespace nerith::b4soi {

namespace {

// "ic": one to five initial voltages, vds, vgs, vbs, ves and vps.
int setinitialvoltages(Instance& f, const IFvalue& v)
{
    // Between one and five values are taken, and each must be finite. A non-finite value stops the
    // loop with the values before it already written, and slots past the given count keep their
    // earlier contents.
    if (v.v.numValue < 1 || v.v.numValue > 5 || !v.v.vec.rVec)
        return E_BADVALUE;
    for (int32_t i = 0; i < v.v.numValue; ++i) {
        if (!std::isfinite(v.v.vec.rVec[i]))
            return E_BADVALUE;
        f.ic[i] = v.v.vec.rVec[i];
    }
    return 0;
}

// The operating point of a bound instance by `Get` of its load record; 0 while it is not bound.
template <auto Get> double operating(IFcircuit&, const Instance& f)
{
    // Get is a compile-time function taking the Load; a null hot pointer reads as 0 instead of
    // being dereferenced.
    return f.hot ? Get(*f.hot) : 0;
}

// A current of the evaluation with the polarity's sign.
template <double Evaluation::*Member> double current(const Load& l)
{
    return l.model->polarity * (l.ev.*Member);
}

// The derivative of the drain current by a voltage in the channel's own frame.
template <Variable By> double conductance(const Load& l)
{
    // In reverse mode (mode ≤ 0) the channel current is the one into S and its sign is flipped, so
    // derivatives are reported in the channel's own drain-to-source frame.
    const Dual& i = l.ev.into[l.ev.mode > 0 ? D : S];
    const double sign = l.ev.mode > 0 ? 1 : -1;
    // In the swapped frame every referred voltage moves with the drain-source voltage, so gds is
    // the negated sum of all five derivatives, with no sign flip.
    if (By == Vd && l.ev.mode < 0)
        return -(i.d[Vg] + i.d[Vd] + i.d[Vb] + i.d[Ve] + i.d[Vp]);
    return sign * i.d[By];
}

// A charge of the last time point, with the polarity's sign.
template <int32_t State> double statecharge(IFcircuit& ckt, const Instance& f)
{
    if (!f.hot || !(ckt.mode & MODE_TRAN))
        return 0;
    // The state offset of the instance plus State selects the charge, read from the state vector
    // of the current time point.
    return f.hot->model->polarity * ckt.states[0][f.hot->state + State];
}

namespace ids {
// Ids 1 to 38 are settable parameters and 50 to 73 are read-only queries. Each row's id must be
// unique, since the table is looked up by it.
inline constexpr int32_t L = 1, W = 2, M = 3, Nf = 4, Sa = 5, Sb = 6, Sd = 7, Ad = 8, As = 9, Pd = 10,
                         Ps = 11, Nrd = 12, Nrs = 13, Off = 14, Ic = 15, Bjtoff = 16, Debug = 17, Rth0 = 18,
                         Cth0 = 19, Nrb = 20, Frbody = 21, Rbdb = 22, Rbsb = 23, Delvto = 24, Delvt0 = 25,
                         Soimod = 26, Nbc = 27, Nseg = 28, Pdbcp = 29, Psbcp = 30, Agbcp = 31, Agbcp2 = 32,
                         Agbcpd = 33, Aebcp = 34, Vbsusr = 35, Tnodeout = 36, Rgatemod = 37, Rbodymod = 38;
inline constexpr int32_t Gmbs = 50, Gm = 51, Gds = 52, Vdsat = 53, Vth = 54, Ids = 55, Vbs = 56, Vgs = 57,
                         Vds = 58, Ves = 59, Ibd = 60, Ibs = 61, Isub = 62, Igidl = 63, Igisl = 64, Igs = 65,
                         Igd = 66, Igb = 67, Igcs = 68, Igcd = 69, Qg = 70, Qb = 71, Qd = 72, Qe = 73;
} // namespace ids

// A field with a second member pointer also records whether the user gave it, and initially sets
// the default. The "delvt0" row is a second spelling that writes the same delvto field as
// "delvto".
constexpr Parameter<Instance> instancerows[] = {
    field<&Instance::l, &Instance::lgiven>("l", ids::L, "Length").in("m").initially(5e-6),
    field<&Instance::w, &Instance::wgiven>("w", ids::W, "Width").in("m").initially(5e-6),
    field<&Instance::m>("m", ids::M, "Parallel multiplier").initially(1),
    field<&Instance::nf>("nf", ids::Nf, "Number of fingers").initially(1),
    field<&Instance::sa>("sa", ids::Sa, "Distance of one side's diffusion edge to the poly").in("m"),
    field<&Instance::sb>("sb", ids::Sb, "Distance of the other side's diffusion edge to the poly").in("m"),
    field<&Instance::sd>("sd", ids::Sd, "Distance between the fingers' poly").in("m"),
    field<&Instance::ad>("ad", ids::Ad, "Drain area").in("m2"),
    field<&Instance::as>("as", ids::As, "Source area").in("m2"),
    field<&Instance::pd>("pd", ids::Pd, "Drain perimeter").in("m"),
    field<&Instance::ps>("ps", ids::Ps, "Source perimeter").in("m"),
    field<&Instance::nrd>("nrd", ids::Nrd, "Number of squares in the drain").initially(1),
    field<&Instance::nrs>("nrs", ids::Nrs, "Number of squares in the source").initially(1),
    field<&Instance::off>("off", ids::Off, "Device initially off"),
    settable<&setinitialvoltages>(
        "ic", ids::Ic, IF_REAL | IF_VECTOR, "Initial D-S, G-S, B-S, E-S and P-S voltages"),
    field<&Instance::bjtoff>("bjtoff", ids::Bjtoff, "Whether the parasitic bipolar is off"),
    field<&Instance::debug>("debug", ids::Debug, "Debugging output selector"),
    field<&Instance::rth0, &Instance::rth0given>("rth0", ids::Rth0, "Thermal resistance per unit width")
        .in("K m/W"),
    field<&Instance::cth0, &Instance::cth0given>("cth0", ids::Cth0, "Thermal capacitance per unit width")
        .in("W s/(K m)"),
    field<&Instance::nrb>("nrb", ids::Nrb, "Number of squares in the body").initially(1),
    field<&Instance::frbody, &Instance::frbodygiven>(
        "frbody", ids::Frbody, "Layout factor of the body resistance")
        .initially(1),
    field<&Instance::rbdb, &Instance::rbdbgiven>("rbdb", ids::Rbdb, "Resistance of the drain junction's body")
        .in("ohm")
        .initially(50),
    field<&Instance::rbsb, &Instance::rbsbgiven>(
        "rbsb", ids::Rbsb, "Resistance of the source junction's body")
        .in("ohm")
        .initially(50),
    field<&Instance::delvto>("delvto", ids::Delvto, "Zero bias threshold voltage shift").in("V"),
    field<&Instance::delvto>("delvt0", ids::Delvt0, "Zero bias threshold voltage shift").in("V"),
    field<&Instance::soimod, &Instance::soimodgiven>(
        "soimod", ids::Soimod, "Partially or fully depleted operation selector"),
    field<&Instance::nbc>("nbc", ids::Nbc, "Number of body contact isolation edges"),
    field<&Instance::nseg>("nseg", ids::Nseg, "Number of segments of the width").initially(1),
    field<&Instance::pdbcp>("pdbcp", ids::Pdbcp, "Body contact perimeter at the drain side").in("m"),
    field<&Instance::psbcp>("psbcp", ids::Psbcp, "Body contact perimeter at the source side").in("m"),
    field<&Instance::agbcp>("agbcp", ids::Agbcp, "Gate to body contact overlap area").in("m2"),
    field<&Instance::agbcp2>("agbcp2", ids::Agbcp2, "Parasitic gate to body contact overlap area").in("m2"),
    field<&Instance::agbcpd, &Instance::agbcpdgiven>(
        "agbcpd", ids::Agbcpd, "Gate to body contact overlap area of the tunnelling")
        .in("m2"),
    field<&Instance::aebcp>("aebcp", ids::Aebcp, "Substrate to body contact overlap area").in("m2"),
    field<&Instance::vbsusr, &Instance::vbsusrgiven>("vbsusr", ids::Vbsusr, "Body-source voltage imposed")
        .in("V"),
    field<&Instance::tnodeout>("tnodeout", ids::Tnodeout, "Whether the last terminal is the thermal node"),
    field<&Instance::rgatemod, &Instance::rgatemodgiven>(
        "rgatemod", ids::Rgatemod, "Gate resistance model selector"),
    field<&Instance::rbodymod, &Instance::rbodymodgiven>(
        "rbodymod", ids::Rbodymod, "Body resistance network selector"),
    computed<&operating<&conductance<Vb>>>("gmbs", ids::Gmbs, "Body-source transconductance").in("S"),
    computed<&operating<&conductance<Vg>>>("gm", ids::Gm, "Transconductance").in("S"),
    computed<&operating<&conductance<Vd>>>("gds", ids::Gds, "Drain-source conductance").in("S"),
    computed<&operating<[](const Load& l) { return l.ev.vdsat; }>>("vdsat", ids::Vdsat, "Saturation voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.ev.vth; }>>("vth", ids::Vth, "Threshold voltage")
        .in("V"),
    computed<&operating<&current<&Evaluation::ids>>>("ids", ids::Ids, "Channel current").in("A"),
    computed<&operating<[](const Load& l) { return l.bias.vbs; }>>("vbs", ids::Vbs, "Body-source voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.bias.vgs; }>>("vgs", ids::Vgs, "Gate-source voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.bias.vds; }>>("vds", ids::Vds, "Drain-source voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.bias.ves; }>>(
        "ves", ids::Ves, "Substrate-source voltage")
        .in("V"),
    computed<&operating<&current<&Evaluation::ibd>>>("ibd", ids::Ibd, "Body-drain diode current").in("A"),
    computed<&operating<&current<&Evaluation::ibs>>>("ibs", ids::Ibs, "Body-source diode current").in("A"),
    computed<&operating<&current<&Evaluation::iii>>>("isub", ids::Isub, "Impact ionisation current").in("A"),
    computed<&operating<&current<&Evaluation::igidl>>>("igidl", ids::Igidl, "Gate-induced drain leakage")
        .in("A"),
    computed<&operating<&current<&Evaluation::igisl>>>("igisl", ids::Igisl, "Gate-induced source leakage")
        .in("A"),
    computed<&operating<&current<&Evaluation::igs>>>("igs", ids::Igs, "Gate tunnelling to the source edge")
        .in("A"),
    computed<&operating<&current<&Evaluation::igd>>>("igd", ids::Igd, "Gate tunnelling to the drain edge")
        .in("A"),
    computed<&operating<&current<&Evaluation::igb>>>("igb", ids::Igb, "Gate tunnelling to the body").in("A"),
    computed<&operating<&current<&Evaluation::igcs>>>(
        "igcs", ids::Igcs, "Gate-channel tunnelling to the source")
        .in("A"),
    computed<&operating<&current<&Evaluation::igcd>>>(
        "igcd", ids::Igcd, "Gate-channel tunnelling to the drain")
        .in("A"),
    computed<&statecharge<StateQg>>("qg", ids::Qg, "Gate charge").in("C"),
    computed<&statecharge<StateQb>>("qb", ids::Qb, "Body charge").in("C"),
    computed<&statecharge<StateQd>>("qd", ids::Qd, "Drain charge").in("C"),
    computed<&statecharge<StateQe>>("qe", ids::Qe, "Substrate charge").in("C"),
};

// The static interface the generic device machinery calls for this kind; Hot names the
// per-instance Load record that bind fills.
struct B4soi {
    static constexpr bool Linear = false;
    using Model = b4soi::Model;
    using Instance = b4soi::Instance;
    using Hot = Load;

    // Built at compile time from the rows above, so a malformed table fails to compile rather than
    // at run time.
    static constexpr auto parameters = parametertable(instancerows);
    static constexpr auto modelparameters = b4soi::modelparameters;

    static int bind(IFcircuit& ckt, Instance& f, Hot& l) { return b4soi::bind(ckt, f, l); }
    static int check(IFcircuit& ckt, const Instance& f, Hot& l) { return b4soi::check(ckt, f, l); }

    // Each instance is either bypassed, which re-stamps its previous contributions, or evaluated
    // afresh. l.bypassed records which path was taken, and settle reads it afterwards.
    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        // One Loading snapshot of the circuit is shared by every instance in this pass.
        const bsim::Loading loading(ckt);
        const bool bypass = maybypass(ckt.options, ckt.mode);
        for (Hot& l : list) {
            // An instance marked off is always evaluated while MODE_INITFIX is set, even when
            // bypassing is otherwise allowed and its inputs are unchanged.
            l.bypassed = bypass && !(l.off && (ckt.mode & MODE_INITFIX)) && unchanged(loading, l);
            if (l.bypassed)
                restamp(loading, l);
            else
                l.bypassed = loadone(loading, l);
        }
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& l)
    {
        // The angular frequency and the real and imaginary matrix stamps come from the circuit's
        // current AC point.
        b4soi::acload(l, ckt.omega, ckt.matrix.stamps(), ckt.matrix.imaginary());
    }

    // The safe operating area at the accepted point: at the internal gate, drain and source and at
    // the body, which the ideal fully depleted film (SOIMOD 2) has none of.
    static void safearea(IFcircuit& ckt, const Instance& f, const Hot& l)
    {
        static constexpr MosfetCounts counts;
        const double* x = ckt.solution.data();
        // These are the internal node voltages from the accepted solution. The last flag turns off
        // the body checks when the set is ideal.
        const double vg = x[l.node[G]], vd = x[l.node[D]], vs = x[l.node[S]], vb = x[l.node[B]];
        checkmosfet(ckt, f, counts, mosfetlimits(*l.model, VgsMax),
            { vg - vs, vg - vd, vg - vb, vd - vs, vb - vs, vb - vd, !l.set.ideal });
    }

    static void noise(IFcircuit&, const Instance& f, const Hot& l, NoiseSources& sources)
    {
        b4soi::noise(f, l, sources);
    }

    // No current test: the reference's Newton loop writes over its count of devices failing it, so a
    // point ends once its nodes settle; held to the currents, the 51-stage ring took 8 % more
    // iterations than the reference and the switching inverter came out 40 times farther from it.

    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        // Only bypassed instances have their charges settled here; the others were handled by
        // their own evaluation in load.
        for (const Hot& l : list) {
            if (l.bypassed)
                settlecharges(ckt, l);
        }
        // The truncation contributions are gathered only when the caller passes a test.
        if (test)
            truncation(ckt, list, *test);
    }

    // The truncation error of the gate, drain and body charges, as the reference takes it (the
    // substrate's and the thermal node's charges are left out of it).
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& l : list) {
            // Each instance contributes three state slots, all held to the same absolute
            // tolerance.
            for (int32_t state : { StateQg, StateQd, StateQb })
                test.add(l.state + state, ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& l)
    {
        // Each pair that is declared conducts, linking the two nodes for the topology's
        // connectivity; the external terminals connect to their internal nodes first.
        topology.conducts(l.d, l.node[D]);
        topology.conducts(l.s, l.node[S]);
        topology.conducts(l.g, l.node[G]);
        if (l.set.midgate)
            topology.conducts(l.g, l.gm);
        if (l.set.junctionbodies) {
            topology.conducts(l.junction[0], l.node[B]);
            topology.conducts(l.junction[1], l.node[B]);
        }
        topology.conducts(l.node[D], l.node[S]);
        // The ideal fully depleted film (SOIMOD 2) has no body node.
        if (!l.set.ideal) {
            topology.conducts(l.node[B], l.node[S]);
            topology.conducts(l.node[B], l.node[D]);
        }
        // A body tied to its contact links B to P, while a floating body does not.
        if (l.set.body != Body::Floating)
            topology.conducts(l.node[B], l.node[P]);
        // Node 0 is ground, so a self-heating device's thermal node is tied there.
        if (l.set.selfheat)
            topology.conducts(l.node[T], 0);
    }
};

} // namespace

} // namespace nerith::b4soi

namespace nerith {

// Without this extern declaration, a namespace-scope constexpr object would have internal linkage;
// with it, other translation units can refer to the kind.
extern const DeviceKind b4soikind;
// The final argument allows up to seven terminals, matching the drain, gate, source, substrate,
// body contact, body and thermal node.
constexpr DeviceKind b4soikind
    = devicekind<b4soi::B4soi>("B4SOI", "Berkeley SOI MOSFET model, version 4.4", 7);

} // namespace nerith
