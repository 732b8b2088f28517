// The simulation host loaded by name in a process of the tests, running designs of the schematic's
// model through its runner as the schematic module does: a transient graph of an RC low-pass fills
// its trace from the run, a run stopped midway ends cleanly as not completed, a run whose model
// faults ends alone with the model's message while the host goes on with the next run, a stop ends
// a run whose model loops, a run that does not start says why and leaves the traces, and an
// interactive graph runs in real time and gets its results when its stop time is reached.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/dpa.h"
#include "framework/appln/tests/testprocess.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "host/zmvdebug/zmvdebug.h"
#include "platform/hulvane/results/partition.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/animstate.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/graphrun.h"
#include "schematic/sim/tests/probesheet.h"
#include "simulator/kernel/activeevent.h"
#include "testsupport/linked_place.h"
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
    int getanimflags() override { return animflags; }
    int getframerate() override { return 20; }
    int getsteprate() override { return 4; }
    double getframestep() override { return 0.05; }
    double getsinglestep() override { return 0.05; }
    double getmaxspicestep() override { return 0.025; }
    int loadmodel(OBJECT* component, IMODELHOST*) override
    {
        loaded.push_back(component);
        return 0;
    }
    void unloadmodel(OBJECT* component) override { unloaded.push_back(component); }
    IPOPUPWINDOW* createpopup(unsigned, uint32_t, const BOX&, uint32_t) override { return nullptr; }
    void simstate(int) override { }
    void beginanimate() override { }
    void endanimate() override { }
    void animate(const ACTIVEEVENT* record, const DPA*) override
    {
        if (record && record->kind == ACTIVEEVENT::KIND_WIREVALUES)
            strongestcurrent = std::max(strongestcurrent, std::abs(record->extra));
    }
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

    int animflags = 0;
    double strongestcurrent = 0; // of the wires' records
    std::vector<OBJECT*> loaded; // the components whose models a run asked for, in order
    std::vector<OBJECT*> unloaded;
};

class HostRun : public ProbeSheet {
protected:
    void SetUp() override
    {
        ProbeSheet::SetUp();
        setenv("RESULTS", vkt::test::tempFolder().c_str(), 1);
    }

    // The shared low-pass, compiled once so that the probe gets the id its results are keyed by,
    // as placing it does.
    VPROBE* lowpass(const char* frequency)
    {
        VPROBE* probe = sinelowpass(frequency);
        NETLIST netlist;
        getdesign().compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
        return probe;
    }

    // The shared low-pass with U1, a part of the test model library behaving as primtype, to ground.
    VPROBE* lowpasswithfaulty(const char* primtype)
    {
        VPROBE* probe = lowpass("200");
        DEVICE* faulty = device("FAULTY", { { "PS", "1" } }, "*DEVICE\nPREFIX=U\n");
        COMPONENT* u1 = place(faulty, "U1");
        u1->getprops().settext((std::string("PRIMITIVE=ANALOG\nPRIMTYPE=") + primtype + "\nMODDLL=FAULTY\n").c_str());
        straight(u1, 0, terminal("$TERGROUND", "", ET_POWERTERM), 0);
        setenv("MODELS", FAULTYMODELS, 1);
        return probe;
    }

    // The graph with one trace of the probe.
    static void traceof(GRAPH& graph, VPROBE* probe)
    {
        OPERAND operands[4];
        operands[0] = { probe->getprop("INSTANCE"), "OUT" };
        graph.addtrace("OUT", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT);
    }

    // The schematic module every run of the tests animates.
    static TARGET& shownto()
    {
        static TARGET target;
        return target;
    }

    // Runs the host's loop until the run ends or ten seconds pass; the milliseconds waited.
    static qint64 waitforend(ISIMULATIONHOST& host)
    {
        QElapsedTimer waited;
        waited.start();
        while (host.issimulating() && waited.elapsed() < 10000) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return waited.elapsed();
    }

    // One run through the host's runner as the Simulate command makes it; the result code.
    static int simulate(ISIMULATIONHOST& host, IGRAPH* graph)
    {
        auto* runner = static_cast<ISIMRUNNER*>(host.queryinterface(IID_SIMRUNNER));
        EXPECT_NE(runner, nullptr);
        if (!runner)
            return -1;
        TARGET& target = shownto();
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
    double worst = 0;
    for (double t = 0.5e-3; t < 10e-3; t += 0.5e-3)
        worst = std::max(worst, std::abs(trace->valueat(t, 0) - sineresponse(t, 200)));
    EXPECT_LT(worst, 2e-3) << "of the one-volt amplitude";
    EXPECT_NE(graph.getlog().find("#I:Results written to '"), std::string::npos) << graph.getlog();
}

TEST_F(HostRun, AnInteractiveGraphRunsInRealTimeAndFetchesItsTraceWhenItsStopTimeIsReached)
{
    VPROBE* probe = lowpass("5");
    INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
    graph.setrange(0, 0.4);
    graph.properties().add("USER", "TMAX", "1m", 0);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        EXPECT_EQ(simulate(host, &run), 0) << graph.getlog();
        ASSERT_EQ(host.issimulating(), 1) << "the run goes on after the command, on the host's timer";
        EXPECT_EQ(static_cast<ATRACE*>(graph.gettrace(0))->numruns(), 0) << "no results before the end";
        // The program's loop serves the user meanwhile; at 20 frames of 50 ms a second the stop
        // time comes after 0.4 s.
        const qint64 waited = waitforend(host);
        EXPECT_EQ(host.issimulating(), 0) << "the run ends at the graph's stop time";
        EXPECT_GE(waited, 300) << "in real time";
    });
    auto* trace = static_cast<ATRACE*>(graph.gettrace(0));
    ASSERT_EQ(trace->numruns(), 1) << graph.getlog();
    double worst = 0;
    for (double t = 0.02; t < 0.4; t += 0.02)
        worst = std::max(worst, std::abs(trace->valueat(t, 0) - sineresponse(t, 5)));
    EXPECT_LT(worst, 5e-3) << "of the one-volt amplitude";
    EXPECT_NE(graph.getlog().find("#I:Results written to '"), std::string::npos) << graph.getlog();
}

// Run, Pause, Step and Stop are offered as the run allows them (Run is the play button: it resumes
// a paused run), and come with their keys.
TEST_F(HostRun, TheRunControlIsOfferedAsTheRunAllowsAndHasItsKeys)
{
    VPROBE* probe = lowpass("5");
    INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
    // Far longer than the test takes: it ends the run itself.
    graph.setrange(0, 100);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        // What each command offers, in the order Run, Pause (and whether it is checked), Step, Stop.
        const auto offered = [&host] {
            std::string states;
            for (unsigned short id : { ISIMHOST::CMD_RUN, DEBUGCMD_PAUSE, DEBUGCMD_STEP, DEBUGCMD_STOP }) {
                UISTATE state {};
                EXPECT_EQ(host.getuistate(id, &state), 1) << id;
                states += state.enabled ? (state.checked ? 'X' : '1') : '0';
            }
            return states;
        };
        EXPECT_EQ(offered(), "1000") << "before a run only Run";
        ASSERT_EQ(simulate(host, &run), 0) << graph.getlog();
        ASSERT_EQ(host.issimulating(), 1);
        EXPECT_EQ(offered(), "0111") << "running: Pause, Step and Stop";
        host.docommand(DEBUGCMD_PAUSE);
        EXPECT_EQ(host.isrunning(), 0);
        EXPECT_EQ(offered(), "1X11") << "paused: Run resumes, Pause is checked";
        host.docommand(ISIMHOST::CMD_RUN);
        EXPECT_EQ(host.isrunning(), 1) << "Run resumed the paused run";
        EXPECT_EQ(host.issimulating(), 1);
        host.docommand(DEBUGCMD_STOP);
        waitforend(host);
        EXPECT_EQ(host.issimulating(), 0);
        EXPECT_EQ(offered(), "1000");

        CMDINFOTABLE table;
        KEYTRANSLATOR keys(table, 0);
        host.loadcmdinfo(table, keys);
        const struct {
            unsigned long key;
            unsigned short command;
        } bound[] = {
            { VK_F12, ISIMHOST::CMD_RUN },
            { VK_PAUSE, DEBUGCMD_PAUSE },
            { VK_F10, DEBUGCMD_STEP },
            { 0x1000 | VK_F12, DEBUGCMD_STOP }, // Shift+F12
        };
        for (const auto& binding : bound)
            EXPECT_EQ(keys.getcommand(CTX_DEBUG, binding.key, 0), binding.command) << binding.key;
    });
}

TEST_F(HostRun, TheRunsOwnFilesReplaceLinksAtTheirNamesAndNeverWriteThroughThem)
{
    VPROBE* probe = lowpass("5");
    for (const bool interactive : { false, true }) {
        std::vector<std::unique_ptr<vkt::test::LINKEDPLACE>> places;
        for (const char* name : { "SIMULATION.LOG", "SIMULATION.SDF" })
            places.push_back(std::make_unique<vkt::test::LINKEDPLACE>(vkt::test::tempFolder() / name));
        std::unique_ptr<GRAPH> graph;
        if (interactive)
            graph = std::make_unique<INTERACTIVE>(BOX(0, 0, 6 * INCH, 4 * INCH));
        else
            graph = std::make_unique<TRANSIENT>(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        graph->setrange(0, 0.1);
        graph->properties().add("USER", "TMAX", "1m", 0);
        traceof(*graph, probe);
        GRAPHRUN run(*graph, getdesign().animation);
        withhost([&](ISIMULATIONHOST& host) {
            EXPECT_LE(simulate(host, &run), 1) << graph->getlog();
            waitforend(host);
        });
        EXPECT_EQ(static_cast<ATRACE*>(graph->gettrace(0))->numruns(), 1) << graph->getlog();
        for (const auto& place : places)
            EXPECT_TRUE(place->replaced()) << (interactive ? "interactive run" : "batch run");
    }
}

TEST_F(HostRun, AnInteractiveRunLoadsTheModelsOfItsActivePartsAndUnloadsThemAtItsEnd)
{
    lowpass("20");
    // A switch of two states, placed as the schematic module places active parts.
    struct ACTIVEMAKERS {
        ACTIVEMAKERS() { registeractivecomponents(); }
        ~ACTIVEMAKERS()
        {
            setactivemaker(nullptr);
            setactivereader(nullptr);
        }
    } makers;
    const SYMBOLINDEX states { library.add("ONOFF_0"), library.add("ONOFF_1") };
    DEVICE* onoff = schematictest::makedevice(library, "ONOFF",
        { { "PIN900", "1", "1", POINT(0, INCH / 10) }, { "PIN900", "2", "2", POINT(0, INCH / 5) } },
        "*DEVICE\nPREFIX=S\nACTIVE=ONOFF,2\n", states);
    devices.emplace_back(onoff);
    auto* s1 = dynamic_cast<ACTIVECOMPONENT*>(newcomponent(CTS(POINT(40 * INCH, 0)), onoff, 0));
    ASSERT_NE(s1, nullptr);
    s1->getref().settext("S1");
    s1->getprops().settext("PRIMITIVE=ANALOG,RTSWITCH\nR(0)=OFF\nR(1)=0\n");
    getobjectlist()->add(s1, 1);
    // Placed: the design gives it its element id.
    BOX old, now;
    s1->update(old, now);
    straight(s1, 0, terminal("$TERGROUND", "", ET_POWERTERM), 0);
    straight(s1, 1, terminal("$TERGROUND", "", ET_POWERTERM), 0);
    INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
    graph.setrange(0, 0.1);
    GRAPHRUN run(graph, getdesign().animation);
    shownto().loaded.clear();
    shownto().unloaded.clear();
    withhost([&](ISIMULATIONHOST& host) {
        EXPECT_LE(simulate(host, &run), 1) << graph.getlog();
        EXPECT_EQ(shownto().loaded, std::vector<OBJECT*> { s1 }) << "the active part alone, at the start";
        EXPECT_TRUE(shownto().unloaded.empty());
        waitforend(host);
    });
    EXPECT_EQ(shownto().unloaded, std::vector<OBJECT*> { s1 }) << graph.getlog();
}

TEST_F(HostRun, WiresShowTheirCurrentOnlyWhenArrowsAreAskedFor)
{
    lowpass("20");
    for (const int flags : { ANIM_WIRECOLOURS, ANIM_WIRECOLOURS | ANIM_WIREARROWS }) {
        INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
        graph.setrange(0, 0.1);
        GRAPHRUN run(graph, getdesign().animation);
        shownto().animflags = flags;
        shownto().strongestcurrent = 0;
        withhost([&](ISIMULATIONHOST& host) {
            EXPECT_EQ(simulate(host, &run), 0) << graph.getlog();
            waitforend(host);
        });
        // A volt through the low-pass's resistor: currents of the order of a milliampere.
        if (flags & ANIM_WIREARROWS)
            EXPECT_GT(shownto().strongestcurrent, 1e-5) << "the wires are split to measure it";
        else
            EXPECT_EQ(shownto().strongestcurrent, 0) << "a wire merely coloured is not split";
    }
    shownto().animflags = 0;
}

TEST_F(HostRun, ARunStoppedMidwayEndsAsNotCompletedAndTheHostIsFreeAgain)
{
    VPROBE* probe = lowpass("200");
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    // Many thousand cycles: far longer than the test waits before it stops the run.
    graph.setrange(0, 100);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    // Debug > Stop Simulation, or Escape pressed on the sheet.
    for (const bool escape : { false, true })
        withhost([&](ISIMULATIONHOST& host) {
            EXPECT_EQ(host.takekey(VK_ESCAPE, nullptr), 0) << "no run to stop";
            int simulatingwhenstopped = 0;
            int stopenabled = 0;
            int otherkeytaken = 0;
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
                otherkeytaken = host.takekey('A', nullptr);
                if (escape)
                    EXPECT_EQ(host.takekey(VK_ESCAPE, nullptr), 1);
                else
                    host.docommand(DEBUGCMD_STOP);
            });
            watch.start(100);
            EXPECT_EQ(simulate(host, &run), 2) << graph.getlog();
            EXPECT_EQ(simulatingwhenstopped, 1);
            EXPECT_EQ(stopenabled, 1);
            EXPECT_EQ(otherkeytaken, 0);
            EXPECT_EQ(host.issimulating(), 0);
            auto* next = static_cast<ISIMRUNNER*>(host.queryinterface(IID_SIMRUNNER));
            EXPECT_NE(next, nullptr) << "a new run may start";
            if (next)
                next->release();
        });
    EXPECT_NE(graph.getlog().find("#W:Simulation failed to complete."), std::string::npos) << graph.getlog();
}

TEST_F(HostRun, AFaultingModelEndsItsRunWithItsMessageAndTheNextRunGoesOn)
{
    VPROBE* probe = lowpasswithfaulty("ABORT");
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

TEST_F(HostRun, AStopEndsARunWhoseModelLoopsWithinASecondAndTheNextRunGoesOn)
{
    VPROBE* probe = lowpasswithfaulty("HANG");
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10e-3);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        // The model loops from the first step on; the stop comes once the run has gone a while.
        QElapsedTimer going;
        QElapsedTimer stopped;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!host.issimulating())
                return;
            if (!going.isValid())
                going.start();
            if (going.elapsed() < 1000)
                return;
            watch.stop();
            stopped.start();
            host.docommand(DEBUGCMD_STOP);
        });
        watch.start(50);
        EXPECT_EQ(simulate(host, &run), 3);
        ASSERT_TRUE(stopped.isValid());
        // Well inside the stall limit (a minute), which would end it otherwise.
        EXPECT_LT(stopped.elapsed(), 5000);
        EXPECT_NE(graph.getlog().find("stopped as asked while module 'FAULTY.so' was not answering"),
            std::string::npos)
            << graph.getlog();
        EXPECT_EQ(host.issimulating(), 0);
        EXPECT_LE(simulate(host, nullptr), 1) << "the operating point runs again";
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

TEST_F(HostRun, ARunThatWarnsSaysWhatAboutAndShowsItsLog)
{
    VPROBE* probe = lowpass("200");
    // Dropped beside the wires: it names nothing and its trace can have no results.
    auto* stray = new VPROBE(CTS(POINT(0, 50 * INCH)));
    EXPECT_EQ(stray->link(), 1);
    NETLIST netlist;
    getdesign().compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10e-3);
    traceof(graph, probe);
    OPERAND operands[4];
    operands[0] = { stray->getprop("INSTANCE"), "?" };
    graph.addtrace("?", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) {
        EXPECT_EQ(simulate(host, &run), 1) << graph.getlog();
        const QWidget* shown = nullptr;
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == "SIMULATION LOG")
                shown = window;
        EXPECT_NE(shown, nullptr) << "the log opens by itself";
    });
    EXPECT_NE(graph.getlog().find("#W:Object '?': The probe stands on no wire and records nothing.\n"),
        std::string::npos)
        << graph.getlog();
    EXPECT_NE(graph.getlog().find("#W:Trace '?' has no results in this run"), std::string::npos);
    EXPECT_EQ(graph.numtraces(), 1);
}

// One-bit converters of the starter library's thresholds (high at 2.5 V, low at 2 V): U1 reading a
// sine of 1 V never switches and the run says so and why; U2 reading one of 5 V switches unnamed.
TEST_F(HostRun, AConverterWhoseInputNeverReachesItsThresholdIsNamedInTheRunsWarnings)
{
    DEVICE* converter = device("ADC", { { "A", nullptr }, { "D", nullptr } }, "*DEVICE\nPREFIX=U\n");
    VPROBE* probe = nullptr;
    for (const auto& [reference, amplitude] : { std::pair { "U1", "1" }, std::pair { "U2", "5" } }) {
        COMPONENT* part = place(converter, reference);
        part->getprops().settext("PRIMITIVE=MIXED,ADC\nVTH=2.5V\nVTL=2V\n");
        WIRE* input = routed(terminal("$TERINPUT", "", ET_INPUTTERM), 0, part, 0);
        straight(part, 1, terminal("$TEROUTPUT", "", ET_OUTPUTTERM), 0);
        auto* source = drop(new GENERATOR(CTS(level(input)), "SINE"));
        source->getprops().getproptext().add(nullptr, "FREQ", "1k", 0);
        source->getprops().getproptext().add(nullptr, "AMP", amplitude, 0);
        // On the input's level stretch too, nearer the converter.
        probe = drop(new VPROBE(CTS(POINT((level(input).x + input->getend().x) / 2, input->getend().y))));
    }
    NETLIST netlist;
    getdesign().compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 2e-3);
    traceof(graph, probe);
    GRAPHRUN run(graph, getdesign().animation);
    withhost([&](ISIMULATIONHOST& host) { EXPECT_EQ(simulate(host, &run), 1) << graph.getlog(); });
    EXPECT_NE(graph.getlog().find("#W:U1: the input stayed below the 2.5 V threshold (-1 V to 1 V): the "
                                  "digital output never went high\n"),
        std::string::npos)
        << graph.getlog();
    EXPECT_EQ(graph.getlog().find("#W:U2"), std::string::npos) << graph.getlog();
}

// Without RESULTS the host keeps a folder of its own in the temporary folder, named with its
// process; the folders of runs killed outright, which no host removed, go when the next starts.
TEST_F(HostRun, TheResultsFoldersOfKilledRunsGoWhenTheNextHostStarts)
{
    const std::string results = std::getenv("RESULTS");
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string oldtmpdir = tmpdir ? tmpdir : "";
    const std::filesystem::path temporary = vkt::test::makeTempSubfolder("shared-temporary");
    setenv("TMPDIR", temporary.c_str(), 1);
    unsetenv("RESULTS");
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    waitpid(killed, nullptr, 0);
    const std::string left = "vkt-simulation-" + std::to_string(killed) + "-Ab12cd";
    const std::string running = "vkt-simulation-" + std::to_string(getppid()) + "-Xy34zw";
    for (const std::string& folder : { left, running }) {
        std::filesystem::create_directories(temporary / folder);
        std::ofstream(temporary / folder / "WAV1-Qq11ww") << "RIFF";
    }
    withhost([&](ISIMULATIONHOST&) {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            found.insert(entry.path().filename().string());
        const std::string own = std::getenv("RESULTS");
        EXPECT_EQ(std::filesystem::path(own).parent_path(), temporary);
        EXPECT_EQ(std::filesystem::path(own).filename().string().rfind(
                      "vkt-simulation-" + std::to_string(getpid()) + "-", 0),
            0u)
            << own;
        EXPECT_EQ(found, (std::set<std::string> { running, std::filesystem::path(own).filename().string() }));
    });
    setenv("RESULTS", results.c_str(), 1);
    if (oldtmpdir.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", oldtmpdir.c_str(), 1);
}

// The Text Viewer command asks for the last report again: none before one was shown.
TEST_F(HostRun, TheReportViewerOpensItsLastReportAgainAndAnswersNoneBeforeAny)
{
    appltest::TESTPROCESS process;
    process.start = [&] {
        auto* viewer
            = static_cast<ISIMVIEWER*>(process.getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMVIEWER));
        EXPECT_NE(viewer, nullptr);
        if (!viewer)
            return 1;
        EXPECT_EQ(viewer->showreport(nullptr, nullptr, 1), 0) << "nothing shown yet";
        EXPECT_EQ(viewer->showreport("REPORT", "", 0), 0) << "an empty report is none";
        EXPECT_EQ(viewer->showreport("REPORT", "line\n", 0), 1);
        EXPECT_EQ(viewer->showreport(nullptr, nullptr, 1), 1) << "opened again";
        return 1;
    };
    process.runall();
}

} // namespace
