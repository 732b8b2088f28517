// Single lossy lines (Y cards, model type txl) and coupled lossy lines (P cards, model type cpl):
// their AC beside the uniform line's closed form, their DC, their transient beside the O card's
// line, and the cards and models the lines refuse.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;

using Complex = std::complex<double>;

// The per-length values of a uniform line.
struct Rlgc {
    double r, l, g, c;
};

// Vout / Vs of a line of length `len` driven through `source` into `load`, by its chain matrix.
Complex transfer(const Rlgc& p, double len, double frequency, double source, double load)
{
    const double w = 2 * std::numbers::pi * frequency;
    const Complex z(p.r, w * p.l), y(p.g, w * p.c);
    const Complex z0 = std::sqrt(z / y), gl = std::sqrt(z * y) * len;
    const Complex a = std::cosh(gl), b = z0 * std::sinh(gl), c = std::sinh(gl) / z0;
    return 1.0 / (a + b / load + source * (c + a / load));
}

// The magnitude and phase printed in the last row of an AC run.
Complex printed(const Result& r, const std::string& node)
{
    return std::polar(r.last("vm(" + node + ")"), r.last("vp(" + node + ")"));
}

void expectclose(Complex got, Complex expected, double tolerance, const std::string& what)
{
    EXPECT_LT(std::abs(got - expected), tolerance * std::abs(expected))
        << what << ": " << got << " against " << expected;
}

constexpr Rlgc Line { 12.45, 8.972e-9, 0, 0.468e-12 };

} // namespace

// A Y card's line in AC at frequencies where it is many wavelengths long, and with shunt loss, is
// the closed form of the uniform line; its length on the card overrides the model's.
TEST(LineCards, ASingleLineInAcIsTheUniformLine)
{
    struct Row {
        Rlgc p;
        const char* model;
        const char* card;
        double len;
    };
    const Row rows[] = {
        { Line, "r=12.45 l=8.972e-9 g=0 c=0.468e-12 length=16", "", 16 },
        { Line, "r=12.45 l=8.972e-9 c=0.468e-12 length=16", "len=4", 4 },
        { { 12.45, 8.972e-9, 1e-3, 0.468e-12 }, "r=12.45 l=8.972e-9 g=1e-3 c=0.468e-12 length=16", "", 16 },
        { { 0, 8.972e-9, 0, 0.468e-12 }, "l=8.972e-9 c=0.468e-12 length=16", "", 16 },
        { { 12.45, 0, 2e-3, 0 }, "r=12.45 g=2e-3 length=16", "", 16 },
    };
    for (const Row& row : rows) {
        for (double frequency : { 1e6, 3.7e8, 2e9 }) {
            const std::string f = std::to_string(frequency);
            const Result r = rundeck(std::string("line\nvs s 0 ac 1\nrs s a 50\ny1 a 0 b 0 m ") + row.card
                + "\nrl b 0 1k\n.model m txl " + row.model + "\n.ac lin 1 " + f + " " + f
                + "\n.print ac vm(b) vp(b)\n.end\n");
            ASSERT_EQ(r.status, 0) << r.err;
            expectclose(printed(r, "b"), transfer(row.p, row.len, frequency, 50, 1000), 1e-6, row.model);
        }
    }
}

// Two equal coupled lines driven alike carry their even mode alone, driven opposite their odd mode:
// each the uniform line of L11 +- L12, C11 +- C12 (C12 below 0) and R11 +- R12.
TEST(LineCards, CoupledLinesInAcCarryTheirEvenAndOddModes)
{
    const std::string model = ".model m cpl r=0.5 0.1 0.5 l=247.3e-9 31.65e-9 247.3e-9 "
                              "c=31.4e-12 -2.45e-12 31.4e-12 g=0 0 0 length=0.3048\n";
    const Rlgc even { 0.6, 247.3e-9 + 31.65e-9, 0, 31.4e-12 - 2.45e-12 };
    const Rlgc odd { 0.4, 247.3e-9 - 31.65e-9, 0, 31.4e-12 + 2.45e-12 };
    for (double frequency : { 1e6, 1e8, 7e8 }) {
        const std::string f = std::to_string(frequency);
        for (const auto& [sign, mode] : { std::pair { "1", even }, std::pair { "-1", odd } }) {
            const Result r = rundeck("coupled\nvs s 0 ac 1\ne2 s2 0 s 0 " + std::string(sign)
                + "\nrs1 s a1 50\nrs2 s2 a2 50\np1 a1 a2 0 b1 b2 0 m\nrl1 b1 0 200\nrl2 b2 0 200\n" + model
                + ".ac lin 1 " + f + " " + f + "\n.print ac vm(b1) vp(b1)\n.end\n");
            ASSERT_EQ(r.status, 0) << r.err;
            expectclose(printed(r, "b1"), transfer(mode, 0.3048, frequency, 50, 200), 1e-6, sign);
        }
    }
}

// DC: the series resistance between the ends, and a line with shunt loss its exact two-port
// (cosh and sinh of sqrt(RG) LEN); coupled lines the same conductor by conductor.
TEST(LineCards, LinesInDcAreTheirSeriesResistanceOrTheirLeakyTwoPort)
{
    const Result rlc
        = rundeck("dc\nvs s 0 1\nrs s a 100\ny1 a 0 b 0 m\nrl b 0 1k\n"
                  ".model m txl r=12.45 l=8.972e-9 c=0.468e-12 length=16\n.op\n.print dc v(b)\n.end\n");
    ASSERT_EQ(rlc.status, 0) << rlc.err;
    EXPECT_NEAR(rlc.last("v(b)"), 1000 / (1100 + 12.45 * 16), 1e-9);

    const Result rg = rundeck("dc\nvs s 0 1\nrs s a 100\ny1 a 0 b 0 m\nrl b 0 1k\n"
                              ".model m txl r=12.45 g=2e-3 length=16\n.op\n.print dc v(b)\n.end\n");
    ASSERT_EQ(rg.status, 0) << rg.err;
    EXPECT_NEAR(rg.last("v(b)"), std::abs(transfer({ 12.45, 0, 2e-3, 0 }, 16, 0, 100, 1000)), 1e-9);

    for (const char* card : { "y1 a 0 b 0 m\n.model m txl", "p1 a 0 b 0 m\n.model m cpl" }) {
        const Result rlgc = rundeck("dc\nvs s 0 1\nrs s a 100\nrl b 0 1k\n" + std::string(card)
            + " r=12.45 l=8.972e-9 g=2e-3 c=0.468e-12 length=16\n.op\n.print dc v(b)\n.end\n");
        ASSERT_EQ(rlgc.status, 0) << rlgc.err;
        EXPECT_NEAR(rlgc.last("v(b)"), std::abs(transfer({ 12.45, 0, 2e-3, 0 }, 16, 0, 100, 1000)), 1e-9)
            << card;
    }

    const Result coupled
        = rundeck("dc\nvs s 0 1\nrs s a1 100\nra a2 0 1k\np1 a1 a2 0 b1 b2 0 m\nrl1 b1 0 1k\n"
                  "rl2 b2 0 1k\n.model m cpl r=0.5 0 0.7 l=2e-7 3e-8 2e-7 c=3e-11 -2e-12 3e-11 "
                  "length=2\n.op\n.print dc v(b1) v(b2)\n.end\n");
    ASSERT_EQ(coupled.status, 0) << coupled.err;
    EXPECT_NEAR(coupled.last("v(b1)"), 1000 / 1101.0, 1e-9);
    EXPECT_NEAR(coupled.last("v(b2)"), 0, 1e-12);
}

// A conductor that only the line holds is tied to its reference by a tenth of GMIN, as the reference
// program does: the operating point exists (it was a singular matrix) and the transient runs from it,
// the held conductor as before. With its references on a source, the loose conductor sits there.
TEST(LineCards, ALooseConductorIsTiedToItsReference)
{
    const std::string line = "rs s a1 50\nrl1 b1 r 1k\n.model m cpl r=0.5 0 0.5 l=3e-7 6e-8 3e-7 "
                             "c=1e-10 -1e-11 1e-10 g=0 0 0 length=0.2\n";
    const struct {
        const char* references;
        double level;
    } rows[] = { { "p1 a1 a2 0 b1 b2 0 m\nvs s 0 dc 1 pulse(1 2 1n 1n 1n 5n 20n)\nvr r 0 0\n", 0 },
        { "p1 a1 a2 r b1 b2 r m\nvs s r dc 1 pulse(1 2 1n 1n 1n 5n 20n)\nvr r 0 0.5\n", 0.5 } };
    for (const auto& row : rows) {
        const Result op
            = rundeck("loose\n" + line + row.references + ".op\n.print dc v(a1) v(b1) v(a2) v(b2)\n.end\n");
        ASSERT_EQ(op.status, 0) << op.err;
        // ngspice: 0.9523855, 0.9522903, 0 and 0 with the references on ground.
        EXPECT_NEAR(op.last("v(a1)") - row.level, 0.9523855, 1e-7) << row.references;
        EXPECT_NEAR(op.last("v(b1)") - row.level, 0.9522903, 1e-7) << row.references;
        EXPECT_NEAR(op.last("v(a2)"), row.level, 1e-9) << row.references;
        EXPECT_NEAR(op.last("v(b2)"), row.level, 1e-9) << row.references;
        EXPECT_EQ(op.err.find("transient from zero"), std::string::npos) << op.err;

        const Result tran
            = rundeck("loose\n" + line + row.references + ".tran 0.1n 10n\n.print tran v(a2)\n.end\n");
        ASSERT_EQ(tran.status, 0) << tran.err;
        // The pulse's edge couples onto the loose conductor (ngspice: 0.0786 V at 2.65 ns).
        EXPECT_NEAR(decktest::valueat(tran.rows(), 2.65e-9, 1) - row.level, 0.0786, 0.005) << row.references;
    }
}

// In a transient a Y card is the O card's line, and a P card of one line the same again, as is a Y
// card naming a model of coupled lines.
TEST(LineCards, OneLineIsTheSameLineOnEveryCard)
{
    const std::string around = "vs s 0 pulse(0 1 1n 0.2n 0.2n 5n 20n)\nrs s a 50\ncl b 0 1p\n";
    const std::string tail = ".tran 0.1n 12n\n.print tran v(a) v(b)\n.end\n";
    const Result o = rundeck(
        "line\n" + around + "o1 a 0 b 0 m\n.model m ltra r=12.45 l=8.972e-9 c=0.468e-12 len=2\n" + tail);
    const Result y = rundeck(
        "line\n" + around + "y1 a 0 b 0 m\n.model m txl r=12.45 l=8.972e-9 c=0.468e-12 length=2\n" + tail);
    const Result p = rundeck(
        "line\n" + around + "p1 a 0 b 0 m\n.model m cpl r=12.45 l=8.972e-9 c=0.468e-12 length=2\n" + tail);
    const Result ycpl = rundeck(
        "line\n" + around + "y1 a 0 b 0 m\n.model m cpl r=12.45 l=8.972e-9 c=0.468e-12 length=2\n" + tail);
    EXPECT_EQ(ycpl.out, p.out) << ycpl.err;
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(y.out, o.out) << y.err;
    ASSERT_EQ(p.status, 0) << p.err;
    // The P card's modes leave the corners of their waves to the step control rather than to
    // break points, and the O card sets none where a wave ends a ramp by less than 50 RELTOL of its
    // size: their steps differ, their values by less than 2.5 thousandths of the swing.
    const auto a = o.rows(), b = p.rows();
    for (double time = 0.5e-9; time < 12e-9; time += 0.25e-9)
        for (std::size_t j : { 1, 2 })
            EXPECT_NEAR(decktest::valueat(b, time, j), decktest::valueat(a, time, j), 2.5e-3) << time;
}

// A line with shunt conductance: distortionless (R / L = G / C) into its matched load, the far end is
// the source's half a delay later, attenuated by e^-(R / L) T; otherwise, long after a step, the
// far end settles at the leaky line's DC division. The ramp's end at the far end (8 ns) sets no break
// (the wave moves by less than 50 RELTOL of its size over the last points), so a step crosses it.
TEST(LineCards, ALineWithShuntLossDelaysAttenuatesAndSettles)
{
    const std::string drive = "vs s 0 pulse(0 1 1n 2n 2n 1u 2u)\nrs s a 50\ny1 a 0 b 0 m\nrl b 0 50\n";
    const Result matched = rundeck("distortionless\n" + drive
        + ".model m txl r=10 l=2.5e-7 g=4e-3 c=1e-10 length=1\n.tran 0.1n 20n\n.print tran v(b)\n.end\n");
    ASSERT_EQ(matched.status, 0) << matched.err;
    const auto rows = matched.rows();
    const double delay = 5e-9, attenuation = std::exp(-4e7 * delay);
    for (double time : { 5.5e-9, 7e-9, 8e-9, 9e-9, 15e-9 }) {
        const double ramp = std::clamp((time - delay - 1e-9) / 2e-9, 0.0, 1.0);
        EXPECT_NEAR(decktest::valueat(rows, time, 1), 0.5 * attenuation * ramp, 5e-4) << time;
    }
    const Result leaky = rundeck("leaky\n" + drive
        + ".model m txl r=10 l=2.5e-7 g=1e-3 c=1e-10 length=1\n.tran 1n 600n\n.print tran v(b)\n.end\n");
    ASSERT_EQ(leaky.status, 0) << leaky.err;
    EXPECT_NEAR(leaky.last("v(b)"), std::abs(transfer({ 10, 0, 1e-3, 0 }, 1, 0, 50, 50)), 1e-4);
}

// A lossless pair driven in its odd mode into matched loads: the far ends see the step a delay
// later, at half its height (the matched source), and nothing before.
TEST(LineCards, ALosslessPairDelaysItsOddModeByItsOwnDelay)
{
    const double l = 247.3e-9 - 31.65e-9, c = 31.4e-12 + 2.45e-12;
    const double z = std::sqrt(l / c), delay = 0.3048 * std::sqrt(l * c);
    const std::string zs = std::to_string(z);
    const Result r = rundeck("odd\nvs s 0 pulse(0 1 0 10p 10p 10n 20n)\ne2 s2 0 s 0 -1\nrs1 s a1 " + zs
        + "\nrs2 s2 a2 " + zs + "\np1 a1 a2 0 b1 b2 0 m\nrl1 b1 0 " + zs + "\nrl2 b2 0 " + zs
        + "\n.model m cpl l=247.3e-9 31.65e-9 247.3e-9 c=31.4e-12 -2.45e-12 31.4e-12 length=0.3048\n"
          ".tran 10p 3n\n.print tran v(b1) v(b2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    EXPECT_NEAR(decktest::valueat(rows, 0.9 * delay, 1), 0, 1e-6);
    EXPECT_NEAR(decktest::valueat(rows, delay + 0.2e-9, 1), 0.5, 1e-3);
    EXPECT_NEAR(decktest::valueat(rows, delay + 0.2e-9, 2), -0.5, 1e-3);
}

// What the lines refuse, in words that name the card.
TEST(LineCards, BadLinesAreRefusedNamingTheCard)
{
    const std::string head = "bad\nvs a 0 1\nrl b 0 1k\nrl2 b2 0 1k\n";
    const struct {
        const char* cards;
        const char* problem;
    } rows[] = {
        { "p1 a a2 0 b b2 0 m\n.model m cpl l=1e-7 2e-7 1e-7 c=1e-11 0 1e-11 length=1",
            "p1: L of model m is not symmetric positive definite" },
        { "p1 a a2 0 b b2 0 m\n.model m cpl l=1e-7 0 1e-7 c=1e-11 0 -1e-11 length=1",
            "p1: C of model m is not symmetric positive definite" },
        { "p1 a a2 0 b b2 0 m\n.model m cpl r=1 2 1 l=1e-7 0 1e-7 c=1e-11 0 1e-11 length=1",
            "p1: R of model m is not symmetric positive semidefinite" },
        { "p1 a a2 0 b b2 0 m\n.model m cpl l=1e-7 0 c=1e-11 0 1e-11 length=1",
            "p1: L of model m has 2 values, the upper triangle of 2 lines 3" },
        { "p1 a a2 0 b b2 m\n.model m cpl l=1e-7 0 1e-7 c=1e-11 0 1e-11 length=1",
            "p1: in1..inN, gnd1, out1..outN and gnd2 expected, 5 nodes given" },
        { "p1 a a2 0 b b2 0 m\n.model m cpl l=1e-7 0 1e-7 c=1e-11 0 1e-11 length=0",
            "p1 need a length above 0" },
        { "y1 a 0 b 0 m len=0\n.model m txl r=1 l=1e-9 c=1e-12 length=1", "y1 needs a length LEN above 0" },
        { "p1 a a2 0 b b2 0 m len=-1\n.model m cpl l=1e-7 0 1e-7 c=1e-11 0 1e-11 length=1",
            "p1 need a length above 0" },
        { "y1 a 0 b 0 m\n.model m txl r=1 l=1e-9 c=1e-12", "y1 needs a length LEN above 0 in model m" },
        { "y1 a 0 b m\n.model m txl r=1 l=1e-9 c=1e-12 length=1", "model name expected in \"y1 a 0 b m\"" },
    };
    for (const auto& row : rows)
        expectrefused(head + row.cards + "\n.op\n.end\n", row.problem);
}

// Driven by a sine for a thousand delays and more, a line's far end follows the uniform line's
// steady state in the last periods: the convolution of the whole past keeps its accuracy however
// long the run. RLC and RLGC lines on Y and O cards, and a coupled pair driven alike (its even mode).
TEST(LineCards, ALongSineDriveSettlesToTheUniformLinesSteadyState)
{
    const std::string coupled
        = "cpl r=0.5 0.1 0.5 l=247.3e-9 31.65e-9 247.3e-9 c=31.4e-12 -2.45e-12 31.4e-12";
    const struct {
        const char* card;
        std::string model;
        Rlgc p;
        double len, frequency, tstop;
    } rows[] = {
        { "y1 a 0 b 0 m", "txl r=12.45 l=8.972e-9 c=0.468e-12 length=2", Line, 2, 1e9, 200e-9 },
        { "o1 a 0 b 0 m", "ltra r=12.45 l=8.972e-9 c=0.468e-12 len=2", Line, 2, 1e9, 200e-9 },
        { "y1 a 0 b 0 m", "txl r=40 l=8.972e-9 g=2e-4 c=0.468e-12 length=2",
            { 40, 8.972e-9, 2e-4, 0.468e-12 }, 2, 3e8, 300e-9 },
        { "p1 a a2 0 b b2 0 m\ne2 s2 0 s 0 1\nrs2 s2 a2 50\nrl2 b2 0 1k", coupled + " length=0.3048",
            { 0.6, 247.3e-9 + 31.65e-9, 0, 31.4e-12 - 2.45e-12 }, 0.3048, 2e8, 1e-6 },
    };
    auto number = [](double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", x);
        return std::string(text);
    };
    for (const auto& row : rows) {
        const Result r = rundeck("sine\nvs s 0 sin(0 1 " + number(row.frequency) + ")\nrs s a 50\n" + row.card
            + "\nrl b 0 1k\n.model m " + row.model + "\n.tran " + number(0.02 / row.frequency) + " "
            + number(row.tstop) + "\n.print tran v(b)\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Complex h = transfer(row.p, row.len, row.frequency, 50, 1000);
        const double w = 2 * std::numbers::pi * row.frequency;
        double worst = 0;
        for (const auto& point : r.rows()) {
            if (point[0] > row.tstop - 5 / row.frequency)
                worst = std::max(
                    worst, std::fabs(point[1] - std::abs(h) * std::sin(w * point[0] + std::arg(h))));
        }
        EXPECT_LT(worst, 5e-4 * std::abs(h)) << row.card << " " << row.model;
    }
}
