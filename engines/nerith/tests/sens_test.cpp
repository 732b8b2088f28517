// The sensitivity analysis through the descriptor: against the derivatives of a divider and an RC
// filter worked out by hand, and against operating points and AC solutions solved again with a
// diode's parameters moved.
#include "engines/nerith/tests/simulation.h"

#include <cmath>
#include <complex>
#include <numbers>

using nerithtest::frontend;
using nerithtest::instance;
using nerithtest::integer;
using nerithtest::real;
using nerithtest::Simulation;

namespace {

using Complex = std::complex<double>;

IFtask* sens(Simulation& s, std::initializer_list<std::pair<const char*, IFvalue>> output)
{
    IFtask* task = s.analysis("SENS", {});
    for (const auto& [keyword, value] : output)
        EXPECT_EQ(s.setanalysis(keyword, value), 0) << keyword;
    return task;
}

IFtask* acsens(Simulation& s, double start, double stop, int32_t points)
{
    IFtask* task = sens(s, { { "outpos", s.nodevalue("out") } });
    for (const auto& [keyword, value] : { std::pair<const char*, IFvalue> { "start", real(start) },
             { "stop", real(stop) }, { "numsteps", integer(points) }, { "dec", integer(1) } })
        EXPECT_EQ(s.setanalysis(keyword, value), 0) << keyword;
    return task;
}

double result(const nerithtest::Plot& plot, const char* name)
{
    const int column = plot.named(name);
    EXPECT_GE(column, 0) << name;
    return column < 0 ? NAN : plot.points.at(0).second.at(static_cast<std::size_t>(column));
}

Complex result(const nerithtest::Plot& plot, std::size_t point, const char* name)
{
    const int column = plot.named(name);
    EXPECT_GE(column, 0) << name;
    return column < 0 ? Complex(NAN) : plot.at(point, static_cast<std::size_t>(column));
}

// A 10 V source on 1k over 2k; out between them.
void divider(Simulation& s)
{
    s.add("Vsource", "v1", { "in", "0" }, { { "dc", 10 } });
    s.add("Resistor", "r1", { "in", "out" }, { { "resistance", 1e3 } });
    s.add("Resistor", "r2", { "out", "0" }, { { "resistance", 2e3 } });
}

int setmodel(Simulation& s, const char* type, IFmodel* model, const char* keyword, double value)
{
    const IFdevice* device = s.d->devices[nerithtest::findtype(s.d, type)];
    IFvalue v = real(value);
    return s.d->setModelParm(s.ckt, model,
        nerithtest::findparm(device->modelParms, device->numModelParms, keyword)->id, &v, nullptr);
}

IFmodel* newmodel(
    Simulation& s, const char* type, std::initializer_list<std::pair<const char*, double>> parameters)
{
    IFmodel* model = nullptr;
    EXPECT_EQ(
        s.d->newModel(s.ckt, nerithtest::findtype(s.d, type), &model, (std::string(type) + "mod").c_str()),
        0);
    for (const auto& [keyword, number] : parameters)
        EXPECT_EQ(setmodel(s, type, model, keyword, number), 0) << keyword;
    return model;
}

IFinstance* device(Simulation& s, const char* type, IFmodel* model, const char* name,
    std::initializer_list<const char*> nodes)
{
    IFinstance* made = nullptr;
    EXPECT_EQ(s.d->newInstance(s.ckt, model, &made, name), 0);
    int32_t terminal = 1;
    for (const char* node : nodes)
        EXPECT_EQ(s.d->bindNode(s.ckt, made, terminal++, s.node(node)), 0);
    s.types[made] = nerithtest::findtype(s.d, type);
    return made;
}

// The small-signal solution at `node` at one frequency.
Complex acsolution(Simulation& s, double frequency, const char* node)
{
    IFtask* ac = s.analysis("AC",
        { { "fstart", real(frequency) }, { "fstop", real(frequency) }, { "numsteps", integer(1) },
            { "lin", integer(1) } });
    EXPECT_EQ(s.d->doAnalyses(s.ckt, 1, ac), 0);
    const nerithtest::Plot& solved = frontend().plots.back();
    return solved.at(0, static_cast<std::size_t>(s.column(solved, node)));
}

// A 5 V source through 1k, beside 1 nF, into two diodes of one model: d1 to ground, d2 to ground
// through 2k.
struct DiodeStage {
    Simulation s;
    IFmodel* model = nullptr;
    IFinstance* v1 = nullptr;
    IFinstance* d1 = nullptr;

    DiodeStage()
    {
        v1 = s.add("Vsource", "v1", { "in", "0" }, { { "dc", 5 }, { "acmag", 1 } });
        s.add("Resistor", "r1", { "in", "out" }, { { "resistance", 1e3 } });
        s.add("Capacitor", "c1", { "out", "0" }, { { "capacitance", 1e-9 } });
        model = newmodel(s, "Diode", { { "is", 1e-14 }, { "n", 1.5 }, { "rs", 10 }, { "cjo", 2e-12 } });
        d1 = device(s, "Diode", model, "d1", { "out", "0" });
        device(s, "Diode", model, "d2", { "out", "mid" });
        s.add("Resistor", "r2", { "mid", "0" }, { { "resistance", 2e3 } });
    }
};

} // namespace

TEST(Sensitivity, DividerByHand)
{
    // v(out) = 10 r2 / (r1 + r2), a current of 10 / (r1 + r2) out of v1; M divides and SCALE
    // multiplies a resistance, so d/dM = -R d/dR and d/dSCALE = R d/dR.
    const double r1 = 1e3;
    const double r2 = 2e3;
    const double sum = r1 + r2;
    struct Case {
        const char* name;
        double voltage; // of v(out)
        double across; // of v(in, out)
        double current; // of i(v1), which flows into its positive node
    };
    const Case cases[] = {
        { "v1", r2 / sum, r1 / sum, -1 / sum },
        { "r1", -10 * r2 / (sum * sum), 10 * r2 / (sum * sum), 10 / (sum * sum) },
        { "r2", 10 * r1 / (sum * sum), -10 * r1 / (sum * sum), 10 / (sum * sum) },
        { "r1_m", 10 * r2 * r1 / (sum * sum), -10 * r2 * r1 / (sum * sum), -10 * r1 / (sum * sum) },
        { "r2_scale", 10 * r1 * r2 / (sum * sum), -10 * r1 * r2 / (sum * sum), 10 * r2 / (sum * sum) },
    };
    Simulation s;
    divider(s);
    IFtask* voltage = sens(s, { { "outpos", s.nodevalue("out") } });
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, voltage), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot bynode = frontend().plots.back();
    EXPECT_TRUE(bynode.reference.empty());
    IFtask* across = sens(s, { { "outpos", s.nodevalue("in") }, { "outneg", s.nodevalue("out") } });
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, across), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot bypair = frontend().plots.back();
    IFtask* current = sens(s, { { "outsrc", instance("v1") } });
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, current), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot bysource = frontend().plots.back();
    for (const Case& c : cases) {
        EXPECT_NEAR(result(bynode, c.name), c.voltage, 1e-8 * std::fabs(c.voltage)) << c.name;
        EXPECT_NEAR(result(bypair, c.name), c.across, 1e-8 * std::fabs(c.across)) << c.name;
        EXPECT_NEAR(result(bysource, c.name), c.current, 1e-8 * std::fabs(c.current)) << c.name;
    }
    // Listed by name; nothing an AC value or nothing at all.
    for (std::size_t k = 1; k < bynode.names.size(); ++k)
        EXPECT_LT(std::string(bynode.names[k - 1]), std::string(bynode.names[k]));
    EXPECT_EQ(bynode.named("v1_acmag"), -1);
    EXPECT_EQ(bynode.named("r1_tc1"), -1);
    // Every parameter was put back: the operating point is the divider's.
    ASSERT_EQ(s.run(), 0);
    EXPECT_NEAR(s.v("out"), 10 * r2 / sum, 1e-12);
}

TEST(Sensitivity, RcFilterByHandOverFrequency)
{
    // v(out) = A / (1 + jwRC) for a source of AC magnitude A.
    Simulation s;
    s.add("Vsource", "v1", { "in", "0" }, { { "dc", 1 }, { "acmag", 2 } });
    s.add("Resistor", "r1", { "in", "out" }, { { "resistance", 1e3 } });
    s.add("Capacitor", "c1", { "out", "0" }, { { "capacitance", 1e-9 } });
    IFtask* task = acsens(s, 1e4, 1e7, 1);
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, task), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot& plot = frontend().plots.back();
    EXPECT_EQ(plot.reference, "frequency");
    ASSERT_EQ(plot.points.size(), 4u);
    for (std::size_t k = 0; k < plot.points.size(); ++k) {
        const double f = plot.points[k].first;
        const Complex jw(0, 2 * std::numbers::pi * f);
        const Complex d = 1.0 + jw * 1e3 * 1e-9;
        const Complex expected[] = { -2.0 * jw * 1e-9 / (d * d), -2.0 * jw * 1e3 / (d * d), 1.0 / d, 0 };
        const char* names[] = { "r1", "c1", "v1_acmag", "v1" };
        for (std::size_t j = 0; j < 4; ++j) {
            const Complex got = result(plot, k, names[j]);
            EXPECT_LE(std::abs(got - expected[j]), 1e-7 * std::abs(expected[j]) + 1e-15)
                << names[j] << " at " << f;
        }
    }
}

TEST(Sensitivity, DiodeParametersAgreeWithOperatingPointsSolvedAgain)
{
    DiodeStage stage;
    Simulation& s = stage.s;
    IFtask* task = sens(s, { { "outpos", s.nodevalue("out") } });
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, task), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot plot = frontend().plots.back();
    // A model's parameter as d1 alone sees it: d2 keeps its own.
    struct Case {
        const char* name;
        const char* keyword;
        double value;
        bool model;
    };
    const Case cases[] = {
        { "d1:is", "is", 1e-14, true },
        { "d1:n", "n", 1.5, true },
        { "d1:rs", "rs", 10, true },
        { "d1_area", "area", 1, false },
        { "d1_m", "m", 1, false },
    };
    for (const Case& c : cases) {
        const double step = 1e-4 * c.value;
        double ends[2];
        for (int side = 0; side < 2; ++side) {
            const double value = c.value + (side ? -step : step);
            if (c.model)
                ASSERT_EQ(setmodel(s, "Diode", stage.model, c.keyword, value), 0);
            else
                ASSERT_EQ(s.set(stage.d1, c.keyword, value), 0);
            ASSERT_EQ(s.run(), 0);
            ends[side] = s.v("out");
        }
        if (c.model)
            ASSERT_EQ(setmodel(s, "Diode", stage.model, c.keyword, c.value), 0);
        else
            ASSERT_EQ(s.set(stage.d1, c.keyword, c.value), 0);
        const double solved = (ends[0] - ends[1]) / (2 * step);
        if (!c.model)
            EXPECT_NEAR(result(plot, c.name), solved, 1e-4 * std::fabs(solved)) << c.name;
        else
            // Moving the model moves d1 and d2: their two results add up to it.
            EXPECT_NEAR(result(plot, c.name) + result(plot, (std::string("d2:") + c.keyword).c_str()), solved,
                1e-4 * std::fabs(solved))
                << c.name;
    }
}

TEST(Sensitivity, SmallSignalDerivativesFollowTheMovingOperatingPoint)
{
    // The diode's incremental resistance and capacitance move with its bias: the AC derivative with
    // respect to v1's DC value, or to IS, is that of AC solutions at operating points solved again.
    DiodeStage stage;
    Simulation& s = stage.s;
    IFtask* task = acsens(s, 1e6, 1e6, 1);
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, task), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot plot = frontend().plots.back();
    IFinstance* v1 = stage.v1;
    auto solve = [&] { return acsolution(s, 1e6, "out"); };
    const double step = 1e-4;
    ASSERT_EQ(s.set(v1, "dc", 5 + step), 0);
    const Complex up = solve();
    ASSERT_EQ(s.set(v1, "dc", 5 - step), 0);
    const Complex down = solve();
    ASSERT_EQ(s.set(v1, "dc", 5), 0);
    const Complex bydc = (up - down) / (2 * step);
    EXPECT_LE(std::abs(result(plot, 0, "v1") - bydc), 1e-4 * std::abs(bydc)) << bydc;
    EXPECT_GT(std::abs(bydc), 1e-3);

    ASSERT_EQ(setmodel(s, "Diode", stage.model, "is", 1e-14 * (1 + step)), 0);
    const Complex more = solve();
    ASSERT_EQ(setmodel(s, "Diode", stage.model, "is", 1e-14 * (1 - step)), 0);
    const Complex less = solve();
    const Complex byis = (more - less) / (2 * step * 1e-14);
    EXPECT_LE(std::abs(result(plot, 0, "d1:is") + result(plot, 0, "d2:is") - byis), 1e-4 * std::abs(byis))
        << byis;
}

TEST(Sensitivity, AValueAtTheEndOfItsRangeIsVariedOnItsOtherSide)
{
    // XCJC, the share of the base-collector capacitance inside the base resistance, may not pass its
    // default 1: its derivative comes from below alone, against AC solutions below it (a backward
    // difference of the second order).
    Simulation s;
    s.add("Vsource", "vcc", { "vcc", "0" }, { { "dc", 5 } });
    s.add("Vsource", "vin", { "in", "0" }, { { "dc", 0.7 }, { "acmag", 1 } });
    s.add("Resistor", "rs", { "in", "b" }, { { "resistance", 1e3 } });
    s.add("Resistor", "rc", { "vcc", "out" }, { { "resistance", 2e3 } });
    IFmodel* model = newmodel(s, "BJT", { { "bf", 100 }, { "is", 1e-15 }, { "rb", 200 }, { "cjc", 2e-12 } });
    device(s, "BJT", model, "q1", { "out", "b", "0" });
    IFtask* task = acsens(s, 1e7, 1e7, 1);
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, task), 0) << s.message(E_BADVALUE);
    const Complex got = result(frontend().plots.back(), 0, "q1:xcjc");
    const double step = 1e-3;
    Complex at[3];
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(setmodel(s, "BJT", model, "xcjc", 1 - k * step), 0);
        at[k] = acsolution(s, 1e7, "out");
    }
    const Complex solved = (3.0 * at[0] - 4.0 * at[1] + at[2]) / (2 * step);
    EXPECT_GT(std::abs(solved), 1e-3);
    EXPECT_LE(std::abs(got - solved), 1e-4 * std::abs(solved)) << got << " " << solved;
    // Above 1 the model refuses to run.
    ASSERT_EQ(setmodel(s, "BJT", model, "xcjc", 1 + step), 0);
    EXPECT_NE(s.run(), 0);
}

TEST(Sensitivity, AParameterThatChangesItsDeviceWhenSetIsLeftOutWithAWarning)
{
    // A pulse source without a DC value starts its operating point at the pulse's first value; a
    // DC value set, even its own 0, would take its place.
    Simulation s;
    IFinstance* v1 = s.add("Vsource", "v1", { "in", "0" }, {});
    ASSERT_EQ(s.set(v1, "pulse", std::vector<double> { 1, 2, 0, 1e-9, 1e-9, 1e-6, 2e-6 }), 0);
    s.add("Resistor", "r1", { "in", "out" }, { { "resistance", 1e3 } });
    s.add("Resistor", "r2", { "out", "0" }, { { "resistance", 1e3 } });
    IFtask* task = sens(s, { { "outpos", s.nodevalue("out") } });
    ASSERT_EQ(s.d->doAnalyses(s.ckt, 1, task), 0) << s.message(E_BADVALUE);
    const nerithtest::Plot& plot = frontend().plots.back();
    EXPECT_EQ(plot.named("v1"), -1);
    EXPECT_NEAR(result(plot, "r1"), -1.0 / 4e3, 1e-12);
    bool warned = false;
    for (const std::string& message : frontend().messages)
        warned = warned
            || message.find("v1 is left out: setting it to its own value changes v1") != std::string::npos;
    EXPECT_TRUE(warned);
    ASSERT_EQ(s.run(), 0);
    EXPECT_NEAR(s.v("out"), 0.5, 1e-12);
}

TEST(Sensitivity, AnOutputThatIsNoneIsRefused)
{
    Simulation s;
    divider(s);
    IFtask* none = sens(s, {});
    int code = s.d->doAnalyses(s.ckt, 1, none);
    EXPECT_NE(s.message(code).find("no output is given"), std::string::npos) << s.message(code);
    IFtask* resistor = sens(s, { { "outsrc", instance("r1") } });
    code = s.d->doAnalyses(s.ckt, 1, resistor);
    EXPECT_NE(s.message(code).find("r1 is no voltage source"), std::string::npos) << s.message(code);
}
