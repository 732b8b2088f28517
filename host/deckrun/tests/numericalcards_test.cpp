// Numerical diodes and bipolar transistors of one dimension (NUMD and NBJT at level 1) through the
// parser into the engine: DC sweeps, transients and small signal against ngspice-39's figures on
// the same decks (host/deckrun/decks/numd_*.cir, nbjt_*.cir, numerical_ac.cir, batch mode), the
// forms their descriptions are written in and what is not built.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;

// The cards of a p+ n diode's description on a coarse mesh, after the model's first line.
const std::string DiodeDescription = "+ options defa=1p\n"
                                     "+ x.mesh loc=0.0 n=1\n"
                                     "+ x.mesh loc=1.3 n=21\n"
                                     "+ domain num=1 material=1\n"
                                     "+ material num=1 silicon\n"
                                     "+ doping gauss p.type conc=3e20 x.l=0.0 x.h=0.0 char.l=0.100\n"
                                     "+ doping unif n.type conc=1e16 x.l=0.0 x.h=1.3\n"
                                     "+ models bgn srh auger conctau concmob fieldmob\n";

// The diode at 0.7 V forward, with `models` (model cards) and `instance` its card.
std::string forward(const std::string& models, const std::string& instance = "d1 1 0 mpn area=100")
{
    return "numerical diode\nv1 1 0 0.7\n" + instance + "\n" + models
        + ".dc v1 0.7 0.7 1\n.print dc i(v1)\n.end\n";
}

} // namespace

// Reverse leakage into avalanche multiplication and forward conduction up to high injection.
TEST(NumericalCards, DiodeSweepFollowsTheReference)
{
    expectrows(rundeck(deckfile("numd_sweep.cir")), 150,
        {
            { 0, { -14, 5.192693e-14 } },
            { 20, { -12, 1.191844e-14 } },
            { 144, { 0.4, -4.00835e-11 } },
            { 148, { 0.8, -1.96911e-04 } },
        },
        1e-4, 3e-16);
}

// Reverse recovery: the forward current, the reverse current the stored charge holds and its
// decay once the charge is swept out.
TEST(NumericalCards, DiodeRecoveryFollowsTheReference)
{
    expectattimes(rundeck(deckfile("numd_recovery.cir")),
        {
            { 0.05e-9, -2.13603e-3 },
            { 0.15e-9, 6.83335e-3 },
            { 0.3e-9, 6.78579e-3 },
            { 0.45e-9, 6.04558e-3 },
            { 0.6e-9, 3.05101e-6 },
        },
        5e-3, 1e-9);
}

// Output curves of an n-p-n whose base contact sits where its holes are densest, beside a p-n-p
// of a polysilicon emitter on a graded mesh, its base at BASE.DEPTH.
TEST(NumericalCards, TransistorOutputCurvesFollowTheReference)
{
    expectrows(rundeck(deckfile("nbjt_output.cir")), 39,
        {
            { 0, { 0, 3.126296e-04, -3.53532e-04, -1.43178e-04, 1.707207e-04 } },
            { 4, { 1, -1.65426e-03, -6.02024e-05, -1.43178e-04, 1.707207e-04 } },
            { 17, { 1, -1.65426e-03, -6.02024e-05, 2.029448e-03, 3.661539e-05 } },
            { 38, { 3, -2.25624e-03, -5.32126e-05, 2.141442e-03, 3.659143e-05 } },
        },
        1e-4, 1e-12);
}

// An inverter switching a transistor into saturation and out: the base's charge through the
// transient.
TEST(NumericalCards, TransistorSwitchingFollowsTheReference)
{
    expectattimes(rundeck(deckfile("nbjt_inverter.cir")),
        {
            { 0.5e-9, 2.742506, 0.78731 },
            { 1.0e-9, 1.964885, 0.806196 },
            { 1.7e-9, 1.719162, 0.812901 },
            { 2.2e-9, 1.946398, 0.771419 },
            { 3.0e-9, 3.244445, 0.717312 },
        },
        1e-3, 1e-4);
}

// The small-signal admittances of both devices from their low-frequency conductances past the
// corners of their stored charges.
TEST(NumericalCards, SmallSignalFollowsTheReference)
{
    expectrows(rundeck(deckfile("numerical_ac.cir")), 17,
        {
            { 0, { 1e3, 9.996445e-01, -9.48178e-08, 1.164911e+01, 3.141589 } },
            { 10, { 1e8, 9.993805e-01, -9.46583e-03, 1.098476e+01, 2.803191 } },
            { 13, { 3.162278e9, 9.280554e-01, -2.05197e-01, 1.149124, 1.550335 } },
            { 16, { 1e11, 2.989978e-01, -5.25463e-01, 1.635462e-02, -9.10678e-02 } },
        },
        1e-4, 1e-5);
}

// A uniformly doped silicon bar conducts as Ohm's law gives at low field: I = q N mu(N) A V / L,
// the mobility the Arora fit's at the doping N.
TEST(NumericalCards, ASiliconBarConductsAsItsMobilityGives)
{
    struct Row {
        double doping; // cm^-3
        double length; // um
    };
    const Row rows[] = { { 1e15, 1.0 }, { 1e16, 2.0 }, { 1e17, 0.5 }, { 1e18, 3.0 } };
    const double charge = 1.602191770e-19;
    const double area = 1e-8; // cm^2: DEFA of 1 pm^2
    for (const Row& row : rows) {
        const double mobility = 88.0 + (1340.0 - 88.0) / (1.0 + std::pow(row.doping / 1.26e17, 0.88));
        const double expected = charge * row.doping * mobility * area * 0.1 / (row.length * 1e-4);
        const std::string deck = "silicon bar\nv1 1 0 0.1\nd1 1 0 bar\n.model bar numd level=1\n"
                                 "+ options resistor defa=1p\n+ x.mesh loc=0 n=1\n+ x.mesh loc="
            + std::to_string(row.length) + " n=21\n+ domain num=1 material=1\n+ material num=1 silicon\n"
            + "+ doping unif n.type conc=" + std::to_string(row.doping) + "\n+ models concmob\n"
            + ".dc v1 0.1 0.1 1\n.print dc i(v1)\n.end\n";
        const Result r = rundeck(deck);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(-r.last("i(v1)"), expected, 1e-6 * expected) << row.doping << " " << row.length;
    }
}

// The ways a description is written give one device: keywords and card names in any unique prefix
// and case, comment lines and titles among the cards, the model's parameters of other devices
// aside, and an unused model whose description does not build beside it.
TEST(NumericalCards, DescriptionsOfOneDeviceInTheirFormsAgree)
{
    const Result plain = rundeck(forward(".model mpn numd level=1\n" + DiodeDescription));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const double current = plain.last("i(v1)");
    EXPECT_NEAR(current, -1.29159e-04, 1e-4 * 1.29159e-04);
    const std::string forms[] = {
        ".MODEL MPN NUMD LEVEL=1\n+ *** a p+ n diode ***\n+ TITLE diode of a coarse mesh\n+ OPTIONS DEFA=1P\n"
        "+ X.M LOC=0 N=1\n+ X.M LOC=1.3 N=21\n+ REGION NUM=1 MAT=1\n+ MATERIAL NUM=1 SILICON\n"
        "+ DOP GAUSS P.TYPE CONC=3E20 X.L=0 X.H=0 CHAR.L=0.1\n+ DOP UNIF N.TYPE CONC=1E16 X.L=0 X.H=1.3\n"
        "+ MODELS BGN SRH AUGER CONCTAU CONCMOB FIELDMOB ^AVAL\n",
        ".model mpn numd level=1\n" + DiodeDescription + ".model m2d numd level=2\n+ x.mesh loc=0 n=1\n",
    };
    for (const std::string& models : forms) {
        const Result r = rundeck(forward(models));
        ASSERT_EQ(r.status, 0) << models << r.err;
        EXPECT_NEAR(r.last("i(v1)"), current, 1e-9 * std::fabs(current)) << models;
    }
    // Twice the area, twice the current.
    const Result doubled
        = rundeck(forward(".model mpn numd level=1\n" + DiodeDescription, "d1 1 0 mpn area=200"));
    ASSERT_EQ(doubled.status, 0) << doubled.err;
    EXPECT_NEAR(doubled.last("i(v1)"), 2 * current, 1e-6 * std::fabs(current));
}

// An interface inside the n region: surface recombination there and fixed charge, which ngspice
// counts twice (once from each element beside the node) where ours counts it once; its figures are
// those of half the charge, qf=5e11. ngspice applies the card only as domain 1 next to domain 2
// (its left element evaluates the node), ours either way round.
TEST(NumericalCards, InterfaceChargeAndRecombinationFollowTheReference)
{
    const std::string deck = deckfile("numd_interface.cir");
    for (const std::string& text :
        { deck, replaced(deck, "interface dom=1 nei=2", "interface dom=2 nei=1") }) {
        expectrows(rundeck(text), 30,
            {
                { 26, { 0.6, -1.46889e-07 } },
                { 28, { 0.8, -3.11414e-04 } },
                { 29, { 0.9, -8.30143e-03 } },
            },
            1e-5, 1e-15);
    }
}

// What is not built is refused by name: a level the device does not have, and a description that
// does not build (a one-dimensional one for a two-dimensional device).
TEST(NumericalCards, RefusesWhatIsNotBuilt)
{
    expectrefused(forward(".model mpn numd level=3\n" + DiodeDescription), "numd has no level 3");
    expectrefused(forward(".model mpn numd level=2\n" + DiodeDescription),
        "a two-dimensional description needs y.mesh cards");
    expectrefused("numos\nvd d 0 1\nm1 d d 0 0 mm\n.model mm numos\n+ x.mesh loc=0 n=1\n+ x.mesh loc=1 n=5\n"
                  ".op\n.end\n",
        "a two-dimensional description needs y.mesh cards");
    expectrefused(forward(".model mpn numd level=1\n+ options defa=1p\n+ domain num=1 material=1\n"),
        "numerical model mpn: the description has no x.mesh card");
    expectrefused(forward(".model mpn numd level=1\n" + DiodeDescription + "+ domain num=2 material=3\n"),
        "names material 3");
}

// Poles and zeros with the devices solved at complex frequencies: a diode's single pole, its complex
// pair with a series inductor, and a common-emitter stage's two poles and its zero in the right half
// plane. ngspice finds other roots of the determinant beside ours (-8.14224e9 with the inductor, and
// -7.14049e9 in place of the transistor's faster pole): the devices' own modes give many there, and
// ours are those followed from the quasi-static roots.
TEST(NumericalCards, PolesAndZerosFollowTheReference)
{
    struct Row {
        const char* deck;
        const char* root;
        double value;
    };
    const Row rows[] = {
        { "numd_pz.cir", "real(pole(1))", -5.15747e+09 },
        { "numd_pzlc.cir", "real(pole(1))", -6.40739e+09 },
        { "numd_pzlc.cir", "imag(pole(1))", 6.97054e+09 },
        { "numd_pzlc.cir", "imag(pole(2))", -6.97054e+09 },
        { "nbjt_pz.cir", "real(pole(1))", -1.356411e+10 },
        { "nbjt_pz.cir", "real(pole(2))", -1.65887e+09 },
        { "nbjt_pz.cir", "real(zero(1))", 3.266524e+11 },
    };
    for (const Row& row : rows) {
        const Result r = rundeck(deckfile(row.deck));
        ASSERT_EQ(r.status, 0) << row.deck << r.err;
        EXPECT_NEAR(r.last(row.root), row.value, 1e-5 * std::fabs(row.value)) << row.deck << " " << row.root;
    }
    const Result diode = rundeck(deckfile("numd_pz.cir"));
    EXPECT_NE(diode.err.find("no finite zeros"), std::string::npos) << diode.err;
}
