// An RC low-pass drawn as a design, compiled, written in the simulator's netlist format and run by
// the run tool: the capacitor's voltage follows the analytic step response.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/hulvane/results/partition.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/netlistwords.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

namespace {

// Builds an RC low-pass as a design: a pulse source drives R1 into the OUT node, where C1 and the
// probe VOUT meet at a junction dot, and both the source and C1 return to GND. The test compiles
// the design to a transient netlist, writes it in SDF, runs SIMRUN_PROGRAM on it, and reads VOUT
// back from the RCDESIGN partition. Each sample is compared with 1 − e^(−t/τ).
class RcEndToEnd : public NetlistDesign { };

TEST_F(RcEndToEnd, TheCompiledLowPassFollowsTheAnalyticResponseWithinATenthOfAPercent)
{
    DEVICE* source = device("VPULSE", { { "+", "" }, { "-", "" } }, "*DEVICE\nPREFIX=V\n");
    DEVICE* resistor = device("RESISTOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    DEVICE* capacitor = device("CAPACITOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=C\n");
    DEVICE* probe = device("VPROBE", { { "1", "1" } }, "*DEVICE\nPREFIX=P\n");
    COMPONENT* v1 = place(source, "V1");
    v1->getvalue().settext("");
    // The source steps from 0 to 1 V at t = 0 with a 1 ns rise, and the pulse lasts a whole
    // second, so over the 5 ms run it acts as a clean step.
    v1->getprops().settext("PRIMITIVE=ANALOG\nV1=0\nV2=1\nTD=0\nTR=1n\nTF=1n\nPW=1\nPER=2\n");
    COMPONENT* r1 = place(resistor, "R1");
    r1->getvalue().settext("1k");
    r1->getprops().settext("PRIMITIVE=ANALOG\n");
    COMPONENT* c1 = place(capacitor, "C1");
    c1->getvalue().settext("1u");
    c1->getprops().settext("PRIMITIVE=ANALOG\n");
    COMPONENT* vout = place(probe, "VOUT");
    vout->getvalue().settext("OUT");
    vout->getprops().settext("PRIMITIVE=ANALOG\nOUTTOL=0\n");
    DOT* out = dot();
    wire(v1, 0, r1, 0, { "IN" });
    wire(r1, 1, out, 0, { "OUT" });
    wire(out, 0, c1, 0);
    wire(out, 0, vout, 0);
    // Each ground end gets its own GND terminal; the shared label joins them.
    wire(v1, 1, terminal("$TERGROUND", "GND", ET_POWERTERM), 0);
    wire(c1, 1, terminal("$TERGROUND", "GND", ET_POWERTERM), 0);

    NETLIST netlist;
    netlist.fmtdprop("SIMTYPE", "%s", "TRANSIENT");
    netlist.fmtdprop("PARTITION", "%s", "RCDESIGN");
    netlist.fmtdprop("TSTOP", "%s", "5m");
    netlist.fmtdprop("NUMSTEPS", "%d", 500);
    netlist.fmtdprop("TRACE_PERFORMANCE", "%d", 2);
    // The compile must report no errors before the netlist is written.
    design->compilenetlist(&netlist, 2, OPT_CURRENTROOT | OPT_DESCEND, 1, 1);
    ASSERT_EQ(netlist.errors(), 0);
    const std::string folder = vkt::test::tempFolder().string();
    const std::string file = folder + "/rcdesign.sdf";
    ASSERT_EQ(net_gen(netlist, file.c_str(), NETFORMAT_SDF), 1);

    // RESULTS names the temporary folder for the run tool before it starts.
    setenv("RESULTS", folder.c_str(), 1);
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(std::string(SIMRUN_PROGRAM) + " " + file);
    // An exit code of 0 or 1 is accepted; the run's output is printed on failure.
    ASSERT_LE(run.exitcode, 1) << run.output;
    PARTITION results("RCDESIGN");
    ASSERT_EQ(results.open(PARTITION::MODE_READHEADER), 1);
    CHANNEL_ITERATOR* channel = results.getiterator("VOUT", 0);
    ASSERT_NE(channel, nullptr);
    // τ = 1 kΩ × 1 µF = 1 ms, so TSTOP of 5 ms spans five time constants.
    const double tau = 1e3 * 1e-6;
    int samples = 0;
    double worst = 0;
    for (int more = channel->start(); more; more = channel->step()) {
        const double t = channel->currenttime;
        // For example, at t = 1 ms the expected value is 1 − e^(−1) ≈ 0.632 V, and the error kept
        // is the largest over all samples.
        worst = std::max(worst, std::abs(channel->getvalue(t) - (1 - std::exp(-t / tau))));
        ++samples;
    }
    // 500 steps were requested, so the run must give well over 100 samples.
    EXPECT_GT(samples, 100);
    EXPECT_LT(worst, 1e-3) << "of the one-volt step";
}

} // namespace
