// The sensitivity analysis of outside decks: its cards and control commands, ngspice's regression
// decks with their gold values, the decks of host/deckrun/decks beside ngspice's figures (ngspice -b,
// full precision from its raw file), and a bipolar stage, which ngspice cannot run, and a level 2
// MOSFET and a BSIM3 stage, which it gets wrong, against operating points solved again; two model
// parameters of one value keep an entry each.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;

void expectclose(const Result& r, const char* name, double expected, double tolerance)
{
    EXPECT_NEAR(r.last(name), expected, tolerance * std::fabs(expected)) << name << "\n" << r.out;
}

// The small-signal sensitivities printed as real(name) and imag(name) at the last frequency.
void expectcomplex(const Result& r, std::initializer_list<std::pair<const char*, std::complex<double>>> golds)
{
    for (const auto& [name, gold] : golds) {
        const std::complex<double> got(
            r.last(std::string("real(") + name + ")"), r.last(std::string("imag(") + name + ")"));
        EXPECT_LE(std::abs(got - gold), 1e-6 * std::abs(gold)) << name << " " << got << " " << gold;
    }
}

} // namespace

TEST(SensCards, CardsAndControlCommandsRead)
{
    const std::string circuit = "cards\nv1 1 0 dc 2 ac 1\nr1 1 2 1k\nr2 2 0 1k\n";
    struct Row {
        const char* analysis;
        const char* first; // the first name the plot prints
    };
    const Row rows[] = {
        { ".sens v(2)", "r1" },
        { ".sens v(1,2) dc", "r1" },
        { ".sens i(v1)", "r1" },
        { ".sens v(2) ac lin 2 1k 2k", "frequency" },
        { ".control\nsens v(2) dc\n.endc", "r1" },
        { ".control\nsens v(2) ac dec 1 1k 1meg\n.endc", "frequency" },
    };
    for (const Row& row : rows) {
        const Result r = rundeck(circuit + row.analysis + "\n.end\n");
        ASSERT_EQ(r.status, 0) << row.analysis << "\n" << r.err;
        ASSERT_FALSE(r.names().empty()) << row.analysis;
        EXPECT_EQ(r.names()[0], row.first) << row.analysis;
    }
    // d v(1,2) / d r1 = 2 r2 / (r1 + r2)^2 and d i(v1) / d r1 = 2 / (r1 + r2)^2 (into its + node).
    EXPECT_NEAR(rundeck(circuit + ".sens v(1,2)\n.end\n").last("r1"), 5e-4, 1e-12);
    EXPECT_NEAR(rundeck(circuit + ".sens i(v1)\n.print sens r1 r2\n.end\n").last("r2"), 5e-7, 1e-15);
    // "all", as the reference's batch mode needs it to print the plot, is the whole plot.
    const Result ac = rundeck(circuit + ".sens v(2) ac lin 2 1k 2k\n.print sens all\n.end\n");
    EXPECT_EQ(ac.err, "");
    EXPECT_EQ(ac.rows().size(), 2u);
    EXPECT_NEAR(ac.last("real(v1_acmag)"), 0.5, 1e-12);
    EXPECT_NEAR(ac.last("imag(v1_acmag)"), 0, 1e-12);

    for (const char* bad : { ".sens", ".sens 2", ".sens v(2) ac", ".sens v(2) ac dec 10 1k",
             ".sens v(2) tran", ".sens vdb(2)", ".sens v(2) dc 1" })
        expectrefused(circuit + bad + "\n.end\n", ".sens takes an output");
    expectrefused(circuit + ".sens i(r1)\n.end\n", "r1 is no voltage source");
    expectrefused(circuit + ".sens v(2) ac dec 0 1k 1meg\n.end\n", "the number of points must be 1 or more");
    expectrefused(circuit + ".end\n", ".disto, .sens, .pz or .sp");
}

// ngspice's tests/regression/sens decks, their circuits and the gold values their control blocks
// check to 1e-3.
TEST(SensCards, TheReferencesRegressionDecksGiveTheirGoldValues)
{
    const Result dc1 = rundeck("sens-dc-1\ni1 0 1 dc=42mA\nr1 1 0 1k\n.control\nsens v(1) dc\n.endc\n.end\n");
    ASSERT_EQ(dc1.status, 0) << dc1.err;
    for (const auto& [name, gold] : { std::pair<const char*, double> { "i1", 1e3 }, { "i1_m", 42 },
             { "r1", 42e-3 }, { "r1_m", -42 }, { "r1_scale", 42 } })
        expectclose(dc1, name, gold, 1e-6);

    const Result dc2 = rundeck("sens-dc-2\nv1 1 0 dc=42\nr1 1 2 1k\nr2 2 3 1.5k\nr3 3 0 2.2k\nr4 3 4 3.3k\n"
                               "r5 4 0 1.8k\nrx 2 4 2.7k\n.control\nsens v(4) dc\n.endc\n.end\n");
    ASSERT_EQ(dc2.status, 0) << dc2.err;
    for (const auto& [name, gold] :
        { std::pair<const char*, double> { "v1", 0.2933065931311105 }, { "r1", -0.004104514242490192 },
            { "r2", -2.954317312283796e-4 }, { "r3", 0.001129248920024266 }, { "r4", -2.00582596465584e-4 },
            { "r5", 0.003755608696037442 }, { "rx", -0.001494392173796886 } })
        expectclose(dc2, name, gold, 1e-6);

    // At 1 MHz: s = j 2 pi 1e6.
    const Result ac1 = rundeck("sens-ac-1\ni1 0 1 dc=1.27 ac=42mA\nr1 1 0 1k\nc1 1 0 100p\n.control\n"
                               "sens v(1) ac lin 1 1e6 1.1e6\n.endc\n.end\n");
    ASSERT_EQ(ac1.status, 0) << ac1.err;
    const std::complex<double> s(0, 2 * std::numbers::pi * 1e6);
    const std::complex<double> admittance = s * 100e-12 + 1e-3;
    expectcomplex(ac1,
        {
            { "i1_acmag", 1.0 / admittance },
            { "r1", 42e-3 / ((1.0 + s * 100e-12 * 1e3) * (1.0 + s * 100e-12 * 1e3)) },
            { "c1", -42e-3 * s / (admittance * admittance) },
        });

    const Result ac2
        = rundeck("sens-ac-2\nv1 1 0 dc=1.27 ac=42mA\nr1 1 2 68.0\nc2 2 0 1.5n\nl3 2 3 12u\n"
                  "c4 3 0 1.8n\nr5 3 0 100.0\n.control\nsens v(3) ac lin 1 1e6 1.1e6\n.endc\n.end\n");
    ASSERT_EQ(ac2.status, 0) << ac2.err;
    expectcomplex(ac2,
        {
            { "v1_acmag", { 0.1258214312760609, -0.5915026769337883 } },
            { "r1", { -38.77993150952251e-6, 196.2381768346785e-6 } },
            { "c2", { -4912987.937722201, -1131146.799006112 } },
            { "l3", { -1670.021661737812, -453.4103177577211 } },
            { "c4", { -7419488.478291172, -1226939.0306441 } },
            { "r5", { 1.952734115993878e-5, -1.180848266533405e-4 } },
        });
}

// The figures ngspice prints for the decks, to 1e-4; not those where ngspice's own are wrong: a
// diode's RS (0 there), its AREA (-2274.75 there: the forward voltage cannot fall 2 kV for a unit
// of area) and M (0 there), and a resistor's AC sensitivities past the first frequency (0 there).
TEST(SensCards, OurDecksAgreeWithTheReference)
{
    struct Row {
        const char* deck;
        const char* name;
        double ngspice;
    };
    const Row rows[] = {
        { "sens_divider.cir", "r1", -1.396120487613e-03 },
        { "sens_divider.cir", "r2", 2.659277118974e-04 },
        { "sens_divider.cir", "r3", -7.977831357788e-04 },
        { "sens_divider.cir", "r4", 1.096951811696e-03 },
        { "sens_divider.cir", "r4_m", -2.193905816971e+00 },
        { "sens_divider.cir", "r3_scale", -1.595566271212e+00 },
        { "sens_divider.cir", "v1", 3.157894736816e-01 },
        { "sens_diode.cir", "d1:is", -3.823252008662e+12 },
        { "sens_diode.cir", "d1:n", 6.630514897814e-01 },
        { "sens_diode.cir", "r1", -5.779777448420e-05 },
        { "sens_diode.cir", "r1_m", 5.779783227343e-02 },
        { "sens_diode.cir", "v1", 1.455549398761e-02 },
        { "sens_rc_filter.cir", "real(c2)", 4.843223682699e+05 },
        { "sens_rc_filter.cir", "imag(c2)", -1.135288044039e+06 },
        { "sens_rc_filter.cir", "real(l3)", 3.900873958776e+01 },
        { "sens_rc_filter.cir", "imag(l3)", -1.530986907233e+02 },
        { "sens_rc_filter.cir", "real(c4)", 3.406897032519e+05 },
        { "sens_rc_filter.cir", "imag(c4)", -9.770701008546e+05 },
        { "sens_rc_filter.cir", "real(r5_m)", -1.555055362768e-04 },
        { "sens_rc_filter.cir", "imag(r1_m)", 1.678696409074e-03 },
        { "sens_rc_filter.cir", "real(v1_acmag)", -4.503988656097e-04 },
        { "sens_rc_filter.cir", "imag(v1_acmag)", 1.792052731017e-03 },
    };
    for (const Row& row : rows) {
        const Result r = rundeck(deckfile(row.deck), row.deck);
        ASSERT_EQ(r.status, 0) << row.deck << "\n" << r.err;
        expectclose(r, row.name, row.ngspice, 1e-4);
    }
}

// A parameter of a deck, by the text that gives it, and the sensitivity it has.
struct Moved {
    const char* name;
    const char* card; // the text that gives the parameter in the deck
    double value;
    const char* format; // the card's text for another value
    double step; // relative: wide enough for the printed digits
};

// The deck's sensitivities of v(`node`) are those of its operating point solved again with each
// parameter moved either side: the central difference over the row's step and over half of it,
// extrapolated (Richardson) to leave out the curvature's error.
void expectresolved(const char* name, const std::string& node, std::initializer_list<Moved> rows)
{
    const std::string deck = deckfile(name);
    const Result sens = rundeck(deck, name);
    ASSERT_EQ(sens.status, 0) << sens.err;
    const std::string op = replaced(deck, ".sens v(" + node + ")", ".op\n.print op v(" + node + ")");
    for (const Moved& row : rows) {
        auto central = [&](double step) {
            double ends[2];
            for (int side = 0; side < 2; ++side) {
                char text[64];
                std::snprintf(text, sizeof text, row.format, row.value + (side ? -step : step));
                const Result moved = rundeck(replaced(op, row.card, text), "moved.cir");
                EXPECT_EQ(moved.status, 0) << moved.err;
                ends[side] = moved.last("v(" + node + ")");
            }
            return (ends[0] - ends[1]) / (2 * step);
        };
        const double step = row.step * row.value;
        const double solved = (4 * central(step / 2) - central(step)) / 3;
        EXPECT_NEAR(sens.last(row.name), solved, 1e-4 * std::fabs(solved)) << name << " " << row.name;
    }
}

// ngspice ends with a segmentation fault on any bipolar transistor's sensitivities.
TEST(SensCards, TheBipolarStageAgreesWithOperatingPointsSolvedAgain)
{
    expectresolved("sens_bjt.cir", "4",
        {
            { "q1:bf", "bf=100", 100, "bf=%.12g", 1e-2 },
            { "q1:is", "is=1e-15", 1e-15, "is=%.12g", 1e-2 },
            { "q1:vaf", "vaf=50", 50, "vaf=%.12g", 1e-2 },
            { "q1:ikf", "ikf=0.05", 0.05, "ikf=%.12g", 1e-2 },
            { "q1:rb", "rb=20", 20, "rb=%.12g", 0.2 },
            { "q1:re", "re=2", 2, "re=%.12g", 1e-2 },
            { "rc", "rc 3 4 2k", 2e3, "rc 3 4 %.12g", 1e-2 },
            { "vin", "vin 1 0 dc 0.7", 0.7, "vin 1 0 dc %.12g", 1e-2 },
        });
}

// The level 2 MOSFET's conductances are not the derivatives of its current: solved from them alone,
// as ngspice solves them, the stage's figures are a third too small (vg -0.0705 against -0.1083).
TEST(SensCards, AMosfetWhoseStampsAreNotItsDerivativesAgreesWithOperatingPointsSolvedAgain)
{
    expectresolved("sens_mos_level2.cir", "d",
        {
            { "vg", "vg g 0 dc 4", 4, "vg g 0 dc %.12g", 1e-2 },
            { "rd", "rd vdd d 20k", 2e4, "rd vdd d %.12g", 1e-2 },
            { "m1:vto", "vto=0.62", 0.62, "vto=%.12g", 1e-2 },
            { "m1:kp", "kp=6.3e-5", 6.3e-5, "kp=%.12g", 1e-2 },
            { "m1_w", "w=12u", 12e-6, "w=%.12g", 1e-2 },
        });
}

// BSIM3's sensitivities, of binned parameters' base and length terms among them, are those of the
// operating point solved again. ngspice's .sens is off on this stage (ETA0 -0.368 against -0.279,
// DELTA 0.623 against 0.0659, PCLM -0.192 against -0.0369) while its own operating points solved
// again with the card's value moved agree with ours to 1e-4.
TEST(SensCards, Bsim3StageAgreesWithOperatingPointsSolvedAgain)
{
    expectresolved("sens_bsim3.cir", "d",
        {
            { "m1:eta0", "eta0=0.08", 0.08, "eta0=%.12g", 1e-2 },
            { "m1:leta0", "leta0=0.01", 0.01, "leta0=%.12g", 0.5 },
            { "m1:delta", "delta=0.01", 0.01, "delta=%.12g", 1e-2 },
            { "m1:wdelta", "wdelta=0.001", 0.001, "wdelta=%.12g", 1 },
            { "m1:pclm", "pclm=1.3", 1.3, "pclm=%.12g", 1e-2 },
            { "m1:voff", "voff=-0.08", -0.08, "voff=%.12g", 1e-2 },
        });
}

TEST(SensCards, AParameterThatCannotBeVariedIsNamedInAWarning)
{
    // Without a DC value the pulse's first value holds the operating point: a DC value set, even its
    // own 0, would change the source.
    const Result r
        = rundeck("left out\nv1 1 0 pulse(1 2 0 1n 1n 1u 2u)\nr1 1 2 1k\nr2 2 0 1k\n.sens v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("v1 is left out: setting it to its own value changes v1"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::isnan(r.last("v1")));
    EXPECT_NEAR(r.last("r1"), -0.25e-3, 1e-12);
}

TEST(SensCards, ModelParametersOfOneValueAreEachListed)
{
    // dsub and eta0 are two parameters given one value: each has its own entry (ngspice-39 lists
    // both for BSIM3); only a second keyword of one parameter is left out.
    for (const char* level : { "8 version=3.3.0", "57" }) {
        const Result r = rundeck(std::string("dibl\nvd d 0 1.2\nvg g 0 1\nm1 d g 0 0 n1 l=1u w=10u\n")
            + ".model n1 nmos level=" + level + " tox=10n dsub=0.3 eta0=0.3\n.sens i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
        const std::vector<std::string> names = r.names();
        for (const char* name : { "m1:dsub", "m1:eta0" })
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << level << " " << name;
    }
}
