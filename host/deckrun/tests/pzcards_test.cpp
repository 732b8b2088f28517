// The pole-zero analysis's cards: read from the deck or a control block, run, and printed by real
// and imaginary parts, against the reference's printed roots.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;
using Complex = std::complex<double>;

// The roots of a printed pole-zero plot whose names begin with `kind` ("pole", "zero").
std::vector<Complex> printedroots(const Result& r, const std::string& kind)
{
    std::vector<Complex> roots;
    const std::vector<std::string> names = r.names();
    const std::vector<std::vector<double>> rows = r.rows();
    EXPECT_EQ(rows.size(), 1u) << r.out;
    for (std::size_t i = 0; i + 1 < names.size() && !rows.empty(); i += 2) {
        EXPECT_EQ("imag" + names[i].substr(4), names[i + 1]);
        if (names[i].starts_with("real(" + kind + "("))
            roots.emplace_back(rows[0].at(i), rows[0].at(i + 1));
    }
    return roots;
}

// Each of `expected` met by one root of the plot within `tolerance` of its magnitude.
void expectroots(const Result& r, const std::string& kind, std::vector<Complex> expected, double tolerance)
{
    const std::vector<Complex> found = printedroots(r, kind);
    ASSERT_EQ(found.size(), expected.size()) << kind << "\n" << r.out;
    for (const Complex& z : found) {
        const auto near = std::min_element(expected.begin(), expected.end(),
            [&](const Complex& a, const Complex& b) { return std::abs(a - z) < std::abs(b - z); });
        EXPECT_LE(std::abs(*near - z), tolerance * std::abs(*near)) << kind << " " << z << "\n" << r.out;
        expected.erase(near);
    }
}

} // namespace

TEST(PzCards, TheReferencesRegressionDecksGiveItsRoots)
{
    struct Case {
        const char* deck;
        std::vector<Complex> poles;
        std::vector<Complex> zeros;
    };
    // The reference's own decks and the roots its gold output prints (six digits).
    const Case cases[] = {
        { "BRIDGE-T FILTER\nV1 1 0 12 AC 1\nC1 1 2 1U\nC2 2 3 1U\nR3 2 0 1K\nR4 1 3 1K\n.OP\n.PZ 1 0 3 0 VOL "
          "PZ\n"
          ".PRINT PZ ALL\n.END\n",
            { -2.618034e+03, -3.819660e+02 }, { -1e3, -1e3 } },
        { "Multistage filter\nv1 1 0 0 ac 1.0\nr1 1 2 1k\nc1 2 0 10p\ne2 3 0 2 0 10\nr2 3 4 1k\nc2 4 0 "
          "1.25p\n"
          "e3 5 0 4 0 10\nr3 5 6 1k\nc3 6 0 .02p\n.pz 1 0 6 0 vol pz\n.print pz all\n.end\n",
            { -5e10, -8e8, -1e8 }, {} },
        { "test pz\niin 1 0 ac\nr1 1 0 1Ohms\nl1 1 0 0.05H\ngm2 2 0 1 0 1\nr2 2 0 1Ohms\nl2 2 0 0.05H\n"
          "gm3 3 0 2 0 1\nr3 3 0 1Ohms\nl3 3 0 0.05H\n.pz 1 0 3 0 cur pol\n.print pz all\n.end\n",
            { -20, -20, -20 }, {} },
        { "high pass\nr1 1 0 1k\nr2 2 0 1k\nc1 1 2 1.0e-12\n.pz 1 0 2 0 cur pz\n.print pz all\n.end\n",
            { -5e8 }, { 0 } },
    };
    for (const Case& c : cases) {
        const Result all = rundeck(c.deck);
        ASSERT_EQ(all.status, 0) << c.deck << all.err;
        // The bridge's operating point prints first.
        const Result r = all.out.starts_with("v(")
            ? Result { 0, all.out.substr(all.out.find("\n\n") + 2), all.err }
            : all;
        expectroots(r, "pole", c.poles, 1e-6);
        expectroots(r, "zero", c.zeros, 1e-6);
    }
    EXPECT_EQ(printedroots(rundeck(cases[1].deck), "pole").size(), 3u);
}

TEST(PzCards, TransistorStagesHaveTheirZerosInTheRightHalfPlane)
{
    // The reference's roots of the decks.
    const Result bjt = rundeck(deckfile("pz_bjt_amplifier.cir"));
    ASSERT_EQ(bjt.status, 0) << bjt.err;
    expectroots(bjt, "pole", { -5.48293e+08, -5.60641e+07 }, 1e-5);
    expectroots(bjt, "zero", { 8.395568e+09 }, 1e-6);
    const Result mos = rundeck(deckfile("pz_mos_stage.cir"));
    ASSERT_EQ(mos.status, 0) << mos.err;
    expectroots(mos, "pole", { -3.25215e+08, -1.13399e+08 }, 1e-5);
    expectroots(mos, "zero", { 9.394827e+10 }, 1e-6);
}

TEST(PzCards, AControlBlocksCommandRunsAndPrintCardsChooseRoots)
{
    const Result r = rundeck(
        "ladder\niin 0 in ac 1\nr0 in 0 50\nl1 in a 10u\nc1 a 0 1n\nl2 a out 10u\nc2 out 0 1n\n"
        "rl out 0 50\n.print pz pole(3) v(out) pole(4)\n.control\npz in 0 out 0 cur pol\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "warning: line 9: \"v(out)\" is no vector of the plot; left out\n");
    EXPECT_EQ(r.names(),
        (std::vector<std::string> { "real(pole(3))", "imag(pole(3))", "real(pole(4))", "imag(pole(4))" }));
    // The reference's complex pair.
    expectroots(r, "pole", { { -2.11026e+06, 1.476142e+07 }, { -2.11026e+06, -1.476142e+07 } }, 1e-5);
}

TEST(PzCards, OtherSourcesAreZeroedAndTheInputsSourceGivesWay)
{
    // A second AC source shorts the capacitor's far end to ground as any zeroed voltage source:
    // the pole of the RC (the reference opens it and finds a pole and a zero at 0). A DC source
    // across the input gives way to the current driven in (the reference shorts the input and
    // finds nothing): the RC sees r0 + r1.
    const Result ac = rundeck("second source\nvin in 0 dc 0 ac 1\nr1 in a 1k\nc1 a b 1n\nv2 b 0 dc 0 ac 1\n"
                              ".pz in 0 a 0 vol pz\n.end\n");
    ASSERT_EQ(ac.status, 0) << ac.err;
    expectroots(ac, "pole", { -1e6 }, 1e-9);
    expectroots(ac, "zero", {}, 0);
    EXPECT_EQ(ac.err, "note: pz: the transfer function has no finite zeros\n");
    const Result dc = rundeck("source at the input\nvin in 0 dc 1\nr0 in 0 1k\nr1 in a 1k\nc1 a 0 1n\n"
                              ".pz in 0 a 0 cur pz\n.end\n");
    ASSERT_EQ(dc.status, 0) << dc.err;
    expectroots(dc, "pole", { -5e5 }, 1e-9);
}

TEST(PzCards, RootsRebuildTheAcResponseOfStagesOfEachDevice)
{
    // H(jw) = K prod(jw - z) / prod(jw - p) from the printed roots against the AC analysis of the
    // same deck, for devices whose roots the reference cannot find (it reports the input shorted
    // for the power-law JFET and MOSFET level 6, crashes on the power MOSFET, and finds the roots of
    // a behavioural source and a switch at other operating points than the circuit's).
    const char* stages[] = {
        "vdd vdd 0 10\nvin in 0 dc -0.5 ac 1\nrg in g 1k\nj1 out g 0 jm\nrd vdd out 2k\n"
        ".model jm njf level=2 vto=-2 beta=1m lambda=0.02 cgs=2p cgd=1p rd=10 rs=10\n",
        "vdd vdd 0 5\nvin in 0 dc 1.5 ac 1\nrg in g 1k\nm1 out g 0 0 nm l=2u w=20u\nrd vdd out 10k\ncl out 0 "
        "0.1p\n"
        ".model nm nmos level=6 vto=0.7 kv=2 nv=1.5 kc=5e-5 nc=1.2 cgso=2e-10 cgdo=2e-10 tox=20n\n",
        "vdd vdd 0 10\nvin in 0 dc 4 ac 1\nrg in g 10\nm1 out g 0 irf\nrd vdd out 5\n"
        ".model irf vdmos(vto=3.2 kp=20 lambda=0.002 rd=30m rs=10m rg=2.5 cgdmax=2n cgdmin=80p a=0.5 "
        "cgs=1.4n cjo=1.1n)\n",
        "vin in 0 dc 1 ac 1\nr1 in a 1k\nc1 a 0 1n\nb1 o 0 v=v(a)*v(a)+2*v(a)\nr2 o out 1k\nc2 out 0 1n\n"
        "b2 out 0 i=1m*v(out)*v(out)\n",
        "vin in 0 dc 2 ac 1\nr1 in a 1k\ns1 a out in 0 sm\nc1 out 0 1n\nr2 out 0 1k\n.model sm sw vt=1 "
        "ron=100 roff=1meg\n",
    };
    for (const char* stage : stages) {
        const Result r = rundeck(std::string("stage\n") + stage
            + ".pz in 0 out 0 vol pz\n.ac dec 5 1k 100g\n.print ac vr(out) vi(out)\n.end\n");
        ASSERT_EQ(r.status, 0) << stage << r.err;
        const std::size_t split = r.out.find("\n\n");
        const Result pz { 0, r.out.substr(0, split), r.err };
        const Result ac { 0, r.out.substr(split + 2), r.err };
        const std::vector<Complex> poles = printedroots(pz, "pole");
        const std::vector<Complex> zeros = printedroots(pz, "zero");
        ASSERT_FALSE(poles.empty()) << stage;
        Complex gain = 0;
        for (const std::vector<double>& row : ac.rows()) {
            const Complex s(0, 2 * std::numbers::pi * row.at(0));
            Complex model = 1;
            for (const Complex& z : zeros)
                model *= s - z;
            for (const Complex& p : poles)
                model /= s - p;
            const Complex h(row.at(1), row.at(2));
            if (gain == Complex(0))
                gain = h / model;
            EXPECT_LE(std::abs(gain * model - h), 1e-7 * std::abs(h)) << stage << " at " << row[0] << " Hz";
        }
    }
}

TEST(PzCards, AnExcessPhaseIsLeftOutWithAWarning)
{
    // As the reference leaves it out: the roots of the transistor without it.
    const std::string stage
        = "stage\nvcc vcc 0 10\nvin in 0 dc 0.65 ac 1\nrs in b 1k\nq1 c b 0 qn\nrc vcc c 5k\n"
          ".pz in 0 c 0 vol pz\n.model qn npn is=1e-15 bf=100 cje=2p cjc=1p tf=0.3n rb=10";
    const Result delayed = rundeck(stage + " ptf=30\n.end\n");
    ASSERT_EQ(delayed.status, 0) << delayed.err;
    EXPECT_NE(delayed.err.find(
                  "warning: pz: the BJT device q1 varies with frequency as no finite set of poles does"),
        std::string::npos)
        << delayed.err;
    const Result plain = rundeck(stage + "\n.end\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(delayed.out, plain.out);
}

TEST(PzCards, CardsAndCircuitsItCannotTakeAreRefused)
{
    const std::string rc = "rc\nvin in 0 dc 0 ac 1\nr1 in out 1k\nc1 out 0 1n\n";
    expectrefused(rc + ".pz in 0 out vol pz\n.end\n", ".pz takes the input's two nodes");
    expectrefused(rc + ".pz in 0 out 0 vol poles\n.end\n", ".pz takes the input's two nodes");
    expectrefused(rc + ".pz in 0 nowhere 0 vol pz\n.end\n", "no node nowhere");
    expectrefused(rc + ".pz in 0 in 0 vol pz\n.end\n", "the transfer function is 1");
    std::string ladder = rc;
    for (int k = 0; k < 2000; ++k)
        ladder += "r" + std::to_string(k + 2) + (k ? " n" + std::to_string(k) : std::string(" out")) + " n"
            + std::to_string(k + 1) + " 1k\n";
    expectrefused(ladder + ".pz in 0 out 0 vol pz\n.end\n", "the pole-zero analysis takes at most 2000");
    // A line's delay has no finite set of roots.
    expectrefused("line\nvin in 0 dc 0 ac 1\nr1 in a 50\nt1 a 0 out 0 z0=50 td=1n\nr2 out 0 50\n"
                  ".pz in 0 out 0 vol pz\n.end\n",
        "the Tranline device t1 has no admittance G + sC");
}
