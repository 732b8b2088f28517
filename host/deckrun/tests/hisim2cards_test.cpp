// HiSIM2 cards through the parser into the engine: LEVEL 68 names the model, every parameter name
// of its tables reads, and our decks of each behaviour, the depletion-mode device's among them, give
// ngspice's results.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using decktest::deckfile;
using decktest::expectattimes;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;

namespace {

// The cards `deck` with the model libraries of host/deckrun/decks in place of their includes.
std::string withlibraries(std::string deck)
{
    for (const char* library : { "hisim2.lib", "hisim2dep.lib" }) {
        const std::string include = std::string(".include ") + library + "\n";
        const auto at = deck.find(include);
        if (at != std::string::npos)
            deck.replace(at, include.size(), deckfile(library));
    }
    return deck;
}

// The cards of a deck of host/deckrun/decks with its model library in place of the include.
std::string withlibrary(const char* name)
{
    return withlibraries(deckfile(name));
}

struct Value {
    std::size_t row, column; // the column after the sweep's
    double expected;
};

// A deck's result of `rows` rows with `values` in them, each within 2e-5 of it.
void expectvalues(
    const std::string& deck, std::size_t rows, const std::vector<Value>& values, const char* what)
{
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << what << r.err;
    const std::vector<std::vector<double>> got = r.rows();
    ASSERT_EQ(got.size(), rows) << what;
    for (const Value& v : values)
        EXPECT_NEAR(got[v.row][v.column], v.expected, 2e-5 * std::fabs(v.expected))
            << what << " row " << v.row << " column " << v.column;
}

} // namespace

TEST(Hisim2Cards, EveryParameterNameReads)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card, instance = "m1 d g 0 0 n";
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "HiSIM2")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            // The selectors at their defaults; every value at 0 but the few a channel needs.
            if ((p.dataType & IF_SET) && (p.dataType & IF_REAL))
                card += std::string("\n+ ") + p.keyword + "=0";
        }
        for (int32_t i = 0; i < device->numInstanceParms; ++i) {
            const IFparm& p = device->instanceParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & (IF_FLAG | IF_VECTOR)))
                instance += std::string(" ") + p.keyword + "=1";
        }
    }
    ASSERT_GT(card.size(), 3000u); // the table was found
    const Result r = rundeck(
        "every name\nvd d 0 1\nvg g 0 1\n" + instance + "\n.model n nmos level=68" + card + "\n.end\n");
    EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("level 1 used"), std::string::npos) << r.err;
}

// Each deck's vectors at a few of its rows against ngspice's.
TEST(Hisim2Cards, DecksGiveNgspiceResults)
{
    const struct {
        const char* deck;
        std::size_t rows;
        std::vector<Value> values;
    } cases[] = {
        // Output curves: forward, reverse, with body bias, and the p channel.
        { "hisim2_iv.cir", 75,
            { { 20, 1, -7.34619e-05 }, { 20, 2, 1.191608e-03 }, { 44, 3, -5.54719e-04 },
                { 74, 4, 1.377806e-04 }, { 74, 1, -1.30060e-03 } } },
        // The substrate current (with the bulk potential it raises), the gate's tunnelling, the
        // gate-induced leakage and the isolation's channel.
        { "hisim2_leakage.cir", 13,
            { { 12, 1, 3.126386e-04 }, { 4, 1, 6.080830e-05 }, { 12, 2, -1.40919e-08 },
                { 12, 3, 5.659331e-09 }, { 12, 4, -1.09701e-03 } } },
        // From -55 to 150 C, and a device at its own temperature.
        { "hisim2_temp.cir", 14,
            { { 0, 1, -9.66997e-04 }, { 0, 2, 1.958765e-07 }, { 0, 3, -8.85101e-04 }, { 13, 1, -9.96997e-04 },
                { 13, 2, 6.212749e-05 }, { 13, 3, -8.34482e-04 } } },
        // The gate's admittance, and the drain's of the plain device, with a gate resistance, with
        // a body network and without the overlaps, at 100 MHz and 100 GHz.
        { "hisim2_ac.cir", 26,
            { { 10, 2, -7.70672e-06 }, { 25, 1, -5.66797e-04 }, { 25, 2, -7.54836e-03 },
                { 10, 4, 9.718070e-07 }, { 25, 5, -1.23410e-03 }, { 25, 6, 1.316688e-03 },
                { 25, 7, -1.60214e-03 }, { 10, 10, 4.258266e-07 } } },
        // The series resistances inside the equations: CORSRD 1 forward and in reverse, CORSRD 2
        // (its bulk's current at the drain voltage less the drop), CORSRD 3.
        { "hisim2_series.cir", 26,
            { { 25, 1, -1.11771e-03 }, { 25, 2, -1.19872e-03 }, { 25, 3, -1.36196e-03 },
                { 12, 4, 1.267666e-03 }, { 25, 4, 1.637517e-03 }, { 12, 6, 9.893986e-07 },
                { 25, 6, 1.543180e-07 } } },
        // CORECIP 0's short-channel terms: with the pocket's bulk charge, with QME, with a body
        // bias.
        { "hisim2_recip.cir", 26,
            { { 12, 1, -3.71637e-04 }, { 25, 1, -1.54271e-03 }, { 25, 2, -1.37581e-03 },
                { 12, 3, -1.05154e-04 }, { 25, 3, -6.08238e-04 } } },
        // The non-quasi-static charges in the small signal: the gate's current of both devices,
        // the lagging drain's and the quasi-static one's at 10 and 100 GHz.
        { "hisim2_nqsac.cir", 16,
            { { 10, 1, -1.29948e-03 }, { 15, 2, -3.32406e-02 }, { 10, 3, -4.10583e-04 },
                { 15, 3, -9.43362e-05 }, { 15, 4, 1.997427e-03 }, { 15, 6, 1.259012e-02 } } },
        // The induced gate noise: below the channel's alone at 1 GHz (their correlation), far
        // above it at 100 GHz.
        { "hisim2_gatenoise.cir", 51,
            { { 0, 1, 2.103950e-08 }, { 40, 1, 4.017622e-09 }, { 45, 1, 2.400229e-09 },
                { 50, 1, 4.721835e-10 }, { 50, 2, 8.426356e-07 } } },
        // The channel's thermal noise in series with the resistances inside the equations.
        { "hisim2_seriesnoise.cir", 51,
            { { 0, 1, 3.319120e-09 }, { 45, 1, 3.313915e-09 }, { 50, 1, 2.895112e-09 },
                { 50, 2, 3.583171e-09 } } },
        // Output noise at 10 Hz (flicker), 1 MHz and 100 GHz, and the input noise at 1 MHz.
        { "hisim2_noise.cir", 101,
            { { 0, 1, 4.039119e+01 }, { 50, 1, 9.578260e-02 }, { 100, 1, 9.886607e-06 },
                { 50, 2, 1.359083e-03 } } },
        // The depletion-mode device's output curves (n forward, in reverse, with the body 1 V
        // below, p) with the doped layer pinched off, depleted and accumulated.
        { "hisim2_dep.cir", 204,
            { { 50, 1, -9.17360e-06 }, { 50, 2, 4.596058e-04 }, { 50, 3, -7.82127e-12 },
                { 50, 4, 1.223716e-04 }, { 61, 1, -1.43793e-05 }, { 127, 1, -1.89526e-04 },
                { 127, 2, 1.292133e-03 }, { 127, 3, -7.54759e-05 }, { 127, 4, 8.409697e-04 },
                { 203, 1, -1.43669e-03 }, { 203, 2, 5.451702e-03 }, { 203, 3, -1.27079e-03 },
                { 203, 4, 3.800565e-03 } } },
        // Their transfer curves at 0.1 and 3 V on the drain.
        { "hisim2_depvg.cir", 282,
            { { 20, 1, -1.09820e-06 }, { 20, 3, 2.178631e-05 }, { 100, 2, -1.50916e-05 },
                { 161, 1, -4.31833e-06 }, { 261, 2, -4.35976e-04 }, { 281, 1, -1.52895e-03 },
                { 281, 3, 3.859129e-03 } } },
        // Its gate's, drain's and the p channel's drain's admittances at 100 kHz and 10 GHz.
        { "hisim2_depac.cir", 36,
            { { 10, 2, -2.50434e-08 }, { 35, 2, -2.50434e-03 }, { 10, 3, -5.22318e-05 },
                { 35, 4, 3.022752e-04 }, { 10, 5, 3.303272e-04 }, { 35, 6, -6.27824e-04 } } },
        // Its noise: no flicker noise without electrons at the surface, the drain resistance's
        // (CORSRD 1 taken as -1).
        { "hisim2_depnoise.cir", 91,
            { { 0, 1, 5.382493e-07 }, { 40, 1, 5.637282e-07 }, { 90, 1, 2.981995e-10 },
                { 90, 2, 9.382326e-11 } } },
    };
    for (const auto& c : cases)
        expectvalues(withlibrary(c.deck), c.rows, c.values, c.deck);
}

// Eleven inverters oscillate with ngspice's period and levels.
TEST(Hisim2Cards, RingOscillatesAsNgspice)
{
    // time, v(n1), v(n6): ngspice's
    expectattimes(rundeck(withlibrary("hisim2_ring.cir")),
        { { 1.8656e-10, 1.192591, 1.198751 }, { 5.8656e-10, 1.230663, 6.751517e-07 },
            { 9.8656e-10, 1.132960e-06, 0.5901262 }, { 1.38656e-09, 0.9066961, 1.200006 } },
        2e-3, 2e-3);
}

// A gate ramped slowly at a loose tolerance draws its capacitances' current: a channel kept from an
// earlier step (its bias moved by less than VNTOL) still moves its charges with the gate.
TEST(Hisim2Cards, SlowGateRampDrawsTheCapacitancesCurrent)
{
    // time, i(vg), i(vd): ngspice's
    expectattimes(rundeck(withlibrary("hisim2_gateramp.cir")),
        { { 4.328e-08, -4.41007e-09, -3.19629e-05 }, { 2.4328e-07, -5.54290e-09, -3.70255e-05 },
            { 4.4328e-07, -6.31505e-09, -1.48425e-04 }, { 8.4328e-07, -6.73349e-09, -5.20095e-04 } },
        1e-4, 1e-14);
}

// The non-quasi-static charges lag behind fast gate edges: the lagging device's output against the
// quasi-static one's.
TEST(Hisim2Cards, NonQuasiStaticChargesLagAsNgspice)
{
    // time, v(out1), v(out2): ngspice's
    expectattimes(rundeck(withlibrary("hisim2_nqs.cir")),
        { { 2.51e-10, 0.1585374, 0.1502375 }, { 6.51e-10, -0.204357, -0.462773 },
            { 1.501e-09, 0.1510959, 0.1492281 }, { 1.901e-09, 2.945326e-03, 0.5262335 } },
        2e-3, 2e-3);
}

// With only the drain's resistance inside the equations, the channel's thermal noise is in series
// with it (ngspice's figures with a source resistance of 5e-7 ohm beside it; with none it drops
// the channel's thermal noise altogether).
TEST(Hisim2Cards, ThermalNoiseInSeriesWithTheDrainAlone)
{
    const std::string deck = replaced(
        replaced(withlibrary("hisim2_seriesnoise.cir"), " rs=1e-4 rd=2e-4", " rd=2e-4"), " nrd=1 nrs=2", "");
    expectvalues(deck, 51, { { 0, 1, 3.657854e-09 }, { 50, 1, 3.190574e-09 } }, "drain alone");
}

// CODEP other than 0 and 1 is the plain device's 0, as ngspice resets it.
TEST(Hisim2Cards, OtherDepletionSelectorsAreThePlainDevice)
{
    const std::string deck
        = replaced(withlibrary("hisim2_dep.cir"), "hdn nmos level=68 codep=1", "hdn nmos level=68 codep=2");
    expectvalues(deck, 204, { { 203, 1, -2.80652e-04 }, { 203, 3, -1.28130e-04 }, { 203, 4, 3.800565e-03 } },
        "codep=2");
}

// A depletion-mode load and a switch driven from pinch-off into the layer's accumulation.
TEST(Hisim2Cards, DepletionModeSwitchesAsNgspice)
{
    // time, v(out), i(vdd): ngspice's
    expectattimes(rundeck(withlibrary("hisim2_deptran.cir")),
        { { 4.375e-09, 3.694200e-02, -4.28232e-05 }, { 1.42250e-08, 2.900569e-01, -3.67148e-05 },
            { 2.40750e-08, 1.627772, -5.46772e-06 }, { 3.37750e-08, 3.694280e-02, -4.28234e-05 } },
        1e-4, 1e-9);
}

// A device in reverse (its source the channel's drain) has the induced gate noise of the same
// device forward, its gate noise returning through the channel's drain (ngspice's figures forward;
// its own in reverse mix the channel's drain share with the terminal named drain).
TEST(Hisim2Cards, InducedGateNoiseInReverseIsTheForwardOne)
{
    const std::string deck
        = replaced(withlibrary("hisim2_gatenoise.cir"), "m1 out g 0 0 hign", "m1 0 g out 0 hign");
    expectvalues(deck, 51, { { 40, 1, 4.017622e-09 }, { 50, 1, 4.721835e-10 } }, "reverse");
}

// Ramps of the gate and drain supplies past the limits of the safe operating area (.options warn=1
// maxwarns=3): the warnings at ngspice's time points with its values, at the outer gate and bulk
// (the forward biased bulk's, not the body's behind its network).
// vds is the internal drain's against the internal source, as vgs and vgd take them: ngspice takes
// the outer drain's there (1.5175 V at 0.8256 ms, where the series resistances have nodes of their
// own; 5 warnings on the sweep, its vds past 1.5 V from 1.75 V on), which neither vgs - vgd nor the
// channel sees; without those nodes the two agree.
TEST(Hisim2Cards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 11,
            { "m1 (model hsn) at time 0: vgs = -0.5 V is beyond VGSR_MAX = 0.3 V",
                "m1 (model hsn) at time 0.0009256: vds = 1.51436 V is beyond VDS_MAX = 1.5 V",
                "m1 (model hsn) at time 0.0009456: vbd = -2.01587 V is beyond VBD_MAX = 2 V",
                "m2 (model hsp) at time 0.0009856: vgb = 1.56976 V is beyond VGB_MAX = 1.55 V" } },
        { { { "vb b 0 -0.3", "vb b 0 0.8" }, { "hsn w=2u l=90n", "hsn w=2u l=90n as=10p ad=10p" },
              { "vbd_max=2",
                  "vbd_max=2 vbs_max=0.5 corbnet=1 rbpb=1e3 rbps=1e3 rbpd=1e3 rbsb=1e4 rbdb=1e4 js0=1e-4" } },
            11, { "m1 (model hsn) at time 0: vbs = 0.793516 V is beyond VBS_MAX = 0.5 V" } },
        { { { "corsrd=-1 rd=2e-4 rs=2e-4", "corsrd=0" } }, 11,
            { "m1 (model hsn) at time 0.0007656: vds = 1.5312 V is beyond VDS_MAX = 1.5 V",
                "m1 (model hsn) at time 0.0009056: vbd = -2.1112 V is beyond VBD_MAX = 2 V" } },
        { { { "pwl(0 -0.5 1m 1.6)", "1.3" }, { ".tran 50u 1m", ".dc vd 0 2 0.25" },
              { ".print tran", ".print dc" } },
            4, { "m1 (model hsn): vgs = 1.23423 V is beyond VGS_MAX = 1.2 V" } },
    };
    decktest::expectsafearea("soa_hisim2_ramp.cir", cases);
}

// The channel started from its last solution (COPPRV 1, the default) finds the one the analytic
// guesses find (COPPRV 0) within the short-channel rounds' tolerance: along sweeps whose steps it
// follows and past the gate's jumps, which it does not, through the drain's reversal, in reverse,
// with a body bias, and with the series resistances inside the equations; and the doped overlaps
// started from their last potentials find theirs, as the small signal's capacitances show.
TEST(Hisim2Cards, StartFromTheLastSolutionFindsTheSameChannel)
{
    const std::string reversing
        = withlibraries("HiSIM2 drain swept through zero, the gate in steps of 0.3 V\n"
                        ".include hisim2.lib\n"
                        "vd d 0 0\nvg g 0 0\negp gp 0 g 0 -1\nedp dp 0 d 0 -1\n"
                        "m1 d g 0 0 hn w=1u l=90n\nm2 dp gp 0 0 hp w=2u l=90n\n"
                        ".dc vd -0.4 1.2 0.02 vg 0 1.2 0.3\n"
                        ".print dc i(vd) i(edp)\n.end\n");
    for (const std::string& deck : { reversing, withlibrary("hisim2_iv.cir"),
             withlibrary("hisim2_series.cir"), withlibrary("hisim2_ac.cir") }) {
        std::string analytic = deck;
        const std::string level = "level=68";
        for (auto at = analytic.find(level); at != std::string::npos; at = analytic.find(level, at + 1))
            analytic.insert(at + level.size(), " copprv=0");
        const Result warm = rundeck(deck), cold = rundeck(analytic);
        ASSERT_EQ(warm.status, 0) << warm.err;
        ASSERT_EQ(cold.status, 0) << cold.err;
        ASSERT_GT(cold.rows().size(), 20u);
        // A column that stays flat (a conductance at every frequency) by its magnitude.
        decktest::expectsamerows(warm, cold, 1e-6, 1, deck.substr(0, 40));
    }
}

// The threshold the operating point reports and the gate's limiting takes: the reference's, forward,
// in reverse, of the p channel and of the depletion-mode device.
TEST(Hisim2Cards, ThresholdIsTheReferences)
{
    const std::string deck = withlibraries("HiSIM2 thresholds at one bias\n"
                                           ".include hisim2.lib\n.include hisim2dep.lib\n"
                                           "vd d 0 0.8\nvg g 0 0.9\nvb b 0 -0.3\nvr r 0 -0.6\n"
                                           "m1 d g 0 b hn w=1u l=90n\nm2 r g 0 0 hn w=1u l=90n\n"
                                           "m3 d g 0 0 hp w=2u l=90n\nm4 d g 0 b hdn w=5u l=1u\n"
                                           ".dc vg 0.9 0.9 0.1\n"
                                           ".print dc @m1[vth] @m2[vth] @m3[vth] @m4[vth]\n.end\n");
    // ngspice's @m[von]
    expectvalues(deck, 1,
        { { 0, 1, 2.158076e-01 }, { 0, 2, 2.353099e-01 }, { 0, 3, 9.673464e-01 }, { 0, 4, 2.083104e+00 } },
        "thresholds");
}
