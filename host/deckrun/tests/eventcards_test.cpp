// Event-driven nodes of the digital code models through the deck runner: gates behind an
// analog-to-digital bridge, their delays and unknown states as eprint prints them, and an
// operating point's event values. Expected rows are ngspice-39's on the same decks.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using decktest::rundeck;

// The inputs switch in a picosecond right at break points: each bridge reads them at a time both
// simulators land on, and every later event follows from the delays alone.
const char* const Gates = "gates behind a bridge\n"
                          "v1 a 0 pulse(0 1 1n 1p 1p 4n 10n)\n"
                          "v2 b 0 pulse(0 1 3n 1p 1p 6n 14n)\n"
                          "aadc [a b] [da db] adc1\n"
                          ".model adc1 adc_bridge (in_low=0.3 in_high=0.7 rise_delay=1n fall_delay=2n)\n"
                          "aand [da db] y1 and1\n"
                          ".model and1 d_and (rise_delay=0.5n fall_delay=0.7n)\n"
                          "aor [da db] y2 or1\n"
                          ".model or1 d_or\n"
                          "axor [da db] y3 xor1\n"
                          ".model xor1 d_xor (rise_delay=2n fall_delay=1n)\n"
                          "ainv y1 y4 inv1\n"
                          ".model inv1 d_inverter\n"
                          "anand [da db] y5 nand1\n"
                          ".model nand1 d_nand\n"
                          "anor [da db] y6 nor1\n"
                          ".model nor1 d_nor\n"
                          "axnor [da db] y7 xnor1\n"
                          ".model xnor1 d_xnor\n"
                          "abuf y3 y8 buf1\n"
                          ".model buf1 d_buffer(rise_delay=3n)\n"
                          "adac [y1 y3] [o1 o2] dac1\n"
                          ".model dac1 dac_bridge (out_low=0 out_high=5 t_rise=2n t_fall=1n)\n"
                          "r1 o1 0 1k\n"
                          "r2 o2 0 1k\n"
                          ".control\n"
                          "tran 0.1n 6.5n\n"
                          "eprint da db y1 y2 y3 y4 y5 y6 y7 y8\n"
                          ".endc\n"
                          ".end\n";

} // namespace

TEST(EventCards, GatesFollowTheReferenceEventByEvent)
{
    const decktest::Result r = rundeck(Gates);
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected
        = "\n**** Results Data ****\n\n"
          "Time or Step\nda\ndb\ny1\ny2\ny3\ny4\ny5\ny6\ny7\ny8\n\n\n"
          "0.000000000e+00    0s    0s    0s    0s    0s    1s    1s    1s    1s    0s\n"
          "2.000300000e-09    Us    0s    0s    0s    0s    1s    1s    1s    1s    0s\n"
          "2.000700000e-09    1s    0s    0s    0s    0s    1s    1s    1s    1s    0s\n"
          "3.000300000e-09    1s    0s    0s    Us    0s    1s    1s    Us    Us    0s\n"
          "3.000700000e-09    1s    0s    0s    1s    0s    1s    1s    0s    0s    0s\n"
          "4.000300000e-09    1s    Us    0s    1s    Us    1s    1s    0s    0s    0s\n"
          "4.000700000e-09    1s    1s    0s    1s    1s    1s    1s    0s    0s    0s\n"
          "4.500300000e-09    1s    1s    Us    1s    1s    1s    1s    0s    0s    0s\n"
          "4.500700000e-09    1s    1s    1s    1s    1s    1s    1s    0s    0s    0s\n"
          "5.000300000e-09    1s    1s    1s    1s    Us    1s    Us    0s    Us    0s\n"
          "5.000700000e-09    1s    1s    1s    1s    0s    1s    0s    0s    1s    0s\n"
          "5.500300000e-09    1s    1s    1s    1s    0s    Us    0s    0s    1s    0s\n"
          "5.500700000e-09    1s    1s    1s    1s    0s    0s    0s    0s    1s    0s\n"
          "6.000300000e-09    1s    1s    1s    1s    0s    0s    0s    0s    1s    Us\n"
          "6.000700000e-09    1s    1s    1s    1s    0s    0s    0s    0s    1s    0s\n";
    // Messages printed before the table are skipped by finding its header, and only the expected
    // length is compared, so text after the last row goes unchecked.
    const std::size_t at = r.out.find("\n**** Results Data");
    ASSERT_NE(at, std::string::npos) << r.out;
    // y3 is high only from 4.0007 to 5.0007 ns, shorter than buf1's 3 ns rise delay. The rows show
    // y8 only briefly as U, between 6.0003 and 6.0007 ns, and its rise would land after the run's
    // 6.5 ns end.
    EXPECT_EQ(r.out.substr(at, std::string(expected).size()), expected);
}

// At the operating point the gates take their inputs without delays. 0.8 V lies between the
// bridge's thresholds: unknown, which the digital-to-analog bridge drives half way between the
// levels it was given.
TEST(EventCards, OperatingPointSettlesThroughTheBridges)
{
    // v1's 0.8 V lies between the bridge's thresholds, so d is U, and the inverter's output e is U
    // as well. The dac bridge, given out_low 0 and out_high 3, drives each unknown input at 1.5 V.
    const decktest::Result r
        = rundeck("operating point\n"
                  "v1 a 0 0.8\n"
                  "aadc [a] [d] adc1\n"
                  ".model adc1 adc_bridge\n"
                  "ainv d e inv1\n"
                  ".model inv1 d_inverter\n"
                  "adac [e d] [o1 o2] dac1\n"
                  ".model dac1 dac_bridge (out_low=0 out_high=3)\n"
                  "r1 o1 0 1k\n"
                  "r2 o2 0 1k\n"
                  ".control\nop\nprint v(o1) v(o2)\neprint d e\n.endc\n.print op v(o1) v(o2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The table of v(o1) and v(o2) comes first, the event nodes after it.
    const std::vector<double> row = r.rows().front();
    // The first table printed must hold just the two analog values; a wider row would mean the
    // event table or another print came first.
    ASSERT_EQ(row.size(), 2u) << r.out;
    EXPECT_NEAR(row[0], 1.5, 1e-12); // ngspice: 1.5
    EXPECT_NEAR(row[1], 1.5, 1e-12); // ngspice: 1.5
    // At an operating point the event table has one row, labelled DCOP, with d and e both unknown
    // and strong.
    EXPECT_NE(r.out.find("DCOP                Us    Us\n"), std::string::npos) << r.out;
}

// Drivers of several strengths on shared nodes resolve: a tristate buffer under a pull-up, open
// outputs under a pull-down, and a flip-flop whose reset and complement are inverted ports.
TEST(EventCards, StrengthsResolveOnSharedNodes)
{
    // bus has the tristate and a pull-up. While db disables the buffer, the pull-up alone gives
    // 1r; once db enables it, the rows show 1u at 4.5003 ns and 1s at 4.5007 ns, 0.5 ns after db's
    // U and 1. wired has an open collector, an open emitter and a pull-down: da's U at 2.0003 ns
    // plus open_delay 0.3 ns gives Uu at 2.3003 ns, and with da at 1 only the pull-down's 0r is
    // left at 2.3007 ns.
    const decktest::Result r
        = rundeck("tristate, open outputs and pull-ups sharing nodes\n"
                  "v1 a 0 pulse(0 1 1n 1p 1p 4n 10n)\n"
                  "v2 b 0 pulse(0 1 3n 1p 1p 6n 14n)\n"
                  "aadc [a b] [da db] adc1\n"
                  ".model adc1 adc_bridge (in_low=0.3 in_high=0.7 rise_delay=1n fall_delay=2n)\n"
                  "atri da db bus tri1\n"
                  ".model tri1 d_tristate(delay=0.5n)\n"
                  "apu bus pu1\n"
                  ".model pu1 d_pullup\n"
                  "aoc da wired oc1\n"
                  ".model oc1 d_open_c(open_delay=0.3n fall_delay=0.6n)\n"
                  "aoe db wired oe1\n"
                  ".model oe1 d_open_e(rise_delay=0.4n open_delay=0.8n)\n"
                  "apd wired pd1\n"
                  ".model pd1 d_pulldown\n"
                  "adff da db null ~bus q ~nq dff1\n"
                  ".model dff1 d_dff(ic=1)\n"
                  "r1 a 0 1k\n"
                  ".control\n"
                  "tran 0.1n 10n\n"
                  "eprint da db bus wired q nq\n"
                  ".endc\n"
                  ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected = "0.000000000e+00    0s    0s    1r    0s    1s    1s\n"
                                 "2.000300000e-09    Us    0s    1r    0s    1s    1s\n"
                                 "2.000700000e-09    1s    0s    1r    0s    1s    1s\n"
                                 "2.300300000e-09    1s    0s    1r    Uu    1s    1s\n"
                                 "2.300700000e-09    1s    0s    1r    0r    1s    1s\n"
                                 "2.500300000e-09    1s    0s    1r    0r    1s    1s\n"
                                 "2.500700000e-09    1s    0s    1r    0r    1s    1s\n"
                                 "4.000300000e-09    1s    Us    1r    0r    1s    1s\n"
                                 "4.000700000e-09    1s    1s    1r    0r    1s    1s\n"
                                 "4.400300000e-09    1s    1s    1r    Uu    1s    1s\n"
                                 "4.400700000e-09    1s    1s    1r    1s    1s    1s\n"
                                 "4.500300000e-09    1s    1s    1u    1s    1s    1s\n"
                                 "4.500700000e-09    1s    1s    1s    1s    1s    1s\n"
                                 "7.001700000e-09    Us    1s    1s    1s    1s    1s\n"
                                 "7.002000000e-09    0s    1s    1s    1s    1s    1s\n"
                                 "7.501700000e-09    0s    1s    Us    1s    1s    1s\n"
                                 "7.502000000e-09    0s    1s    0s    1s    1s    1s\n"
                                 "7.601700000e-09    0s    1s    0s    Us    1s    1s\n"
                                 "7.602000000e-09    0s    1s    0s    Us    1s    1s\n"
                                 "9.502000000e-09    0s    1s    0s    Us    0s    0s\n";
    // The first data row begins at time 0 after a blank line. Skipping the two line feeds starts
    // the comparison at that row and leaves the header of names unchecked.
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size()), expected);
}

// Every flip-flop and latch on shared clocks, with set and reset, null ports and each kind of delay.
TEST(EventCards, FlipFlopsAndLatchesFollowTheReference)
{
    // The rows follow from the delays. c's edge at 2 ns finds d still low, so q1 stays 0. c
    // reaches 1 at 7.001 ns (a pulse at 7 ns with a 1 ps rise), and adding the bridge's 0.1 ns,
    // clk_delay 0.2 ns and rise_delay 0.3 ns gives q1's 1 at 7.601 ns; fall_delay 0.4 ns gives
    // n1's 0 at 7.701 ns. By the edge at 12.001 ns d has fallen, so n1 rises at 12.601 ns and q1
    // falls at 12.701 ns.
    const decktest::Result r = rundeck("flip-flops and latches\n"
                                       "vd d 0 pulse(0 1 3n 1p 1p 7n 16n)\n"
                                       "vk k 0 pulse(0 1 9n 1p 1p 9n 20n)\n"
                                       "vc c 0 pulse(0 1 2n 1p 1p 2n 5n)\n"
                                       "vs s 0 pulse(0 1 31n 1p 1p 3n 100n)\n"
                                       "vr r 0 pulse(0 1 24n 1p 1p 2n 100n)\n"
                                       "aadc [d k c s r] [dd dk dc ds dr] adc1\n"
                                       ".model adc1 adc_bridge (rise_delay=0.1n fall_delay=0.1n)\n"
                                       "adff dd dc ds dr q1 n1 dff1\n"
                                       ".model dff1 d_dff(clk_delay=0.2n rise_delay=0.3n fall_delay=0.4n)\n"
                                       "ajk dd dk dc null dr q2 n2 jk1\n"
                                       ".model jk1 d_jkff(ic=1 clk_delay=0.2n)\n"
                                       "at dk dc ds null q3 null t1\n"
                                       ".model t1 d_tff(set_delay=0.5n)\n"
                                       "asr dd dk dc ds dr q4 n4 sr1\n"
                                       ".model sr1 d_srff(reset_delay=0.6n)\n"
                                       "adl dd dk ds dr q5 n5 dl1\n"
                                       ".model dl1 d_dlatch(data_delay=0.3n enable_delay=0.4n)\n"
                                       "asl dd dk dc null null q6 n6 sl1\n"
                                       ".model sl1 d_srlatch(sr_delay=0.2n)\n"
                                       ".tran 0.1n 40n\n"
                                       ".control\n"
                                       "run\n"
                                       "eprint q1 n1 q2 n2 q3 q4 n4 q5 n5 q6 n6\n"
                                       ".endc\n"
                                       ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected
        = "0.000000000e+00    0s    1s    1s    0s    0s    0s    1s    0s    1s    0s    1s\n"
          "4.300100000e-09    0s    1s    1s    0s    0s    0s    1s    0s    1s    Us    Us\n"
          "4.301000000e-09    0s    1s    1s    0s    0s    0s    1s    0s    1s    1s    0s\n"
          "7.601000000e-09    1s    1s    1s    0s    0s    0s    1s    0s    1s    1s    0s\n"
          "7.701000000e-09    1s    0s    1s    0s    0s    0s    1s    0s    1s    1s    0s\n"
          "9.101000000e-09    1s    0s    1s    0s    0s    1s    0s    0s    1s    1s    0s\n"
          "1.030010000e-08    1s    0s    1s    0s    0s    1s    0s    0s    1s    Us    Us\n"
          "1.050100000e-08    1s    0s    1s    0s    0s    1s    0s    1s    0s    Us    Us\n"
          "1.140110000e-08    1s    0s    1s    0s    0s    1s    0s    Us    Us    Us    Us\n"
          "1.140200000e-08    1s    0s    1s    0s    0s    1s    0s    0s    1s    Us    Us\n"
          "1.260100000e-08    1s    1s    1s    0s    0s    1s    0s    0s    1s    Us    Us\n"
          "1.270100000e-08    0s    1s    1s    0s    0s    1s    0s    0s    1s    Us    Us\n"
          "1.330100000e-08    0s    1s    0s    1s    0s    1s    0s    0s    1s    Us    Us\n"
          "1.410100000e-08    0s    1s    0s    1s    1s    0s    1s    0s    1s    0s    1s\n"
          "1.910100000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    0s    1s\n"
          "1.930110000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    Us    Us\n"
          "2.030100000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    1s    0s\n"
          "2.260100000e-08    1s    1s    0s    1s    0s    0s    1s    0s    1s    1s    0s\n"
          "2.270100000e-08    1s    0s    0s    1s    0s    0s    1s    0s    1s    1s    0s\n"
          "2.330100000e-08    1s    0s    1s    0s    0s    0s    1s    0s    1s    1s    0s\n"
          "2.410100000e-08    1s    0s    1s    0s    0s    1s    0s    0s    1s    1s    0s\n"
          "2.540100000e-08    1s    1s    1s    0s    0s    1s    0s    0s    1s    1s    0s\n"
          "2.550100000e-08    0s    1s    1s    0s    0s    1s    0s    0s    1s    1s    0s\n"
          "2.570100000e-08    0s    1s    1s    0s    0s    0s    1s    0s    1s    1s    0s\n"
          "2.610100000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    1s    0s\n"
          "3.030030000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    Us    Us\n"
          "3.030100000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    0s    1s\n"
          "3.240100000e-08    1s    1s    0s    1s    0s    0s    1s    0s    1s    0s    1s\n"
          "3.250100000e-08    1s    0s    0s    1s    0s    0s    1s    0s    1s    0s    1s\n"
          "3.260100000e-08    1s    0s    0s    1s    1s    0s    1s    0s    1s    0s    1s\n"
          "3.310100000e-08    1s    0s    0s    1s    1s    1s    0s    1s    0s    0s    1s\n"
          "3.610110000e-08    1s    0s    0s    1s    1s    1s    0s    0s    1s    0s    1s\n"
          "3.640030000e-08    1s    0s    0s    1s    1s    1s    0s    Us    Us    0s    1s\n"
          "3.640100000e-08    1s    0s    0s    1s    1s    1s    0s    1s    0s    0s    1s\n"
          "3.830100000e-08    1s    0s    1s    0s    1s    1s    0s    1s    0s    0s    1s\n"
          "3.910100000e-08    1s    0s    1s    0s    0s    Us    Us    1s    0s    Us    Us\n"
          "3.930200000e-08    1s    0s    1s    0s    0s    Us    Us    1s    0s    1s    0s\n";
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size()), expected);
}

// The reset delay is set by text, so one deck serves both runs. A reset delay of 0 runs and meets
// the reference's rows, while -1n must be refused naming the model and printing the value in e
// notation.
TEST(EventCards, ZeroDelaysAreTakenAndNegativeOnesRefused)
{
    // Set and reset are tied low, so their zero delays are never used; the reference runs the deck.
    const std::string deck = "zero delays\n"
                             "vd d 0 pulse(0 1 3n 1p 1p 7n 16n)\n"
                             "vc c 0 pulse(0 1 2n 1p 1p 2n 5n)\n"
                             "vz z 0 0\n"
                             "aadc [d c z] [dd dc dz] adc1\n"
                             ".model adc1 adc_bridge (rise_delay=0.1n fall_delay=0.1n)\n"
                             "adff dd dc dz dz q1 n1 dff0\n"
                             ".model dff0 d_dff(clk_delay=0.2n set_delay=0 reset_delay=%s rise_delay=0.3n "
                             "fall_delay=0.4n)\n"
                             ".tran 0.1n 20n\n.control\nrun\neprint q1 n1\n.endc\n.end\n";
    // Replaces the single %s in a copy of the deck. replace returns a reference to that copy, and
    // the lambda returns it by value.
    const auto with = [&](const std::string& reset) {
        std::string text = deck;
        return text.replace(text.find("%s"), 2, reset);
    };
    // Set and reset sit on dz, held low by vz, so only the clock moves q1. As in the flip-flop
    // test, the edge at 7.001 ns takes d high, giving 7.601 and 7.701 ns, and the one at 12.001 ns
    // takes it low, giving 12.601 and 12.701 ns.
    const decktest::Result r = rundeck(with("0"));
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected = "0.000000000e+00    0s    1s\n"
                                 "7.601000000e-09    1s    1s\n"
                                 "7.701000000e-09    1s    0s\n"
                                 "1.260100000e-08    1s    1s\n"
                                 "1.270100000e-08    0s    1s\n";
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size()), expected);
    // The message prints -1n as -1e-09.
    decktest::expectrefused(with("-1n"), "model dff0: reset_delay = -1e-09 is out of its range");
}

// At a constant control the oscillator's edges fall where its frequency, duty cycle and initial
// phase put them, whatever the analog steps; an inverter and a bridge load it.
TEST(EventCards, OscillatorEdgesFollowTheReference)
{
    // The control 0.5, midway along cntl_array, meets 2 MHz midway along freq_array, so edges
    // repeat every 500 ns: clk rises at 235 and 735 ns. Its high stretch, 395 - 235 = 160 ns, is
    // duty_cycle 0.3 of 500 ns plus fall_delay 20 ns minus rise_delay 10 ns. The inverter's 5 ns
    // puts q's edges at 240 and 400 ns.
    const decktest::Result r = rundeck("controlled oscillator at a constant control\n"
                                       "v1 1 0 dc 0.5\n"
                                       "r1 1 0 1k\n"
                                       "a1 1 clk osc1\n"
                                       ".model osc1 d_osc(cntl_array=[0 1] freq_array=[1e6 3e6] "
                                       "duty_cycle=0.3 init_phase=90 rise_delay=10n fall_delay=20n)\n"
                                       "a2 clk q inv1\n"
                                       ".model inv1 d_inverter(rise_delay=5n fall_delay=5n)\n"
                                       "a3 [q] [o] dac1\n"
                                       ".model dac1 dac_bridge(out_high=2)\n"
                                       "r2 o 0 1k\n"
                                       ".tran 10n 2u\n"
                                       ".control\n"
                                       "run\n"
                                       "eprint clk q\n"
                                       ".endc\n"
                                       ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected = "0.000000000e+00    0s    1s\n"
                                 "2.350000000e-07    1s    1s\n"
                                 "2.400000000e-07    1s    0s\n"
                                 "3.950000000e-07    0s    0s\n"
                                 "4.000000000e-07    0s    1s\n"
                                 "7.350000000e-07    1s    1s\n"
                                 "7.400000000e-07    1s    0s\n"
                                 "8.950000000e-07    0s    0s\n"
                                 "9.000000000e-07    0s    1s\n"
                                 "1.235000000e-06    1s    1s\n"
                                 "1.240000000e-06    1s    0s\n"
                                 "1.395000000e-06    0s    0s\n"
                                 "1.400000000e-06    0s    1s\n"
                                 "1.735000000e-06    1s    1s\n"
                                 "1.740000000e-06    1s    0s\n"
                                 "1.895000000e-06    0s    0s\n"
                                 "1.900000000e-06    0s    1s\n";
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size()), expected);
}

// The modulator's duty cycle from its table at a constant control, beside an oscillator; no event
// past the run's end.
TEST(EventCards, ModulatorEdgesFollowTheReference)
{
    // At 0.25 the duty cycle lies a quarter of the way from 0.1 to 0.9, which is 0.3 of the 1 µs
    // period. p is high from 585 to 895 ns: 300 ns plus fall_delay 20 ns minus rise_delay 10 ns.
    // The oscillator at 0.25 runs at 1.5 MHz, with a half period of 333.3 ns between q's edges at
    // 334.33 and 667.67 ns.
    const decktest::Result r = rundeck("pulse-width modulator\n"
                                       "v1 1 0 dc 0.25\n"
                                       "r1 1 0 1k\n"
                                       "a1 1 p pwm1\n"
                                       ".model pwm1 d_pwm(cntl_array=[0 1] dc_array=[0.1 0.9] frequency=1e6 "
                                       "init_phase=45 rise_delay=10n fall_delay=20n)\n"
                                       "a2 1 q osc1\n"
                                       ".model osc1 d_osc(cntl_array=[0 1] freq_array=[1e6 3e6])\n"
                                       ".tran 10n 3u\n"
                                       ".control\n"
                                       "run\n"
                                       "eprint p q\n"
                                       ".endc\n"
                                       ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected = "0.000000000e+00    0s    0s\n"
                                 "3.343333333e-07    0s    1s\n"
                                 "5.850000000e-07    1s    1s\n"
                                 "6.676666667e-07    1s    0s\n"
                                 "8.950000000e-07    0s    0s\n"
                                 "1.001000000e-06    0s    1s\n"
                                 "1.334333333e-06    0s    0s\n"
                                 "1.585000000e-06    1s    0s\n"
                                 "1.667666667e-06    1s    1s\n"
                                 "1.895000000e-06    0s    1s\n"
                                 "2.001000000e-06    0s    0s\n"
                                 "2.334333333e-06    0s    1s\n"
                                 "2.585000000e-06    1s    1s\n"
                                 "2.667666667e-06    1s    0s\n"
                                 "2.895000000e-06    0s    0s\n";
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    // One line feed past the expected rows shows that the table ends there; a row for an event
    // after 3 µs would stand where that blank line is checked.
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size() + 1), std::string(expected) + "\n");
}

// Dividers started within their high count, outside their cycle (taken as zero) and behind an
// inverted input, clocked by an oscillator whose edges the analog steps do not move.
TEST(EventCards, DividersFollowTheReference)
{
    // osc1 at control 0 runs at 250 MHz, so dc rises at 3, 7, 11 ns and so on. div1 divides by 3
    // with two high cycles: o1 falls at 8 ns and rises at 12 ns, each 1 ns after a rise of dc,
    // then stays high for 8 ns, two periods, until it falls at 20 ns. div2 spans four periods: o2
    // rises 0.5 ns after dc at 3.5 and 19.5 ns, and falls 0.7 ns after dc at 7.7 and 23.7 ns.
    const decktest::Result r
        = rundeck("frequency dividers\n"
                  "v1 1 0 dc 0\n"
                  "r1 1 0 1k\n"
                  "a1 1 dc osc1\n"
                  ".model osc1 d_osc(cntl_array=[0 1] freq_array=[250e6 500e6])\n"
                  "ad1 dc o1 div1\n"
                  ".model div1 d_fdiv(div_factor=3 high_cycles=2 i_count=1)\n"
                  "ad2 dc o2 div2\n"
                  ".model div2 d_fdiv(div_factor=4 i_count=7 rise_delay=0.5n fall_delay=0.7n)\n"
                  "ad3 ~o1 o3 div3\n"
                  ".model div3 d_fdiv\n"
                  ".tran 0.1n 30n\n"
                  ".control\n"
                  "run\n"
                  "eprint dc o1 o2 o3\n"
                  ".endc\n"
                  ".end\n");
    // o3 changes 1 ns after each rise of ~o1, that is, after o1 falls at 8 and 20 ns. Where two
    // nodes change at one time, as at 9 and 21 ns, the table holds a row for each change.
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const char* const expected = "0.000000000e+00    0s    1s    0s    0s\n"
                                 "3.000000000e-09    1s    1s    0s    0s\n"
                                 "3.500000000e-09    1s    1s    1s    0s\n"
                                 "5.000000000e-09    0s    1s    1s    0s\n"
                                 "7.000000000e-09    1s    1s    1s    0s\n"
                                 "7.700000000e-09    1s    1s    0s    0s\n"
                                 "8.000000000e-09    1s    0s    0s    0s\n"
                                 "9.000000000e-09    1s    0s    0s    1s\n"
                                 "9.000000000e-09    0s    0s    0s    1s\n"
                                 "1.100000000e-08    1s    0s    0s    1s\n"
                                 "1.200000000e-08    1s    1s    0s    1s\n"
                                 "1.300000000e-08    0s    1s    0s    1s\n"
                                 "1.500000000e-08    1s    1s    0s    1s\n"
                                 "1.700000000e-08    0s    1s    0s    1s\n"
                                 "1.900000000e-08    1s    1s    0s    1s\n"
                                 "1.950000000e-08    1s    1s    1s    1s\n"
                                 "2.000000000e-08    1s    0s    1s    1s\n"
                                 "2.100000000e-08    0s    0s    1s    1s\n"
                                 "2.100000000e-08    0s    0s    1s    0s\n"
                                 "2.300000000e-08    1s    0s    1s    0s\n"
                                 "2.370000000e-08    1s    0s    0s    0s\n"
                                 "2.400000000e-08    1s    1s    0s    0s\n"
                                 "2.500000000e-08    0s    1s    0s    0s\n"
                                 "2.700000000e-08    1s    1s    0s    0s\n"
                                 "2.900000000e-08    0s    1s    0s    0s\n";
    const std::size_t at = r.out.find("\n\n0.0");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 2, std::string(expected).size()), expected);
}

// eprvcd writes the nodes' changes as a VCD file, in the unit the transient's step sets; its ticks
// are rounded (the reference truncates, and prints 2.35e-7 s as 234999 ps). edisplay lists the
// nodes with their counts of entries.
TEST(EventCards, VcdFileAndNodeListFollowTheReference)
{
    // A fixed name in the system's temporary folder. It is removed first, so a file left by an
    // earlier run cannot pass the test, and removed again at the end.
    const std::filesystem::path vcd = std::filesystem::temp_directory_path() / "eventcards_test.vcd";
    std::filesystem::remove(vcd);
    // The control block sends eprvcd's output to the file through the > redirection, while
    // edisplay prints its node list to standard output.
    const decktest::Result r
        = rundeck("vcd file\n"
                  "v1 1 0 dc 0.5\n"
                  "r1 1 0 1k\n"
                  "a1 1 clk osc1\n"
                  ".model osc1 d_osc(cntl_array=[0 1] freq_array=[1e6 3e6] duty_cycle=0.3 "
                  "init_phase=90 rise_delay=10n fall_delay=20n)\n"
                  "a2 clk q inv1\n"
                  ".model inv1 d_inverter(rise_delay=5n fall_delay=5n)\n"
                  ".tran 10n 1u\n"
                  ".control\nrun\neprvcd clk q > "
            + vcd.string() + "\nedisplay\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(vcd);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The lines before $timescale hold a date and a deck name, which vary between runs, so the
    // comparison starts after them.
    const std::size_t from = text.find("$timescale");
    ASSERT_NE(from, std::string::npos) << text;
    // ngspice-39's file of the same deck but for its truncated ticks (and its date and name).
    EXPECT_EQ(text.substr(from),
        "$timescale 1 ps $end\n$var wire 1 ! clk $end\n$var wire 1 \" q $end\n$enddefinitions $end\n"
        "#0\n$dumpvars\n0!\n1\"\n$end\n#235000\n1!\n#240000\n0\"\n#395000\n0!\n#400000\n1\"\n"
        "#735000\n1!\n#740000\n0\"\n#895000\n0!\n#900000\n1\"\n\n\n");
    // Each node has five entries over the 1 µs run: its starting value and four edges. For clk
    // these fall at 235, 395, 735 and 895 ns, and for q 5 ns later, as the file's ticks show.
    EXPECT_NE(r.out.find("    clk                 : d    ,     5\n    q                   : d    ,     5\n"),
        std::string::npos)
        << r.out;
    std::filesystem::remove(vcd);
}

// Only the error text is checked, not the status, so the run may end either way once the message
// is written.
TEST(EventCards, AnUnknownEventNodeIsNamed)
{
    // adc1 makes d an event node, while q appears on no card of the deck.
    const decktest::Result r = rundeck("unknown node\nv1 a 0 1\naadc [a] [d] adc1\n.model adc1 adc_bridge\n"
                                       "r1 a 0 1k\n.control\nop\neprint q\n.endc\n.end\n");
    EXPECT_NE(r.err.find("ERROR - Node q is not an event node."), std::string::npos) << r.err;
}

// The deck's vector files lie beside it, found there as the working directory lacks them: rows
// of every strength, a time with a scale suffix, and a source whose first row comes after zero.
TEST(EventCards, VectorSourceDrivesItsFileAsTheReference)
{
    // runbeside runs a deck file from the folder it lies in and returns what it printed, so the
    // vector file is found beside the deck rather than in the working directory.
    const std::string printed = decktest::runbeside("dsource.cir");
    // ngspice-39, eprint of the same deck.
    const char* const expected = "\n**** Results Data ****\n\n"
                                 "Time or Step\np\nq\nr\ns\ny\n\n\n"
                                 "0.000000000e+00    0s    1s    0z    Uu    0s\n"
                                 "1.000000000e-09    1s    1s    1r    Uu    0s\n"
                                 "1.500000000e-09    1s    1s    1r    Uu    1s\n"
                                 "2.500000000e-09    1s    0r    Uu    Uu    1s\n"
                                 "3.000000000e-09    1s    0r    Uu    Uu    0s\n"
                                 "3.000000000e-09    1s    0r    Uu    1s    0s\n"
                                 "4.000000000e-09    Us    0s    0s    1s    0s\n"
                                 "6.000000000e-09    0u    1z    1s    1s    0s\n"
                                 "7.000000000e-09    0u    1z    1s    0r    0s\n";
    const std::size_t at = printed.find("\n**** Results Data");
    ASSERT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.substr(at, std::string(expected).size()), expected);
}

// Tables of two and three inputs over the vector source: a text shorter than the inputs' count
// and characters other than 0 and 1 give unknown, as does an unknown input; the default table is "0".
TEST(EventCards, LookupTablesFollowTheReference)
{
    // The expected text is searched for rather than compared as a prefix: it starts at the node
    // names, and its trailing blank line checks that no row follows the one at 31 ns.
    const std::string printed = decktest::runbeside("dlut.cir");
    // ngspice-39, eprint of the same deck.
    const char* const expected = "a\nb\nc\ny1\ny2\ny3\n\n\n"
                                 "0.000000000e+00    0s    0s    0s    0s    1s    0s\n"
                                 "5.000000000e-09    1s    0s    0s    0s    1s    0s\n"
                                 "6.000000000e-09    1s    0s    0s    0s    Us    Us\n"
                                 "7.000000000e-09    1s    0s    0s    1s    Us    Us\n"
                                 "1.000000000e-08    1s    1s    0s    1s    Us    Us\n"
                                 "1.100000000e-08    1s    1s    0s    1s    1s    Us\n"
                                 "1.300000000e-08    1s    1s    0s    0s    1s    Us\n"
                                 "1.500000000e-08    Us    1s    0s    0s    1s    Us\n"
                                 "1.600000000e-08    Us    1s    0s    0s    Us    Us\n"
                                 "1.700000000e-08    Us    1s    0s    Us    Us    Us\n"
                                 "2.000000000e-08    0s    1s    0s    Us    Us    Us\n"
                                 "2.100000000e-08    0s    1s    0s    Us    0s    0s\n"
                                 "2.200000000e-08    0s    1s    0s    1s    0s    0s\n"
                                 "2.500000000e-08    0s    0s    1s    1s    0s    0s\n"
                                 "2.600000000e-08    0s    0s    1s    1s    Us    0s\n"
                                 "2.800000000e-08    0s    0s    1s    0s    Us    0s\n"
                                 "3.000000000e-08    1s    1s    1r    0s    Us    0s\n"
                                 "3.100000000e-08    1s    1s    1r    0s    Us    Us\n\n";
    EXPECT_NE(printed.find(expected), std::string::npos) << printed;
}

TEST(EventCards, AVectorFileThatIsNotThereIsNamed)
{
    // A missing input_file is refused, and the message carries the name as the deck wrote it.
    decktest::expectrefused("missing vectors\na1 [p] v1\n.model v1 d_source(input_file=\"nowhere.txt\")\n"
                            ".tran 1n 2n\n.end\n",
        "cannot open file nowhere.txt");
}

// A loop of nodes of one driver each settles within a pass in the operating point, each node's
// new value read by the instances called after it (the disabled tristate leaves its state open).
TEST(EventCards, OperatingPointLoopOfSingleDriversSettles)
{
    // en appears on no other card, so nothing drives the tristate's enable. The reference leaves a
    // at 0z, and the two inverters then give b 1s and c 0s at time 0.
    const decktest::Result r = rundeck("loop\na1 a b inv1\na2 b c inv1\n.model inv1 d_inverter\n"
                                       "a3 c en a tri1\n.model tri1 d_tristate\n.tran 1n 5n\n"
                                       ".control\nrun\neprint a b c\n.endc\n.end\n");
    // The blank line right after the time-0 row checks that no later event changes a, b or c
    // during the 5 ns run.
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39: a 0z, b 1s, c 0s, and nothing after.
    EXPECT_NE(r.out.find("c\n\n\n0.000000000e+00    0z    1s    0s\n\n"), std::string::npos) << r.out;
}
