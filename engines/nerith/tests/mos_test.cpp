// MOSFETs in circuits through the engine's descriptor: terminal currents against the closed form,
// series resistance, the geometry options, refused values, the gate charge in a transient and a
// CMOS inverter of every level.
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/tests/simulation.h"

#include <cmath>
#include <string>

using nerithtest::Simulation;

namespace {

// None of these tests sets the gmin option, so the expected junction currents below hold only
// while the engine adds this same conductance across each bulk junction.
constexpr double Gmin = 1e-12;

// A keyword and its value. mosmodel writes "tpg" as an integer and every other keyword as a real.
struct Parameter {
    const char* keyword;
    double value;
};

// A model and its device type.
struct MosModel {
    // Kept together with the kind so that mosfet can enter it in s.types and a test can reach the
    // device's model parameter table through s.d->devices.
    IFmodel* model;
    int32_t kind;
};

// A model of `type` ("MOS1" ...) named `name`, its flag ("nmos", "pmos") and parameters set.
MosModel mosmodel(Simulation& s, const char* type, const char* name, const char* flag,
    std::initializer_list<Parameter> parameters)
{
    const int32_t kind = nerithtest::findtype(s.d, type);
    IFmodel* model = nullptr;
    EXPECT_EQ(s.d->newModel(s.ckt, kind, &model, name), 0);
    const IFdevice* device = s.d->devices[kind];
    // An unknown keyword fails the test here and yields -1 as the id, so the loop carries on
    // rather than reading through a null parameter.
    auto id = [&](const char* keyword) {
        const IFparm* parm = nerithtest::findparm(device->modelParms, device->numModelParms, keyword);
        EXPECT_NE(parm, nullptr) << keyword;
        return parm ? parm->id : -1;
    };
    IFvalue one {};
    one.iValue = 1;
    // The polarity flag is an integer parameter set to 1. It is given before the parameters of the
    // list.
    EXPECT_EQ(s.d->setModelParm(s.ckt, model, id(flag), &one, nullptr), 0);
    for (const Parameter& p : parameters) {
        IFvalue v {};
        // "tpg" takes an integer, so its double is truncated (1.0 gives 1, -1.0 gives -1).
        if (std::string(p.keyword) == "tpg")
            v.iValue = static_cast<int32_t>(p.value);
        else
            v.rValue = p.value;
        EXPECT_EQ(s.d->setModelParm(s.ckt, model, id(p.keyword), &v, nullptr), 0) << p.keyword;
    }
    return { model, kind };
}

// An instance of `model` on the drain, gate, source and bulk nodes, parameters by keyword.
IFinstance* mosfet(Simulation& s, const MosModel& model, const char* name,
    std::initializer_list<const char*> nodes, std::initializer_list<Parameter> parameters = {})
{
    IFinstance* instance = nullptr;
    EXPECT_EQ(s.d->newInstance(s.ckt, model.model, &instance, name), 0);
    // Terminals are numbered from 1 in the order the nodes are listed: drain, gate, source, bulk.
    int32_t terminal = 1;
    for (const char* node : nodes)
        EXPECT_EQ(s.d->bindNode(s.ckt, instance, terminal++, s.node(node)), 0);
    // Enters this instance's device type in s.types before its parameters are set by keyword
    // below.
    s.types[instance] = model.kind;
    for (const Parameter& p : parameters)
        EXPECT_EQ(s.set(instance, p.keyword, p.value), 0) << p.keyword;
    return instance;
}

// A bulk junction's current at v (GMIN included), as levels 1, 2 and 6 have it.
double bulkdiode(double v, double isat, double vt)
{
    // Below -3 vt the junction is taken as a constant -isat plus the GMIN leakage. For example, v
    // = -1 with isat = 1e-14 gives -1e-12 - 1e-14 = -1.01e-12 A. Above that, the exponential is
    // used.
    return v <= -3 * vt ? Gmin * v - isat : isat * (std::exp(v / vt) - 1) + Gmin * v;
}

} // namespace

TEST(Mosfet, TerminalCurrentsMatchTheSquareLawAndTheBulkJunctions)
{
    struct Case {
        double vgs, vds, vbs, polarity;
        const char* region;
    } cases[] = {
        { 3, 4, 0, 1, "saturated" },
        { 3, 0.5, -1, 1, "linear with reverse body bias" },
        { 2.5, -1.5, -2, 1, "reverse operation: drain and source exchanged" },
        { 2, 3, 0.3, 1, "bulk junction forward biased" },
        { 3, 4, 0, -1, "P channel" },
        { 0.5, 4, -1, 1, "off" },
    };
    // Every model voltage and every source is multiplied by the case's polarity, so a P channel
    // device sees the mirrored biases and all its currents change sign.
    const double vto = 0.8, kp = 5e-5, gamma = 0.5, phi = 0.6, lambda = 0.02, is = 1e-14;
    const double w = 10e-6, l = 2e-6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        Simulation s;
        const MosModel model = mosmodel(s, "MOS1", "m", c.polarity > 0 ? "nmos" : "pmos",
            { { "vto", c.polarity * vto }, { "kp", kp }, { "gamma", gamma }, { "phi", phi },
                { "lambda", lambda }, { "is", is } });
        s.add("Vsource", "vg", { "g", "0" }, { { "dc", c.polarity * c.vgs } });
        s.add("Vsource", "vd", { "d", "0" }, { { "dc", c.polarity * c.vds } });
        s.add("Vsource", "vb", { "b", "0" }, { { "dc", c.polarity * c.vbs } });
        // The source is grounded, so vgs, vds and vbs are simply the gate, drain and bulk node
        // voltages.
        IFinstance* m = mosfet(s, model, "m1", { "d", "g", "0", "b" }, { { "w", w }, { "l", l } });
        ASSERT_EQ(s.run(), 0) << s.message(s.run());

        // The thermal voltage at 27 degrees Celsius, about 0.0259 V, which the bulk junction
        // expectations use.
        const double vt = nerith::thermalvoltage(27 + nerith::KelvinOffset);
        // The channel in its own direction: the source is the lower of drain and source.
        auto channel = [&](double vgs, double vds, double vbs) {
            // Under forward body bias the square root is continued by its tangent. With vbs = 0.3
            // and phi = 0.6: 0.7746 - 0.3 / 1.549 = 0.581.
            const double root = vbs <= 0 ? std::sqrt(phi - vbs) : std::sqrt(phi) - vbs / (2 * std::sqrt(phi));
            // The threshold is vto + gamma (root - sqrt(phi)), so it equals vto at vbs = 0.
            const double vgst = vgs - (vto - gamma * std::sqrt(phi) + gamma * root);
            if (vgst <= 0)
                return 0.0;
            const double beta = kp * w / l * (1 + lambda * vds);
            // In the saturated case vgs = 3, vds = 4, vbs = 0: vgst = 2.2 and beta = 2.5e-4 * 1.08
            // = 2.7e-4, which gives 2.7e-4 * 4.84 / 2 = 6.534e-4 A.
            return vgst <= vds ? beta * vgst * vgst / 2 : beta * vds * (vgst - vds / 2);
        };
        const double vbd = c.vbs - c.vds;
        // When vds is negative, drain and source exchange roles. The channel is then evaluated at
        // vgd, vsd and vbd and its current negated; the reverse case gives 4, 1.5 and -0.5.
        const double ich = c.vds >= 0 ? channel(c.vgs, c.vds, c.vbs) : -channel(c.vgs - c.vds, -c.vds, vbd);
        const double ibd = bulkdiode(vbd, is, vt);
        const double ibs = bulkdiode(c.vbs, is, vt);
        const double id = ich - ibd;
        // The 1e-16 floor keeps the comparison meaningful in the off case, where the channel
        // current is 0 and only leakage remains.
        const double tolerance = 1e-9 * std::fabs(ich) + 1e-16;
        EXPECT_NEAR(s.ask(m, "id"), c.polarity * id, tolerance);
        EXPECT_NEAR(s.ask(m, "ib"), c.polarity * (ibd + ibs), tolerance);
        // The source takes whatever keeps the terminal currents summing to zero, since the gate
        // draws none.
        EXPECT_NEAR(s.ask(m, "is"), -c.polarity * (id + ibd + ibs), tolerance);
        EXPECT_EQ(s.ask(m, "ig"), 0);
        // No polarity factor appears here, because in a P channel device both currents and
        // voltages change sign.
        EXPECT_NEAR(s.ask(m, "p"), id * c.vds + (ibd + ibs) * c.vbs, 1e-9 * std::fabs(id * c.vds) + 1e-16);
    }
}

TEST(Mosfet, SourceResistanceDegeneratesTheCurrentAndIsMadeAnewAfterARenumbering)
{
    Simulation s;
    const double kp = 1e-4, vto = 1, rs = 1e3, vg = 4;
    const MosModel model = mosmodel(s, "MOS1", "m", "nmos", { { "vto", vto }, { "kp", kp }, { "rs", rs } });
    s.add("Vsource", "vg", { "g", "0" }, { { "dc", vg } });
    s.add("Vsource", "vd", { "d", "0" }, { { "dc", 10 } });
    // Deleting this resistor after the first run changes the circuit. The second run must then
    // give the same current, with the source resistance's internal node made again.
    IFinstance* spare = s.add("Resistor", "rspare", { "d", "0" }, { { "resistance", 1e3 } });
    IFinstance* m = mosfet(s, model, "m1", { "d", "g", "0", "0" }, { { "w", 2e-6 }, { "l", 2e-6 } });
    // Saturated: id = beta / 2 (vg - id rs - vto)^2, the smaller root.
    const double beta = kp;
    // These are the coefficients of a id^2 + b id + c = 0. With beta = 1e-4 and rs = 1e3 they are
    // 50, -1.3 and 4.5e-4, giving a discriminant of 1.6.
    const double a = beta * rs * rs / 2;
    const double b = -(beta * rs * (vg - vto) + 1);
    const double c = beta * (vg - vto) * (vg - vto) / 2;
    // The smaller root, 3.51e-4 A, is taken because the larger one would leave vg - id rs below
    // vto.
    const double expected = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    EXPECT_NEAR(s.ask(m, "id"), expected, 1e-6 * expected);
    // vgs is measured at the internal source node, so it is vg less the drop across rs, about
    // 3.649 V.
    EXPECT_NEAR(s.ask(m, "vgs"), vg - expected * rs, 1e-6);
    ASSERT_EQ(s.d->deleteInstance(s.ckt, spare), 0);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    EXPECT_NEAR(s.ask(m, "id"), expected, 1e-6 * expected);
}

TEST(Mosfet, TheOptionsGiveTheGeometryAnInstanceLeavesOut)
{
    Simulation s;
    const MosModel model = mosmodel(s, "MOS1", "m", "nmos", { { "vto", 1 }, { "kp", 1e-4 } });
    s.add("Vsource", "vg", { "g", "0" }, { { "dc", 3 } });
    s.add("Vsource", "vd", { "d", "0" }, { { "dc", 5 } });
    IFinstance* given = mosfet(s, model, "m1", { "d", "g", "0", "0" }, { { "w", 4e-6 }, { "l", 1e-6 } });
    IFinstance* defaulted = mosfet(s, model, "m2", { "d", "g", "0", "0" });
    // The options are set after both instances exist and before the run, and they still supply
    // m2's missing W and L.
    ASSERT_EQ(s.option("defw", 8e-6), 0);
    ASSERT_EQ(s.option("defl", 4e-6), 0);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    // The square law at W/L of 4 and 2, and the reverse-biased drain junction's leakage.
    const double leakage = 5 * Gmin + 1e-14;
    // vgst = 3 - 1 = 2, so at W/L = 4 the channel carries 1e-4 * 4 * 4 / 2 = 8e-4 A.
    EXPECT_NEAR(s.ask(given, "id"), 1e-4 * 4 * 2 * 2 / 2 + leakage, 1e-15);
    EXPECT_NEAR(s.ask(defaulted, "id"), 1e-4 * 2 * 2 * 2 / 2 + leakage, 1e-15);
}

TEST(Mosfet, UnusableValuesAreRefusedNamingTheDeviceAndTheModel)
{
    const struct {
        const char* type;
        Parameter parameter;
        bool model;
        const char* message;
    } cases[] = {
        { "MOS1", { "phi", -0.5 }, true, "MOSFET m1: model m has an unusable surface potential PHI" },
        { "MOS1", { "ld", 1e-6 }, true, "MOSFET m1: model m has an unusable effective channel length" },
        { "MOS1", { "l", -1e-6 }, false, "MOSFET m1 has an unusable length L" },
        { "MOS1", { "m", 0 }, false, "MOSFET m1 has an unusable multiplier M" },
        { "MOS1", { "nsub", 1e5 }, true, "model m has an unusable substrate doping NSUB" },
        { "MOS2", { "neff", 0 }, true, "model m has an unusable level 2 parameter" },
        { "MOS3", { "tox", 0 }, true, "model m has an unusable oxide thickness TOX" },
        { "MOS3", { "wd", 1e-6 }, true, "model m has an unusable effective channel width" },
        { "MOS6", { "fc", 1 }, true, "model m has an unusable coefficient FC" },
    };
    for (const auto& c : cases) {
        Simulation s;
        // Every case sets tox, so the only value the run can refuse is the case's own parameter.
        const MosModel model = mosmodel(s, c.type, "m", "nmos", { { "tox", 20e-9 } });
        s.add("Vsource", "vd", { "d", "0" }, { { "dc", 1 } });
        IFinstance* m = mosfet(s, model, "m1", { "d", "d", "0", "0" }, { { "w", 2e-6 }, { "l", 2e-6 } });
        // Model parameters go through setModelParm. Instance parameters go through s.set.
        if (c.model) {
            const IFdevice* device = s.d->devices[model.kind];
            IFvalue v {};
            v.rValue = c.parameter.value;
            ASSERT_EQ(
                s.d->setModelParm(s.ckt, model.model,
                    nerithtest::findparm(device->modelParms, device->numModelParms, c.parameter.keyword)->id,
                    &v, nullptr),
                0);
        } else {
            ASSERT_EQ(s.set(m, c.parameter.keyword, c.parameter.value), 0);
        }
        const int code = s.run();
        EXPECT_NE(code, 0) << c.type << " " << c.parameter.keyword;
        // A substring match, so the engine's message may carry more text around the expected
        // phrase.
        EXPECT_NE(s.message(code).find(c.message), std::string::npos) << s.message(code);
    }
}

TEST(Mosfet, GateChargeInAccumulationIsTheOxideAndOverlapCapacitance)
{
    // The gate of an N channel device with everything else grounded, pulled to -5 V through a
    // resistor: accumulation from start to end, so the gate sees the whole oxide capacitance plus
    // the three overlaps, and charges as one RC, whether or not the device keeps its companion
    // through iterations where it stands still.
    const double tox = 20e-9, w = 100e-6, l = 10e-6, cgso = 2e-10, cgdo = 2e-10, cgbo = 1e-10, r = 1e5;
    // Oxide permittivity over tox times W L is about 1.727e-12 F. The overlaps add 4e-14 F and
    // 1e-15 F, so c is about 1.768e-12 F and tau about 1.77e-7 s.
    const double c = 3.9 * 8.854214871e-12 / tox * w * l + (cgso + cgdo) * w + cgbo * l;
    const double tau = r * c;
    for (int bypass : { 0, 1 }) {
        SCOPED_TRACE(bypass ? "bypass" : "no bypass");
        Simulation s;
        const MosModel model = mosmodel(s, "MOS1", "m", "nmos",
            { { "vto", 1 }, { "kp", 5e-5 }, { "tox", tox }, { "cgso", cgso }, { "cgdo", cgdo },
                { "cgbo", cgbo } });
        IFinstance* vin = s.add("Vsource", "vin", { "in", "0" });
        // The pulse falls to -5 V within 1e-15 s and holds for 1 s, far beyond the run of 3 tau.
        ASSERT_EQ(s.set(vin, "pulse", std::vector<double> { 0, -5, 0, 1e-15, 1e-15, 1, 2 }), 0);
        s.add("Resistor", "r1", { "in", "g" }, { { "resistance", r } });
        mosfet(s, model, "m1", { "0", "g", "0", "0" }, { { "w", w }, { "l", l } });
        // tmax of tau / 50 forces at least about 150 steps, enough for the assertion of more than
        // 50 points.
        s.transient({ { "tstop", 3 * tau }, { "tmax", tau / 50 } });
        IFvalue flag {};
        flag.iValue = bypass;
        ASSERT_EQ(s.tranoption("bypass", flag), 0);
        ASSERT_EQ(s.runtransient(), 0) << s.message(s.runtransient());
        const nerithtest::Plot& plot = nerithtest::frontend().plots.back();
        const int g = s.column(plot, "g");
        ASSERT_GT(plot.points.size(), 50u);
        for (const auto& [time, values] : plot.points) {
            // Only points after 0.1 tau are compared, each against the single RC charging curve to
            // within 5 mV.
            if (time > 0.1 * tau) {
                EXPECT_NEAR(values[static_cast<std::size_t>(g)], -5 * (1 - std::exp(-time / tau)), 5e-3)
                    << time;
            }
        }
    }
}

TEST(Mosfet, EveryLevelMakesAnInverter)
{
    const struct {
        const char* type;
        std::initializer_list<Parameter> n, p;
    } levels[] = {
        { "MOS1", { { "vto", 0.8 }, { "kp", 5e-5 }, { "tox", 20e-9 } },
            { { "vto", -0.8 }, { "kp", 2e-5 }, { "tox", 20e-9 } } },
        { "MOS2", { { "vto", 0.8 }, { "nsub", 1e16 }, { "xj", 0.3e-6 }, { "uexp", 0.1 } },
            { { "vto", -0.8 }, { "nsub", 1e16 }, { "u0", 250 } } },
        { "MOS3", { { "vto", 0.8 }, { "nsub", 1e16 }, { "vmax", 1e5 }, { "theta", 0.05 }, { "eta", 0.02 } },
            { { "vto", -0.8 }, { "nsub", 1e16 }, { "u0", 250 } } },
        { "MOS6", { { "vto", 0.8 }, { "kc", 5e-5 }, { "tox", 20e-9 } },
            { { "vto", -0.8 }, { "kc", 2e-5 }, { "tox", 20e-9 } } },
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.type);
        for (double input : { 0.0, 5.0 }) {
            Simulation s;
            const MosModel n = mosmodel(s, level.type, "n", "nmos", level.n);
            const MosModel p = mosmodel(s, level.type, "p", "pmos", level.p);
            s.add("Vsource", "vdd", { "vdd", "0" }, { { "dc", 5 } });
            s.add("Vsource", "vin", { "in", "0" }, { { "dc", input } });
            // The P device has its source and bulk on vdd; the N device has them on ground.
            mosfet(s, p, "mp", { "out", "in", "vdd", "vdd" }, { { "w", 4e-6 }, { "l", 1e-6 } });
            mosfet(s, n, "mn", { "out", "in", "0", "0" }, { { "w", 2e-6 }, { "l", 1e-6 } });
            ASSERT_EQ(s.run(), 0) << s.message(s.run());
            // An input of 0 must give 5 V at the output, and an input of 5 must give 0, to within
            // 1 mV at every level.
            EXPECT_NEAR(s.v("out"), 5 - input, 1e-3) << input;
        }
    }
}

// A P channel device at 10 V with large bulk junction capacitances, its gate switched: at the first
// steps the junctions' companion conductances reach kilosiemens, and the rounding of the node voltages
// alone moves their currents by more than ABSTOL. Such a point settles once its nodes do, where it
// took the iteration limit (here a hundred, as the deck runner sets it).
TEST(Mosfet, BulkChargesBesideATinyStepSettleWithinTheRoundingOfTheirNodes)
{
    Simulation s;
    const MosModel model = mosmodel(s, "MOS1", "p", "pmos",
        { { "vto", -1 }, { "kp", 2e-5 }, { "cbd", 5e-8 }, { "cbs", 5e-8 }, { "rd", 10 }, { "rs", 10 } });
    s.add("Vsource", "vdd", { "vdd", "0" }, { { "dc", 10 } });
    IFinstance* vg = s.add("Vsource", "vg", { "g", "0" });
    // The gate falls from 10 V to 0 V starting at 0.1 ns over a 1 ns edge, turning the P channel
    // device on.
    ASSERT_EQ(s.set(vg, "pulse", std::vector<double> { 10, 0, 0.1e-9, 1e-9, 1e-9, 10e-9, 20e-9 }), 0);
    mosfet(s, model, "m1", { "d", "g", "vdd", "vdd" }, { { "w", 100e-6 }, { "l", 5e-6 } });
    s.add("Resistor", "r1", { "d", "0" }, { { "resistance", 1e4 } });
    s.transient({ { "tstop", 5e-9 }, { "tstep", 0.1e-9 } });
    IFvalue limit {};
    limit.iValue = 100;
    ASSERT_EQ(s.tranoption("itl4", limit), 0);
    ASSERT_EQ(s.runtransient(), 0) << s.message(s.runtransient());
    const nerithtest::Plot& plot = nerithtest::frontend().plots.back();
    IFvalue iterations {};
    // The Newton iterations counted over the whole analysis. They must average fewer than three
    // per stored point.
    ASSERT_EQ(s.d->askAnalysisQuest(s.ckt, s.options, OPT_ITERATIONS, &iterations, nullptr), 0);
    EXPECT_LT(iterations.iValue, 3 * static_cast<int>(plot.points.size()));
    // The device charges its drain junction from the supply, through the resistor's load.
    const double drain = plot.points.back().second[static_cast<std::size_t>(s.column(plot, "d"))];
    EXPECT_NEAR(drain, 5e-3, 1e-4);
}
