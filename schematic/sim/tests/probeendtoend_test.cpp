// A sine generator driving an RC low-pass, a voltage probe on the capacitor, all dropped on the
// wires of a sheet, compiled for the simulator and run by simrun through HELIXSIM: the probe's
// trace follows the analytic response. The ground is an unlabelled ground symbol.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/hulvane/netgen.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/sim/tests/probesheet.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

using namespace tavi;

namespace {

using ProbeEndToEnd = ProbeSheet;

TEST_F(ProbeEndToEnd, TheProbeOnASineDrivenLowPassFollowsTheAnalyticResponse)
{
    VPROBE* probe = sinelowpass("200");

    NETLIST netlist;
    netlist.fmtdprop("SIMTYPE", "%s", "TRANSIENT");
    netlist.fmtdprop("PARTITION", "%s", "SINEDESIGN");
    netlist.fmtdprop("TSTOP", "%s", "10m");
    netlist.fmtdprop("NUMSTEPS", "%d", 2000);
    netlist.fmtdprop("TRACE_PERFORMANCE", "%d", 2);
    design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
    ASSERT_EQ(netlist.errors(), 0) << loglines(netlist);
    const std::string folder = vkt::test::tempFolder().string();
    const std::string file = folder + "/sinedesign.sdf";
    ASSERT_EQ(net_gen(netlist, file.c_str(), NETFORMAT_SDF), 1);

    setenv("RESULTS", folder.c_str(), 1);
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(std::string(SIMRUN_PROGRAM) + " " + file);
    ASSERT_LE(run.exitcode, 1) << run.output;
    PARTITION results("SINEDESIGN");
    ASSERT_EQ(results.open(PARTITION::MODE_READHEADER), 1) << run.output;
    CHANNEL_ITERATOR* channel = results.getiterator(probe->getprop("INSTANCE"), 0);
    ASSERT_NE(channel, nullptr) << run.output;
    int samples = 0;
    double worst = 0;
    for (int more = channel->start(); more; more = channel->step()) {
        const double t = channel->currenttime;
        worst = std::max(worst, std::abs(channel->getvalue(t) - sineresponse(t, 200)));
        ++samples;
    }
    EXPECT_GT(samples, 500);
    EXPECT_LT(worst, 1e-3) << "of the one-volt amplitude";
}

} // namespace
