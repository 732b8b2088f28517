// The simulation host loaded by name in a process of the tests, running designs of the schematic's
// model through its runner as the schematic module does: a transient graph of an RC low-pass fills
// its trace from the run, a run stopped midway ends cleanly as not completed, a run whose model
// faults ends alone with the model's message while the host goes on with the next run, and a run
// that does not start says why and leaves the traces.

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "core/containers/dpa.h"
#include "framework/appln/tests/testprocess.h"
#include "host/zmvdebug/zmvdebug.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/graphrun.h"
#include "schematic/sim/tests/probesheet.h"
#include "testsupport/temp_folder.h"

using namespace tavi;

namespace {

// The schematic module as the host sees it: its netlist server compiles the fixture's design.
class TARGET final : public IDEBUGTARGET, public INETSERVER {
public:
    IMODULE* queryinterface(unsigned id) override
    {
        if (id == IID_NETSERVER)
            return static_cast<INETSERVER*>(this);
        return id == IID_DEBUGTARGET ? static_cast<IDEBUGTARGET*>(this) : nullptr;
    }
    PROPLIST* getoptions() override { return &getdesign().simoptions; }
    int getanimflags() override { return 0; }
    int getframerate() override { return 20; }
    int getsteprate() override { return 4; }
    double getframestep() override { return 0.05; }
    double getsinglestep() override { return 0.05; }
    double getmaxspicestep() override { return 0.025; }
    int loadmodel(OBJECT*, IMODULE*) override { return 0; }
    void unloadmodel(OBJECT*) override { }
    IPOPUPWINDOW* createpopup(unsigned, uint32_t, const BOX&, uint32_t) override { return nullptr; }
    void simstate(int) override { }
    void beginanimate() override { }
    void endanimate() override { }
    void animate(const ACTIVEEVENT*) override { }
    void walkobjects(intptr_t) override { }
    int configurediagnostics() override { return 0; }
    int isavailable() override { return 1; }
    void validate() override { }
    void invalidate() override { }
    int compile(NETLIST* netlist, int kind, int options, int nets, int finish) override
    {
        getdesign().compilenetlist(netlist, kind, options, nets, finish);
        return netlist->errors() <= 0;
    }
    int showsheet(SHEET*, const BOX*, int) override { return 0; }
    int showitem(SHEET*, const NET_MODULE*, const NET_PART*, const NET*, int, int) override { return 0; }
};

class HostRun : public ProbeSheet {
protected:
    void SetUp() override
    {
        ProbeSheet::SetUp();
        setenv("RESULTS", vkt::test::tempFolder().c_str(), 1);
    }

    // A sine source of FREQ driving R1 (1k) into C1 (1u) to ground, the probe on C1; the
    // transient graph of `stop` seconds holds the probe's trace.
    VPROBE* lowpass(const char* frequency)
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
        auto* source = drop(new GENERATOR(CTS(middle(straight(in, 0, r1, 0))), "SINE"));
        source->getprops().getproptext().add(nullptr, "FREQ", frequency, 0);
        output = straight(r1, 1, c1, 0);
        auto* probe = drop(new VPROBE(CTS(middle(output))));
        probe->getprops().settext("OUTTOL=0\n");
        straight(c1, 1, terminal("$TERGROUND", "", ET_POWERTERM), 0);
        // The compilation gives the probe the id its results are keyed by, as placing it does.
        NETLIST netlist;
        getdesign().compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
        return probe;
    }

    // The graph with one trace of the probe.
    static void traceof(GRAPH& graph, VPROBE* probe)
    {
        OPERAND operands[4];
        operands[0] = { probe->getprop("INSTANCE"), "OUT" };
        graph.addtrace("OUT", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT);
    }

    // One run through the host's runner as the Simulate command makes it; the result code.
    static int simulate(ISIMULATIONHOST& host, IGRAPH* graph)
    {
        auto* runner = static_cast<ISIMRUNNER*>(host.queryinterface(IID_SIMRUNNER));
        EXPECT_NE(runner, nullptr);
        if (!runner)
            return -1;
        static TARGET target;
        runner->setmode(graph ? 0 : 1);
        runner->setgraph(graph);
        EXPECT_EQ(runner->attachtarget(&target), 1);
        EXPECT_EQ(runner->attachdesign(&target), 1);
        GDPA<PARTITION> partitions;
        const int result = runner->run(partitions, 0);
        runner->finish();
        partitions.zap();
        runner->release();
        return result;
    }

    template <class BODY> static void withhost(BODY body)
    {
        appltest::TESTPROCESS process;
        process.start = [&] {
            auto* host = static_cast<ISIMULATIONHOST*>(process.getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMULATIONHOST));
            EXPECT_NE(host, nullptr) << "ZMVDEBUG.so beside the tests";
            if (host)
                body(*host);
            return 1;
        };
        process.runall();
    }

    WIRE* output = nullptr;
};

TEST_F(HostRun, ATransientGraphFillsItsTraceFromTheRunWithTheAnalyticResponse)
{
    VPROBE* probe = lowpass("200");
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10e-3);
    graph.properties().add("USER", "TMAX", "10u", 0);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        EXPECT_LE(simulate(host, &run), 1) << graph.getlog();
        EXPECT_EQ(host.issimulating(), 0);
    });
    ASSERT_EQ(graph.numtraces(), 1) << graph.getlog();
    auto* trace = static_cast<ATRACE*>(graph.gettrace(0));
    ASSERT_EQ(trace->numruns(), 1);
    const double tau = 1e3 * 1e-6;
    const double wt = 2 * std::numbers::pi * 200 * tau;
    double worst = 0;
    for (double t = 0.5e-3; t < 10e-3; t += 0.5e-3) {
        const double w = 2 * std::numbers::pi * 200;
        const double expected = (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt);
        worst = std::max(worst, std::abs(trace->valueat(t, 0) - expected));
    }
    EXPECT_LT(worst, 2e-3) << "of the one-volt amplitude";
    EXPECT_NE(graph.getlog().find("#I:Results written to '"), std::string::npos) << graph.getlog();
}

TEST_F(HostRun, ARunStoppedMidwayEndsAsNotCompletedAndTheHostIsFreeAgain)
{
    VPROBE* probe = lowpass("200");
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    // Many thousand cycles: far longer than the test waits before it stops the run.
    graph.setrange(0, 100);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        int simulatingwhenstopped = 0;
        int stopenabled = 0;
        // Stop is asked once the run goes, as a user presses it while watching the progress.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!host.issimulating())
                return;
            watch.stop();
            simulatingwhenstopped = 1;
            UISTATE state {};
            host.getuistate(DEBUGCMD_STOP, &state);
            stopenabled = state.enabled;
            host.docommand(DEBUGCMD_STOP);
        });
        watch.start(100);
        EXPECT_EQ(simulate(host, &run), 2) << graph.getlog();
        EXPECT_EQ(simulatingwhenstopped, 1);
        EXPECT_EQ(stopenabled, 1);
        EXPECT_EQ(host.issimulating(), 0);
        EXPECT_NE(host.queryinterface(IID_SIMRUNNER), nullptr) << "a new run may start";
    });
    EXPECT_NE(graph.getlog().find("#W:Simulation failed to complete."), std::string::npos) << graph.getlog();
}

TEST_F(HostRun, AFaultingModelEndsItsRunWithItsMessageAndTheNextRunGoesOn)
{
    VPROBE* probe = lowpass("200");
    DEVICE* faulty = device("FAULTY", { { "PS", "1" } }, "*DEVICE\nPREFIX=U\n");
    COMPONENT* u1 = place(faulty, "U1");
    u1->getprops().settext("PRIMITIVE=ANALOG\nPRIMTYPE=ABORT\nMODDLL=FAULTY\n");
    straight(u1, 0, terminal("$TERGROUND", "", ET_POWERTERM), 0);
    setenv("MODELS", FAULTYMODELS, 1);
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10e-3);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        EXPECT_EQ(simulate(host, &run), 3);
        EXPECT_NE(graph.getlog().find("abort called in module 'FAULTY.so'"), std::string::npos) << graph.getlog();
        EXPECT_EQ(graph.numtraces(), 1) << "a failed run keeps the traces";
        // The model faults only once time has passed: the operating point of the design runs.
        EXPECT_LE(simulate(host, nullptr), 1);
    });
    unsetenv("MODELS");
}

TEST_F(HostRun, ARunThatDoesNotStartSaysWhyAndTheGraphKeepsItsTraces)
{
    VPROBE* probe = lowpass("200");
    // A part of a device the simulator has no model for.
    COMPONENT* unknown = place(device("NOSUCHPART", { { "1", "1" } }, "*DEVICE\nPREFIX=X\n"), "X1");
    unknown->getprops().settext("PRIMITIVE=ANALOG\n");
    straight(unknown, 0, terminal("$TERGROUND", "", ET_POWERTERM), 0);
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10e-3);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) { EXPECT_EQ(simulate(host, &run), 3); });
    EXPECT_NE(graph.getlog().find("#F:X1 - device type 'NOSUCHPART' not recognized!"), std::string::npos)
        << graph.getlog();
    EXPECT_EQ(graph.numtraces(), 1);
}

} // namespace
