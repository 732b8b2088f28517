/*
 * Describes the junction FET channel for the shared field-effect framework. It provides the model
 * parameter table and a validity check that names the first unusable parameter. prepare fills the
 * temperature-scaled saturation current, gate potential, zero-bias capacitances, threshold and
 * beta, and every later function reads those scaled values. forward gives the channel current and
 * its conductances for a forward-conducting channel, and the two charges overloads give the gate
 * depletion charges as Taylor polynomials or as values with capacitances.
 */
#include "engines/nerith/devices/fet.h"

namespace nerith {

namespace {

// Ids begin at jfetids::First so that they follow those of the shared rows from jfetrows.
enum : int32_t {
    Pb = jfetids::First,
    Is,
    Fc,
    B,
    Kf,
    Af,
    Eg,
    Xti,
    Tnom,
    Polarity,
    DrainConductance,
    SourceConductance,
};

// The junction field-effect transistor, N or P channel: the square-law channel with channel-length
// modulation (and the doping-tail parameter B, 1 for the plain square law), gate diodes and their
// depletion charges.
struct JunctionChannel {
    static constexpr const char* what = "JFET";
    // The channel keeps no state slots of its own.
    static constexpr int32_t States = 0;

    struct Model : IFmodel {
        int32_t polarity = 1;
        double vto, beta, lambda, rd, rs, cgs, cgd, pb, is, fc, b, kf, af, eg, xti, tnom;
        bool tnomgiven = false;
    };

    static constexpr auto modelparameters = parametertable<Model>(jfetrows<Model>, {
        reading<&Model::polarity>("type", Polarity, "N (1) or P (-1) channel"),
        field<&Model::pb>("pb", Pb, "Gate junction potential").in("V").initially(1),
        field<&Model::is>("is", Is, "Gate junction saturation current").in("A").initially(1e-14),
        field<&Model::fc>("fc", Fc, "Forward bias junction fit parameter").initially(0.5),
        field<&Model::b>("b", B, "Doping tail parameter").initially(1),
        field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
        field<&Model::af>("af", Af, "Flicker noise exponent").initially(1),
        field<&Model::eg>("eg", Eg, "Energy gap for IS temperature dependency").in("eV").initially(1.11),
        field<&Model::xti>("xti", Xti, "Temperature exponent for IS").initially(3),
        field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
        computed<&seriesconductance<&Model::rd>>("gd", DrainConductance, "Drain conductance").in("S"),
        computed<&seriesconductance<&Model::rs>>("gs", SourceConductance, "Source conductance").in("S"),
    });

    // Returns the first problem found, or nullptr when every checked value is usable.
    static const char* unsound(const Model& m)
    {
        if (const char* problem = unsoundjfetrows(m))
            return problem;
        auto bad = [](double v) { return !std::isfinite(v); };
        if (bad(m.cgs) || m.cgs < 0 || bad(m.cgd) || m.cgd < 0)
            return "junction capacitance";
        if (bad(m.pb) || m.pb <= 0)
            return "junction potential PB";
        if (bad(m.is) || m.is <= 0)
            return "saturation current IS";
        if (bad(m.fc) || m.fc < 0 || m.fc >= 1)
            return "coefficient FC";
        if (bad(m.b) || m.b <= 0)
            return "doping tail parameter B";
        if (bad(m.kf) || m.kf < 0 || bad(m.af) || m.af <= 0 || bad(m.eg) || m.eg <= 0 || bad(m.xti))
            return "temperature or noise coefficient";
        // With B other than 1, forward divides by PB - VTO, so equal values would divide by zero.
        if (m.b != 1 && m.pb == m.vto)
            return "PB equal to VTO with B other than 1";
        return nullptr;
    }

    static void prepare(const Model& m, double nominal, FetScaled& at)
    {
        // The saturation current scales with emission coefficient 1. The gate junction scales with
        // grading 0.5 from a unit capacitance, so gate.capacitance is a factor applied to both CGS
        // and CGD.
        at.csat = saturationtemperature(m.is, m.eg, m.xti, 1, nominal, at.kelvin);
        const JunctionTemperature gate = junctiontemperature(m.pb, 1, 0.5, nominal, at.kelvin);
        at.gatepot = gate.potential;
        at.czgs = m.cgs * gate.capacitance;
        at.czgd = m.cgd * gate.capacitance;
        at.threshold = m.vto;
        at.beta = m.beta;
    }

    static ChannelCurrent forward(const Model& m, const FetScaled& at, double vgst, double vds)
    {
        ChannelCurrent c;
        // At or below threshold the channel is off, and c is returned as default-constructed.
        if (vgst <= 0)
            return c;
        const double betap = at.beta * (1 + m.lambda * vds);
        // With B = 1, tail is 0 and both branches reduce to the square law. For example, beta
        // 1e-3, lambda 0 and vgst 2 give 3 mA at vds 1 and 4 mA at vds 3.
        const double tail = (1 - m.b) / (m.pb - m.vto);
        // The linear region; at vds = vgst its part equals vgst^2 (B + tail vgst), so the current
        // is continuous with the saturated branch.
        if (vgst >= vds) {
            const double a = 2 * m.b + 3 * tail * (vgst - vds);
            const double part = vds * (vds * (tail * vds - m.b) + vgst * a);
            c.i = betap * part;
            c.gm = betap * vds * (a + 3 * tail * vgst);
            // The last term is the lambda part of betap's derivative with respect to vds.
            c.gds = betap * (vgst - vds) * a + at.beta * m.lambda * part;
        } else {
            const double scaled = vgst * tail;
            const double part = vgst * vgst * (m.b + scaled);
            c.i = betap * part;
            c.gm = betap * vgst * (2 * m.b + 3 * scaled);
            // In saturation the current depends on vds only through lambda.
            c.gds = m.lambda * at.beta * part;
        }
        return c;
    }

    // The forward channel current as a polynomial of its voltages, for the distortion analysis.
    static Taylor current(const Model& m, const FetScaled& at, const Taylor& vgst, const Taylor& vds)
    {
        // Mirrors forward's branch choice, using the polynomials' values.
        if (vgst.value() <= 0)
            return {};
        const Taylor betap = at.beta * (1 + m.lambda * vds);
        const double tail = (1 - m.b) / (m.pb - m.vto);
        if (vgst.value() >= vds.value())
            return betap * vds * (vds * (tail * vds - m.b) + vgst * (2 * m.b + 3 * tail * (vgst - vds)));
        return betap * vgst * vgst * (m.b + tail * vgst);
    }

    // The gate charges as polynomials of the gate voltages.
    static std::array<Taylor, 2> charges(
        const Model& m, const FetScaled& at, const Taylor& vgs, const Taylor& vgd)
    {
        // The same grading 0.5 and FC as the instance charges below.
        return { depletioncharge(vgs, at.czgs, at.gatepot, 0.5, m.fc),
            depletioncharge(vgd, at.czgd, at.gatepot, 0.5, m.fc) };
    }

    // Ignores the circuit and the flag, and returns both charges before both capacitances.
    template <class Instance>
    static GateCharges charges(IFcircuit&, const Model& m, const Instance& f, double vgs, double vgd, bool)
    {
        const Depletion gs = depletion(vgs, f.at.czgs, f.at.gatepot, 0.5, m.fc);
        const Depletion gd = depletion(vgd, f.at.czgd, f.at.gatepot, 0.5, m.fc);
        return { gs.charge, gd.charge, gs.capacitance, gd.capacitance };
    }
};

} // namespace

extern const DeviceKind jfetkind;
constexpr DeviceKind jfetkind
    = devicekind<FieldEffect<JunctionChannel>>("JFET", "Junction Field effect transistor", 3);

} // namespace nerith
