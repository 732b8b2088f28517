// Junction devices against closed forms: the limiting functions and the DC current and conductance
// of each device at chosen bias points and temperatures.
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/tests/simulation.h"

#include <cmath>
#include <span>
#include <string_view>
#include <utility>

using nerithtest::Simulation;

namespace {

constexpr double Gmin = 1e-12;

double vt(double celsius)
{
    return nerith::Boltzmann * (celsius + nerith::KelvinOffset) / nerith::ElectronCharge;
}

// Sets a parameter of the model the fixture gives instances of `type`.
int modelparm(Simulation& s, const char* type, const char* keyword, double value)
{
    const int32_t kind = nerithtest::findtype(s.d, type);
    IFmodel* model = nullptr;
    EXPECT_EQ(s.d->newModel(s.ckt, kind, &model, (std::string("default_") + type).c_str()), 0);
    const IFdevice* device = s.d->devices[kind];
    const IFparm* parm = nerithtest::findparm(device->modelParms, device->numModelParms, keyword);
    if (!parm)
        return E_BADPARM;
    IFvalue v {};
    v.rValue = value;
    return s.d->setModelParm(s.ckt, model, parm->id, &v, nullptr);
}

} // namespace

TEST(Limiting, PnJunctionStepsFollowTheCurrent)
{
    const double t = 0.025;
    const double critical = nerith::criticalvoltage(t, 1e-14);
    EXPECT_NEAR(critical, t * std::log(t / (std::sqrt(2.0) * 1e-14)), 1e-12);
    struct Case {
        double proposed, old, expected;
        bool limited;
    } cases[] = {
        { 0.5, 0.45, 0.5, false }, // below the critical voltage
        { critical + 0.01, critical, critical + 0.01, false }, // a step within two thermal voltages
        // From forward bias: two thermal voltages and the logarithm of the rest, either way.
        { 5.0, 0.6, 0.6 + t * (2 + std::log(4.4 / t - 2)), true },
        { 5.0, -1.0, t * std::log(5.0 / t), true }, // from reverse bias
        { 0.8, 2.0, 2.0 - t * (2 + std::log(2 + 1.2 / t)), true },
        { -10.0, 0.5, -1.5, true }, // reverse steps at most double the voltage, plus a volt
        { -10.0, -2.0, -5.0, true },
        { -3.0, -2.0, -3.0, false },
    };
    for (const Case& c : cases) {
        bool limited = false;
        EXPECT_NEAR(nerith::pnjlim(c.proposed, c.old, t, critical, limited), c.expected, 1e-12)
            << c.proposed << " from " << c.old;
        EXPECT_EQ(limited, c.limited) << c.proposed << " from " << c.old;
        // A flag another limiting of the device set stays set.
        bool earlier = true;
        nerith::pnjlim(c.proposed, c.old, t, critical, earlier);
        EXPECT_TRUE(earlier) << c.proposed << " from " << c.old;
    }
}

// A self-heated junction's Newton terms: the current's change per kelvin at a fixed voltage, forward,
// in reverse and past the knee, against a central difference of the current as its saturation
// current and slopes follow the temperature.
TEST(Limiting, JunctionCurrentSlopeWithTemperatureIsTheDifferenceQuotient)
{
    constexpr double Nominal = 300.15;
    constexpr double Knee = 8;
    const double step = 1e-3;
    auto current = [&](double vd, double kelvin) {
        const double vt = nerith::thermalvoltage(kelvin);
        const double csat = nerith::saturationtemperature(1e-12, 1.11, 3, 1.2, Nominal, kelvin);
        double i = 0;
        double g = 0;
        nerith::breakdowncurrent(csat, 1.2 * vt, Knee, 1.5 * vt, vd, i, g);
        return i;
    };
    for (const double vd : { 0.65, -0.01, -2.0, -8.1 }) {
        for (const double kelvin : { 280.0, 360.0 }) {
            const double vt = nerith::thermalvoltage(kelvin);
            const double csat = nerith::saturationtemperature(1e-12, 1.11, 3, 1.2, Nominal, kelvin);
            const double slope = nerith::breakdowncurrentslope(csat,
                nerith::saturationslope(csat, 1.11, 3, 1.2, kelvin), 1.2 * vt, Knee, 1.5 * vt, vd, kelvin);
            const double quotient = (current(vd, kelvin + step) - current(vd, kelvin - step)) / (2 * step);
            EXPECT_NEAR(slope, quotient, 1e-6 * std::fabs(quotient)) << vd << " V at " << kelvin << " K";
        }
    }
}

TEST(Limiting, FieldEffectVoltagesStayNearTheThreshold)
{
    struct Case {
        double proposed, old, vto, expected;
    } cases[] = {
        { 20.0, 5.0, 1.0, 5.0 + 10.0 }, // on, going further on: step up to 2 |old - vto| + 2
        { 7.0, 5.0, 1.0, 7.0 }, { -10.0, 5.0, 1.0, 3.0 }, // on, turning off: stop at vto + 2
        { 4.6, 10.0, 1.0, 4.6 }, // staying well on
        { 6.0, 2.0, 1.0, 5.0 }, // middle region: at most vto + 4
        { -5.0, 2.0, 1.0, 0.5 }, // middle region: at least vto - 0.5
        { 6.0, -1.0, 1.0, 1.5 }, // off, turning on: stop at vto + 0.5
        { 0.5, -3.0, 1.0, 0.5 },
        { -20.0, -1.0, 1.0, -1.0 - 6.0 }, // off, going further off: at most 2 |old - vto| + 2
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nerith::fetlim(c.proposed, c.old, c.vto), c.expected)
            << c.proposed << " from " << c.old;

    struct Vds {
        double proposed, old, expected;
    } drains[] = {
        { 50.0, 5.0, 17.0 },
        { 1.0, 5.0, 2.0 },
        { 4.0, 5.0, 4.0 },
        { 10.0, 1.0, 4.0 },
        { -3.0, 1.0, -0.5 },
        { 0.5, 1.0, 0.5 },
    };
    for (const Vds& c : drains)
        EXPECT_DOUBLE_EQ(nerith::limvds(c.proposed, c.old), c.expected) << c.proposed << " from " << c.old;
}

TEST(Limiting, ReversedMosfetLimitsItsBulkDrainJunctionAsProposed)
{
    const double t = 0.025;
    const double critical = nerith::criticalvoltage(t, 1e-14);
    struct Case {
        double vbs, vbd, vds, oldvbs, oldvds, expected;
        bool limited;
    } cases[] = {
        // Forward: the source junction as proposed.
        { 0.2, -0.8, 1.0, 0.1, 1.0, 0.2, false },
        { 5.0, 4.0, 1.0, 0.6, 1.0, 0.6 + t * (2 + std::log(4.4 / t - 2)), true },
        // Reversed, its drain step cut from -1.3 V to -0.5 V: the bulk-drain voltage stays the
        // proposed 0.3 V and the bulk-source follows the limited drain, not the other way round.
        { -1.0, 0.3, -0.5, -0.2, -0.1, 0.3 - 0.5, false },
        // Reversed and driven forward past the critical voltage: the drain junction is limited.
        { 4.0, 5.0, -1.0, -0.5, -1.1, 0.6 + t * (2 + std::log(4.4 / t - 2)) - 1.0, true },
    };
    for (const Case& c : cases) {
        bool limited = false;
        EXPECT_NEAR(nerith::limitbulk(c.vbs, c.vbd, c.vds, c.oldvbs, c.oldvds, t, critical, critical, limited),
            c.expected, 1e-12)
            << c.vbs << " " << c.vbd << " " << c.vds;
        EXPECT_EQ(limited, c.limited) << c.vbs << " " << c.vbd << " " << c.vds;
    }
}

TEST(Diode, DcCurrentAndConductanceMatchTheClosedFormAcrossTemperature)
{
    struct Case {
        double v, celsius, n, area;
    } cases[] = {
        { 0.6, 27, 1, 1 },
        { 0.7, 27, 1.7, 2 },
        { -0.05, 27, 1, 1 },
        { 0.55, 127, 1, 1 },
        { 0.65, -40, 1.2, 0.5 },
        { -5, 27, 1, 1 },
    };
    const double is = 1e-14;
    const double eg = 1.11;
    const double xti = 3;
    for (const Case& c : cases) {
        Simulation s;
        s.add("Vsource", "v1", { "a", "0" }, { { "dc", c.v } });
        IFinstance* d = s.add("Diode", "d1", { "a", "0" }, { { "area", c.area }, { "temp", c.celsius } });
        ASSERT_EQ(modelparm(s, "Diode", "is", is), 0);
        ASSERT_EQ(modelparm(s, "Diode", "n", c.n), 0);
        ASSERT_EQ(s.run(), 0) << s.message(s.run());

        const double kelvin = c.celsius + nerith::KelvinOffset;
        const double nominal = 27 + nerith::KelvinOffset;
        const double vte = c.n * vt(c.celsius);
        const double scaled = c.area * is
            * std::exp((kelvin / nominal - 1) * eg / vte + xti / c.n * std::log(kelvin / nominal));
        double id;
        double gd;
        if (c.v >= -3 * vte) {
            id = scaled * (std::exp(c.v / vte) - 1);
            gd = scaled * std::exp(c.v / vte) / vte;
        } else {
            const double a = 3 * vte / (c.v * std::exp(1.0));
            id = -scaled * (1 + a * a * a);
            gd = 3 * scaled * a * a * a / c.v;
        }
        id += Gmin * c.v;
        gd += Gmin;
        EXPECT_NEAR(s.ask(d, "id"), id, 1e-9 * std::fabs(id)) << c.v << " V at " << c.celsius << " C";
        EXPECT_NEAR(s.ask(d, "gd"), gd, 1e-9 * gd) << c.v << " V at " << c.celsius << " C";
        EXPECT_NEAR(s.ask(d, "vd"), c.v, 1e-12);
    }
}

TEST(Diode, SeriesResistanceAndBreakdownFromColdStarts)
{
    // A current forced through the diode: the anode sits one junction drop plus I RS up.
    Simulation s;
    ASSERT_EQ(s.option("reltol", 1e-7), 0);
    s.add("Isource", "i1", { "0", "a" }, { { "dc", 10e-3 } });
    IFinstance* d = s.add("Diode", "d1", { "a", "0" });
    ASSERT_EQ(modelparm(s, "Diode", "is", 2.52e-9), 0);
    ASSERT_EQ(modelparm(s, "Diode", "n", 1.752), 0);
    ASSERT_EQ(modelparm(s, "Diode", "rs", 0.568), 0);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    const double junction = 1.752 * vt(27) * std::log(1 + (10e-3 - Gmin * s.ask(d, "vd")) / 2.52e-9);
    EXPECT_NEAR(s.ask(d, "vd"), junction, 1e-7);
    EXPECT_NEAR(s.ask(d, "id"), 10e-3, 1e-12);
    EXPECT_NEAR(s.v("a"), junction + 10e-3 * 0.568, 1e-7);
    EXPECT_NEAR(s.ask(d, "p"), 10e-3 * s.v("a"), 1e-9);

    // Driven in reverse beyond BV through a resistor: the knee holds near -BV with IBV at BV.
    Simulation z;
    z.add("Vsource", "v1", { "in", "0" }, { { "dc", -20 } });
    z.add("Resistor", "r1", { "in", "k" }, { { "resistance", 1e3 } });
    IFinstance* zener = z.add("Diode", "dz", { "k", "0" });
    ASSERT_EQ(modelparm(z, "Diode", "bv", 5.1), 0);
    ASSERT_EQ(modelparm(z, "Diode", "ibv", 1e-3), 0);
    ASSERT_EQ(z.run(), 0) << z.message(z.run());
    const double current = (z.v("k") + 20) / 1e3;
    EXPECT_NEAR(z.ask(zener, "id"), -current, 1e-9);
    EXPECT_LT(z.v("k"), -5.1);
    EXPECT_GT(z.v("k"), -5.1 - vt(27) * std::log(current / 1e-3) - 0.01);
}

TEST(Diode, InternalNodesAreMadeAnewWhenTheCircuitIsRenumbered)
{
    // Deleting a device renumbers the equations: the diode's node behind RS is made again, and a
    // deleted diode's node leaves nothing floating.
    Simulation s;
    s.add("Vsource", "v1", { "a", "0" }, { { "dc", 1 } });
    s.add("Resistor", "r1", { "a", "k" }, { { "resistance", 100 } });
    IFinstance* d = s.add("Diode", "d1", { "k", "0" });
    IFinstance* spare = s.add("Diode", "d2", { "k", "0" });
    ASSERT_EQ(modelparm(s, "Diode", "rs", 5), 0);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    const double shared = s.v("k");
    ASSERT_EQ(s.d->deleteInstance(s.ckt, spare), 0);
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    EXPECT_GT(s.v("k"), shared);
    EXPECT_NEAR((1 - s.v("k")) / 100, s.ask(d, "id"), 1e-9);
    EXPECT_NEAR(s.v("k") - s.ask(d, "vd"), 5 * s.ask(d, "id"), 1e-9);
}

TEST(Diode, UnusableValuesAreRefusedNamingTheDevice)
{
    struct Case {
        const char* keyword;
        double value;
        bool model;
    } cases[] = {
        { "is", 0, true },
        { "n", -1, true },
        { "m", -0.5, true },
        { "vj", 0, true },
        { "rs", -1, true },
        { "area", -2, false },
        { "bv", -3, true },
        { "is", NAN, true },
        { "tnom", -300, true },
    };
    for (const Case& c : cases) {
        Simulation s;
        s.add("Vsource", "v1", { "a", "0" }, { { "dc", 0.7 } });
        IFinstance* d = s.add("Diode", "dbad", { "a", "0" });
        ASSERT_EQ(c.model ? modelparm(s, "Diode", c.keyword, c.value) : s.set(d, c.keyword, c.value), 0);
        const int code = s.run();
        EXPECT_NE(code, 0) << c.keyword;
        EXPECT_NE(s.message(code).find("dbad"), std::string::npos) << s.message(code);
    }
}

TEST(Bjt, TerminalCurrentsMatchTheGummelPoonClosedForm)
{
    // Forward active and saturated, NPN and PNP, at two temperatures, with Early effect, leakage
    // and high injection; the substrate on ground.
    struct Case {
        double vbe, vce, celsius, polarity;
        bool highinjection;
    } cases[] = {
        { 0.65, 5, 27, 1, false },
        { 0.7, 0.1, 27, 1, false },
        { 0.6, 3, 100, 1, false },
        { 0.68, 2, 27, -1, false },
        { 0.75, 4, -20, 1, true },
    };
    const double is = 1e-16, bf = 120, br = 2, vaf = 80, var = 20, ise = 1e-15, ne = 1.6, ikf = 5e-3;
    for (const Case& c : cases) {
        Simulation s;
        s.add("Vsource", "vb", { "b", "0" }, { { "dc", c.polarity * c.vbe } });
        s.add("Vsource", "vc", { "c", "0" }, { { "dc", c.polarity * c.vce } });
        IFinstance* q = s.add("BJT", "q1", { "c", "b", "0" }, { { "temp", c.celsius } });
        for (auto [keyword, value] : { std::pair { "is", is }, { "bf", bf }, { "br", br }, { "vaf", vaf },
                 { "var", var }, { "ise", ise }, { "ne", ne } })
            ASSERT_EQ(modelparm(s, "BJT", keyword, value), 0) << keyword;
        if (c.highinjection) {
            ASSERT_EQ(modelparm(s, "BJT", "ikf", ikf), 0);
        }
        IFvalue flag {};
        flag.iValue = 1;
        const int32_t kind = nerithtest::findtype(s.d, "BJT");
        IFmodel* model = nullptr;
        ASSERT_EQ(s.d->newModel(s.ckt, kind, &model, "default_BJT"), 0);
        const IFdevice* device = s.d->devices[kind];
        const char* word = c.polarity > 0 ? "npn" : "pnp";
        ASSERT_EQ(
            s.d->setModelParm(s.ckt, model,
                nerithtest::findparm(device->modelParms, device->numModelParms, word)->id, &flag, nullptr),
            0);
        ASSERT_EQ(s.run(), 0) << s.message(s.run());

        const double kelvin = c.celsius + nerith::KelvinOffset;
        const double ratio = kelvin / (27 + nerith::KelvinOffset);
        const double t = vt(c.celsius);
        const double logfactor = (ratio - 1) * 1.11 / t + 3 * std::log(ratio);
        const double csat = is * std::exp(logfactor);
        const double leak = ise * std::exp(logfactor / ne);
        const double vbc = c.vbe - c.vce;
        // GMIN lies across each junction beside its leakage.
        const double ibe = csat * (std::exp(c.vbe / t) - 1);
        const double ibc = csat * (std::exp(vbc / t) - 1);
        const double ileak = leak * (std::exp(c.vbe / (ne * t)) - 1) + Gmin * c.vbe;
        const double q1 = 1 / (1 - vbc / vaf - c.vbe / var);
        const double qb = c.highinjection ? q1 * (1 + std::sqrt(1 + 4 * ibe / ikf)) / 2 : q1;
        const double ic = (ibe - ibc) / qb - ibc / br - Gmin * vbc;
        const double ib = ibe / bf + ileak + ibc / br + Gmin * vbc;
        EXPECT_NEAR(s.ask(q, "ic"), c.polarity * ic, 1e-9 * std::fabs(ic))
            << c.vbe << " " << c.vce << " " << c.celsius;
        EXPECT_NEAR(s.ask(q, "ib"), c.polarity * ib, 1e-9 * std::fabs(ib))
            << c.vbe << " " << c.vce << " " << c.celsius;
        EXPECT_NEAR(s.ask(q, "ie"), -c.polarity * (ic + ib), 1e-9 * std::fabs(ic + ib));
        EXPECT_NEAR(s.ask(q, "gpi"),
            csat * std::exp(c.vbe / t) / t / bf + Gmin + leak * std::exp(c.vbe / (ne * t)) / (ne * t),
            1e-6 * s.ask(q, "gpi"));
    }
}

TEST(Bjt, CommonEmitterStageConvergesFromAColdStart)
{
    // Bias network, emitter degeneration and series resistances: the collector current follows
    // from the base divider within the junction drop.
    Simulation s;
    ASSERT_EQ(s.option("reltol", 1e-6), 0);
    s.add("Vsource", "vcc", { "vcc", "0" }, { { "dc", 12 } });
    s.add("Resistor", "r1", { "vcc", "b" }, { { "resistance", 47e3 } });
    s.add("Resistor", "r2", { "b", "0" }, { { "resistance", 10e3 } });
    s.add("Resistor", "rc", { "vcc", "c" }, { { "resistance", 4.7e3 } });
    s.add("Resistor", "re", { "e", "0" }, { { "resistance", 1e3 } });
    IFinstance* q = s.add("BJT", "q1", { "c", "b", "e" });
    for (auto [keyword, value] :
        { std::pair { "is", 1e-14 }, { "bf", 200.0 }, { "vaf", 100.0 }, { "rb", 100.0 }, { "re", 1.0 },
            { "rc", 10.0 }, { "cje", 10e-12 }, { "cjc", 5e-12 }, { "tf", 0.3e-9 } })
        ASSERT_EQ(modelparm(s, "BJT", keyword, value), 0) << keyword;
    ASSERT_EQ(s.run(), 0) << s.message(s.run());
    const double ie = s.v("e") / 1e3;
    EXPECT_NEAR(s.ask(q, "ie"), -ie, 1e-9);
    EXPECT_NEAR(s.ask(q, "ic"), (12 - s.v("c")) / 4.7e3, 1e-9);
    EXPECT_NEAR(s.ask(q, "ib"), (12 - s.v("b")) / 47e3 - s.v("b") / 10e3, 1e-9);
    EXPECT_GT(s.v("b") - s.v("e"), 0.55);
    EXPECT_LT(s.v("b") - s.v("e"), 0.75);
    EXPECT_GT(s.ask(q, "ic"), 150 * s.ask(q, "ib"));
    EXPECT_NEAR(s.ask(q, "p"),
        s.ask(q, "ic") * (s.v("c") - s.v("e")) + s.ask(q, "ib") * (s.v("b") - s.v("e")), 1e-12);
}

namespace {

// A field-effect transistor of `type` ("JFET", "MES") between fixed drain and gate voltages with its
// source grounded; the model's parameters set by keyword, its polarity flag by name.
IFinstance* biasedfet(Simulation& s, const char* type, const char* flag, double vgs, double vds,
    double celsius, std::initializer_list<std::pair<const char*, double>> parameters, double area = 1)
{
    s.add("Vsource", "vg", { "g", "0" }, { { "dc", vgs } });
    s.add("Vsource", "vd", { "d", "0" }, { { "dc", vds } });
    IFinstance* f = s.add(type, "f1", { "d", "g", "0" }, { { "temp", celsius }, { "area", area } });
    for (const auto& [keyword, value] : parameters)
        EXPECT_EQ(modelparm(s, type, keyword, value), 0) << keyword;
    const int32_t kind = nerithtest::findtype(s.d, type);
    IFmodel* model = nullptr;
    EXPECT_EQ(s.d->newModel(s.ckt, kind, &model, (std::string("default_") + type).c_str()), 0);
    const IFdevice* device = s.d->devices[kind];
    IFvalue one {};
    one.iValue = 1;
    EXPECT_EQ(s.d->setModelParm(s.ckt, model,
                  nerithtest::findparm(device->modelParms, device->numModelParms, flag)->id, &one, nullptr),
        0);
    return f;
}

// The gate diode's current at v with saturation current csat (GMIN included).
double gatediode(double v, double csat, double t)
{
    return v <= -5 * t ? (-csat / v + Gmin) * v : csat * (std::exp(v / t) - 1) + Gmin * v;
}

} // namespace

TEST(Jfet, DrainAndGateCurrentsMatchTheSquareLawAcrossTemperature)
{
    struct Case {
        double vgs, vds, celsius, polarity;
    } cases[] = {
        { -0.5, 5, 27, 1 }, // saturated
        { -0.5, 0.5, 27, 1 }, // linear
        { 0.3, 2, 27, 1 }, // gate forward biased
        { -1, -1, 27, 1 }, // reverse operation: drain and source exchanged
        { -0.5, 5, 27, -1 }, // P channel
        { -0.8, 3, 125, 1 }, // gate leakage raised by temperature
        { -3, 5, 27, 1 }, // pinched off
    };
    const double vto = -2, beta = 1e-3, lambda = 0.02, is = 1e-14;
    for (const Case& c : cases) {
        Simulation s;
        IFinstance* j
            = biasedfet(s, "JFET", c.polarity > 0 ? "njf" : "pjf", c.polarity * c.vgs, c.polarity * c.vds,
                c.celsius, { { "vto", vto }, { "beta", beta }, { "lambda", lambda }, { "is", is } });
        ASSERT_EQ(s.run(), 0) << s.message(s.run());
        const double kelvin = c.celsius + nerith::KelvinOffset;
        const double ratio = kelvin / (27 + nerith::KelvinOffset);
        const double t = vt(c.celsius);
        const double csat = is * std::exp((ratio - 1) * 1.11 / t + 3 * std::log(ratio));
        const double vgd = c.vgs - c.vds;
        // Forward operation by the square law; reverse with drain and source exchanged.
        auto channel = [&](double vgst, double vds) {
            if (vgst <= 0)
                return 0.0;
            const double stretch = beta * (1 + lambda * vds);
            return vgst <= vds ? stretch * vgst * vgst : stretch * vds * (2 * vgst - vds);
        };
        const double ich = c.vds >= 0 ? channel(c.vgs - vto, c.vds) : -channel(vgd - vto, -c.vds);
        const double igs = gatediode(c.vgs, csat, t);
        const double igd = gatediode(vgd, csat, t);
        const double id = ich - igd;
        const double ig = igs + igd;
        EXPECT_NEAR(s.ask(j, "id"), c.polarity * id, 1e-9 * std::fabs(id) + 1e-18) << c.vgs << " " << c.vds;
        EXPECT_NEAR(s.ask(j, "ig"), c.polarity * ig, 1e-9 * std::fabs(ig) + 1e-18) << c.vgs << " " << c.vds;
        EXPECT_NEAR(s.ask(j, "is"), -c.polarity * (id + ig), 1e-9 * std::fabs(id + ig) + 1e-18);
        EXPECT_NEAR(s.ask(j, "p"), id * c.vds + ig * c.vgs, 1e-9 * std::fabs(id * c.vds) + 1e-18);
    }
}

TEST(Mesfet, DrainCurrentFollowsTheCubicKneeAndTheTail)
{
    struct Case {
        double vgs, vds, polarity;
    } cases[] = {
        { 0, 2, 1 }, // saturated: VDS above 3 / ALPHA
        { 0, 0.4, 1 }, // inside the knee
        { -0.5, 0.2, -1 }, // P channel
        { -0.3, -0.4, 1 }, // reverse operation
        { -1.5, 2, 1 }, // pinched off
    };
    const double vto = -1, alpha = 3, beta = 5e-3, lambda = 0.05, b = 0.3, is = 1e-14;
    for (const Case& c : cases) {
        Simulation s;
        IFinstance* z
            = biasedfet(s, "MES", c.polarity > 0 ? "nmf" : "pmf", c.polarity * c.vgs, c.polarity * c.vds, 27,
                { { "vto", vto }, { "alpha", alpha }, { "beta", beta }, { "lambda", lambda }, { "b", b },
                    { "is", is } });
        ASSERT_EQ(s.run(), 0) << s.message(s.run());
        const double t = vt(27);
        auto channel = [&](double vgst, double vds) {
            if (vgst <= 0)
                return 0.0;
            const double full = beta * (1 + lambda * vds) * vgst * vgst / (1 + b * vgst);
            const double knee = vds >= 3 / alpha ? 1 : 1 - std::pow(1 - alpha * vds / 3, 3);
            return full * knee;
        };
        const double vgd = c.vgs - c.vds;
        const double ich = c.vds >= 0 ? channel(c.vgs - vto, c.vds) : -channel(vgd - vto, -c.vds);
        const double id = ich - gatediode(vgd, is, t);
        EXPECT_NEAR(s.ask(z, "id"), c.polarity * id, 1e-9 * std::fabs(id) + 1e-18) << c.vgs << " " << c.vds;
        EXPECT_NEAR(s.ask(z, "ig"), c.polarity * (gatediode(c.vgs, is, t) + gatediode(vgd, is, t)), 1e-18);
    }
}

// The power-law JFET with series resistances, an area, drain feedback, subthreshold conduction,
// gate breakdown and self-heating, N and P, against the reference simulator's operating points:
// drain and gate currents, gm, gds and the gate conductances.
TEST(Jfet2, OperatingPointsMatchTheReference)
{
    const std::initializer_list<std::pair<const char*, double>> n = { { "beta", 1.2e-3 }, { "vto", -1.8 },
        { "vbi", 0.9 }, { "lambda", 0.02 }, { "rd", 20 }, { "rs", 35 }, { "is", 2e-13 }, { "n", 1.3 },
        { "ibd", 1e-12 }, { "vbd", 0.7 }, { "p", 2.4 }, { "q", 1.8 }, { "xi", 30 }, { "mxi", 0.1 }, { "z", 0.6 },
        { "vst", 0.04 }, { "mvst", 0.05 }, { "lfgam", 0.03 }, { "lfg1", 0.01 }, { "lfg2", 0.02 },
        { "delta", 0.8 } };
    const std::initializer_list<std::pair<const char*, double>> p = { { "beta", 0.8e-3 }, { "vto", -1.2 },
        { "pb", 0.8 }, { "lambda", 0.01 }, { "rd", 10 }, { "rs", 15 }, { "p", 2 }, { "q", 2.2 }, { "xi", 8 },
        { "z", 1.5 }, { "delta", 0.3 } };
    struct Case {
        const char* flag;
        double vgs, vds, celsius, area;
        double id, ig, gm, gds, ggs, ggd; // as the reference keeps them: of an N channel
    } cases[] = {
        { "njf", -0.5, 5, 27, 1.5, 1.4945391852e-03, -3.7742361696e-09, 3.5217122305e-03, -5.4689851279e-04, 5.6008617061e-12, 5.3830008872e-09 },
        { "njf", -0.5, 0.3, 27, 1.5, 8.5244505290e-04, -6.6887461644e-12, 9.3376226928e-04, 2.9067172263e-03, 5.5034357308e-12, 7.6111667178e-12 },
        { "njf", 0.6, 2, 27, 1.5, 7.1853517623e-03, 1.1513383550e-07, 5.4712604002e-03, 1.0558463353e-03, 3.4243847193e-06, 1.4808387660e-11 },
        { "njf", -1, -1.5, 27, 1.5, -6.3087665021e-03, 7.0577455539e-08, -4.5282292443e-03, 6.9785958100e-03, 8.2457972887e-12, 2.0991150042e-06 },
        { "njf", -2.1, 4, 27, 1.5, 9.1388237731e-09, -9.1698520785e-09, 0.0000000000e+00, 0.0000000000e+00, 4.4040436219e-11, 1.3049462533e-08 },
        { "njf", -3, 6, 27, 1.5, 5.7527908444e-07, -5.7538986607e-07, 0.0000000000e+00, 0.0000000000e+00, 1.5668805130e-10, 8.2181712064e-07 },
        { "njf", -0.8, 3, 125, 1.5, 1.3476634125e-03, -2.3548037156e-08, 3.1359388275e-03, -3.0042247973e-04, 8.0281149326e-12, 4.7682098489e-10 },
        { "pjf", 0.5, -4, 27, 1, 3.7231420197e-04, -5.0218615709e-12, 1.1773435362e-03, 3.6048762314e-06, 1.0000000000e-12, 1.0000000000e-12 },
        { "pjf", 0.2, -0.2, 27, 1, 3.0670591454e-04, -6.2152986031e-13, 3.6529014748e-04, 1.3492153930e-03, 1.0001418623e-12, 1.0000000000e-12 },
        { "pjf", -0.6, -1, 27, 1, 2.0833397276e-03, 3.4757778131e-05, 1.8218752776e-03, 1.1925802324e-03, 1.3438194284e-03, 1.0000000000e-12 },
        { "pjf", 0.8, 0.7, -40, 1, -8.1599366350e-04, -8.9592011959e-13, -1.2800120805e-03, 1.7657766231e-03, 1.0000000000e-12, 1.0000000101e-12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " vgs " << c.vgs << " vds " << c.vds << " at " << c.celsius);
        Simulation s;
        const bool nchannel = std::string_view(c.flag) == "njf";
        IFinstance* j = biasedfet(s, "JFET2", c.flag, c.vgs, c.vds, c.celsius, nchannel ? n : p, c.area);
        ASSERT_EQ(s.run(), 0) << s.message(s.run());
        const double polarity = nchannel ? 1 : -1;
        const std::pair<const char*, double> values[] = { { "id", polarity * c.id }, { "ig", polarity * c.ig },
            { "gm", c.gm }, { "gds", c.gds }, { "ggs", c.ggs }, { "ggd", c.ggd } };
        for (const auto& [keyword, expected] : values)
            EXPECT_NEAR(s.ask(j, keyword), expected, 1e-6 * std::fabs(expected) + 1e-18) << keyword;
    }
}

TEST(FieldEffect, UnusableValuesAreRefusedNamingTheDevice)
{
    struct Case {
        const char* type;
        const char* flag;
        const char* keyword;
        double value;
    } cases[] = {
        { "JFET", "njf", "is", 0 },
        { "JFET", "njf", "beta", -1 },
        { "JFET", "njf", "pb", 0 },
        { "MES", "nmf", "alpha", 0 },
        { "MES", "nmf", "pb", 0.3 },
        { "MES", "nmf", "rd", -5 },
        { "MES", "nmf", "tnom", -300 },
        { "JFET2", "njf", "vbi", -3 },
        { "JFET2", "njf", "vbd", 0 },
        { "JFET2", "njf", "q", 0 },
    };
    for (const Case& c : cases) {
        Simulation s;
        biasedfet(s, c.type, c.flag, 0, 1, 27, { { c.keyword, c.value } });
        const int code = s.run();
        EXPECT_NE(code, 0) << c.type << " " << c.keyword;
        EXPECT_NE(s.message(code).find("f1"), std::string::npos) << s.message(code);
    }
    Simulation s;
    IFinstance* q = s.add("BJT", "qbad", { "c", "b", "0" }, { { "area", 0 } });
    s.add("Vsource", "vb", { "b", "0" }, { { "dc", 0.7 } });
    s.add("Vsource", "vc", { "c", "0" }, { { "dc", 1 } });
    ASSERT_NE(q, nullptr);
    const int code = s.run();
    EXPECT_NE(code, 0);
    EXPECT_NE(s.message(code).find("qbad"), std::string::npos) << s.message(code);
}

TEST(Diode, TransientWithUicStartsFromTheInitialConditions)
{
    // A capacitor charged to 2 V discharges through a diode with series resistance: no operating
    // point is solved (the first point holds the nodes' conditions, none here), the diode starts
    // from its own initial voltage, and from the capacitor's charge the voltage only falls.
    Simulation s;
    s.add("Capacitor", "c1", { "a", "0" }, { { "capacitance", 1e-6 }, { "ic", 2 } });
    IFinstance* d = s.add("Diode", "d1", { "a", "0" }, { { "ic", 0.6 } });
    ASSERT_EQ(modelparm(s, "Diode", "rs", 100), 0);
    ASSERT_EQ(modelparm(s, "Diode", "cjo", 10e-12), 0);
    s.transient({ { "tstop", 1e-3 }, { "tmax", 1e-5 } }, true);
    ASSERT_EQ(s.runtransient(), 0) << s.message(s.runtransient());
    const nerithtest::Plot& plot = nerithtest::frontend().plots.back();
    const int a = s.column(plot, "a");
    ASSERT_GE(a, 0);
    ASSERT_GT(plot.points.size(), 10u);
    double last = 2;
    for (const auto& [time, values] : std::span(plot.points).subspan(1)) {
        EXPECT_LE(values[static_cast<std::size_t>(a)], last + 1e-9) << time;
        last = values[static_cast<std::size_t>(a)];
    }
    EXPECT_LT(last, 0.6);
    EXPECT_GT(last, 0.3);
    EXPECT_GT(s.ask(d, "id"), 0);
}

namespace {

// The value of column `c` of a transient plot at `time`, linear between its points.
double at(const nerithtest::Plot& plot, int c, double time)
{
    const auto& points = plot.points;
    const auto later = std::lower_bound(points.begin(), points.end(), time,
        [](const auto& point, double t) { return point.first < t; });
    if (later == points.begin())
        return later->second[static_cast<std::size_t>(c)];
    const auto& [t1, v1] = *(later - 1);
    const auto& [t2, v2] = *later;
    const double share = (time - t1) / (t2 - t1);
    return v1[static_cast<std::size_t>(c)] + share * (v2[static_cast<std::size_t>(c)] - v1[static_cast<std::size_t>(c)]);
}

} // namespace

// A common-emitter stage driven by a slow sine through its base resistor, its junction and transit
// charges large: where an iteration keeps a transistor's companion, its charges follow the solution
// all the same, and the collector moves as where every iteration evaluates it: within a
// hundredth of the tolerance here, where charges left at the kept iterate move it by several times
// the tolerance.
TEST(Bjt, KeepingTheCompanionOfAStillTransistorLeavesTheWaveformAsItIs)
{
    std::vector<double> collector[2];
    const double period = 1e-5;
    for (int bypass : { 0, 1 }) {
        SCOPED_TRACE(bypass ? "bypass" : "no bypass");
        Simulation s;
        s.add("Vsource", "vcc", { "vcc", "0" }, { { "dc", 5 } });
        IFinstance* vin = s.add("Vsource", "vin", { "in", "0" });
        ASSERT_EQ(s.set(vin, "sine", std::vector<double> { 0.75, 0.1, 1 / period }), 0);
        s.add("Resistor", "rb", { "in", "b" }, { { "resistance", 1e3 } });
        s.add("Resistor", "rc", { "vcc", "c" }, { { "resistance", 2e3 } });
        s.add("BJT", "q1", { "c", "b", "0" });
        for (auto [keyword, value] : { std::pair { "is", 1e-15 }, { "bf", 100.0 }, { "cje", 20e-12 },
                 { "cjc", 10e-12 }, { "tf", 5e-9 }, { "cjs", 5e-12 } })
            ASSERT_EQ(modelparm(s, "BJT", keyword, value), 0) << keyword;
        s.transient({ { "tstop", 2 * period }, { "tmax", period / 200 } });
        IFvalue flag {};
        flag.iValue = bypass;
        ASSERT_EQ(s.tranoption("bypass", flag), 0);
        ASSERT_EQ(s.runtransient(), 0) << s.message(s.runtransient());
        const nerithtest::Plot& plot = nerithtest::frontend().plots.back();
        const int c = s.column(plot, "c");
        for (int k = 1; k <= 40; ++k)
            collector[bypass].push_back(at(plot, c, k * period / 20));
    }
    const auto [low, high] = std::minmax_element(collector[0].begin(), collector[0].end());
    ASSERT_GT(*high - *low, 1) << "the stage amplifies";
    for (std::size_t k = 0; k < collector[0].size(); ++k)
        EXPECT_NEAR(collector[1][k], collector[0][k], 1e-5 * (*high - *low)) << k;
}

namespace {

struct InitialPair {
    double first = -1, second = -1;
    bool firstgiven = false, secondgiven = false;
};

} // namespace

// The pair setter with and without flags that mark the values given, over the counts it takes and
// those it refuses.
TEST(InitialVoltages, PairTakesOneOrTwoValuesAndMarksWhatWasGiven)
{
    using nerith::setinitialpair;
    constexpr auto plain = &setinitialpair<&InitialPair::first, &InitialPair::second>;
    constexpr auto marked = &setinitialpair<&InitialPair::first, &InitialPair::second,
        &InitialPair::firstgiven, &InitialPair::secondgiven>;
    double values[] = { 0.5, 1.5, 2.5 };
    struct Case {
        int count;
        int code;
        InitialPair plain, marked;
    };
    const Case cases[] = {
        { 1, 0, { 0.5, -1, false, false }, { 0.5, -1, true, false } },
        { 2, 0, { 0.5, 1.5, false, false }, { 0.5, 1.5, true, true } },
        { 0, E_BADVALUE, {}, {} },
        { 3, E_BADVALUE, {}, {} },
    };
    for (const Case& c : cases) {
        IFvalue v {};
        v.v.numValue = c.count;
        v.v.vec.rVec = values;
        InitialPair a, b;
        EXPECT_EQ(plain(a, v), c.code) << c.count;
        EXPECT_EQ(marked(b, v), c.code) << c.count;
        for (const auto& [got, want] : { std::pair { a, c.plain }, std::pair { b, c.marked } }) {
            EXPECT_EQ(got.first, want.first) << c.count;
            EXPECT_EQ(got.second, want.second) << c.count;
            EXPECT_EQ(got.firstgiven, want.firstgiven) << c.count;
            EXPECT_EQ(got.secondgiven, want.secondgiven) << c.count;
        }
    }
}
