// Heterostructure FET models ("nhfet", "phfet" at levels 5 and 6) and their Z cards through the
// parser into the engine: drain curves, P channels, temperature, small signal and switching
// against ngspice-39's figures on the same decks (host/deckrun/decks/hfet_*.cir) and on its own
// regression deck, the cards' forms, and where ours departs from the reference: reverse operation,
// a depletion-loaded inverter and a P channel's threshold through a temperature sweep.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

// The depletion-loaded inverter pair of ngspice's regression deck hfet/inverter.cir.
const char* const InverterPair
    = "DCFL inverters\n"
      ".subckt inv 1 2 3\n"
      "z1 1 3 3 aload l=1u w=10u\n"
      "z2 3 2 0 adrv l=1u w=10u\n"
      ".ends\n"
      "vdd 1 0 dc 2\n"
      "vin 2 0 dc 0 pwl(0,0V 1ns,0V 1.005ns,1V 2ns,1V)\n"
      "x1 1 2 3 inv\n"
      "x2 1 3 4 inv\n"
      ".tran 0.01n 3n\n"
      ".print tran v(3) v(4)\n"
      ".model adrv nhfet level=5 rd=60 rs=60 m=2.57 lambda=0.17 vs=1.5e5 mu=0.385 "
      "vt0=0.3 eta=1.32 sigma0=0.04 vsigma=0.1 vsigmat=0.3 js1s=1e-12 js1d=1e-12 "
      "nmax=6e15\n"
      ".model aload nhfet level=5 rd=60 rs=60 m=2.57 lambda=0.17 vs=1.5e5 mu=0.385 "
      "vt0=-0.3 eta=1.32 sigma0=0.04 vsigma=0.1 vsigmat=0.3 js1s=1e-12 js1d=1e-12 "
      "nmax=6e15\n"
      ".end\n";

} // namespace

// Drain curves from below threshold to saturation: level 1 behind all five of its resistances
// with junction pairs at the gate, level 2 with two devices in parallel, a second channel layer
// and a gate diode, the gate current included.
TEST(HfetCards, DrainCurvesFollowTheReference)
{
    expectrows(rundeck(deckfile("hfet_output.cir")), 246,
        {
            { 5, { 0.25, -1.279897889e-09, 1.081763852e-09, 8.540062095e-10 } },
            { 40, { 2, -3.239286768e-08, 1.06277412e-07, 9.787750987e-08 } },
            { 100, { 0.9, -9.842537703e-05, -1.225936946e-09, 2.188763683e-05 } },
            { 160, { 1.85, -0.0004983145782, -4.572780428e-07, 0.0007603282791 } },
            { 245, { 2, -0.00120149044, -3.579601676e-05, 0.003261307765 } },
        },
        2e-5, 1e-16);
}

// P channels of both levels mirror the N ones; warm devices follow KVTO, KMU, KLAMBDA and KNMAX,
// level 1 at an instance's DTEMP above the circuit's.
TEST(HfetCards, PChannelsAndTemperatureFollowTheReference)
{
    expectrows(rundeck(deckfile("hfet_pchannel.cir")), 186,
        {
            { 10, { -0.5, 9.672131863e-10, -5.330554175e-10, -9.564604248e-10 } },
            { 60, { -1.45, 2.045005109e-07, -8.00666148e-07, -5.472787289e-09 } },
            { 120, { -1.35, 7.086105546e-05, -9.071484925e-05, 7.793406868e-07 } },
            { 185, { -1.5, 0.0003252888944, -0.0003753726945, 3.845600085e-05 } },
        },
        2e-5, 1e-16);
    expectrows(rundeck(deckfile("hfet_temperature.cir")), 93,
        {
            { 5, { 0.25, -1.293145864e-07, 1.210840044e-07, 7.975573692e-11 } },
            { 31, { 0, 9.698314279e-09, -5.297740586e-09, -2.999210973e-08 } },
            { 50, { 0.95, -0.0001565218395, 0.0001648645682, -1.303249646e-08 } },
            { 92, { 1.5, -0.0008068962198, 0.0008103190789, -4.994365989e-06 } },
        },
        2e-5, 1e-16);
}

// Common-source stages up to 1 THz: level 1 with its charges behind RI and RF, a drain-source
// capacitance and the output conductance's rise around FGDS, level 2 with its fringes. The gate
// conductances are the exact slopes of the gate currents, where the reference's differ by a few
// percent: 1e-5 dB at the gate.
TEST(HfetCards, SmallSignalFollowsTheReference)
{
    expectrows(rundeck(deckfile("hfet_ac.cir")), 61,
        {
            { 0,
                { 1e6, 8.623157323, 3.14141074, 8.626392203, 3.14142604, -0.001686534148, -1.03853478e-08 } },
            { 30,
                { 1e9, 8.52077948, 2.960709709, 8.557609865, 2.975593793, -0.01199856113, -0.01030931529 } },
            { 45,
                { 3.16227766e10, -8.120894887, 0.7856633194, -6.32589241, 0.7326336885, -3.472413002,
                    -3.348440734 } },
            { 60,
                { 1e12, -27.54246169, -0.9415242105, -28.3147299, -0.7135586755, -7.440416736,
                    -9.814229871 } },
        },
        1e-6, 1e-4);
}

// The thermionic gate current of level 1 (GATEMOD 1) with its electrons heated at the drain and
// the drain current's correction by A1 and A2. Below -5 kT/q the reference's gate-source current
// jumps to its saturation current (by half of it here); ours goes on along its exponential, so at
// VGS -0.2 V the two differ by a third of it: 8e-9 A.
TEST(HfetCards, TheThermionicGateCurrentFollowsTheReference)
{
    const Result r = rundeck(deckfile("hfet_thermionic.cir"));
    expectrows(r, 246,
        {
            { 60, { 0.95, -1.827201106e-06, -9.131034387e-08 } },
            { 120, { 1.9, -0.0002125761707, -2.041714098e-06 } },
            { 200, { 1.8, -0.0004263596355, -0.0005776856395 } },
            { 245, { 2, 0.001495886669, -0.002965276985 } },
        },
        2e-5, 1e-12);
    EXPECT_NEAR(r.rows()[5][2], 2.378845495e-08 - 7.8e-9, 1e-10);
}

// With the thermionic gate current the small signal at low frequency is the slope of the DC
// transfer: the gate current follows the gate and the drain through the electrons' heating. The
// reference's small signal leaves those slopes out: +5.5 dB at the drain where its own DC slope
// gives -17.1 dB.
TEST(HfetCards, TheThermionicSmallSignalIsTheSlopeOfTheDirectCurrents)
{
    const std::string stage
        = "thermionic stage\n"
          "vdd vdd 0 2\n"
          "vin in 0 dc 0.6 ac 1\n"
          "rg in g 1k\n"
          "z1 d g 0 h1 l=1u w=10u\n"
          "rl vdd d 1k\n"
          ".model h1 nhfet level=5 gatemod=1 rd=20 rs=20 vt0=0.1 lambda=0.15 m=2.6 mu=0.39 "
          "nmax=5e15 astar=4e4 phib=0.35 talpha=1500 a1=0.05 a2=0.3 ck2=0.1 cm2=0.2\n";
    const Result ac = rundeck(stage + ".ac lin 1 1k 1k\n.print ac vr(d) vr(g)\n.end\n");
    const Result dc = rundeck(stage + ".dc vin 0.5999 0.6001 0.0002\n.print dc v(d) v(g)\n.end\n");
    ASSERT_EQ(ac.status, 0) << ac.err;
    ASSERT_EQ(dc.status, 0) << dc.err;
    const std::vector<std::vector<double>> rows = dc.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(ac.last("vr(d)"), (rows[1][1] - rows[0][1]) / 2e-4, 1e-4);
    EXPECT_NEAR(ac.last("vr(g)"), (rows[1][2] - rows[0][2]) / 2e-4, 1e-4);
    EXPECT_NEAR(ac.last("vr(d)"), -0.1439, 1e-3);
}

// A resistor-loaded level 1 inverter and a depletion-loaded level 2 one through two input pulses.
TEST(HfetCards, InvertersSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("hfet_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::vector<double> expected[] = {
        { 2.035e-10, 1.500218757, 1.500367839, 2.159041442e-06 },
        { 9.375e-10, 0.2818011867, 0.1232658981, -0.0009101363478 },
        { 1.4075e-09, 1.496998552, 1.499452921, -1.973137017e-06 },
        { 2.1275e-09, 0.2819324123, 0.123346232, -0.0009100590401 },
        { 2.8475e-09, 1.466013963, 1.461842196, -4.935762689e-05 },
    };
    for (const std::vector<double>& point : expected) {
        EXPECT_NEAR(valueat(rows, point[0], 1), point[1], 1e-4) << point[0];
        EXPECT_NEAR(valueat(rows, point[0], 2), point[2], 1e-4) << point[0];
        EXPECT_NEAR(valueat(rows, point[0], 3), point[3], 2e-3 * std::fabs(point[3]) + 1e-9) << point[0];
    }
}

// ngspice's regression deck hfet/id_vgs.cir, to its figures.
TEST(HfetCards, TheReferencesDrainCurveReads)
{
    const Result r = rundeck("HFET Id versus Vgs characteristic\n"
                             "z1 1 2 0 hfet l=1u w=10u\n"
                             "vgs 2 0 dc 0.3\n"
                             "vds 1 0 dc 1.0\n"
                             ".model hfet nhfet level=5 rdi=0 rsi=0 m=2.57 lambda=0.17\n"
                             "+ vs=1.5e5 mu=0.385 vt0=0.13 eta=1.32 sigma0=0.04\n"
                             "+ vsigma=0.1 Vsigmat=0.3 js1s=0 js1d=0 nmax=6e15\n"
                             ".dc vds 0 1 0.01\n"
                             ".print dc i(vds)\n"
                             ".end\n");
    expectrows(r, 101,
        { { 1, { 0.01, -1.357626404e-05 } }, { 30, { 0.3, -0.0001513904464 } },
            { 100, { 1, -0.0002108007504 } } },
        1e-8, 0);
}

// The reference's regression inverter settles with its first output 0.28 V below ground, input at
// 0 V and supply at 2 V: its level 1 keeps one reversed device's flag for the devices it loads
// after it and turns their currents around. Ours holds the output high until the input rises,
// then low, the second output the other way.
TEST(HfetCards, ADepletionLoadHoldsTheOutputHigh)
{
    const Result r = rundeck(InverterPair);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    EXPECT_NEAR(valueat(rows, 0.5e-9, 1), 1.9557, 1e-3);
    EXPECT_NEAR(valueat(rows, 0.5e-9, 2), 0.2063, 1e-3);
    EXPECT_LT(valueat(rows, 2.5e-9, 1), 0.21);
    EXPECT_GT(valueat(rows, 2.5e-9, 2), 1.99);
}

// A device with drain and source exchanged carries the same current the other way, the gate
// controlling from the end at the lower potential and the thermionic current heated at the end at
// the higher; the reference's reversed devices keep the gate voltage to the source terminal, a
// current 180 times smaller here.
TEST(HfetCards, ReverseOperationMirrorsForwardOperation)
{
    for (const char* model : { "nhfet level=5 rd=20 rs=20 rgs=90 rgd=90",
             "nhfet level=5 gatemod=1 rd=20 rs=20 a1=0.05 a2=0.3", "nhfet level=6 rd=20 rs=20 js=1e-2" }) {
        const std::string cards = std::string("mirror\n.model h ") + model + "\nvg g 0 0.6\n";
        const Result forward = rundeck(cards + "vd d 0 0.5\nz1 d g 0 h\n.op\n.print op i(vd)\n.end\n");
        const Result reverse = rundeck(cards + "vs s 0 0.5\nz1 0 g s h\n.op\n.print op i(vs)\n.end\n");
        ASSERT_EQ(forward.status, 0) << forward.err;
        ASSERT_EQ(reverse.status, 0) << reverse.err;
        EXPECT_LT(forward.last("i(vd)"), -1e-4) << model;
        EXPECT_NEAR(reverse.last("i(vs)"), forward.last("i(vd)"), 1e-9 * std::fabs(forward.last("i(vd)")))
            << model;
    }
}

// A P channel is the N channel mirrored, its gate capacitances included, at both levels: the
// barrier layer's and the second layer's thresholds follow the polarity as VTO does. The
// reference's level 2 takes them from VTO unmirrored, its P stage 0.1 % off the N one at 100 GHz.
TEST(HfetCards, APChannelMirrorsTheNChannel)
{
    for (const char* level : { "5", "6" }) {
        auto stage = [&](const char* type, const char* sign) {
            return rundeck(std::string("mirror\nvdd vdd 0 ") + sign + "2\nvin in 0 dc " + sign
                + "0.4 ac 1\nrg in g 50\nz1 d g 0 h l=1u w=20u\nrl vdd d 1k\n.model h " + type + " level="
                + level + " rd=30 rs=30 lambda=0.17 m=2.57 mu=0.385 vs=1.5e5 eta=1.28 eta2=2 d2=0.2u\n"
                + ".ac dec 2 1e8 1e12\n.print ac vm(d)\n.end\n");
        };
        const Result n = stage("nhfet", "");
        const Result p = stage("phfet", "-");
        ASSERT_EQ(n.status, 0) << n.err;
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(n.out, p.out) << level;
    }
}

// Through a temperature sweep a P channel's current moves smoothly with the thermal voltage; the
// reference's level 1 turns its threshold around at each new temperature (4.0e-4 A and 1.6e-4 A by
// turns).
TEST(HfetCards, APChannelKeepsItsThresholdThroughATemperatureSweep)
{
    const Result r = rundeck("p channel warming\n"
                             "vd d 0 -1\n"
                             "vg g 0 -0.6\n"
                             "z1 d g 0 p1 l=1u w=20u\n"
                             ".model p1 phfet level=5 rd=40 rs=40 lambda=0.1 m=2.5 js1s=1 js1d=1\n"
                             ".dc temp 27 30 1\n"
                             ".print dc i(vd)\n"
                             ".end\n");
    expectrows(r, 4, { { 0, { 27, 1.584421679e-04 } }, { 3, { 30, 1.584589954e-04 } } }, 1e-6, 0);
}

// A stage's output noise is its load's thermal noise and the channel's, that of 2/3 gm, across the
// load in parallel with the channel's output conductance (the gate held by its source), at both
// levels. The reference's HFETs are noiseless.
TEST(HfetCards, TheNoiseIsTheResistancesAndTheChannels)
{
    const std::string stage
        = "noise\nvdd vdd 0 2\nvin g 0 dc 0.4 ac 1\nz1 d g 0 h l=1u w=20u m=2\nrl vdd d 1k\n";
    for (const char* model : { ".model h nhfet level=6\n", ".model h nhfet level=5\n" }) {
        const Result op = rundeck(stage + model + ".op\n.print op @z1[gm] @z1[gds]\n.end\n");
        const Result noise
            = rundeck(stage + model + ".noise v(d) vin lin 1 1k 1k\n.print noise onoise\n.end\n");
        ASSERT_EQ(op.status, 0) << op.err;
        ASSERT_EQ(noise.status, 0) << noise.err;
        const double kt = 1.38064852e-23 * 300.15;
        const double gm = 2 * op.last("@z1[gm]");
        const double load = 1 / (1e-3 + 2 * op.last("@z1[gds]"));
        const double expected = std::sqrt((4 * kt / 1e3 + 8 * kt * gm / 3) * load * load);
        EXPECT_NEAR(noise.last("onoise"), expected, 1e-6 * expected) << model;
    }
}

// Cards: M devices in parallel carry M times the current; an instance parameter on the model card
// is its instances' default; a bare value on the card is no parameter of an HFET.
TEST(HfetCards, CardsReadAsTheReferencesDo)
{
    const std::string head = "cards\nvd d 0 1\nvg g 0 0.6\n";
    const std::string print = ".op\n.print op i(vd)\n.end\n";
    const Result one = rundeck(head + "z1 d g 0 h l=1u w=10u\n.model h nhfet level=6\n" + print);
    const Result two = rundeck(head + "z1 d g 0 h l=1u w=10u m=2\n.model h nhfet level=6\n" + print);
    const Result defaulted = rundeck(head + "z1 d g 0 h\n.model h nhfet level=6 l=1u w=10u\n" + print);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NEAR(two.last("i(vd)"), 2 * one.last("i(vd)"), 1e-8 * std::fabs(one.last("i(vd)")));
    EXPECT_EQ(defaulted.last("i(vd)"), one.last("i(vd)"));
    expectrefused(head + "z1 d g 0 h 2\n.model h nhfet level=5\n" + print, "no parameter area");
}
