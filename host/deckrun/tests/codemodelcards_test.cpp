// A cards and their code models through the parser into the engine: every analog model at an
// operating point, in a transient and in the small-signal analysis, the port types and vectors of
// the cards, code models in subcircuits, and the cards the reference refuses. Expected values are
// ngspice-39's on the same cards.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

using decktest::Case;
using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectcase;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;

const char* const Title = "code model case\n";

} // namespace

// The port types: a sensed current (%i), a driven current (%id, drawn from its positive node), the
// current of named sources (%vnam), a differential voltage in and out, vectors with a type changed
// midway, and conductance ports.
TEST(CodeModelCards, OperatingPointsFollowTheReference)
{
    const Case cases[] = {
        { "v1 1 0 2\nr1 1 2 1k\na1 %i 2 3 g\n.model g gain(gain=1k in_offset=1m)\nr3 3 0 1k", ".op", "v(3)",
            3.0 },
        { "v1 1 0 2\nr1 1 0 1k\na1 1 %id(3 0) g\n.model g gain(gain=1m)\nr3 3 0 1k", ".op", "v(3)", -2.0 },
        // The current through a named source, and through each of a vector of them.
        { "v1 1 0 2\nr1 1 0 1k\na1 %vnam v1 3 g\n.model g gain(gain=-1k)\nr3 3 0 1k", ".op", "v(3)", 2.0 },
        { "v1 1 0 2\nr1 1 0 1k\nv2 2 0 1\nr2 2 0 500\na1 %vnam [v1 v2] 3 s\n.model s summer(in_gain=[1k "
          "2k])\n"
          "r3 3 0 1k",
            ".op", "v(3)", -6.0 },
        { "v1 1 0 2\nv2 2 0 0.5\na1 %vd(1 2) %vd(3 4) g\n.model g gain(gain=3 out_offset=0.25)\nr3 3 0 "
          "1k\nr4 4 0 2k",
            ".op", "v(3)", 1.583333 },
        { "v1 1 0 2\nv2 2 0 0.5\na1 [1 %vd 2 1] 3 s\n"
          ".model s summer(in_offset=[0.1 0.2] in_gain=[1 -2] out_gain=0.5 out_offset=1)\nr3 3 0 1k",
            ".op", "v(3)", 3.35 },
        // One model for vectors of two lengths: each instance's defaults follow its own ports.
        { "v1 1 0 1\nv2 2 0 2\na1 [1 2 2] 3 s\na2 [1 2] 4 s\n.model s summer(out_gain=2)\nr3 3 0 1k\nr4 4 0 "
          "1k",
            ".op", "v(3)", 10.0 },
        { "v1 1 0 2\nv2 2 0 -0.5\na1 [1 2 1] 3 m\n.model m mult(in_offset=[0 1 0] in_gain=[1 2 3] "
          "out_gain=0.5)\n"
          "r3 3 0 1k",
            ".op", "v(3)", 6.0 },
        // A denominator below its lower limit divides by the limit.
        { "v1 1 0 2\nv2 2 0 1e-3\na1 1 2 3 d\n.model d divide(den_lower_limit=0.01 den_domain=0.1 "
          "fraction=true)\n"
          "r3 3 0 1k",
            ".op", "v(3)", 200.0 },
        { "v1 1 0 7\na1 1 3 p\n.model p pwl(x_array=[0 1 2 4] y_array=[0 1 3 4] limit=true)\nr3 3 0 1k",
            ".op", "v(3)", 4.0 },
        // Within the rounded corner of a table.
        { "v1 1 0 1.02\na1 1 3 p\n.model p pwl(x_array=[0 1 2 4] y_array=[0 1 3 4] input_domain=0.1)\nr3 3 0 "
          "1k",
            ".op", "v(3)", 1.056 },
        { "v1 1 0 0.45\na1 1 3 l\n"
          ".model l limit(gain=2 out_lower_limit=-1 out_upper_limit=1 limit_range=0.2 fraction=true)\nr3 3 0 "
          "1k",
            ".op", "v(3)", 0.84375 },
        { "v1 1 0 3\nv2 2 0 2.5\nv4 4 0 -1\na1 1 2 4 3 c\n"
          ".model c climit(gain=1 upper_delta=0.1 lower_delta=0.1 limit_range=0.2)\nr3 3 0 1k",
            ".op", "v(3)", 2.4 },
        // The stage sources its current limit into a load that asks for more, and sinks through its
        // own resistance.
        { "v1 1 0 3\nvp p 0 5\nvn n 0 -5\na1 1 p n 3 il\n"
          ".model il ilimit(gain=1 r_out_source=10 r_out_sink=10 i_limit_source=50m i_limit_sink=50m)\nr3 3 "
          "0 20",
            ".op", "v(3)", 1.0 },
        { "v1 1 0 -3\nvp p 0 5\nvn n 0 -5\na1 1 p n 3 il\n"
          ".model il ilimit(gain=1 r_out_source=10 r_out_sink=20 i_limit_source=50m i_limit_sink=100m)\nr3 3 "
          "0 1k",
            ".op", "v(3)", -2.941176 },
        { "v1 1 0 0.5\na1 1 3 h\n.model h hyst(in_low=0 in_high=1 hyst=0.2 out_lower_limit=-2 "
          "out_upper_limit=2)\n"
          "r3 3 0 1k",
            ".op", "v(3)", -0.8 },
        { "v1 1 0 0.7\nv2 2 0 1\na1 1 (2 3) sw\n.model sw aswitch(cntl_off=0 cntl_on=1 log=false r_off=10k "
          "r_on=100)\n"
          "r3 3 0 1k",
            ".op", "v(3)", 0.2457002 },
        // A zener in breakdown and forward. In breakdown ngspice stops at 5.093071, within its RELTOL
        // of the solution of the model's equations, 5.0925973, which is ours.
        { "v1 1 0 12\nr1 1 2 1k\na1 (0 2) z\n.model z zener(v_breakdown=5.1 i_breakdown=10m r_breakdown=2)",
            ".op", "v(2)", 5.0925973 },
        { "v1 1 0 3\nr1 1 2 1k\na1 (2 0) z\n.model z zener(v_breakdown=5.1 n_forward=1.5)", ".op", "v(2)",
            0.8382699 },
        // The meters: capacitors at the node add, inductors combine in parallel.
        { "c1 1 0 2u\nc2 1 5 3u\nr1 1 0 1k\na1 1 3 cm\n.model cm cmeter(gain=1e6)\nr3 3 0 1k", ".op", "v(3)",
            5.0 },
        { "l1 1 0 2m\nl2 1 2 5m\nr2 2 0 1\nr1 1 0 1k\na1 1 3 lm\n.model lm lmeter(gain=1e3)\nr3 3 0 1k",
            ".op", "v(3)", 1.428571 },
        // A transfer function holds its initial values at the operating point.
        { "v1 1 0 1\na1 1 3 f\n.model f s_xfer(num_coeff=[1 2] den_coeff=[1 3] int_ic=[0.5])\nr3 3 0 1k",
            ".op", "v(3)", 0.5 },
        { "v1 1 0 1\nr1 1 2 100\na1 (2 0) (3 0) lc\n.model lc lcouple(num_turns=10)\na2 (3 0) cr\n"
          ".model cr core(h_array=[-2 -1 1 2] b_array=[-2 -1 1 2] area=1 length=1)",
            ".op", "v(3)", 0.1 },
    };
    for (const Case& c : cases)
        expectcase(Title, c, 2e-6);
}

// Integrators, the differentiator, transfer functions, slew and the sources over time, and the
// small-signal gains; each case its last point.
TEST(CodeModelCards, TransientsAndSmallSignalsFollowTheReference)
{
    const Case cases[] = {
        { "v1 1 0 1\na1 1 3 i1\n"
          ".model i1 int(gain=2 out_ic=0.3 out_lower_limit=-10 out_upper_limit=1.5 limit_range=0.1)\nr3 3 0 "
          "1k",
            ".tran 10u 0.4m", "v(3)", 0.3008 },
        // Into the rounded upper limit.
        { "v1 1 0 1\na1 1 3 i1\n"
          ".model i1 int(gain=2e3 out_ic=0.3 out_lower_limit=-10 out_upper_limit=1.5 limit_range=0.1)\nr3 3 "
          "0 1k",
            ".tran 10u 1m", "v(3)", 1.466269 },
        { "v1 1 0 pwl(0 0 1m 2 2m 2)\na1 1 3 dd\n"
          ".model dd d_dt(gain=1m out_offset=0.5 out_lower_limit=-10 out_upper_limit=10)\nr3 3 0 1k",
            ".tran 10u 0.5m", "v(3)", 2.5 },
        { "v1 1 0 pwl(0 0 1u 1)\na1 1 3 f\n"
          ".model f s_xfer(num_coeff=[1] den_coeff=[1 1.414214 1] int_ic=[0 0] denormalized_freq=6283.2)\nr3 "
          "3 0 1k",
            ".tran 5u 0.3m", "v(3)", 0.6895981 },
        { "v1 1 0 pwl(0 0 1u 1)\na1 1 3 f\n"
          ".model f s_xfer(gain=2 num_coeff=[1 0] den_coeff=[1 1 4] int_ic=[0 0] denormalized_freq=1e4)\nr3 "
          "3 0 1k",
            ".tran 2u 0.4m", "v(3)", 0.1377204 },
        { "v1 1 0 pwl(0 0 10u 2 0.5m 2 0.51m 0)\na1 1 3 sl\n.model sl slew(rise_slope=1e4 "
          "fall_slope=5e3)\nr3 3 0 1k",
            ".tran 10u 0.6m", "v(3)", 1.5 },
        { "v1 1 0 1\na1 1 3 si\n.model si sine(cntl_array=[0 2] freq_array=[1k 3k] out_low=-1 "
          "out_high=2)\nr3 3 0 1k",
            ".tran 5u 0.37m", "v(3)", -0.99704 },
        { "v1 1 0 1\na1 1 3 tr\n"
          ".model tr triangle(cntl_array=[0 2] freq_array=[1k 3k] out_low=-1 out_high=2 duty_cycle=0.3)\nr3 "
          "3 0 1k",
            ".tran 5u 0.61m", "v(3)", 1.2 },
        // Midway down the falling edge.
        { "v1 1 0 1\na1 1 3 sq\n.model sq square(cntl_array=[0 2] freq_array=[1k 3k] out_low=-1 out_high=2 "
          "duty_cycle=0.3 rise_time=10u fall_time=20u)\nr3 3 0 1k",
            ".tran 5u 0.51m", "v(3)", 0.5 },
        { "vc c 0 pwl(0 0 0.1m 0 0.11m 1)\nv2 2 0 1\na1 c 2 null 3 os\n.model os oneshot(cntl_array=[0 2] "
          "pw_array=[0.1m 0.3m] rise_time=5u fall_time=5u rise_delay=1u fall_delay=1u)\nr3 3 0 1k",
            ".tran 5u 0.316m", "v(3)", 0.7 },
        { "v1 1 0 ac 1\na1 1 3 i1\n.model i1 int(gain=2 out_lower_limit=-10 out_upper_limit=10)\nr3 3 0 1k",
            ".ac lin 1 1k 1k", "vm(3)", 3.183099e-4 },
        { "v1 1 0 ac 1\na1 1 3 dd\n.model dd d_dt(gain=2 out_lower_limit=-10 out_upper_limit=10)\nr3 3 0 1k",
            ".ac lin 1 1k 1k", "vp(3)", 1.570796 },
        { "v1 1 0 ac 1\na1 1 3 f\n.model f s_xfer(num_coeff=[1 0] den_coeff=[1 1 4] int_ic=[0 0] "
          "denormalized_freq=1e4)\nr3 3 0 1k",
            ".ac lin 1 2k 2k", "vm(3)", 0.4607143 },
        { "v1 1 0 ac 1\na1 1 3 f\n.model f s_xfer(num_coeff=[1 0] den_coeff=[1 1 4] int_ic=[0 0] "
          "denormalized_freq=1e4)\nr3 3 0 1k",
            ".ac lin 1 2k 2k", "vp(3)", 1.091996 },
        { "v1 1 0 dc 1 ac 1\nr1 1 2 100\na1 (2 0) (3 0) lc\n.model lc lcouple(num_turns=10)\nr3 3 0 1k",
            ".ac lin 1 1k 1k", "vm(2)", 0.9875705 },
    };
    for (const Case& c : cases)
        expectcase(Title, c, 1e-4);
}

// A deck of blocks, oscillators and magnetics over 4 ms (host/deckrun/decks/codemodels_tran.cir):
// hysteresis, limit, transfer function, integrator into its limits, zener clamp, winding on a core,
// and the swept sine, at ngspice-39's time points.
TEST(CodeModelCards, TransientDeckFollowsTheReference)
{
    const Result r = rundeck(deckfile("codemodels_tran.cir"));
    expectattimes(r,
        {
            { 3.416729e-04, 1.0, 2.0, 1.237784, 0.247719, 1.198891, 1.392907, -0.371874 },
            { 1.230184e-03, 1.0, 2.0, 3.424286, 0.1417693, 1.210908, 1.895373, 1.491757 },
            { 2.003409e-03, -0.457167, 0.1284982, 0.2612085, -1.568e-04, 0.04282918, 0.1826681, 0.4754904 },
            { 2.818929e-03, -1.0, -2.0, -3.52797, 0.08992349, -0.603663, -1.74616, -0.281852 },
            { 3.630049e-03, -0.958354, -2.0, -2.99572, 0.2659702, -0.594855, -1.59656, -0.14107 },
        },
        2e-3, 5e-5);
}

// The small-signal gains of the blocks about their operating point
// (host/deckrun/decks/codemodels_ac.cir) from 10 Hz to 100 kHz, against ngspice-39's.
TEST(CodeModelCards, SmallSignalDeckFollowsTheReference)
{
    const Result r = rundeck(deckfile("codemodels_ac.cir"));
    // Frequency, then the magnitudes and the phase.
    decktest::expectrows(r, 81,
        {
            { 0, { 10, 1.0, 3.1408926, 15.91549, 6.283185e-03, 0.1000268 } },
            { 20, { 100, 0.999953, 3.1345918, 1.591549, 0.06283185, 0.7089766 } },
            { 40, { 1e3, 0.7071927, 3.0710009, 0.1591549, 0.6283185, 0.9950891 } },
            { 60, { 1e4, 9.99894e-03, 1.570712, 0.01591549, 6.283185, 0.9999505 } },
            { 80, { 1e5, 9.99941e-05, 0.07058747, 1.591549e-03, 62.83185, 0.9999995 } },
        },
        1e-5, 0);
}

// The reference negates the switch's small-signal gains: a switch of 1k (its control at 0.5 of its
// logarithmic range from 100 ohm to 10k) in series with a 1k load gives it a negative resistance that
// cancels the load. Ours is the slope of the operating point: d v(3) / d v(1) = v(2) r3 ln(100) r /
// (r + r3)^2.
TEST(CodeModelCards, SwitchSmallSignalIsItsSlope)
{
    const Case c { "v1 1 0 dc 0.5 ac 1\nv2 2 0 1\na1 1 (2 3) sw\n"
                   ".model sw aswitch(cntl_off=0 cntl_on=1 r_off=10k r_on=100)\nr3 3 0 1k",
        ".ac lin 1 1k 1k", "vm(3)", 1000 * std::log(100.0) * 1000 / (2000.0 * 2000.0) };
    expectcase(Title, c, 1e-9);
}

// An integrator keeps its slope against its input where the reference leaves its gain out, and a
// product with a zero factor keeps its slopes: Newton still lands where the reference does.
TEST(CodeModelCards, SlopesLeadNewtonToTheReferencePoint)
{
    const Case cases[] = {
        { "v1 1 0 1\nr1 1 3 1k\na1 3 4 i1\n.model i1 int(gain=-50 out_lower_limit=-1 out_upper_limit=1)\n"
          "a2 4 5 g\n.model g gain(gain=1)\nr5 5 3 1k\nr3 3 0 1k",
            ".tran 10u 0.2m", "v(4)", -3.32768e-3 },
        { "v1 1 0 0\nv2 2 0 3\na1 [1 2] 3 m\n.model m mult\nr3 3 0 1k", ".op", "v(3)", 0.0 },
    };
    expectcase(Title, cases[0], 1e-2);
    const Result r = expectcase(Title, cases[1], 0);
    EXPECT_EQ(r.err, "");
}

// Code models inside subcircuits: their nodes and models take the instance's names, and a port
// type and differential pair are read through the expansion.
TEST(CodeModelCards, SubcircuitsRelabelTheirPorts)
{
    const Result r
        = rundeck("code models in subcircuits\n"
                  ".subckt amp in out\na1 %vd(in 0) out g2\n.model g2 gain(gain=3)\n.ends\n"
                  ".subckt lim in out\na1 in out lm\n.model lm limit(out_lower_limit=-1 out_upper_limit=1)\n"
                  ".ends\n"
                  "v1 1 0 0.5\nx1 1 2 amp\nx2 2 3 lim\nx3 1 4 amp\nr2 2 0 1k\nr3 3 0 1k\nr4 4 0 1k\n"
                  ".op\n.print op v(2) v(3) v(4)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 1.5, 1e-9); // ngspice: 1.5
    EXPECT_NEAR(r.last("v(3)"), 1.0, 1e-6); // ngspice: 1.0
    EXPECT_NEAR(r.last("v(4)"), 1.5, 1e-9);
}

// A parameter the model does not know is a warning naming it, the others taken (ngspice: "unrecognized
// parameter (gian) - ignored", v(2) 1.5).
TEST(CodeModelCards, AnUnknownParameterIsAWarningNamingIt)
{
    const Result r = rundeck("unknown parameter\nv1 1 0 0.5\na1 1 2 g\nr2 2 0 1k\n"
                             ".model g gain(gian=2 gain=3)\n.op\n.print op v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("code model gain has no parameter \"gian\""), std::string::npos) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 1.5, 1e-9);
}

// What the reference refuses and tables whose coordinates differ in length, named.
TEST(CodeModelCards, BadCardsAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "a1 %g 1 2 g\n.model g gain", "port type %g is not allowed on connection in" },
        { "a1 %d 1 2 g\n.model g gain", "port type %d is not allowed on connection in" },
        { "a1 1 %vnam v1 g\n.model g gain", "port type %vnam is not allowed on connection out" },
        { "a1 %vnam r1 2 g\n.model g gain", "its controlling device r1 is no voltage source" },
        { "a1 [1 2 3 s\n.model s summer", "']' expected after connection in" },
        { "a1 null 2 g\n.model g gain", "connection in cannot be null" },
        { "a1 1 g\n.model g gain", "too few connections for code model gain" },
        { "a1 1 2 3 g\n.model g gain", "too many connections for code model gain" },
        { "a1 1 [2 3] g\n.model g gain", "connection out takes one port, not a vector" },
        { "a1 [1] 2 s\n.model s summer", "connection in takes at least 2 ports" },
        { "a1 [1 2] 3 s\n.model s summer(in_gain=[1 2 3])", "in_gain has 3 values for 2 ports" },
        { "a1 1 2 i1\n.model i1 int(gain=2)", "out_lower_limit has no default and is not given" },
        { "a1 1 2 p\n.model p pwl(x_array=[0] y_array=[0 1])", "x_array has 1 values, at least 2 wanted" },
        { "a1 (1 2) z\n.model z zener(v_breakdown=1e7)", "v_breakdown = 1e+07 is out of its range" },
        { "a1 1 2 g\n.model g gain(gain=[1 2])", "gain takes one value, not 2" },
        { "a1 1 2 g\n.model g gain(gain=two)", "bad value for gain of code model gain" },
        // The reference reads past the shorter coordinate of a table (pwl, core) or drives nothing
        // (the oscillators).
        { "a1 1 2 p\n.model p pwl(x_array=[0 1 2 4] y_array=[0 1 3])",
            "x_array and y_array differ in length" },
        { "a1 1 2 s\n.model s sine(cntl_array=[0 1 2] freq_array=[1 2])",
            "cntl_array and freq_array differ in length" },
        { "a1 1 2 o\n.model o d_osc(cntl_array=[0 1 2] freq_array=[1 2])",
            "cntl_array and freq_array differ in length" },
        { "a1 1 2 3 b\n.model b table2d",
            "cannot open file 2D-table-model.txt for file of code model table2d" },
        { "a1 1 2 nomodel", "unable to find definition of model nomodel" },
    };
    for (const auto& [cards, problem] : cases)
        expectrefused(std::string(Title) + "v1 1 0 1\nr1 1 0 1k\n" + cards + "\n.op\n.end\n", problem);
}
