// The bipolar transistor's model cards through the parser into the engine: the substrate junction's
// geometry and diode, the roll-off exponent, separate junction saturation currents and the
// temperature levels and coefficients. The figures are ngspice-39's on the same deck (batch mode,
// numdgt=12) unless a row says otherwise.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::Case;
using decktest::expectattimes;
using decktest::expectcase;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

void expectcases(const char* common, const Case* begin, const Case* end, double tolerance)
{
    for (const Case* c = begin; c != end; ++c)
        expectcase(std::string("bipolar cards\n") + common, *c, tolerance);
}

} // namespace

TEST(BipolarCards, TheSubstrateDiodeFacesTheJunctionTheGeometryNames)
{
    // SUBS 1 (vertical) puts the substrate junction under the collector, -1 (lateral) under the
    // base; forward where the substrate is above it in an NPN, below it in a PNP. Its current scales
    // with the area, not AREAB or AREAC, while IBE and IBC are not given.
    constexpr const char* models = ".model qm npn is=1e-15 bf=100 br=2 iss=1e-14 ns=1.2 cjs=1p\n"
                                   ".model ql npn is=1e-15 bf=100 br=2 iss=1e-14 ns=1.2 cjs=1p subs=-1\n"
                                   ".model qp pnp is=1e-15 bf=100 br=2 iss=1e-14 ns=1.2 cjs=1p\n"
                                   ".model qv pnp is=1e-15 bf=100 br=2 iss=1e-14 ns=1.2 cjs=1p subs=1\n";
    const Case cases[] = {
        { "vs s 0 0.6\nq1 0 0 0 s qm", ".op", "i(vs)", -2.48562463922e-06 },
        { "vs s 0 0.6\nvb b 0 0.3\nq1 0 b 0 s ql", ".op", "i(vs)", -3.09985113467e-13 },
        { "vs s 0 0.5\nvb b 0 0.7\nq1 0 b 0 s ql", ".op", "i(vb)", -2.89187693220e-04 },
        { "vs s 0 -0.6\nq1 0 0 0 s qp", ".op", "i(vs)", 6.099981391834e-13 },
        { "vs s 0 -0.6\nq1 0 0 0 s qv", ".op", "i(vs)", 2.485624639216e-06 },
        { "vs s 0 0.6\nq1 0 0 0 s qv", ".op", "i(vs)", -6.09998139183e-13 },
        { "vs s 0 0.6\nq1 0 0 0 s qm 2 areab=3 areac=5", ".op", "i(vs)", -4.97124867843e-06 },
        { "vs s 0 dc 2 ac 1\nq1 0 0 0 s qv", ".ac lin 1 1meg 1meg", "ii(vs)", -6.28318530718e-06 },
        // ngspice leaves the diode's conductance out of the small-signal model: 0 here, where the
        // operating point's slope is I / (NS Vt) = 2.4856e-6 / (1.2 * 25.865 mV).
        { "vs s 0 dc 0.6 ac 1\nq1 0 0 0 s qm", ".ac lin 1 1meg 1meg", "ir(vs)", -8.008351134e-05 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-8);
}

TEST(BipolarCards, RollOffExponentAndSeparateSaturationCurrents)
{
    // NKF replaces the square root of the high-injection charge; IBE and IBC replace IS in the
    // junctions only when both are given, and IBC then scales with AREAB alone.
    constexpr const char* models
        = ".model qk npn is=1e-15 bf=100 br=2 ikf=1m ikr=2m nkf=0.35 vaf=50 rb=20 irb=1m rbm=5\n"
          ".model qs npn is=1e-15 bf=100 br=2 ibe=2e-15 ibc=5e-15 ise=1e-14 isc=1e-14\n"
          ".model qi npn is=1e-15 bf=100 br=2 ibe=2e-15\n";
    const Case cases[] = {
        { "vb b 0 0.8\nvc c 0 2\nq1 c b 0 qk", ".op", "i(vc)", -8.10926234107e-03 },
        { "vb b 0 0.8\nvc c 0 2\nq1 c b 0 qk", ".op", "i(vb)", -2.34295515518e-04 },
        { "vb b 0 dc 0.8 ac 1\nvc c 0 2\nq1 c b 0 qk", ".ac lin 1 1k 1k", "ir(vc)", -1.94896336806e-01 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 qs", ".op", "i(vc)", -1.13406935760e-03 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 qs", ".op", "i(vb)", -1.20257704863e-05 },
        { "vb b 0 0.7\nvc c 0 0\nq1 c b 0 qs 2 areab=3", ".op", "i(vb)", -4.27683421265e-03 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 qi", ".op", "i(vc)", -5.67034680444e-04 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-8);
}

TEST(BipolarCards, TemperatureLevelsAndCoefficients)
{
    // At 100 degrees: TLEV 0 with quadratic coefficients of the emission coefficients, Early
    // voltage, corner currents and resistances; TLEV 1's linear beta factor overridden by TBF1 and
    // TBF2; TLEV 3's powers of the saturation currents; the instance's DTEMP on top.
    constexpr const char* models
        = ".temp 100\n"
          ".model t0 npn is=1e-15 bf=100 br=2 xtb=1.5 ise=1e-14 isc=1e-14 vaf=40 ikf=5m rb=50 rc=10 re=2 "
          "tnf1=1e-4"
          " tne2=1e-6 tvaf1=2e-3 tikf1=-3e-3 trb1=4e-3 trc=5e-3 tre2=1e-5 tbr1=1e-3 tnr1=2e-4 tnc1=1e-3\n"
          ".model t1 npn tlev=1 is=1e-15 bf=100 br=2 xtb=1.5 ise=1e-14 isc=1e-14 vaf=40 tbf1=2e-3 tbf2=1e-5"
          " tikr1=1e-3 ikr=1m\n"
          ".model t3 npn tlev=3 is=1e-15 bf=100 br=2 xtb=1.5 ise=1e-14 isc=1e-14 tis1=-1e-3 tise1=-2e-3"
          " tisc2=-1e-5 iss=1e-15 tiss1=-2e-3 ibe=2e-15 ibc=3e-15\n"
          ".model t1b npn tlev=1 is=1e-15 bf=100 xtb=1.5 ise=1e-14 irb=1m rb=100 rbm=10 tirb1=1e-2 "
          "trm1=1e-2\n";
    const Case cases[] = {
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 t0", ".op", "i(vc)", -5.39271532114e-03 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 t0", ".op", "i(vb)", -9.27905582327e-05 },
        { "vb b 0 0.5\nvc c 0 0\nq1 c b 0 t0", ".op", "i(vb)", -1.76312937802e-05 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 t0 dtemp=20", ".op", "i(vc)", -7.39805536700e-03 },
        { "vb b 0 0.6\nvc c 0 2\nq1 c b 0 t1", ".op", "i(vc)", -1.11779064013e-03 },
        { "vb b 0 0.6\nvc c 0 2\nq1 c b 0 t1", ".op", "i(vb)", -9.01477785037e-06 },
        { "vb b 0 0.2\nvc c 0 -1\nq1 c b 0 t1", ".op", "i(vc)", 6.321385116129e+02 },
        { "vb b 0 0.7\nvc c 0 2\nq1 c b 0 t3", ".op", "i(vc)", -6.73418178871e-05 },
        { "vb b 0 0.5\nvc c 0 0\nq1 c b 0 t3", ".op", "i(vb)", -1.34192023340e-07 },
        { "vb b 0 0\nvc c 0 0\nvs s 0 0.5\nq1 c b 0 s t3", ".op", "i(vs)", -8.77044449843e-07 },
        { "vb b 0 0.8\nvc c 0 2\nq1 c b 0 t1b", ".op", "i(vb)", -4.36886826355e-05 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-8);
}

TEST(BipolarCards, TheChargesFollowTheirTemperatureCoefficients)
{
    // At 80 degrees: TLEVC 1's linear capacitances and potentials, the grading coefficients' and
    // transit times' coefficients at either level, and the resistances' thermal noise.
    constexpr const char* models
        = ".temp 80\n"
          ".model c1 npn tlevc=1 is=1e-15 bf=100 cje=1p vje=0.8 mje=0.4 cte=2e-3 tvje=1e-3 cjc=0.5p vjc=0.7 "
          "ctc=3e-3"
          " tvjc=2e-3 cjs=2p vjs=0.6 mjs=0.3 cts=1e-3 tvjs=1e-3 tmjs1=1e-3 tf=1n ttf1=2e-3 ttf2=1e-6 xtf=2 "
          "itf=1m"
          " titf1=5e-3 tr=10n ttr1=-1e-3\n"
          ".model c0 npn is=1e-15 bf=100 cje=1p vje=0.8 mje=0.4 tmje1=2e-3 cjc=0.5p mjc=0.5 tmjc2=1e-5 cjs=2p"
          " mjs=0.3 tmjs1=1e-3 tf=1n ttf1=2e-3\n"
          ".model n1 npn is=1e-15 bf=100 rb=100 rc=50 re=5 trc1=5e-3 trb2=1e-5 tre=2e-3 tnf1=1e-4 kf=1e-15\n"
          ".model n2 npn is=1e-15 bf=100 iss=1e-14 rc=20\n";
    const Case cases[] = {
        { "vb b 0 dc 0.65 ac 1\nvc c 0 2\nq1 c b 0 c1", ".ac lin 1 10meg 10meg", "ii(vb)",
            -1.03258155673e-02 },
        { "vb b 0 dc 0 ac 1\nvc c 0 -0.5\nq1 c b 0 c1", ".ac lin 1 10meg 10meg", "ii(vb)",
            -3.98267797850e-04 },
        { "vs s 0 dc -1 ac 1\nq1 0 0 0 s c1", ".ac lin 1 10meg 10meg", "ii(vs)", -9.52814683959e-05 },
        { "vb b 0 dc 0.7 ac 1\nvc c 0 0.2\nq1 c b 0 c1", ".ac lin 1 10meg 10meg", "ii(vb)",
            -6.73122377170e-02 },
        { "vb b 0 dc 0.65 ac 1\nvc c 0 2\nq1 c b 0 c0", ".ac lin 1 10meg 10meg", "ii(vb)",
            -4.54447987263e-03 },
        { "vb b 0 dc -1 ac 1\nvc c 0 2\nq1 c b 0 c0", ".ac lin 1 10meg 10meg", "ii(vb)", -5.90445067690e-05 },
        { "vs s 0 dc -1 ac 1\nq1 0 0 0 s c0", ".ac lin 1 10meg 10meg", "ii(vs)", -9.81377507358e-05 },
        { "vb b 0 dc 0.65 ac 1\nvc cc 0 5\nrl cc c 10k\nq1 c b 0 n1", ".noise v(c) vb dec 1 1k 1k", "onoise",
            1.865032640650e-09 },
        { "vb b 0 dc 0.65 ac 1\nvc cc 0 5\nrl cc c 10k\nvs s 0 -1\nq1 c b 0 s n2",
            ".noise v(c) vb dec 1 1k 1k", "onoise", 6.792248635348e-10 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-7);
}

TEST(BipolarCards, APnpTakesTheSameParametersWithItsSigns)
{
    // At 70 degrees: a lateral PNP with NKF, IBE and IBC, TLEV 1 and a substrate diode forward
    // where the substrate lies above its base; a vertical one of TLEV 3 and TLEVC 1 whose substrate
    // junction (under the collector, AREAC) is forward where the substrate lies below.
    constexpr const char* models
        = ".temp 70\n"
          ".model pk pnp is=1e-15 bf=80 br=3 ikf=2m nkf=0.6 vaf=30 tlev=1 xtb=1 tbr1=2e-3 ibe=3e-15 ibc=2e-15"
          " iss=1e-14 ns=1.1 tiss1=1e-3 tns1=1e-3 cjs=1p rc=5 trc2=1e-5\n"
          ".model pv pnp is=1e-15 bf=80 tlev=3 tis1=-1e-3 iss=1e-14 tiss1=-1e-3 subs=1 cjs=1p tlevc=1 "
          "cts=1e-3"
          " tvjs=1e-3\n";
    const Case cases[] = {
        { "vb b 0 -0.75\nvc c 0 -2\nvs s 0 -3\nq1 c b 0 s pk", ".op", "i(vc)", 8.308431472243e-03 },
        { "vb b 0 -0.75\nvc c 0 -2\nvs s 0 -3\nq1 c b 0 s pk", ".op", "i(vb)", 2.855153423983e-05 },
        { "vb b 0 -0.7\nvc c 0 -2\nvs s 0 0\nq1 c b 0 s pk", ".op", "i(vs)", -2.95650693459e-03 },
        { "vb b 0 -0.6\nvc c 0 -2\nvs s 0 0\nq1 c b 0 s pk", ".op", "i(vb)", 1.552958343304e-04 },
        { "vb b 0 -0.7\nvc c 0 -1\nvs s 0 -1.4\nq1 c b 0 s pv 2 areac=3", ".op", "i(vs)",
            5.994563038595e-08 },
        { "vb b 0 -0.7\nvc c 0 -1\nvs s 0 dc 1 ac 1\nq1 c b 0 s pv 2 areac=3", ".ac lin 1 1meg 1meg",
            "ii(vs)", -1.96600868262e-05 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-8);
}

TEST(BipolarCards, TemperatureSelectorsWithoutEquationsAreRefused)
{
    // ngspice leaves the saturation currents at zero under TLEV 2 (the transistor carries GMIN's
    // currents alone) and the capacitances unset under TLEVC 2; a coefficient that takes an
    // emission coefficient through zero leaves no junction.
    const char* models[] = { "tlev=2", "tlev=-1", "tlevc=2", "tnf1=-0.1" };
    for (const char* model : models) {
        const Result r = rundeck(std::string("selector\n.temp 50\n.model q2 npn ") + model
            + "\nvb b 0 0.7\nq1 0 b 0 q2\n.op\n.print op i(vb)\n.end\n");
        EXPECT_NE(r.status, 0) << model;
        EXPECT_NE(r.err.find("q2"), std::string::npos) << model << r.err;
    }
}

namespace {

// Transistors with an epi region (quasi-saturation), at tolerances tight enough that ngspice's
// answer is its model's, not where its Newton iteration stopped.
constexpr const char* EpiModels
    = ".options reltol=1e-9 abstol=1e-18 vntol=1e-15\n"
      ".model qn npn is=1e-15 bf=100 br=2 rc=5 rco=100 vo=2 gamma=1e-9 qco=1e-12\n"
      ".model qp pnp is=1e-15 bf=100 br=2 rc=5 rco=100 vo=2 gamma=1e-9 qco=1e-12\n"
      ".model qt npn is=1e-15 bf=100 br=2 rco=100 quasimod=1\n"
      ".model pt pnp is=1e-15 bf=80 br=3 rb=20 rco=50 vo=1 gamma=1e-10 quasimod=1 cn=2 d=0.7 vg=1.1\n"
      ".model qs npn is=1e-15 bf=100 br=2 rc=5 rb=10 cjc=1p cje=2p tf=1n tr=5n rco=100 vo=2 gamma=1e-20 "
      "qco=1e-10\n";

} // namespace

TEST(BipolarCards, TheEpiRegionLimitsTheCollectorCurrentInQuasiSaturation)
{
    // Kull's epi current in both polarities, reversed (the epi a plain resistance), in parallel,
    // with QUASIMOD 1's temperature exponents (defaults by polarity, or CN, D and VG); the small
    // signal with the epi charge where GAMMA is too small for ngspice's slope fault to show.
    const Case cases[] = {
        { "vb b 0 0.75\nvc c 0 0.25\nq1 c b 0 qn", ".op", "i(vc)", -3.68251832250e-03 },
        { "vb b 0 0.75\nvc c 0 0.25\nq1 c b 0 qn", ".op", "i(vb)", -1.17948758456e-04 },
        { "vb b 0 -0.75\nvc c 0 -0.25\nq1 c b 0 qp", ".op", "i(vc)", 3.682518322426e-03 },
        { "vb b 0 0.75\nvc c 0 -0.3\nq1 c b 0 qn", ".op", "i(vc)", 2.823363233054e-03 },
        { "vb b 0 0.75\nvc c 0 0.25\nq1 c b 0 qn m=2", ".op", "i(vc)", -7.36503664500e-03 },
        { "vb b 0 0.8\nvc c 0 0.5\nq1 c b 0 qt\n.temp 80", ".op", "i(vc)", -1.29982532610e-02 },
        { "vb b 0 -0.8\nvc c 0 -1\nq1 c b 0 pt\n.temp 60", ".op", "i(vc)", 1.352590488918e-02 },
        { "vb b 0 -0.8\nvc c 0 -1\nq1 c b 0 pt\n.temp 60", ".op", "i(vb)", 2.440166772569e-03 },
        { "vb b 0 dc 0.78 ac 1\nvc c 0 0.4\nq1 c b 0 qs", ".ac lin 1 100meg 100meg", "ir(vc)",
            1.507226809307e-03 },
        { "vb b 0 dc 0.78 ac 1\nvc c 0 0.4\nq1 c b 0 qs", ".ac lin 1 100meg 100meg", "ii(vc)",
            2.625277060579e-04 },
    };
    expectcases(EpiModels, std::begin(cases), std::end(cases), 1e-8);
    // The collector resistance's noise comes from its own two ends; the epi region is noiseless.
    const Case noise { "vb b 0 dc 0.78 ac 1\nrs b bb 1k\nvc cc 0 0.4\nrl cc c 100\nq1 c bb 0 qs",
        ".noise v(c) vb dec 1 1meg 1meg", "onoise", 1.623063943027e-09 };
    expectcases(EpiModels, &noise, &noise + 1, 1e-7);
    expectrefused(
        "epi\n.model qz npn rco=10 vo=0\nvb b 0 0.7\nq1 0 b 0 qz\n.op\n.print op i(vb)\n.end\n", "qz");
}

TEST(BipolarCards, TheEpiRegionsSmallSignalIsTheSlopeOfItsOperatingPoints)
{
    // At 1 kHz the collector's admittance to the base is the operating points' difference
    // quotient. ngspice's slope of the epi current by the internal junction voltage is wrong
    // where GAMMA matters: -0.19428 S here for the NPN, against the difference quotient's -0.19156.
    for (const char* polarity : { "", "-" }) {
        const std::string cards
            = std::string("vc c 0 ") + polarity + "0.4\nq1 c b 0 q" + (*polarity ? "p" : "n");
        auto collector = [&](const char* base) {
            return rundeck(std::string("epi\n") + EpiModels + cards + "\nvb b 0 " + polarity + base
                + "\n.op\n.print op i(vc)\n.end\n")
                .last("i(vc)");
        };
        const double slope = (collector("0.78001") - collector("0.77999")) / (*polarity ? -2e-5 : 2e-5);
        const Result ac = rundeck(std::string("epi\n") + EpiModels + cards + "\nvb b 0 dc " + polarity
            + "0.78 ac 1\n.ac lin 1 1k 1k\n.print ac ir(vc)\n.end\n");
        ASSERT_EQ(ac.status, 0) << ac.err;
        EXPECT_NEAR(ac.last("ir(vc)"), slope, 1e-4 * std::fabs(slope)) << polarity;
    }
}

TEST(BipolarCards, TheEpiChargeCarriesItsNewtonCompanionInATransient)
{
    // A base pulse through quasi-saturation and back. Without QCO the run follows ngspice's
    // (v(c) at 10, 24, 27 and 40 ns). With QCO the base forward biases the epi region's outer end
    // too; ngspice stamps that charge's current without its slope (and without a PNP's sign) and
    // gives up on a too small time step at 51 ns (with QCO 1e-13 its collector runs to 3e9 V),
    // while ours agrees with a run of steps twenty times smaller, at tighter tolerances, to within
    // the shift of the turn-off edge.
    const std::string deck
        = "epi\nvb b 0 pulse(0.6 0.8 1n 2n 2n 20n 50n)\nrc c cc 100\nvc cc 0 1\nq1 c b 0 qm\n"
          ".model qm npn is=1e-15 bf=100 br=2 rc=5 rb=10 cjc=1p cje=2p tf=0.2n tr=5n "
          "rco=200 vo=2 gamma=1e-8";
    expectattimes(rundeck(deck + "\n.tran 0.1n 60n\n.print tran v(c)\n.end\n"),
        { { 10e-9, 1.260233e-01 }, { 24e-9, 1.011362e-01 }, { 27e-9, 9.944855e-01 },
            { 40e-9, 9.988129e-01 } },
        1e-3, 0);
    for (const char* polarity : { "npn", "pnp" }) {
        std::string charged = deck + " qco=1e-14\n";
        if (*polarity == 'p') {
            charged.replace(charged.find("pulse(0.6 0.8"), 13, "pulse(-0.6 -0.8");
            charged.replace(charged.find("vc cc 0 1"), 9, "vc cc 0 -1");
            charged.replace(charged.find("npn"), 3, "pnp");
        }
        const Result coarse = rundeck(charged + ".tran 0.1n 60n\n.print tran v(c)\n.end\n");
        const Result fine
            = rundeck(charged + ".options reltol=1e-6\n.tran 0.1n 60n 0 5p\n.print tran v(c)\n.end\n");
        ASSERT_EQ(fine.status, 0) << fine.err;
        std::vector<std::vector<double>> expected;
        for (double t = 2e-9; t < 60e-9; t += 2e-9)
            expected.push_back({ t, valueat(fine.rows(), t, 1) });
        expectattimes(coarse, expected, 0, 0.03);
    }
}

// A ramp of the collector supply past the limits of the safe operating area (.options warn=1
// maxwarns=3): each limit warns at the time points and values ngspice gives, at most three times.
TEST(BipolarCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const Result r = rundeck(decktest::deckfile("soa_bjt_ramp.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "q1 (model qn) at time 0: |vbe| = 0.754093 V is above VBE_MAX = 0.75 V",
        "q1 (model qn) at time 1e-07: |vbe| = 0.754095 V is above VBE_MAX = 0.75 V",
        "q1 (model qn) at time 2e-07: |vbe| = 0.754095 V is above VBE_MAX = 0.75 V",
        "q1 (model qn) at time 0.0005056: |vce| = 3.04785 V is above VCE_MAX = 3 V",
        "q1 (model qn) at time 0.0005256: |vce| = 3.14694 V is above VCE_MAX = 3 V",
        "q1 (model qn) at time 0.0005256: dissipation 0.01517 W at vce = 3.147 V, ib = 4.591e-05 A, ic = "
        "0.004811 A is above PD_MAX = 0.015 W",
        "q1 (model qn) at time 0.0005456: |vce| = 3.24603 V is above VCE_MAX = 3 V",
        "q1 (model qn) at time 0.0005456: dissipation 0.01568 W at vce = 3.246 V, ib = 4.591e-05 A, ic = "
        "0.00482 A is above PD_MAX = 0.015 W",
        "q1 (model qn) at time 0.0005656: dissipation 0.01619 W at vce = 3.345 V, ib = 4.591e-05 A, ic = "
        "0.004829 A is above PD_MAX = 0.015 W",
        "q1 (model qn) at time 0.0008656: |vbc| = 4.07738 V is above VBC_MAX = 4 V",
        "q1 (model qn) at time 0.0008856: |vbc| = 4.17647 V is above VBC_MAX = 4 V",
        "q1 (model qn) at time 0.0009056: |vbc| = 4.27556 V is above VBC_MAX = 4 V",
    };
    EXPECT_EQ(r.warnings(), expected);
}

// The same deck under other options and analyses: how many warnings (ngspice's count) and one of
// them. A DC sweep warns without a time; above TNOM, RTH0 derates PD_MAX by 1 mW/K (ngspice prints
// its limit in place of the dissipation there, and the rest shifted).
TEST(BipolarCards, SafeOperatingAreaFollowsTheOptionsAndTheAnalysis)
{
    const struct {
        const char* options;
        const char* analysis;
        const char* extra; // model parameters added
        std::size_t count;
        const char* one;
    } cases[] = {
        { ".options warn=1 maxwarns=1", ".tran 50u 1m", "", 4, nullptr },
        { ".options warn=1", ".tran 50u 1m", "", 20, nullptr },
        { ".options warn=0 maxwarns=3", ".tran 50u 1m", "", 0, nullptr },
        { ".options warn=1 maxwarns=3", ".dc vcc 1 6 0.5", "", 11,
            "q1 (model qn): |vce| = 3.51558 V is above VCE_MAX = 3 V" },
        { ".options warn=1 maxwarns=3 temp=37", ".tran 50u 1m", " rth0=1000 tnom=27", 9,
            "q1 (model qn) at time 0.0002856: dissipation 0.01058 W at vce = 1.862 V, ib = 5.538e-05 A, ic = "
            "0.005662 A is above PD_MAX derated to 0.01 W at 37 degC" },
    };
    for (const auto& c : cases) {
        std::string text = decktest::deckfile("soa_bjt_ramp.cir");
        auto replace = [&](const char* from, const std::string& to) {
            const std::size_t at = text.find(from);
            text.replace(at, text.find('\n', at) - at, to);
        };
        replace(".options", c.options);
        replace(".tran", c.analysis);
        replace(".print", std::string(".print ") + (c.analysis[1] == 'd' ? "dc" : "tran") + " v(c)");
        text.replace(
            text.find("pd_max=15m"), 10, std::string(c.extra[0] ? "pd_max=20m" : "pd_max=15m") + c.extra);
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
        const std::vector<std::string> list = r.warnings();
        EXPECT_EQ(list.size(), c.count) << c.options << " " << c.analysis;
        if (c.one) {
            EXPECT_NE(std::find(list.begin(), list.end(), c.one), list.end()) << c.options << "\n" << r.err;
        }
    }
}

TEST(BipolarCards, AModelAKindOfAnotherTakesItsParametersAndChangesSome)
{
    // The original is looked for in the subcircuit first, then outside: q1 runs on qa's vaf=50 with
    // bf=150 is=2e-15, q2 on the subcircuit's own qa with bf=80.
    const std::string models = ".model qa npn(is=1e-15 bf=50\n+ vaf=50)\n"
                               ".model qb ako:qa npn (bf=150 is=2e-15)\n";
    const std::string deck = "ako\nvcc c 0 5\nvb b 0 0.7\nq1 c b 0 qb\nx1 c b sub\n" + models
        + ".subckt sub c b\n.model qa npn(is=1e-16 bf=20)\n.model qs ako:qa npn(bf=80)\nq2 c b 0 qs\n.ends\n"
          ".op\n.print op i(vcc)\n";
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("i(vcc)"), -1.28830e-03, 1e-8); // ngspice-39: -1.28830e-03

    expectrefused("ako\nvcc c 0 5\nq1 c c 0 qb\n.model qb ako:qz npn(bf=80)\n.op\n",
        "model qb is a kind of qz, a model not found");
    expectrefused("ako\nvcc c 0 5\nq1 c c 0 qb\n.model qa pnp(bf=50)\n.model qb ako:qa npn(bf=80)\n.op\n",
        "model qb of type npn is a kind of qa, a model of type pnp");
}
