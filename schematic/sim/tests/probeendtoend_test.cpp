// A sine generator driving an RC low-pass, a voltage probe on the capacitor, all dropped on the
// wires of a sheet, compiled for the simulator and run by simrun through HELIXSIM: the probe's
// trace follows the analytic response. The ground is an unlabelled ground symbol.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/hulvane/netgen.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/sim/tests/probesheet.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

using namespace tavi;

namespace {

class ProbeEndToEnd : public ProbeSheet {
protected:
    // A wire from pin i to pin j that turns once, running level into pin j; the middle of its
    // level stretch in at.
    WIRE* routed(OBJECT* from, int i, OBJECT* to, int j, POINT* at)
    {
        WIRE* made = wire(from, i, to, j);
        const POINT p = made->getstart(), q = made->getend();
        const POINT path[] = { p, POINT(p.x, q.y), q };
        made->setpoints(path, 3);
        *at = POINT((p.x + q.x) / 2, q.y);
        return made;
    }
};

TEST_F(ProbeEndToEnd, TheProbeOnASineDrivenLowPassFollowsTheAnalyticResponse)
{
    DEVICE* resistor = device("RESISTOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    DEVICE* capacitor = device("CAPACITOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=C\n");
    TERMINAL* in = terminal("$TERINPUT", "", ET_INPUTTERM);
    COMPONENT* r1 = place(resistor, "R1");
    r1->getvalue().settext("1k");
    r1->getprops().settext("PRIMITIVE=ANALOG\n");
    COMPONENT* c1 = place(capacitor, "C1");
    c1->getvalue().settext("1u");
    c1->getprops().settext("PRIMITIVE=ANALOG\n");
    POINT at;
    routed(in, 0, r1, 0, &at);
    auto* source = drop(new GENERATOR(CTS(at), "SINE"));
    source->getprops().getproptext().add(nullptr, "FREQ", "200", 0);
    routed(r1, 1, c1, 0, &at);
    auto* probe = drop(new VPROBE(CTS(at)));
    probe->getprops().settext("OUTTOL=0\n");
    wire(c1, 1, terminal("$TERGROUND", "", ET_POWERTERM), 0);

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
    const double tau = 1e3 * 1e-6;
    const double w = 2 * std::numbers::pi * 200;
    const double wt = w * tau;
    int samples = 0;
    double worst = 0;
    for (int more = channel->start(); more; more = channel->step()) {
        const double t = channel->currenttime;
        const double expected = (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt);
        worst = std::max(worst, std::abs(channel->getvalue(t) - expected));
        ++samples;
    }
    EXPECT_GT(samples, 500);
    EXPECT_LT(worst, 1e-3) << "of the one-volt amplitude";
}

} // namespace
