// Power MOSFET ("vdmos") models and their three-node M cards through the parser into the engine:
// drain curves, body diodes, switching and small-signal capacitances against ngspice-39's figures
// on the same decks (host/deckrun/decks/vdmos_*.cir), the card's forms, self-heating, and where
// ours departs from the reference: M parallel devices, the small signal under quasi-saturation and
// the faults of its self-heating.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

// A row's values against the reference's, each within `relative` of it plus `absolute`.
void expectrow(const std::vector<double>& row, const std::vector<double>& expected, double relative,
    double absolute, std::size_t index)
{
    ASSERT_EQ(row.size(), expected.size()) << index;
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(row[k], expected[k], relative * std::fabs(expected[k]) + absolute) << index << " " << k;
}

const char* const Model
    = ".model pw vdmos(vto=3.5 kp=4 lambda=0.01 theta=0.02 rd=50m rs=20m rg=5 is=2p n=1.2 "
      "rb=30m bv=100 ibv=250u nbv=2 cjo=800p vj=0.7 m=0.45 tt=120n cgdmax=1n cgdmin=50p "
      "a=0.4 cgs=900p rq=0.1 vq=2)\n";

} // namespace

// Drain curves of an N device with quasi-saturation and weak inversion and of a P device with its
// own triode slope and a shifted knee, from reverse conduction through saturation.
TEST(VdmosCards, DrainCurvesFollowTheReference)
{
    const Result r = rundeck(deckfile("vdmos_output.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 765u);
    // ngspice-39's values. Its quasi-saturation takes the drain resistance of the iterate before,
    // so its currents there settle only to within its tolerances: 1e-5 apart at tens of amperes.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 10, { 1.5, -2.26993583e-07, 3.010844742e-06 } },
        { 100, { 2.75, -0.0001224644194, 0.0007826287805 } },
        { 250, { 19, -0.09839311287, 0.1328725309 } },
        { 400, { 14, -9.232508345, 8.194064275 } },
        { 560, { 11.5, -31.35249674, 25.78526077 } },
        { 700, { 4, -16.79077308, 17.99485836 } },
    };
    for (const auto& [index, values] : expected)
        expectrow(rows[index], values, 1e-4, 1e-12, index);
}

// The body diodes of an N and a P device: forward through RB, the reverse leakage, and breakdown
// past BV at IBV.
TEST(VdmosCards, BodyDiodesFollowTheReference)
{
    const Result r = rundeck(deckfile("vdmos_body_diode.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 1113u);
    // ngspice-39's values; the leakage currents of 1e-10 A agree to the current tolerance.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { -1.2, 9.771801094, -6.546548385 } },
        { 5, { -0.7, 0.01231639845, -0.005462409435 } },
        { 300, { 28.8, -3.092281986e-11, 3.382183422e-11 } },
        { 1012, { 100, -0.0002499562067, 1.050466381e-10 } },
        { 1020, { 100.8, -8.645509381, 2.564759954 } },
        { 1112, { 110, -309.1446534, 229.658422 } },
    };
    for (const auto& [index, values] : expected)
        expectrow(rows[index], values, 2e-4, 2e-12, index);
}

// Away from TNOM: the threshold's and KSUBTHRES's coefficients, the gain's exponent MU, the drain
// resistance's exponents (TEXP0, TEXP1) and coefficients (TRD1, TRD2), the source and body
// resistances' and the body diode's saturation current, potential and breakdown, at the circuit's
// temperature and at an instance's own.
TEST(VdmosCards, TemperatureFollowsTheReference)
{
    const Result r = rundeck(deckfile("vdmos_temperature.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 1060u);
    // ngspice-39's values; under quasi-saturation its currents settle to within its tolerances.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 2, { -0.5, 0.6903088565, -0.224006249 } },
        { 60, { 14, -0.01277986027, 0.004108649751 } },
        { 250, { 61.5, -33.57283083, 83.88260782 } },
        { 530, { -1, 25.87007003, -24.82723428 } },
        { 1059, { 65, -257.6841026, 361.8489098 } },
    };
    for (const auto& [index, values] : expected)
        expectrow(rows[index], values, 1e-4, 1e-12, index);
}

// An N device switching a resistive-inductive load with a snubber, driven through its gate
// resistance: the Miller plateau, the avalanche clamp at turn-off and the ringing after it.
TEST(VdmosCards, SwitchingFollowsTheReference)
{
    const Result r = rundeck(deckfile("vdmos_switch.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_GT(rows.size(), 2000u);
    struct Sample {
        double time, drain, gate, supply;
    };
    // ngspice-39's values at these times, interpolated along its steps; within 2e-3 of the drain's
    // 100 V swing, the gate's 10 V and the supply's 6 A, as the two runs take different steps.
    const Sample samples[] = {
        { 0.9e-6, 47.808765, 0, -0.023904383 },
        { 1.3e-6, 0.2059013, 9.9571665, -3.5928532 },
        { 2.5e-6, 0.36004539, 10.000055, -5.9361848 },
        { 4.3e-6, 100.30185, 0.58974567, -3.694886 },
        { 6e-6, 49.372911, 0.054095951, -0.075664492 },
        { 9.2e-6, 0.13784356, 9.4912517, -2.4197755 },
        { 11e-6, 0.36117346, 10.000008, -5.9523519 },
    };
    for (const Sample& s : samples) {
        EXPECT_NEAR(valueat(rows, s.time, 1), s.drain, 2e-3 * 100) << s.time;
        EXPECT_NEAR(valueat(rows, s.time, 2), s.gate, 2e-3 * 10) << s.time;
        EXPECT_NEAR(valueat(rows, s.time, 3), s.supply, 2e-3 * 6) << s.time;
    }
}

// The input admittance of an off device (CGS and CGD at its minimum), the output admittance of an
// on device in saturation (its channel, RD and the body diode's depletion) and a P device's
// transconductance falling behind its gate resistance and capacitances.
TEST(VdmosCards, CapacitancesFollowTheReferenceOverFrequency)
{
    const Result r = rundeck(deckfile("vdmos_ac.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 51u);
    // ngspice-39's magnitudes and phases; the last column is the gate source's phase.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0,
            { 1000, 9.673724348e-06, 1.57077206, 8.772649205e-07, -1.570820537, 0.06907564436, 0.4143917521,
                10.47151545, -1.570873134 } },
        { 30,
            { 1e6, 0.009670877312, 1.546534403, 0.000877006739, -1.595002194, 3.380468863, 0.1179667145,
                10.44076825, -1.647452886 } },
        { 50,
            { 1e8, 0.3685736174, 0.3908842019, 0.03342534444, -2.74510305, 3.411835843, 0.06268110446,
                1.357607409, -3.012102968 } },
    };
    for (const auto& [index, values] : expected)
        expectrow(rows[index], values, 1e-6, 1e-9, index);
}

// An M card before a vdmos model has three nodes, or five where the junction and case
// temperature nodes follow (a warning where the model does not heat); inside a subcircuit too; a pchan
// model conducts the other way; other M cards keep their four nodes.
TEST(VdmosCards, AnMCardHasThreeNodesBeforeAPowerMosfetsModel)
{
    const std::string common = std::string("cards\nvd d 0 10\nvg g 0 6\n") + Model;
    struct Case {
        const char* cards;
        const char* vector;
        double current; // of vd
        const char* warning;
    };
    const Case cases[] = {
        { "m1 d g 0 pw\n", "i(vd)", -0, "" },
        { "m1 d g 0 tj tc pw thermal\n", "i(vd)", -0,
            "thermal nodes carry the thermal network alone: self-heating needs RTHJC and the THERMAL flag" },
        { "x1 d g 0 amp\n.subckt amp dd gg ss\nm1 dd gg ss pw\n.ends\n", "i(vd)", -0, "" },
        { "m1 d g 0 0 nm\n.model nm nmos level=1 vto=1 kp=1m\n", "i(vd)", -0.0125, "" },
    };
    const Result three = rundeck(common + "m1 d g 0 pw\n.op\n.print op i(vd)\n.end\n");
    ASSERT_EQ(three.status, 0) << three.err;
    const double on = three.last("i(vd)");
    EXPECT_LT(on, -10);
    for (const Case& c : cases) {
        const Result r = rundeck(common + c.cards + ".op\n.print op " + c.vector + "\n.end\n");
        ASSERT_EQ(r.status, 0) << c.cards << r.err;
        EXPECT_NEAR(r.last(c.vector), c.current == 0 ? on : c.current, 1e-6 * std::fabs(on)) << c.cards;
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.cards << r.err;
    }
    // The same device with pchan, its drain and gate below its source, carries the same current
    // the other way.
    const Result p = rundeck(std::string("cards\nvd d 0 -10\nvg g 0 -6\n") + ".model pw vdmos(pchan vto=-3.5 "
        + std::string(Model).substr(std::string(".model pw vdmos(vto=3.5 ").size())
        + "m1 d g 0 pw\n.op\n.print op i(vd)\n.end\n");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_NEAR(p.last("i(vd)"), -on, 1e-9 * std::fabs(on));
    // A D card cannot name a power MOSFET's model.
    decktest::expectrefused(common + "d1 d 0 pw\n.op\n.end\n", "does not suit d cards");
}

// M devices in parallel are one device of multiplier M, in its currents, its breakdown at M times
// IBV and its capacitances (the reference breaks an M device down at IBV alone and keeps its gate
// capacitances those of one device). The shunt leakage of a model without RDS stays one device's.
TEST(VdmosCards, AMultiplierIsThatManyDevicesInParallel)
{
    const std::string deck
        = std::string("parallel\nvd d 0 0\nvg g 0 0 ac 1\nva d da 0\nvga g ga 0\nma da ga 0 pw m=2\n"
                      "vb d db 0\nvgb g gb 0\nmb1 db gb 0 pw\nmb2 db gb 0 pw\n")
        + Model;
    const Result dc = rundeck(deck + ".dc vd -1 101 1 vg 0 8 4\n.print dc i(va) i(vb)\n.end\n");
    ASSERT_EQ(dc.status, 0) << dc.err;
    for (const std::vector<double>& row : dc.rows())
        EXPECT_NEAR(row[1], row[2], 1e-9 * std::fabs(row[2]) + 1e-10) << row[0];
    // At BV an M device draws M times IBV, to the knee's fit.
    const Result knee = rundeck(deck + ".dc vd 100 100 1\n.print dc i(va)\n.end\n");
    EXPECT_NEAR(knee.last("i(va)"), 2 * 250e-6, 1e-3 * 2 * 250e-6);
    // The gates' and drains' charging currents, through the gate and body diode capacitances.
    const Result ac = rundeck(deck + ".ac dec 1 1meg 1meg\n.print ac ii(va) ii(vb) ii(vga) ii(vgb)\n.end\n");
    ASSERT_EQ(ac.status, 0) << ac.err;
    const std::vector<double> row = ac.rows().at(0);
    EXPECT_NEAR(row[1], row[2], 1e-9 * std::fabs(row[2]));
    EXPECT_NEAR(row[3], row[4], 1e-9 * std::fabs(row[4]));
    EXPECT_GT(std::fabs(row[3]), 2 * std::acos(-1.0) * 1e6 * 2 * 900e-12);
}

// Under quasi-saturation the drain resistance grows with the drain voltage: the small signal's
// output conductance is the slope of the drain current (the reference's leaves that growth out,
// 2 % above the slope here).
TEST(VdmosCards, TheSmallSignalUnderQuasiSaturationIsTheSlopeOfTheCurrent)
{
    const std::string deck = std::string("quasi\nvd d 0 25 ac 1\nvg g 0 6\nm1 d g 0 pw\n") + Model;
    const Result dc = rundeck(deck + ".dc vd 24.99 25.01 0.02\n.print dc i(vd)\n.end\n");
    ASSERT_EQ(dc.status, 0) << dc.err;
    const std::vector<std::vector<double>> rows = dc.rows();
    ASSERT_EQ(rows.size(), 2u);
    const double slope = (rows[1][1] - rows[0][1]) / (rows[1][0] - rows[0][0]);
    const Result ac = rundeck(deck + ".ac lin 1 1 1\n.print ac ir(vd)\n.end\n");
    ASSERT_EQ(ac.status, 0) << ac.err;
    EXPECT_NEAR(ac.last("ir(vd)"), slope, 1e-4 * std::fabs(slope));
}

// A common-source stage's noise: the drain and source resistances', the channel's thermal and its
// flicker noise, at the output and referred to the input, as the reference gives them.
TEST(VdmosCards, NoiseFollowsTheReference)
{
    const Result r = rundeck(deckfile("vdmos_noise.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    // ngspice-39's spectra (V/sqrt(Hz)).
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 10, 3.6590149459e-07, 3.0667187892e-08 } },
        { 30, { 1e4, 1.5916045004e-08, 1.3347790635e-09 } },
        { 70, { 1e8, 1.5869249332e-10, 4.2710190211e-09 } },
    };
    for (const auto& [index, values] : expected)
        expectrow(rows.at(index), values, 1e-6, 0, index);
}

// Values the equations cannot take are refused, naming the device or the model's parameter.
TEST(VdmosCards, UnusableValuesAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        { "m1 d 0 0 pw m=0\n.model pw vdmos(vto=3)\n", "VDMOS m1 has a multiplier M of 0" },
        { "m1 d 0 0 pw\n.model pw vdmos(vto=3 phi=0)\n", "unusable surface potential PHI" },
        { "m1 d 0 0 pw\n.model pw vdmos(vto=3 ksubthres=-0.1)\n", "unusable weak inversion slope KSUBTHRES" },
        { "m1 d 0 0 pw\n.model pw vdmos(vto=3 rd=-1)\n", "unusable resistance" },
        { "m1 d 0 0 pw\n.model pw vdmos(vto=3 m=1)\n", "unusable body diode junction parameter" },
        { "m1 d 0 0 tj tc pw thermal\n.model pw vdmos(vto=3 rthjc=0)\n", "unusable thermal network" },
        { "m1 d 0 0 pw thermal\n.model pw vdmos(vto=3 rthjc=1 rthca=-5)\n", "unusable thermal network" },
    };
    for (const auto& [cards, problem] : cases)
        decktest::expectrefused(std::string("refused\nvd d 0 1\n") + cards + ".op\n.end\n", problem);
}

// Self-heating: drain curves, where the junction's temperature rise lowers the threshold (TCVTH),
// against a heat sink at the circuit's 27 degrees Celsius on the case. The reference adds the
// whole junction's voltage to the device's temperature: its figures are of the deck with the sink
// at 0 V, whose junction runs as hot as ours, its thermal nodes 27 below ours. They are taken with
// RELTOL 1e-7: at its default tolerances it stops up to 0.3 % short, as its Jacobian leaves out the
// threshold's change with the temperature.
TEST(VdmosCards, SelfHeatingFollowsTheReference)
{
    const Result r = rundeck(deckfile("vdmos_selfheating.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 69u);
    // V(vd), i(vd), and the junction's and the case's rise above the sink.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { -1, 34.665154677, 34.271463517, 17.135727475 } },
        { 4, { 1, -2.274706117, 2.2229894899, 1.1114944671 } },
        { 22, { 10, -3.170295192, 31.602453348, 15.801222724 } },
        { 35, { 5, -6.079845014, 30.029596845, 15.014794669 } },
        { 68, { 10, -21.76710667, 212.93417325, 106.46706001 } },
    };
    for (const auto& [index, values] : expected) {
        std::vector<double>& row = rows[index];
        ASSERT_EQ(row.size(), 4u);
        row[2] -= 27;
        row[3] -= 27;
        expectrow(row, values, 1e-5, 4e-5, index);
    }
}

// The junction warms through CTHJ over a gate pulse from the circuit's 27 degrees Celsius and cools
// after it. The reference integrates twice CTHJ in a transient (its small signal takes CTHJ once):
// its figures here are of the deck with CTHJ halved and, as above, the sink at 0 V; they give the
// junction's and the case's rise.
TEST(VdmosCards, SelfHeatingWarmsThroughTheThermalCapacitance)
{
    const Result r = rundeck(deckfile("vdmos_selfheating_pulse.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_NEAR(rows.front()[2], 27, 1e-3);
    ASSERT_NEAR(rows.front()[3], 27, 1e-3);
    const struct {
        double time, drain, junction, heatsink;
    } samples[] = {
        { 1e-3, 1.788213318, 3.319798554, 2.655837781 },
        { 2e-3, 1.715614738, 8.942509614, 7.154004829 },
        { 4e-3, 1.633150802, 16.86603725, 13.4928244 },
        { 6e-3, 9.99999901, 13.65154746, 10.9212336 },
        { 8e-3, 9.999998982, 9.150899343, 7.320716546 },
    };
    for (const auto& s : samples) {
        EXPECT_NEAR(valueat(rows, s.time, 1), s.drain, 3e-3 * s.drain) << s.time;
        EXPECT_NEAR(valueat(rows, s.time, 2) - 27, s.junction, 3e-3 * s.junction) << s.time;
        EXPECT_NEAR(valueat(rows, s.time, 3) - 27, s.heatsink, 3e-3 * s.heatsink) << s.time;
    }
}

// At a fixed gate drive the device has two operating points: a cool one, which it reaches warming
// from the ambient, and a second near 425 C. Newton reaches the cool one by itself, coupling the
// currents' change with the temperature in only once the rise settles and the heat's growth with it
// only where it damps: with the whole coupling from the first iteration it runs off to the hot one,
// and with the currents coupled throughout it needs gmin stepping. ngspice-39's figures are of the
// deck with MU and TEXP0 halved (it applies them twice) and the ambient at -2 V (it adds the
// junction's voltage to the device's 27 C), at RELTOL 1e-7; its thermal nodes then read 27 below ours.
TEST(VdmosCards, SelfHeatingSettlesAtTheOperatingPointReachedFromTheAmbient)
{
    const Result r = rundeck(deckfile("vdmos_selfheating_bias.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(r.last("i(vd)"), -0.5251328343, 1e-6);
    EXPECT_NEAR(r.last("v(tj)"), 45.08876949 + 27, 1e-4);
    EXPECT_NEAR(r.last("v(tc)"), 34.624598482 + 27, 1e-4);
}

// Past the reference's bookkeeping the device has no thermal balance: its heat outgrows what the
// sink takes away at every junction temperature (116.5 W against 82.0 W at 261.5 C, where the
// reference settles), and it runs away until the model's values end, where the body diode's
// built-in potential falls to zero: the junction is held there with a warning and the run fails. The
// figures are ngspice-39's for the deck with its ambient at 0 V and MU, TEXP0 and CTHJ halved: it then
// heats the same way, and fails at 2.081 s, 2 K short of that temperature.
TEST(VdmosCards, SelfHeatingRunsAwayToTheEndOfTheModel)
{
    const Result r = rundeck(deckfile("vdmos_selfheating_runaway.cir"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("VDMOS m1: heated to 493.3 degC, past which model hot gives no usable device"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("time step too small"), std::string::npos) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_GT(rows.size(), 10u);
    // Time, i(vdd), the junction's rise.
    const double samples[][3] = {
        { 0.4, -3.3553, 154.501 },
        { 0.8, -4.1800, 241.726 },
        { 1.2, -4.8038, 307.083 },
    };
    for (const auto& [time, current, rise] : samples) {
        EXPECT_NEAR(valueat(rows, time, 1), current, 2e-3 * std::fabs(current)) << time;
        EXPECT_NEAR(valueat(rows, time, 2) - 40, rise, 2e-3 * rise) << time;
    }
    EXPECT_NEAR(rows.back()[0], 2.081, 0.01);
    EXPECT_NEAR(rows.back()[2], 493.3, 0.1);
}

// A transient operating point starts from the initial conditions, whatever the Newton iteration
// before it left behind: here it fails at the model's end, the device having no thermal balance
// short of it, and with and without it the transient gives the same point.
TEST(VdmosCards, TransientOperatingPointStartsFromTheInitialConditions)
{
    auto junction = [](const char* optran) {
        const Result r = rundeck(std::string("start\nvdd d 0 30\nvg g 0 5\nm1 d g s tj tc hot thermal\n"
                                             "rsrc s 0 0.2\nrcs tc hs 1\nchs hs 0 0.5\nrsa hs amb 1.2\n"
                                             "vamb amb 0 40\n.model hot vdmos nchan vto=3.8 kp=6 tcvth=0.006 "
                                             "mu=-1.3 rthjc=0.5 cthj=0.05 tnom=40\n.temp 40\n.control\n")
            + optran + "\nop\n.endc\n.end\n");
        EXPECT_EQ(r.status, 0) << optran << r.err;
        return r.last("v(tj)");
    };
    const double alone = junction("optran 0 0 0 10m 1 0");
    EXPECT_GT(alone, 200);
    EXPECT_LT(alone, 400);
    EXPECT_NEAR(junction("optran 1 0 0 10m 1 0"), alone, 1e-9 * alone);
}

// The thermal nodes carry the temperature in degrees Celsius, RTHCA's far end at the circuit's; the
// device runs at its own temperature raised by the junction's rise above the circuit's. So a device
// that dissipates next to nothing runs at its own temperature, its thermal nodes given or its own,
// TEMP, DTEMP and the circuit's temperature as without self-heating, its junction's node at the
// circuit's temperature. (The reference adds the junction's whole voltage to the device's
// temperature in kelvin: with nothing on its thermal nodes its device runs 27 K above the circuit
// at no power.)
TEST(VdmosCards, SelfHeatingRisesAboveTheDevicesOwnTemperature)
{
    const char* const model = ".model hot vdmos nchan vto=4 kp=5.9 theta=0.015 ksubthres=0.27 rd=61m rs=18m "
                              "is=60p n=1.1 rb=14m tcvth=0.0065 mu=-1.27 texp0=1.5 rthjc=0.02 cthj=1e-3\n";
    const struct {
        const char* heated;
        const char* plain;
        const char* circuit; // cards setting the circuit's temperature
        double junction; // the printed v(tj), the circuit's temperature; 0 for the device's own nodes
    } cases[] = {
        { "m1 d g 0 tj tc hot thermal", "m1 d g 0 hot", "", 27 },
        { "m1 d g 0 hot thermal", "m1 d g 0 hot", "", 0 },
        { "m1 d g 0 tj tc hot thermal dtemp=30", "m1 d g 0 hot dtemp=30", "", 27 },
        { "m1 d g 0 tj tc hot thermal temp=80", "m1 d g 0 hot temp=80", "", 27 },
        { "m1 d g 0 tj tc hot thermal", "m1 d g 0 hot", ".options temp=60\n", 60 },
        { "m1 d g 0 tj tc hot thermal temp=-20", "m1 d g 0 hot temp=-20", ".temp 100\n", 100 },
    };
    for (const auto& c : cases) {
        auto run = [&](const char* device, const char* vector) {
            const Result r = rundeck(std::string("cool\nvd d 0 1m\nvg g 0 4.2\n") + device + "\n" + model
                + c.circuit + ".op\n.print op " + vector + "\n.end\n");
            EXPECT_EQ(r.status, 0) << device << r.err;
            return r.last(vector);
        };
        const double plain = run(c.plain, "i(vd)");
        // 1.5 uW through 1 kK/W: 1.5 mK, which the threshold's 6.5 mV/K turns into 1e-4 of the current.
        EXPECT_NEAR(run(c.heated, "i(vd)"), plain, 2e-4 * std::fabs(plain)) << c.heated << c.circuit;
        if (c.junction != 0) {
            EXPECT_NEAR(run(c.heated, "v(tj)"), c.junction, 1e-2) << c.heated << c.circuit;
        }
    }
}

// With self-heating the small signal's output conductance at low frequency is the slope of the
// heated drain curve; far above the thermal pole, the slope at a fixed temperature.
TEST(VdmosCards, TheSmallSignalOfAHeatedDeviceFollowsItsThermalPole)
{
    const std::string deck
        = "slope\nvd d 0 5 ac 1\nvg g 0 4.5\nm1 d g 0 tj tc hot thermal\nvsink sink 0 27\nrsink tc sink 1\n"
          ".model hot vdmos nchan vto=3 kp=5 lambda=0.01 rd=20m rs=10m tcvth=0.006 mu=-1.5 "
          "rthjc=0.5 cthj=1e-3\n";
    auto slope = [](const Result& dc) {
        const std::vector<std::vector<double>> rows = dc.rows();
        return (rows.at(1)[1] - rows.at(0)[1]) / (rows.at(1)[0] - rows.at(0)[0]);
    };
    const Result heated = rundeck(deck + ".dc vd 4.999 5.001 0.002\n.print dc i(vd)\n.end\n");
    ASSERT_EQ(heated.status, 0) << heated.err;
    const Result ac = rundeck(deck + ".ac dec 1 1m 1meg\n.print ac ir(vd)\n.end\n");
    ASSERT_EQ(ac.status, 0) << ac.err;
    const std::vector<std::vector<double>> rows = ac.rows();
    EXPECT_NEAR(rows.front()[1], slope(heated), 1e-3 * std::fabs(slope(heated)));
    // The isothermal slope: the same device held at the operating point's temperature.
    const double rise = rundeck(deck + ".op\n.print op v(tj)\n.end\n").last("v(tj)") - 27;
    const std::string held = "slope\nvd d 0 5\nvg g 0 4.5\nm1 d g 0 hot dtemp=" + std::to_string(rise)
        + "\n.model hot vdmos nchan vto=3 kp=5 lambda=0.01 rd=20m rs=10m tcvth=0.006 mu=-1.5\n"
          ".dc vd 4.999 5.001 0.002\n.print dc i(vd)\n.end\n";
    const Result isothermal = rundeck(held);
    ASSERT_EQ(isothermal.status, 0) << isothermal.err;
    EXPECT_NEAR(rows.back()[1], slope(isothermal), 1e-3 * std::fabs(slope(isothermal)));
    EXPECT_GT(std::fabs(rows.front()[1] - rows.back()[1]), 0.05 * std::fabs(slope(isothermal)));
}

// A power MOSFET's drain supply ramped from reverse past its limits while its gate rises
// (.options warn=1 maxwarns=2), and the same deck with other limits, gate drives and temperatures:
// the warnings fall at ngspice's time points with its values (how many, ngspice's count beside
// where it differs). ngspice counts the drain current twice in the dissipation (30.2 W at 0.99 ms
// where the drain dissipates 15.1 W, twice more warnings), and without ID_MAX it loses PD_MAX
// altogether. With VGSR_MAX and VGDR_MAX the gate's reverse voltages have limits of their own,
// counted with the forward ones; a gate turned off leaves the drain at the supply; DERATING lowers
// PD_MAX by 0.2 W/K above TNOM; with THERMAL the case's temperature derates and meets TE_MAX.
TEST(VdmosCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 6, // 8
            { "m1 (model pm) at time 0: reverse id = 0.6451 A at vds = -0.7098 V is above IDR_MAX = 0.5 A",
                "m1 (model pm) at time 1e-07: reverse id = 0.6435 A at vds = -0.7097 V is above "
                "IDR_MAX = 0.5 A",
                "m1 (model pm) at time 0.000424909: vgs = 10.1978 V is beyond VGS_MAX = 10 V", // 0.000424911
                "m1 (model pm) at time 0.000444909: vgs = 10.6778 V is beyond VGS_MAX = 10 V", // 10.6779
                "m1 (model pm) at time 0.00059: id = 8.146 A at vds = 0.5889 V is above ID_MAX = 8 A",
                "m1 (model pm) at time 0.00061: id = 8.454 A at vds = 0.6118 V is above ID_MAX = 8 A" } },
        { { { "vgs_max=10", "vgs_max=10 vgsr_max=5 vgdr_max=3" }, { "pwl(0 0 0.5m", "pwl(0 -8 0.5m" } },
            8, // 10
            { "m1 (model pm) at time 0: vgs = -8 V is beyond VGSR_MAX = 5 V",
                "m1 (model pm) at time 0: vgd = -7.29021 V is beyond VGDR_MAX = 3 V" } },
        { { { "0.5m 12 1m 12", "0.5m 12 0.8m 12 0.81m 0" } }, 11, // 12
            { "m1 (model pm) at time 0.000805028: dissipation 56.9 W at vds = 6.654 V is above PD_MAX = 30 W",
                "m1 (model pm) at time 0.00080698: vds = 23.0432 V is beyond VDS_MAX = 20 V",
                "m1 (model pm) at time 0.000844029: vgd = -25.0089 V is beyond VGD_MAX = 25 V" } },
        { { { "pd_max=30", "pd_max=30 derating=0.2 tnom=25 id_max=100" },
              { ".options", ".temp 100\n.options" } },
            6,
            { "m1 (model pm) at time 0.00089: dissipation 15.64 W at vds = 1.24 V is above "
              "PD_MAX derated to 15 W at 100 degC" } },
        { { { " id_max=8", "" }, { "pd_max=30", "pd_max=12" } }, 6, // 4
            { "m1 (model pm) at time 0.00091: dissipation 12.57 W at vds = 0.9609 V is above "
              "PD_MAX = 12 W" } },
        { { { "vdmos", "vdmos pchan" }, { "vto=3", "vto=-3" }, { "pwl(0 -2 1m 30)", "pwl(0 2 1m -30)" },
              { "pwl(0 0 0.5m 12 1m 12)", "pwl(0 0 0.5m -12 1m -12)" } },
            6, // 8
            { "m1 (model pm) at time 0.000424909: vgs = -10.1978 V is beyond VGS_MAX = 10 V",
                "m1 (model pm) at time 0.00061: id = 8.454 A at vds = -0.6118 V is above ID_MAX = 8 A" } },
        { { { "m1 d g 0 pm", "m1 d g 0 tj tc pm thermal" },
              { "pd_max=30", "pd_max=30 derating=0.2 tnom=25 te_max=28 rthjc=1 rthca=2 cthj=1m" } },
            8,
            { "m1 (model pm) at time 0.000345516: case temperature 28.01 degC at vds = 0.4951 V is above "
              "TE_MAX = 28 degC" } },
    };
    decktest::expectsafearea("soa_vdmos_ramp.cir", cases);
}
