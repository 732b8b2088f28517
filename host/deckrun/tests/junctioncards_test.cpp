// Junction-device cards through the parser into the engine: every parameter name and alias of the
// diode, bipolar, JFET and MESFET models reads on .model and device cards, and an unknown one is
// named.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using decktest::Result;
using decktest::rundeck;

constexpr const char* Supplies = "junction cards\n"
                                 "vcc vcc 0 5\n"
                                 "vin in 0 sin(0 0.5 1k)\n"
                                 "r1 vcc c 1k\n"
                                 "r2 in b 10k\n"
                                 "r3 e 0 100\n";

} // namespace

TEST(JunctionCards, EveryModelParameterNameAndAliasReads)
{
    const Result r = rundeck(std::string(Supplies)
        + "d1 b e dall area=2 pj=3 m=2 temp=50 ic=0.5\n"
          "d2 b e dalias 1.5 off\n"
          ".model dall d is=1e-14 rs=1 n=1.1 tt=1n cjo=1p vj=0.8 m=0.4 eg=1.11 xti=3 kf=0 af=1 fc=0.5 bv=50 "
          "ibv=1u tnom=27 jsw=1e-15 ns=1.1 cjsw=1p php=0.8 mjsw=0.3 fcs=0.5 nbv=1.2\n"
          ".model dalias d js=1e-14 cj0=1p pb=0.8 mj=0.4 cjp=1p area=2 pj=1\n"
          ".model dalias2 d cj=1p\n"
          "q1 c b e qall area=1 temp=40 ic=0.7,3\n"
          "q2 c b e 0 qalias icvbe=0.7 icvce=2 off\n"
          ".model qall npn is=1e-16 bf=100 nf=1 vaf=50 ikf=0.1 ise=1e-15 ne=1.5 br=2 nr=1 var=20 ikr=0.1 "
          "isc=1e-15 nc=2 rb=100 irb=1m rbm=10 re=1 rc=10 cje=1p vje=0.75 mje=0.33 tf=0.1n xtf=1 vtf=2 "
          "itf=1m ptf=10 cjc=1p vjc=0.75 mjc=0.33 xcjc=0.8 tr=1n cjs=1p vjs=0.75 mjs=0.1 xtb=1 eg=1.11 "
          "xti=3 kf=0 af=1 fc=0.5 tnom=27\n"
          ".model qalias pnp va=50 ik=0.1 vb=20 pe=0.75 me=0.33 pc=0.75 mc=0.33 ccs=1p ps=0.75 ms=0.1 c2=10 "
          "c4=10\n"
          "j1 c b e jall area=1 temp=30 ic=2,-1\n"
          "j2 c b e jalias off ic-vds=1 ic-vgs=-1\n"
          ".model jall njf vto=-2 beta=1m lambda=0.01 rd=1 rs=1 cgs=1p cgd=1p pb=1 is=1e-14 fc=0.5 b=1 kf=0 "
          "af=1 eg=1.11 xti=3 tnom=27\n"
          ".model jalias pjf vt0=-2\n"
          "z1 c b e zall area=1 ic=1,0\n"
          "z2 c b e zalias off ic-vds=1 ic-vgs=0\n"
          ".model zall nmf vto=-1 alpha=2 beta=1m lambda=0.01 b=0.3 rd=1 rs=1 cgs=1p cgd=1p pb=1 is=1e-14 "
          "fc=0.5 kf=0 af=1 tnom=27\n"
          ".model zalias pmf vt0=-1\n"
          "j3 c b e j2all area=1 temp=30 ic=2,-1\n"
          "j4 c b e j2alias off\n"
          ".model j2all njf level=2 acgam=0.1 af=1 beta=1m cds=0.1p cgd=1p cgs=1p delta=0.1 hfeta=0.01 "
          "hfe1=0 hfe2=0 hfg1=0 hfg2=0 mvst=0.1 mxi=0.1 fc=0.5 ibd=1f is=1e-14 kf=0 lambda=0.01 lfgam=0.01 "
          "lfg1=0 lfg2=0 n=1.1 p=2 vbi=1 q=2 rd=1 rs=1 taud=0 taug=0 vbd=1 ver=1 vst=0.05 vt0=-2 xc=0.1 "
          "xi=100 z=1 hfgam=0.01 tnom=27\n"
          ".model j2alias pjf level=2 pb=0.9 vto=-1.5\n"
          ".tran 10u 100u\n"
          ".end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// Model cards carry parameters of other models and vendors' extensions: the reference warns and
// runs; an unknown parameter on a device card stays an error.
TEST(JunctionCards, AnUnknownModelParameterIsAWarningNamingIt)
{
    const struct {
        const char* cards;
        const char* unknown;
        int status;
    } cases[] = {
        { "d1 b e dm\n.model dm d is=1e-14 isr=1e-12\n", "\"isr\" of model dm left out", 0 },
        { "q1 c b e qm\n.model qm npn bf=100 vceo=300\n", "\"vceo\" of model qm left out", 0 },
        { "j1 c b e jm\n.model jm njf alpha=2 l=1u w=10u\n", "\"w\" of model jm left out", 0 },
        { "z1 c b e zm\n.model zm nmf xti=3\n", "\"xti\" of model zm left out", 0 },
        { "d1 b e dm wobble=3\n.model dm d\n", "\"wobble\"", 1 },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string(Supplies) + c.cards + ".op\n.end\n");
        EXPECT_EQ(r.status, c.status) << c.cards << r.err;
        EXPECT_NE(r.err.find(std::string("unknown parameter ") + c.unknown), std::string::npos) << r.err;
    }
}

TEST(JunctionCards, NonsenseModelValuesFailTheRunNamingTheDevice)
{
    const Result r = rundeck(std::string(Supplies) + "dbad b e dm\n.model dm d is=0\n.op\n.end\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("dbad"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("saturation current"), std::string::npos) << r.err;
}

// DTEMP raises a device above the circuit's temperature; a TEMP of its own overrides both, as in
// the reference.
TEST(JunctionCards, ATemperatureRiseIsTheCircuitsTemperaturePlusIt)
{
    const struct {
        const char* device;
        const char* model;
    } cases[] = {
        { "d1 b e dm", ".model dm d is=1e-14 cjo=1p eg=1.11 xti=3" },
        { "q1 c b e qm", ".model qm npn is=1e-16 bf=100 cje=1p cjc=1p" },
        { "j1 c b e jm", ".model jm njf vto=-2 beta=1m is=1e-14 cgs=1p" },
        { "j1 c b e jm", ".model jm njf level=2 vt0=-2 beta=1m is=1e-14 cgs=1p" },
    };
    for (const auto& c : cases) {
        auto run = [&](const char* temperature) {
            const Result r = rundeck(std::string(Supplies) + c.device + " " + temperature + "\n" + c.model
                + "\n.tran 10u 100u\n.print tran v(c) v(b) v(e)\n.end\n");
            EXPECT_EQ(r.status, 0) << c.device << " " << temperature << r.err;
            return r.out;
        };
        const std::string hot = run("temp=47");
        EXPECT_NE(run(""), hot) << c.device << " " << c.model;
        EXPECT_EQ(run("dtemp=20"), hot) << c.device << " " << c.model;
        EXPECT_EQ(run("temp=47 dtemp=100"), hot) << c.device << " " << c.model;
    }
}

// A diode's supply ramped from reverse to forward past its limits (.options warn=1 maxwarns=2),
// and the same deck under other models, options and analyses: the warnings fall at ngspice's time
// points (how many, ngspice's count beside where it differs). ngspice prints its last Newton
// iterate's current and dissipation, ours are the solution's: its 3.371 A for our 3.37 A at 0.9456
// ms, where i(v1) is 3.3704 A. Above TNOM, RTH0 derates PD_MAX by 20 mW/K. Without RS ngspice
// divides by the zero series conductance and warns of an infinite dissipation from the first point
// on. A THERMAL diode derates only with TE_MAX given, and is then held to TE_MAX at its own
// temperature: without a thermal node it heats itself in neither program.
TEST(JunctionCards, DiodeSafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 8,
            { "d1 (model dpow) at time 0: reverse voltage 30 V is above BV_MAX = 25 V",
                "d1 (model dpow) at time 1e-07: reverse voltage 30 V is above BV_MAX = 25 V",
                "d1 (model dpow) at time 0.0008856: vd = 0.9587 V is above FV_MAX = 0.95 V",
                "d1 (model dpow) at time 0.0008856: dissipation 2.14 W at vd = 0.9587 V is above "
                "PD_MAX = 2 W",
                "d1 (model dpow) at time 0.0009056: dissipation 2.613 W at vd = 1.001 V is above "
                "PD_MAX = 2 W",
                "d1 (model dpow) at time 0.0009456: id = 3.37 A at vd = 1.083 V is above ID_MAX = 3 A",
                "d1 (model dpow) at time 0.0009656: id = 3.75 A at vd = 1.124 V is above ID_MAX = 3 A" } },
        { { { "maxwarns=2", "maxwarns=1" } }, 4, {} },
        { { { "maxwarns=2", "" } }, 19, {} },
        { { { "warn=1", "warn=0" } }, 0, {} },
        { { { " rs=0.1", "" } }, 6,
            { "d1 (model dpow) at time 0.0009056: dissipation 2.031 W at vd = 0.7408 V is above "
              "PD_MAX = 2 W" } },
        { { { "pd_max=2", "pd_max=2 rth0=50 tnom=25" }, { ".options", ".temp 75\n.options" } }, 8,
            { "d1 (model dpow) at time 0.0008456: dissipation 1.202 W at vd = 0.7929 V is above "
              "PD_MAX derated to 1 W at 75 degC" } },
        { { { ".tran 20u 1m", ".dc v1 -30 10 0.5" }, { ".print tran", ".print dc" } }, 8,
            { "d1 (model dpow): dissipation 2.184 W at vd = 0.9627 V is above PD_MAX = 2 W" } },
        { { { "pd_max=2", "pd_max=2 rth0=50 tnom=25 te_max=70" }, { "dpow\n", "dpow thermal\n" },
              { ".options", ".temp 75\n.options" } },
            10,
            { "d1 (model dpow) at time 0: temperature 75 degC at vd = -30 V is above TE_MAX = 70 degC" } },
        { { { "pd_max=2", "pd_max=2 rth0=50 tnom=25" }, { "dpow\n", "dpow thermal\n" },
              { ".options", ".temp 75\n.options" } },
            8,
            { "d1 (model dpow) at time 0.0008856: dissipation 2.001 W at vd = 0.8806 V is above "
              "PD_MAX = 2 W" } },
    };
    decktest::expectsafearea("soa_diode_ramp.cir", cases);
}

// A diode heating itself through its thermal node (RTH0 beside a path to ambient) against ngspice's
// figures: a DC sweep from breakdown to forward, a current pulse heating CTH0 and its cooling, and
// the small-signal impedance, whose low-frequency end ngspice's gives. After the pulse both runs sit
// within a microvolt of zero, where the cooling junction's depletion charge moves. Above it ours has CTH0's
// admittance at the node, which ngspice's leaves out: at 1 MHz the node no longer follows.
TEST(JunctionCards, DiodeHeatsItselfAsTheReferenceDoes)
{
    decktest::expectrows(rundeck(decktest::deckfile("diode_heat_dc.cir")), 1001,
        { { 0, { -15, -12.2576, 96.04365, 0.2742404 } }, { 125, { -12.5, -12.1215, 13.10892, 0.03785116 } },
            { 780, { 0.6, 0.5976938, 3.938241e-3, -2.30622e-4 } },
            { 1000, { 5, 0.859496, 10.16784, -0.414050 } } },
        2e-4, 1e-9);
    decktest::expectattimes(rundeck(decktest::deckfile("diode_heat_tran.cir")),
        { { 1.5e-3, 0.798981, 36.1925, -2.20102 }, { 3e-3, 0.732337, 82.7138, -2.26766 },
            { 5e-3, 0.713983, 95.3803, -2.28601 }, { 6e-3, 1.95915e-07, 41.9459, 1.95915e-07 },
            { 8e-3, 1.95707e-07, 7.92225, 1.95707e-07 } },
        2e-3, 1e-6);
    const Result ac = rundeck(decktest::deckfile("diode_heat_ac.cir"));
    ASSERT_EQ(ac.status, 0) << ac.err;
    const std::vector<std::vector<double>> rows = ac.rows();
    EXPECT_NEAR(rows.front()[1], -41.7988, 1e-3); // vdb(1) at 0.1 Hz
    EXPECT_NEAR(rows.front()[3], 42.72518, 1e-3); // vm(tj)
    EXPECT_LT(rows.back()[3], 1e-3 * rows.front()[3]);
    EXPECT_GT(rows.back()[1], rows.front()[1] + 10);
}

// The thermal node is a third node only where a model follows it: in a subcircuit as at the top,
// where a diode without RTH0, or with its thermal node unnamed, heats nothing.
TEST(JunctionCards, DiodeThermalNodeReadsWhereAModelFollows)
{
    const std::string model = ".model dh d is=1e-12 n=1.2 rs=0.1 rth0=100\n";
    auto run = [&](const std::string& cards) {
        return rundeck(
            "thermal node\nv1 a 0 3\nr1 a 1 10\n" + cards + model + ".dc v1 3 3 1\n.print dc i(v1)\n.end\n")
            .last("i(v1)");
    };
    const double heated = run("d1 1 0 tj dh thermal\nrth tj 0 40\n");
    const double cold = run("d1 1 0 dh\n");
    EXPECT_NEAR(heated, -0.217446, 1e-5) << "ngspice -0.217446";
    EXPECT_NEAR(run(".subckt hot k\nd1 k 0 tj dh thermal\nrth tj 0 40\n.ends\nx1 1 hot\n"), heated, 1e-9);
    EXPECT_NEAR(run("d1 1 0 dh thermal\n"), cold, 1e-12);
    EXPECT_NEAR(run("d1 1 0 tj dc thermal\n.model dc d is=1e-12 n=1.2 rs=0.1\nrth tj 0 40\n"), cold, 1e-12);
    decktest::expectrefused("thermal node\nv1 1 0 0.6\nd1 1 0 tj dh thermal\n" + model
            + ".model dn d rth0=10 cth0=-1\nd2 1 0 tn dn thermal\n.op\n.end\n",
        "negative thermal capacitance CTH0");
}

// Deep in breakdown away from TNOM the knee is fitted to IBV times the parallel copies (times the
// area at LEVEL 3) at every temperature, as ngspice's: i(v1) at 14 V from -40 to 100 degC.
TEST(JunctionCards, DiodeBreakdownCurrentFollowsTheReferenceAcrossTemperatures)
{
    const Result r = rundeck(decktest::deckfile("diode_breakdown_temps.cir"));
    decktest::expectrows(r, 905,
        { { 180, { 14, -7.21758, -10.3912 } }, { 361, { 14, -7.13991, -10.4300 } },
            { 542, { 14, -7.06254, -10.4687 } }, { 723, { 14, -6.98544, -10.5073 } },
            { 904, { 14, -6.90821, -10.5459 } } },
        1e-5, 1e-9);
}
