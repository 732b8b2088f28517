// Real-valued event-driven nodes through the deck runner: d_to_real, real_gain and real_delay behind
// digital sources, drivers that add up on one node, inverted ports, eprint's and eprvcd's forms of
// real values, real_to_v's analog output, and the connections refused. Expected rows are ngspice-39's
// on the same decks.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using decktest::rundeck;

// The digital side runs from d_osc at a constant control, so every event time follows from the
// delays alone: db is a divided clock, dm alternates between 0 and unknown.
std::string sampled(const std::string& commands)
{
    return "real-valued nodes behind digital sources\n"
           "v1 c 0 1\n"
           "v2 u 0 0.5\n"
           "aosc c clk osc1\n"
           ".model osc1 d_osc (cntl_array=[0 1] freq_array=[1e8 1e8] rise_delay=0.1n fall_delay=0.1n)\n"
           "adiv clk db div1\n"
           ".model div1 d_fdiv (div_factor=3)\n"
           "aadc [u] [du] adc1\n"
           ".model adc1 adc_bridge\n"
           "aand [du clk] dm and1\n"
           ".model and1 d_and\n"
           "ab db null r1 tor\n"
           ".model tor d_to_real (zero=-1 one=3 delay=0.5n)\n"
           "ab2 dm db r4 tor2\n"
           ".model tor2 d_to_real\n"
           "ag r1 r2 g1\n"
           ".model g1 real_gain (gain=2 in_offset=0.5 out_offset=-1 delay=0.3n ic=7)\n"
           "ag2 ~r1 r2 g2\n"
           ".model g2 real_gain (delay=0.3n)\n"
           "az r2 clk r3 z1\n"
           ".model z1 real_delay (delay=0.2n)\n"
           ".control\n"
           "tran 1n 50n\n"
        + commands + ".endc\n.end\n";
}

std::string after(const std::string& text, const std::string& from)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.substr(at);
}

} // namespace

// r2 has two drivers, g1's 2 * (r1 + 0.5) - 1 and g2's of the inverted r1, which add up to r1 (to
// their initial conditions, 7, at the operating point; both gains then call themselves at their
// delay). r3 samples r2 at each rising clock edge, r4 is dm's level enabled by db.
TEST(RealEventCards, BlocksFollowTheReferenceEventByEvent)
{
    const decktest::Result r = rundeck(sampled("eprint clk db dm r1 r2 r3 r4\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint of the same deck.
    const std::string expected
        = "**** Results Data ****\n\n"
          "Time or Step\nclk\ndb\ndm\nr1\nr2\nr3\nr4\n\n\n"
          "0.000000000e+00    0s    0s    0s      -1.000000e+00       7.000000e+00       "
          "0.000000e+00       0.000000e+00\n"
          "6.000000000e-10    0s    0s    0s      -1.000000e+00      -1.000000e+00       "
          "0.000000e+00       0.000000e+00\n"
          "5.100000000e-09    1s    0s    0s      -1.000000e+00      -1.000000e+00       "
          "0.000000e+00       0.000000e+00\n"
          "5.300000000e-09    1s    0s    0s      -1.000000e+00      -1.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "6.100000000e-09    1s    1s    Us      -1.000000e+00      -1.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "6.600000000e-09    1s    1s    Us       3.000000e+00      -1.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "6.900000000e-09    1s    1s    Us       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "7.100000000e-09    1s    1s    Us       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       5.000000e-01\n"
          "1.010000000e-08    0s    1s    Us       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       5.000000e-01\n"
          "1.110000000e-08    0s    1s    0s       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       5.000000e-01\n"
          "1.210000000e-08    0s    1s    0s       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "1.510000000e-08    1s    1s    0s       3.000000e+00       3.000000e+00      "
          "-1.000000e+00       0.000000e+00\n"
          "1.530000000e-08    1s    1s    0s       3.000000e+00       3.000000e+00       "
          "3.000000e+00       0.000000e+00\n"
          "1.610000000e-08    1s    0s    Us       3.000000e+00       3.000000e+00       "
          "3.000000e+00       0.000000e+00\n"
          "1.660000000e-08    1s    0s    Us      -1.000000e+00       3.000000e+00       "
          "3.000000e+00       0.000000e+00\n"
          "1.690000000e-08    1s    0s    Us      -1.000000e+00      -1.000000e+00       "
          "3.000000e+00       0.000000e+00\n"
          "2.010000000e-08    0s    0s    Us      -1.000000e+00      -1.000000e+00       "
          "3.000000e+00       0.000000e+00\n";
    EXPECT_EQ(after(r.out, "**** Results Data").substr(0, expected.size()), expected);
}

// A VCD file gives real nodes as real variables, their values as eprint rounds them; edisplay
// names the type of each node.
TEST(RealEventCards, VcdAndNodeListShowRealNodes)
{
    const decktest::Result r = rundeck(sampled("eprvcd clk r1 r4\nedisplay\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39's, to 20 ns (later ticks it truncates where ours rounds).
    const std::string vcd = "$timescale 1 ps $end\n"
                            "$var wire 1 ! clk $end\n"
                            "$var real 1 \" r1 $end\n"
                            "$var real 1 # r4 $end\n"
                            "$enddefinitions $end\n"
                            "#0\n$dumpvars\n0!\nr-1 \"\nr0 #\n$end\n"
                            "#5100\n1!\n#6600\nr3 \"\n#7100\nr0.5 #\n#10100\n0!\n#12100\nr0 #\n"
                            "#15100\n1!\n#16600\nr-1 \"\n#20100\n0!\n";
    EXPECT_EQ(after(r.out, "$timescale").substr(0, vcd.size()), vcd);
    EXPECT_NE(r.out.find("    r1                  : real ,     5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    clk                 : d    ,    10\n"), std::string::npos) << r.out;
}

// An inverted real output drives the negative: a zero becomes a negative zero, as eprint shows;
// drivers add up from zero, so two negative zeros give zero.
TEST(RealEventCards, InvertedOutputsNegateAndDriversAddUp)
{
    const decktest::Result r = rundeck(
        "inverted real outputs\n"
        "v1 c 0 1\n"
        "aosc c clk osc1\n"
        ".model osc1 d_osc (cntl_array=[0 1] freq_array=[1e8 1e8] rise_delay=0.1n fall_delay=0.1n)\n"
        "ab clk null ~r1 tor\n"
        "ab2 clk null ~r2 tor\n"
        "ab3 clk null ~r2 tor\n"
        ".model tor d_to_real (zero=0 one=1)\n"
        ".control\ntran 1n 20n\neprint clk r1 r2\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39's rows.
    const std::string expected = "0.000000000e+00    0s       0.000000e+00       0.000000e+00\n"
                                 "5.100000000e-09    1s       0.000000e+00       0.000000e+00\n"
                                 "6.100000000e-09    1s      -1.000000e+00      -2.000000e+00\n"
                                 "1.010000000e-08    0s      -1.000000e+00      -2.000000e+00\n"
                                 "1.110000000e-08    0s      -0.000000e+00       0.000000e+00\n"
                                 "1.510000000e-08    1s      -0.000000e+00       0.000000e+00\n"
                                 "1.610000000e-08    1s      -1.000000e+00      -2.000000e+00\n\n";
    EXPECT_EQ(
        after(after(r.out, "**** Results Data"), "0.000000000e+00").substr(0, expected.size()), expected);
}

// real_to_v drives gain times its input, and a change ramps from where the output stood toward the
// new level. The reference applies the gain to the ramp's rise alone: between points closer than
// the transition time its output is the input without the gain (1 V here, where ours is 2 V), and
// a ramp starts from there.
TEST(RealEventCards, RealToVoltageRampsWithItsGain)
{
    const std::string deck = "real_to_v ramps\n"
                             "v1 c 0 1\n"
                             "aosc c clk osc1\n"
                             ".model osc1 d_osc (cntl_array=[0 1] freq_array=[1e8 1e8] rise_delay=0.1n "
                             "fall_delay=0.1n)\n"
                             "ab clk null r1 tor\n"
                             ".model tor d_to_real (zero=1 one=2 delay=1n)\n"
                             "av r1 out tov\n"
                             ".model tov real_to_v (GAIN transition_time=2n)\n"
                             "rl out 0 1k\n"
                             ".tran 0.1n 20n 0 0.1n\n"
                             ".print tran v(out)\n"
                             ".end\n";
    const std::string unity = std::string(deck).replace(deck.find("GAIN"), 4, "gain=1");
    // ngspice-39 at a gain of one: the level, then the ramp that restarts at each point.
    decktest::expectattimes(rundeck(unity),
        { { 4.028e-9, 1.0 }, { 6.128e-9, 1.014 }, { 7.028e-9, 1.378574 }, { 8.928e-9, 1.765503 },
            { 15.128e-9, 1.116958 } },
        1e-6, 0);
    const decktest::Result r = rundeck(std::string(deck).replace(deck.find("GAIN"), 4, "gain=2"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    for (const std::vector<double>& row : rows) {
        EXPECT_GE(row[1], 2.0) << "at " << row[0];
        EXPECT_LE(row[1], 4.0) << "at " << row[0];
    }
    EXPECT_NEAR(decktest::valueat(rows, 4.028e-9, 1), 2.0, 1e-9);
    EXPECT_NEAR(decktest::valueat(rows, 7.028e-9, 1), 2 * 1.378574, 2e-6);
}

// A real port cannot share a node with a digital one nor name an analog node (the reference crashes
// on that), and a card takes no port type its connection does not allow (no code model has an
// integer port); a gain of no delay would drop every change.
TEST(RealEventCards, WrongConnectionsAreRefused)
{
    const std::string head = "refused\nv1 c 0 1\naadc [c] [d] adc1\n.model adc1 adc_bridge\n";
    const std::string tail = ".tran 1n 10n\n.end\n";
    decktest::expectrefused(
        head + "ab d null r1 tor\n.model tor d_to_real\nainv r1 e inv\n.model inv d_inverter\n" + tail,
        "ainv: node r1 cannot have two different types: d here, real elsewhere");
    decktest::expectrefused(head + "ab d null c tor\n.model tor d_to_real\n" + tail,
        "ab: node c is both a real node and an analog one: no bridge joins them");
    decktest::expectrefused(head + "ag %int d r2 g\n.model g real_gain\n" + tail,
        "port type %int is not allowed on connection in");
    decktest::expectrefused(head + "ab %real d null r1 tor\n.model tor d_to_real\n" + tail,
        "port type %real is not allowed on connection in");
    decktest::expectrefused(head + "av d o tov\n.model tov real_to_v\nr1 o 0 1k\n" + tail,
        "av: node d cannot have two different types: real here, d elsewhere");
    decktest::expectrefused(
        head + "ab d null r1 tor\n.model tor d_to_real\nag r1 r2 g\n.model g real_gain delay=0\n" + tail,
        "model g: delay = 0 is out of its range");
}
