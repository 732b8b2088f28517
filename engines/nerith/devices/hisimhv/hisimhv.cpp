/*
 * Registers HiSIM_HV as a device type: an instance parameter table, plus a trait struct whose
 * static hooks the engine calls and which mostly forward to the hisimhv functions. Each instance
 * is tied to its Load record through `f.hot` once bound, and the computed read-outs look at that
 * record's last evaluation. Loading shares one `bsim::Loading` across every record of a call. The
 * truncation test reads the charge states of five roles. The topology hook states which role nodes
 * are joined by a conducting path, with the thermal node tied to ground only when the device heats
 * itself.
 */
#include "engines/nerith/devices/hisimhv/load.h"
#include "engines/nerith/devices/hisimhv/table.h"

#include <span>

// The HiSIM_HV high-voltage MOSFET (MOSFET level 73, versions 1 and 2) as a device type: four to six
// terminals (drain, gate, source, body, then the substrate where COSUBNODE is 1, then the thermal
// node), its tables and its loop.

namespace nerith::hisimhv {

namespace {

// "ic": one to three initial voltages, vds, vgs and vbs.
int setinitialvoltages(Instance& f, const IFvalue& v)
{
    // Only one to three values fit `ic`, which has three slots, and a missing vector is refused;
    // four values would otherwise write past `ic[2]`.
    if (v.v.numValue < 1 || v.v.numValue > 3 || !v.v.vec.rVec)
        return E_BADVALUE;
    // Each value is checked as it is copied, so values before the first non-finite one stay
    // written when E_BADVALUE is returned.
    for (int32_t i = 0; i < v.v.numValue; ++i) {
        if (!std::isfinite(v.v.vec.rVec[i]))
            return E_BADVALUE;
        f.ic[i] = v.v.vec.rVec[i];
    }
    // Slots beyond the given count keep what they held; for example, "ic=1" sets vds alone.
    return 0;
}

// The operating point of a bound instance by `Get` of its load record; 0 while it is not bound.
template <auto Get> double operating(IFcircuit&, const Instance& f)
{
    // `Get` is a lambda passed as a non-type template argument, so each read-out row gets its own
    // function with the circuit-and-instance signature the table expects.
    return f.hot ? Get(*f.hot) : 0;
}

namespace ids {
// The set-able parameters take ids 1 to 38, and the read-outs take 50 to 57; each id must appear
// in only one table row.
inline constexpr int32_t Coselfheat = 1, Cosubnode = 2, L = 3, W = 4, Ad = 5, As = 6, Pd = 7, Ps = 8, Nrd = 9,
                         Nrs = 10, Dtemp = 11, Off = 12, Ic = 13, Corbnet = 14, Rbpb = 15, Rbpd = 16,
                         Rbps = 17, Rbdb = 18, Rbsb = 19, Corg = 20, Ngcon = 21, Xgw = 22, Xgl = 23, Nf = 24,
                         Sa = 25, Sb = 26, Sd = 27, Nsubcdfm = 28, M = 29, Subld1 = 30, Subld2 = 31,
                         Lover = 32, Lovers = 33, Loverld = 34, Ldrift1 = 35, Ldrift2 = 36, Ldrift1s = 37,
                         Ldrift2s = 38;
inline constexpr int32_t Ids = 50, Gm = 51, Gds = 52, Gmbs = 53, Von = 54, Vdsat = 55, Ibd = 56, Ibs = 57;
} // namespace ids

// A `field` with a second member also records whether the parameter was given, and `initially`
// supplies the default. The currents and voltages read out are multiplied by the model's polarity
// to give the outer sign. The conductances are not: flipping the sign of both a current and a
// voltage leaves their derivative unchanged.
constexpr Parameter<Instance> instancerows[] = {
    field<&Instance::coselfheat, &Instance::coselfheatgiven>(
        "coselfheat", ids::Coselfheat, "Self-heating selector"),
    field<&Instance::cosubnode, &Instance::cosubnodegiven>(
        "cosubnode", ids::Cosubnode, "Whether the fifth terminal is the substrate"),
    field<&Instance::l, &Instance::lgiven>("l", ids::L, "Length").in("m").initially(2e-6),
    field<&Instance::w, &Instance::wgiven>("w", ids::W, "Width").in("m").initially(5e-6),
    field<&Instance::ad>("ad", ids::Ad, "Drain area").in("m2"),
    field<&Instance::as>("as", ids::As, "Source area").in("m2"),
    field<&Instance::pd>("pd", ids::Pd, "Drain perimeter").in("m"),
    field<&Instance::ps>("ps", ids::Ps, "Source perimeter").in("m"),
    field<&Instance::nrd>("nrd", ids::Nrd, "Number of squares in the drain").initially(1),
    field<&Instance::nrs>("nrs", ids::Nrs, "Number of squares in the source").initially(1),
    field<&Instance::dtemp, &Instance::dtempgiven>("dtemp", ids::Dtemp, "Instance temperature rise").in("C"),
    field<&Instance::off>("off", ids::Off, "Device initially off"),
    settable<&setinitialvoltages>("ic", ids::Ic, IF_REAL | IF_VECTOR, "Initial D-S, G-S and B-S voltages"),
    field<&Instance::corbnet, &Instance::corbnetgiven>(
        "corbnet", ids::Corbnet, "Substrate resistance network selector"),
    field<&Instance::rbpb, &Instance::rbpbgiven>(
        "rbpb", ids::Rbpb, "Resistance of the channel's body to the bulk")
        .in("ohm"),
    field<&Instance::rbpd, &Instance::rbpdgiven>(
        "rbpd", ids::Rbpd, "Resistance of the channel's body to the drain junction's body")
        .in("ohm"),
    field<&Instance::rbps, &Instance::rbpsgiven>(
        "rbps", ids::Rbps, "Resistance of the channel's body to the source junction's body")
        .in("ohm"),
    field<&Instance::rbdb>("rbdb", ids::Rbdb, "Resistance of the drain junction's body (no effect)")
        .in("ohm"),
    field<&Instance::rbsb>("rbsb", ids::Rbsb, "Resistance of the source junction's body (no effect)")
        .in("ohm"),
    field<&Instance::corg, &Instance::corggiven>("corg", ids::Corg, "Gate resistance selector"),
    field<&Instance::ngcon>("ngcon", ids::Ngcon, "Number of gate contacts").initially(1),
    field<&Instance::xgw>("xgw", ids::Xgw, "Distance of the gate contact to the channel's edge").in("m"),
    field<&Instance::xgl>("xgl", ids::Xgl, "Offset of the gate's length").in("m"),
    field<&Instance::nf>("nf", ids::Nf, "Number of fingers").initially(1),
    field<&Instance::sa>("sa", ids::Sa, "Distance of one side's diffusion edge to the poly").in("m"),
    field<&Instance::sb>("sb", ids::Sb, "Distance of the other side's diffusion edge to the poly").in("m"),
    field<&Instance::sd>("sd", ids::Sd, "Distance between the fingers' poly").in("m"),
    field<&Instance::nsubcdfm, &Instance::nsubcdfmgiven>(
        "nsubcdfm", ids::Nsubcdfm, "Channel doping of the design for manufacturing (CODFM 1)")
        .in("1/cm3"),
    field<&Instance::m>("m", ids::M, "Parallel multiplier").initially(1),
    field<&Instance::subld1, &Instance::subld1given>(
        "subld1", ids::Subld1, "Drift region's impact ionisation (version 1; no effect in 2)"),
    field<&Instance::subld2, &Instance::subld2given>(
        "subld2", ids::Subld2, "Drift region's impact ionisation (version 1; no effect in 2)"),
    field<&Instance::lover, &Instance::lovergiven>("lover", ids::Lover, "Overlap length of the source side")
        .in("m"),
    field<&Instance::lovers, &Instance::loversgiven>(
        "lovers", ids::Lovers, "Overlap length of the source side")
        .in("m"),
    field<&Instance::loverld, &Instance::loverldgiven>(
        "loverld", ids::Loverld, "Overlap length of the drain side")
        .in("m"),
    field<&Instance::ldrift1, &Instance::ldrift1given>("ldrift1", ids::Ldrift1, "First drift region length")
        .in("m"),
    field<&Instance::ldrift2, &Instance::ldrift2given>("ldrift2", ids::Ldrift2, "Second drift region length")
        .in("m"),
    field<&Instance::ldrift1s, &Instance::ldrift1sgiven>(
        "ldrift1s", ids::Ldrift1s, "First drift region length of the source side")
        .in("m"),
    field<&Instance::ldrift2s, &Instance::ldrift2sgiven>(
        "ldrift2s", ids::Ldrift2s, "Second drift region length of the source side")
        .in("m"),
    computed<&operating<[](const Load& l) { return l.model->polarity * l.operating().ids; }>>(
        "ids", ids::Ids, "Channel current")
        .in("A"),
    computed<&operating<[](const Load& l) { return l.operating().gm; }>>("gm", ids::Gm, "Transconductance")
        .in("S"),
    computed<&operating<[](const Load& l) { return l.operating().gds; }>>(
        "gds", ids::Gds, "Channel conductance")
        .in("S"),
    computed<&operating<[](const Load& l) { return l.operating().gmbs; }>>(
        "gmbs", ids::Gmbs, "Body transconductance")
        .in("S"),
    computed<&operating<[](const Load& l) { return l.model->polarity * l.operating().vth; }>>(
        "von", ids::Von, "Threshold voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.model->polarity * l.operating().vdsat; }>>(
        "vdsat", ids::Vdsat, "Saturation voltage")
        .in("V"),
    computed<&operating<[](const Load& l) { return l.model->polarity * l.operating().ibd; }>>(
        "ibd", ids::Ibd, "Drain junction current")
        .in("A"),
    computed<&operating<[](const Load& l) { return l.model->polarity * l.operating().ibs; }>>(
        "ibs", ids::Ibs, "Source junction current")
        .in("A"),
};

struct Hisimhv {
    static constexpr bool Linear = false;
    using Model = hisimhv::Model;
    using Instance = hisimhv::Instance;
    using Hot = Load;

    // The table is built at compile time from `instancerows`.
    static constexpr auto parameters = parametertable(instancerows);
    static constexpr auto modelparameters = hisimhv::modelparameters;

    static int bind(IFcircuit& ckt, Instance& f, Hot& l) { return hisimhv::bind(ckt, f, l); }
    static int check(IFcircuit& ckt, const Instance& f, Hot& l) { return hisimhv::check(ckt, f, l); }

    // One Loading is built from the circuit per call and is shared by every record in the list,
    // each loaded in turn.
    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const bsim::Loading loading(ckt);
        for (Hot& l : list)
            loadone(loading, l);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& l)
    {
        // The angular frequency, the matrix stamps and its imaginary part are handed over so that
        // the AC stamps add the charges' susceptances.
        hisimhv::acload(l, ckt.omega, ckt.matrix.stamps(), ckt.matrix.imaginary());
    }

    static void noise(IFcircuit&, const Instance& f, const Hot& l, NoiseSources& sources)
    {
        hisimhv::noise(f, l, sources);
    }

    // No test of the currents: a point ends once its nodes settle, as the reference's Newton loop
    // ends it (it counts the devices whose currents fail its test, then writes over the count).
    // Held to them, the switching chain took a tenth more iterations and came out farther from the
    // reference.

    // The truncation error of the charges on the gate, the channel's drain, the body and the outer
    // drain and source.
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        // Every record adds five charges with the circuit's ABSTOL.
        for (const Hot& l : list) {
            // A role's charge sits at `StateCharges + 2 * r` in the record's states, followed by
            // its current. For example, role 3 reads state `l.state + Roles + 6`.
            for (std::size_t r : { G, Dp, B, Dr, Sr })
                test.add(l.state + StateCharges + 2 * static_cast<int32_t>(r), ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& l)
    {
        // The drain's series path: from the outer drain to the channel's drain.
        topology.conducts(l.node[Dr], l.node[Dp]);
        // The gate electrode to the inner gate, a path through the gate resistance where there is
        // one.
        topology.conducts(l.node[Go], l.node[G]);
        topology.conducts(l.node[Sr], l.node[Sp]);
        // The channel joins the inner drain and source.
        topology.conducts(l.node[Dp], l.node[Sp]);
        // The junction sides of the body network: each junction body joins its outer diffusion,
        // and the body joins the outer body and both junction bodies. This gives every body node a
        // path.
        topology.conducts(l.node[Db], l.node[Dr]);
        topology.conducts(l.node[Sb], l.node[Sr]);
        topology.conducts(l.node[B], l.node[Bo]);
        topology.conducts(l.node[B], l.node[Db]);
        topology.conducts(l.node[B], l.node[Sb]);
        // The thermal node has no other conducting neighbour, so it is tied to ground when the
        // instance heats itself.
        if (l.heating)
            topology.conducts(l.node[T], 0);
    }
};

} // namespace

} // namespace nerith::hisimhv

namespace nerith {

// A namespace-scope const has internal linkage by default, so the extern declaration first gives
// `hisimhvkind` external linkage. Other files can then refer to it.
extern const DeviceKind hisimhvkind;
constexpr DeviceKind hisimhvkind
    = devicekind<hisimhv::Hisimhv>("HiSIM_HV", "HiSIM_HV high-voltage MOSFET, versions 1.2 and 2.2", 6);

} // namespace nerith
