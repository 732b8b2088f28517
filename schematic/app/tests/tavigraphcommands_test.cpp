// The Graph menu's commands: their rows, menu entries and keys; Simulate calling the host's runner
// in its order (or handing an interactive graph to the host's interactive run); Edit asking to
// resimulate; View Log, Clear and Export with their messages; Add Traces adding the tagged probes
// without the form, or through the form only with a name and an expression; Verify Graphs
// checking the conformance graphs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "platform/win/keys.h"
#include "platform/win/messagebox.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::FAKERUNNER;
using tavitest::HOSTPROCESS;
using tavitest::withtavi;

// The unit length for the graph boxes below, so a 6 by 4 box is BOX(0, 0, 15240000, 10160000).
constexpr int INCH = 2540000;

// Texts of the message boxes met while an ANSWERING lives, in the order shown; tests compare the
// whole list, so it must hold only the boxes of the step under test.
std::vector<std::string> boxes;
// The button every recorded box reports as pressed; each ANSWERING sets it when built.
int answer = IDYES;

// Hook with the message box signature: it keeps only the text, ignores the owner, caption and
// style, and returns the shared answer as the pressed button.
int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return answer;
}

// Answers the message boxes while it lives.
struct ANSWERING {
    // The previous hook is fetched while the new one is installed, then the answer is set and the
    // list emptied, so every scope starts with no boxes.
    explicit ANSWERING(int with)
        : previous(setmessageboxhook(recordbox))
    {
        answer = with;
        boxes.clear();
    }
    // Puts back the hook that was there before, so scopes nested or in sequence unwind in reverse
    // order; the recorded boxes are kept.
    ~ANSWERING() { setmessageboxhook(previous); }
    // Set only by the constructor; holds whatever hook was installed before this one.
    MESSAGEBOXHOOK previous;
};

// A graph with one analog trace sampled at 0, 1 and 2 ms, and a log.
struct SAMPLEDGRAPH {
    // After construction the graph holds one trace with one run of three points, and the log text
    // that View Log shows.
    SAMPLEDGRAPH()
    {
        // The range, 0 to 2 ms, spans exactly the three sample times.
        graph.setrange(0, 2e-3);
        // Only the first operand is given; the other three are value-initialised.
        OPERAND operands[4] = { { "P1", "OUT" } };
        // Time and value pairs in turn: (0, 0), (1 ms, 0.5) and (2 ms, 0.75); the 3 handed to
        // setrun counts pairs, not doubles.
        const double samples[] = { 0, 0, 1e-3, 0.5, 2e-3, 0.75 };
        graph.addtrace("OUT", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT)->setrun(0, samples, 3);
        // View Log expects this exact text, newline included, in the viewer.
        graph.setlog("#I:Results written to 'SIMULATION.HSP'\n");
    }
    // Built before the constructor body runs, so setrange and addtrace work on a graph with its
    // box already set.
    tavi::TRANSIENT graph { BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0 };
};

// The graphs' edit dialogs answer as told, changing nothing.
struct EDITANSWER final : IGRAPHDIALOGS {
    // The answer is stored first, then the scope member exists, and only then is this object put
    // in as the graph dialogs.
    explicit EDITANSWER(int answer)
        : answer(answer)
    {
        installed->graphdialogs = this;
    }
    // Leaves the graph and both limits untouched, so a confirmed edit changes nothing but the
    // result.
    int editgraph(GRAPH&, double&, double&) override { return answer; }
    // Same answer for the trace form, with the fields left as given.
    int edittrace(TRACEFIELDS&) override { return answer; }
    // Returned by both overrides: 0 reads as a cancelled form and 1 as a confirmed one in the Edit
    // test.
    int answer;
    // Declared after answer, so it is built before the constructor body writes graphdialogs into
    // it.
    MODELSERVICESCOPE installed;
};

// The command's row of the table run as the dispatcher runs it: with the module's context current,
// so that its messages resolve.
int handle(TAVIAPP& tavi, unsigned short id)
{
    // Looks the id up in the editor's command table; the handler comes from the row, not from a
    // call to the command by name.
    const EDITCOMMAND* row = findeditcommand(tavi.getcommandtable(), id);
    // An id with no row gives -1, which none of the handlers here return (they give 0 or 1).
    if (!row)
        return -1;
    // The handler is a member pointer of APPLNEDITOR, so it is called through that base.
    APPLNEDITOR& editor = tavi;
    // The push before and the pop after bracket the call exactly as the dispatcher does; the pop
    // also runs after a 0 result.
    tavi.pushcontext();
    const int result = (editor.*row->handler)();
    tavi.popcontext();
    return result;
}

// Types the path into the save-file selector once it shows, and saves.
void savefileas(const std::string& path, QString& title)
{
    // Allocated on the heap and freed with deleteLater once the dialog is found, since the timer
    // must outlive this function and runs on while handle() opens the dialog.
    auto* poll = new QTimer;
    // The path is captured by value, but the title by reference, so the caller's QString must live
    // until the dialog shows.
    QObject::connect(poll, &QTimer::timeout, [poll, path, &title] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                // Stopped first so no later tick touches the same dialog again.
                poll->stop();
                poll->deleteLater();
                // Captured before accepting so the caller can check the dialog's caption.
                title = dialog->windowTitle();
                // Typed into the dialog's line edit named fileNameEdit, as a user would.
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
                // Queued through the meta-object system, so accept runs from the event loop the
                // dialog is in.
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
    });
    // Started before the command is run, so it is already ticking when the command's dialog
    // appears; it polls every 20 ms.
    poll->start(20);
}

TEST(TaviGraphCommands, TheGraphCommandsHaveTheirRowsHandlersAndFlags)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The same table handle() and the dispatcher search.
        const EDITCOMMAND* table = tavi.getcommandtable();
        // The commands are routed to their parts: Simulate's three rows share the run's handler,
        // each other command has one of its own (handle() runs them through their rows).
        const struct {
            // The command looked up in the table.
            unsigned short id;
            // Rows with equal values here must share one handler; rows with different values must
            // not.
            unsigned short sharing;
            // Compared whole with the row's flags.
            unsigned long flags;
        } rows[] = {
            { CMD_EDITGRAPH, CMD_EDITGRAPH, 0x111 },
            { CMD_ADDTRACES, CMD_ADDTRACES, 0x111 },
            { CMD_SIMULATEGRAPH, CMD_SIMULATEGRAPH, 0x111 },
            { CMD_SIMULATEGRAPH2, CMD_SIMULATEGRAPH, 0 },
            { CMD_SIMULATEDESIGN, CMD_SIMULATEGRAPH, 0 },
            { CMD_SIMULATIONLOG, CMD_SIMULATIONLOG, 0 },
            { CMD_EXPORTGRAPHDATA, CMD_EXPORTGRAPHDATA, 0 },
            { CMD_CLEARGRAPHDATA, CMD_CLEARGRAPHDATA, 0x111 },
        };
        // Each row is compared with every row, itself included: CMD_SIMULATEGRAPH2 and
        // CMD_SIMULATEDESIGN both give CMD_SIMULATEGRAPH, so they must match its handler, while
        // CMD_EDITGRAPH against CMD_ADDTRACES must differ.
        for (const auto& row : rows) {
            const EDITCOMMAND* found = findeditcommand(table, row.id);
            ASSERT_NE(found, nullptr) << row.id;
            EXPECT_TRUE(found->handler != nullptr) << row.id;
            EXPECT_EQ(found->flags, row.flags) << row.id;
            for (const auto& other : rows) {
                const EDITCOMMAND* second = findeditcommand(table, other.id);
                ASSERT_NE(second, nullptr) << other.id;
                // Both directions are checked at once: equal handlers exactly when the sharing ids
                // are equal.
                EXPECT_EQ(found->handler == second->handler, row.sharing == other.sharing)
                    << row.id << " and " << other.id;
            }
        }
        // The Graph menu's entries: text, help context and status text.
        const struct {
            // The command whose menu entry is checked.
            unsigned short id;
            // The menu text, compared as a string.
            const char* text;
            // Verify Graphs and Verify Files both expect help context 325.
            unsigned short help;
            // The status bar text.
            const char* hint;
        } entries[] = {
            { CMD_EDITGRAPH, "Edit Graph...", 316, "Display 'Edit Graph' dialogue form for the current graph." },
            { CMD_ADDTRACES, "Add Traces...", 317, "Manually add trace or add all tagged probes/generator to graph." },
            { CMD_SIMULATEGRAPH, "Simulate Graph", 319, "Run simulation for current graph." },
            { CMD_SIMULATIONLOG, "View Simulation Log", 320, "View log file of current graph." },
            { CMD_EXPORTGRAPHDATA, "Export Graph Data...", 323, "Export the data to a file." },
            { CMD_CLEARGRAPHDATA, "Clear Graph Data...", 533, "Clear the graph data." },
            { CMD_VERIFYGRAPHS, "Verify Graphs", 325, "Verify all data on Conformance Graphs in the design." },
            { CMD_VERIFYFILES, "Verify Files", 325, "Verify Conformance Graphs in multiple designs." },
        };
        // All three lookups use the graph context, not the file context the keys below use.
        CMDINFOTABLE* info = tavi.getcmdinfotable();
        for (const auto& entry : entries) {
            // The tip text is the menu entry's text.
            EXPECT_STREQ(info->gettiptext(CTX_GRAPH, entry.id), entry.text);
            EXPECT_EQ(info->gethelpid(CTX_GRAPH, entry.id), entry.help) << entry.text;
            EXPECT_STREQ(info->gethinttext(CTX_GRAPH, entry.id), entry.hint);
        }
        // The editor's keys: the space bar simulates, Ctrl+T adds traces (Ctrl+V stays Paste).
        KEYTRANSLATOR* keys = tavi.getkeytranslator();
        // The space bar with no modifier, in the file context.
        EXPECT_EQ(keys->getcommand(CTX_FILE, VK_SPACE, 0), CMD_SIMULATEGRAPH);
        // The same key code the graph window maps to Add Traces in its own context.
        EXPECT_EQ(keys->getcommand(CTX_FILE, 'T' | 0x2000, 0), CMD_ADDTRACES);
        // Without a current graph Edit and Add Traces fail quietly; the others do nothing visible.
        ANSWERING yes(IDYES);
        // With no current graph, each handler must take its no-graph path.
        currentgraph() = nullptr;
        // Edit and Add Traces return 0.
        EXPECT_EQ(tavi.getgraphcommands().graph_edit(), 0);
        EXPECT_EQ(tavi.getgraphcommands().graph_addtraces(), 0);
        // View Log and Clear return 1.
        EXPECT_EQ(tavi.getgraphcommands().graph_viewlog(), 1);
        EXPECT_EQ(tavi.getgraphcommands().graph_clear(), 1);
        // The hook stays installed, so an empty list shows none of the four commands asked or told
        // anything.
        EXPECT_TRUE(boxes.empty());
    });
}

TEST(TaviGraphCommands, SimulatingAnInteractiveGraphHandsItToTheHostAndAsksForNoRunner)
{
    // The host process records the host's calls and lets a test hand it a runner.
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi::INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
        currentgraph() = &graph;
        // Cleared so only the calls made by this Simulate are compared.
        running.host.calls.clear();
        // graph_simulate reads the command from the edit status, so it is set before the call; the
        // Simulate test shows other commands choosing other runs.
        tavi.geteditstatus().command = CMD_SIMULATEGRAPH;
        EXPECT_EQ(tavi.getrun().graph_simulate(), 1);
        // The interactive run is the only host call: no query for a runner is made.
        EXPECT_EQ(running.host.calls, std::vector<std::string> { "runinteractive" });
        // Any other graph goes to the runner, which this host does not give.
        tavi::TRANSIENT transient(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &transient;
        running.host.calls.clear();
        EXPECT_EQ(tavi.getrun().graph_simulate(), 1);
        // The host call for a runner is the only one recorded; with no runner given, nothing
        // further is called.
        EXPECT_EQ(running.host.calls, std::vector<std::string> { "query 17" });
        currentgraph() = nullptr;
    });
}

// Debug > Run runs the design interactively even while an interactive graph is current.
TEST(TaviGraphCommands, TheHostsRunSimulatesTheDesignAloneWhateverGraphIsCurrent)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi::INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
        currentgraph() = &graph;
        running.host.calls.clear();
        // Context pushed and popped around docommand, as the command tables dispatch it.
        tavi.pushcontext();
        tavi.docommand(CMD_SIMULATEDESIGN);
        tavi.popcontext();
        // Only the runner query happens, even though the current graph is interactive and Simulate
        // on it would call runinteractive.
        EXPECT_EQ(running.host.calls, std::vector<std::string> { "query 17" });
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, AddTracesQuickAddsTheTaggedProbesInTheSheetsOrder)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &graph;
        // Kept so every probe can be taken off the list and deleted at the end.
        std::vector<tavi::VPROBE*> probes;
        for (int i = 0; i < 4; ++i) {
            // Placed one inch apart along the sheet and named V0 to V3.
            auto* probe = new tavi::VPROBE(CTS(POINT(i * INCH, 0)));
            probe->getprops().getproptext().add(nullptr, "PROBENAME", ("V" + std::to_string(i)).c_str(), 0);
            // Added to the object list in the order V0, V1, V2, V3.
            getobjectlist()->add(probe, 1);
            // V2 stays untagged, so the traces expected are V0, V1 and V3, in that order.
            if (i != 2)
                probe->setflags(OBJ_TAGGED);
            probes.push_back(probe);
        }
        // Yes answers the quick-add question, so no form opens.
        ANSWERING yes(IDYES);
        // As the command tables dispatch it: with the module's context current.
        tavi.pushcontext();
        EXPECT_EQ(tavi.docommand(CMD_ADDTRACES), 1);
        tavi.popcontext();
        // Exactly one box: the question, and nothing after the traces are added.
        ASSERT_EQ(boxes.size(), 1u);
        // rfind from position 0 is a starts-with test; the text may go on past the question.
        EXPECT_EQ(boxes[0].rfind("Quick-add tagged probes?", 0), 0u) << boxes[0];
        ASSERT_EQ(graph.numtraces(), 3);
        const char* names[] = { "V0", "V1", "V3" };
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(graph.gettrace(i)->getname(), names[i]);
            // Each trace's first operand carries the probe's name.
            EXPECT_EQ(graph.gettrace(i)->getoperand(0).name, names[i]);
        }
        // Each probe is taken off the list before it is deleted, so the list holds no freed
        // pointer.
        for (tavi::VPROBE* probe : probes) {
            getobjectlist()->remove(probe);
            delete probe;
        }
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, VerifyGraphsRunsTheConformanceGraphsAfreshAndShowsTheOneThatFailed)
{
    // Each case sets how the fake runner answers and the one box Verify Graphs must then show.
    const struct {
        const char* what;
        // Goes to the runner's first attach; 0 refuses it.
        int attached;
        // The runner's answer; 1 makes the results differ from those stored.
        int differs;
        const char* shown;
    } cases[] = {
        { "consistent", 1, 0, "Conformance analysis successful." },
        { "different", 1, 1,
            "Conformance analysis failed:\nSimulation results are different to those stored.\n\n(See graph "
            "logs for "
            "details.)" },
        { "refused", 0, 0,
            "Conformance analysis failed:\nCannot run simulation.\n\n(See graph logs for details.)" },
    };
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [&](HOSTPROCESS& running, TAVIAPP& tavi) {
        // The editor's window is loaded first; the next line requires the editor to be visible.
        running.getframe(0)->loadwindow(tavi.getprimarywindow(running.getframe(0), 0));
        ASSERT_TRUE(tavi.isvisible());
        // A second graph, so the test can see whether Verify moves the current graph away from it.
        auto* other = new tavi::TRANSIENT(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        auto* graph = new tavi::CONFORMANCE(BOX(0, 5 * INCH, 6 * INCH, 9 * INCH));
        // The conformance graph gets one digital stored trace to compare against.
        graph->stored.push_back(TRACE::make(TRACE_DIGITAL, graph));
        // Both graphs are on the object list, where Verify looks for conformance graphs.
        getobjectlist()->add(other, 1);
        getobjectlist()->add(graph, 1);
        for (const auto& c : cases) {
            std::vector<std::string> calls;
            FAKERUNNER runner(calls);
            // attached[0] is the only attach answer this test sets; attached[1] keeps the runner's
            // own value.
            runner.attached[0] = c.attached;
            runner.answer = c.differs;
            // The runner is handed to the host for this case only and taken back at the end of the
            // pass.
            running.host.runner = &runner;
            // Reset every pass, so each case starts with the transient graph current.
            currentgraph() = other;
            // OK answers the result box, and the list is emptied for each case.
            ANSWERING answering(IDOK);
            EXPECT_EQ(tavi.getrun().graph_verify(), 1) << c.what;
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0], c.shown);
            if (c.attached) {
                // Checked only when the attach is accepted: one run with a 1, then finish and
                // release, and no keeprunning call.
                EXPECT_EQ(calls,
                    (std::vector<std::string> { "setmode 0", "setgraph", "attachtarget", "attachdesign",
                        "run 1", "finish", "release" }))
                    << "no kept results for a conformance run";
            }
            // Success leaves the transient graph current; both failures make the conformance graph
            // current.
            EXPECT_EQ(currentgraph(), c.shown == cases[0].shown ? other : graph)
                << "the failing graph is current";
            running.host.runner = nullptr;
        }
    });
}

TEST(TaviGraphCommands, SimulateCallsTheRunnerInItsOrderAndReleasesItWhateverItAnswers)
{
    // Calls of a run with a graph: the host's query comes first, then the runner's own calls.
    const std::vector<std::string> start = { "query 17", "setmode 0", "setgraph", "attachtarget" };
    // A run without a graph: mode 1 and no graph given to the runner.
    const std::vector<std::string> alone = { "query 17", "setmode 1", "setgraph none", "attachtarget" };
    // The tail a full run adds: attach the design, keep running, run, finish, release.
    const std::vector<std::string> ran = { "attachdesign", "keeprunning 1", "run 0", "finish", "release" };
    const struct {
        const char* what;
        bool graph;
        unsigned short command;
        // Answers of the runner's two attaches in turn; a 0 stops the run after that attach.
        int attached[2];
        // A 1 makes the run take the kept results path, runkept in place of run and finish.
        int keep;
        // Lists of exactly four entries are completed with the full run's tail below.
        std::vector<std::string> calls;
    } cases[] = {
        { "a graph", true, CMD_SIMULATEGRAPH, { 1, 1 }, 0, start },
        { "no graph", false, CMD_SIMULATEGRAPH2, { 1, 1 }, 0, alone },
        { "the design alone (82)", true, 82, { 1, 1 }, 0, alone },
        { "the target refused", true, CMD_SIMULATEGRAPH, { 0, 1 }, 0, { "query 17", "setmode 0", "setgraph", "attachtarget", "release" } },
        { "the second attach refused", true, CMD_SIMULATEGRAPH, { 1, 0 }, 0,
            { "query 17", "setmode 0", "setgraph", "attachtarget", "attachdesign", "release" } },
        { "kept results", true, CMD_SIMULATEGRAPH, { 1, 1 }, 1,
            { "query 17", "setmode 0", "setgraph", "attachtarget", "attachdesign", "keeprunning 1", "runkept 0", "release" } },
    };
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [&](HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        for (const auto& c : cases) {
            std::vector<std::string> calls;
            FAKERUNNER runner(calls);
            // Both attach answers are given for each case, so no answer carries over from the last
            // case.
            runner.attached[0] = c.attached[0];
            runner.attached[1] = c.attached[1];
            runner.keep = c.keep;
            running.host.runner = &runner;
            // The no-graph case runs with no current graph; the others keep the transient graph
            // current.
            currentgraph() = c.graph ? &graph : nullptr;
            // The command decides between a graph run and a run of the design alone.
            tavi.geteditstatus().command = c.command;
            running.host.calls.clear();
            EXPECT_EQ(tavi.getrun().graph_simulate(), 1) << c.what;
            std::vector<std::string> expected = c.calls;
            // Only the two start lists have four entries; e.g. "a graph" grows to 4 + 5 = 9 calls,
            // while the refused and kept cases list every call already.
            if (expected.size() == 4)
                expected.insert(expected.end(), ran.begin(), ran.end());
            // The host's calls are put in front of the runner's, making one sequence in call order
            // that begins with "query 17".
            calls.insert(calls.begin(), running.host.calls.begin(), running.host.calls.end());
            EXPECT_EQ(calls, expected) << c.what;
            // The run object is handed to the runner as its target in every case, a refused attach
            // included.
            EXPECT_EQ(runner.target, static_cast<IDEBUGTARGET*>(&tavi.getrun())) << c.what;
        }
        running.host.runner = nullptr;
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, EditAsksToResimulateOnlyWhenTheDialogWasConfirmed)
{
    const struct {
        // The Edit dialog's answer: 0 cancels, 1 confirms.
        int dialog;
        // The button pressed on the Resimulate question.
        int resimulate;
        // What the Edit handler must return.
        int result;
        // The boxes expected: none when the dialog is cancelled.
        std::vector<std::string> boxes;
        // Whether a simulation must start.
        bool ran;
    } cases[] = {
        { 0, IDYES, 0, {}, false },
        { 1, IDNO, 1, { "Resimulate?" }, false },
        { 1, IDYES, 1, { "Resimulate?" }, true },
    };
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [&](HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &graph;
        // Set so the edit status names the Edit command while its handler runs.
        tavi.geteditstatus().command = CMD_EDITGRAPH;
        for (const auto& c : cases) {
            // Built in each pass, so the dialogs answer with that case's value.
            EDITANSWER dialog(c.dialog);
            ANSWERING answering(c.resimulate);
            running.host.calls.clear();
            EXPECT_EQ(handle(tavi, CMD_EDITGRAPH), c.result);
            EXPECT_EQ(boxes, c.boxes);
            // No runner is given here, so a started run shows only as the host's single query
            // call.
            EXPECT_EQ(running.host.calls == std::vector<std::string> { "query 17" }, c.ran) << c.dialog << c.resimulate;
        }
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, ViewLogShowsTheGraphsLogInTheHostsViewerOrSaysThereIsNone)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        SAMPLEDGRAPH sampled;
        currentgraph() = &sampled.graph;
        ANSWERING ok(IDOK);
        // A graph with a log opens it in the host's viewer and shows no box.
        EXPECT_EQ(handle(tavi, CMD_SIMULATIONLOG), 1);
        EXPECT_TRUE(boxes.empty());
        // The viewer records its title, the text and a third field, separated by '|'.
        EXPECT_EQ(running.viewer.shown,
            std::vector<std::string> { "SIMULATION LOG|#I:Results written to 'SIMULATION.HSP'\n|1" });

        running.viewer.shown.clear();
        // An empty log counts as no log.
        sampled.graph.setlog("");
        EXPECT_EQ(handle(tavi, CMD_SIMULATIONLOG), 1);
        // Then a box says so and the viewer is never asked.
        EXPECT_EQ(boxes, std::vector<std::string> { "This graph has no log." });
        EXPECT_TRUE(running.viewer.shown.empty());
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, ClearDeletesTheResultsOnlyWhenTheUserAgrees)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // No is tried first, then Yes, each on a fresh graph so the No pass cannot affect the Yes
        // pass.
        for (int answer : { IDNO, IDYES }) {
            SAMPLEDGRAPH sampled;
            currentgraph() = &sampled.graph;
            ANSWERING answering(answer);
            // The question is always asked and the handler returns 1 either way.
            EXPECT_EQ(handle(tavi, CMD_CLEARGRAPHDATA), 1);
            EXPECT_EQ(boxes, std::vector<std::string> { "Clear the Results?" });
            ASSERT_EQ(sampled.graph.numtraces(), 1) << "the traces stay";
            // Yes deletes the trace's one run; No leaves it.
            EXPECT_EQ(sampled.graph.gettrace(0)->numruns(), answer == IDYES ? 0 : 1);
            // The log is emptied together with the runs, and only on Yes.
            EXPECT_EQ(sampled.graph.getlog().empty(), answer == IDYES);
        }
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, ExportWritesTheDataFileOrSaysItCannot)
{
    // A temporary folder that exists, with no file in it yet.
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("export");
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        SAMPLEDGRAPH sampled;
        currentgraph() = &sampled.graph;
        ANSWERING ok(IDOK);
        QString title;
        // The default extension is added.
        savefileas((folder / "step").string(), title);
        // The timer set just before answers the dialog this command opens.
        EXPECT_EQ(handle(tavi, CMD_EXPORTGRAPHDATA), 1);
        // The dialog's caption as captured by savefileas.
        EXPECT_EQ(title, "Graph Data");
        EXPECT_TRUE(boxes.empty());
        std::ifstream in(folder / "step.DAT");
        std::stringstream written;
        written << in.rdbuf();
        // A quoted header of TIME and the trace name, then one time,value line per sample of the
        // graph's run.
        EXPECT_EQ(written.str(), "\"TIME\",\"OUT\"\n0,0\n0.001,0.5\n0.002,0.75\n");

        // A folder that is not there cannot take the file.
        savefileas((folder / "missing" / "step.DAT").string(), title);
        // A failed write still returns 1 and reports it in a box.
        EXPECT_EQ(handle(tavi, CMD_EXPORTGRAPHDATA), 1);
        ASSERT_EQ(boxes.size(), 1u);
        // Starts-with test on the box text; the path sits in between.
        EXPECT_EQ(boxes[0].rfind("Could not open file '", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("step.DAT' for output."), std::string::npos) << boxes[0];
        // The export does not make the folder it cannot write into.
        EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, AddTracesWithoutTaggedProbesShowsTheFormAndNeedsAnExpression)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &graph;
        // One probe, never tagged.
        auto* probe = new tavi::VPROBE(CTS(POINT(0, 0)));
        probe->getprops().getproptext().add(nullptr, "PROBENAME", "OUT", 0);
        getobjectlist()->add(probe, 1);
        ANSWERING yes(IDYES);
        // No tagged probe: the form at once, without the quick-add question. A name without an
        // expression adds nothing.
        EXPECT_TRUE(withform(tavi, CMD_ADDTRACES, "EXPR", [](QWidget& form) {
            child<QLineEdit>(form, "NAME").setText("SUM");
            // An empty expression with a name set.
            child<QLineEdit>(form, "EXPR").setText("");
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_TRUE(boxes.empty());
        // Nothing was added and no box appeared: OK with no expression adds nothing quietly.
        EXPECT_EQ(graph.numtraces(), 0);
        // Choosing the probe as P1 names the trace and makes the expression.
        EXPECT_TRUE(withform(tavi, CMD_ADDTRACES, "EXPR", [](QWidget& form) {
            auto& p1 = child<QComboBox>(form, "P1");
            // setCurrentIndex alone does not emit activated, so the signal is sent as a user's
            // choice would.
            p1.setCurrentIndex(1);
            emit p1.activated(1);
            // Choosing the probe fills the name with its probe name.
            EXPECT_EQ(child<QLineEdit>(form, "NAME").text(), "OUT");
            // and the expression with P1.
            EXPECT_EQ(child<QLineEdit>(form, "EXPR").text(), "P1");
            child<QPushButton>(form, "OK").click();
        }));
        ASSERT_EQ(graph.numtraces(), 1);
        EXPECT_STREQ(graph.gettrace(0)->getname(), "OUT");
        // The operand's key is the probe's INSTANCE property, not its name.
        EXPECT_EQ(graph.gettrace(0)->getoperand(0).key, probe->getprop("INSTANCE"));
        getobjectlist()->remove(probe);
        delete probe;
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, AddTracesNamesTheGraphLastTaggedAndAddsToItAlone)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // Two graphs with different titles, so the form's caption tells which one it adds to.
        auto* amplifier = new tavi::TRANSIENT(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        auto* lamp = new tavi::TRANSIENT(BOX(8 * INCH, 0, 14 * INCH, 4 * INCH), 1, 0);
        amplifier->settitle("AMPLIFIER OUTPUT");
        lamp->settitle("LAMP CURRENT");
        auto* probe = new tavi::VPROBE(CTS(POINT(0, 6 * INCH)));
        probe->getprops().getproptext().add(nullptr, "PROBENAME", "OUT", 0);
        // Both graphs and the probe go on the object list; no current graph is set.
        for (BASE* item : std::initializer_list<BASE*> { amplifier, lamp, probe })
            getobjectlist()->add(item, 1);
        ANSWERING yes(IDYES);
        // The lamp is tagged first, then the amplifier, so each pass has a different last tagged
        // graph.
        for (tavi::TRANSIENT* chosen : { lamp, amplifier }) {
            // Only this graph is tagged in the pass.
            chosen->tag();
            std::string caption;
            EXPECT_TRUE(withform(tavi, CMD_ADDTRACES, "EXPR", [&caption](QWidget& form) {
                caption = form.windowTitle().toStdString();
                auto& p1 = child<QComboBox>(form, "P1");
                p1.setCurrentIndex(1);
                emit p1.activated(1);
                child<QPushButton>(form, "OK").click();
            }));
            // The caption joins the kind's prefix and the tagged graph's title.
            EXPECT_EQ(caption, std::string("ADD TRANSIENT TRACE - ") + chosen->gettitle());
            EXPECT_EQ(chosen->numtraces(), 1) << chosen->gettitle();
            // Untagged before the next pass so two tagged graphs never meet.
            chosen->untag();
        }
        // One trace each proves neither form added to the other graph.
        EXPECT_EQ(amplifier->numtraces() + lamp->numtraces(), 2) << "each form added to its own graph";
        // Each item leaves the list before it is deleted.
        for (BASE* item : std::initializer_list<BASE*> { amplifier, lamp, probe }) {
            getobjectlist()->remove(item);
            delete item;
        }
        currentgraph() = nullptr;
    });
}

} // namespace

// The box that refuses must name either the Reference field or a missing source; a run needs
// exactly one usable generator.
TEST(TaviGraphCommands, AFrequencyGraphRunsFromItsOnlyGeneratorOrIsRefusedNamingItsReferenceField)
{
    const struct {
        const char* what;
        std::vector<const char*> generators; // kinds on the sheet
        const char* reference; // the graph's key before the run
        bool runs;
        const char* told; // in the box that refuses
        // Frequency unless set; the last two rows use a distortion graph.
        int kind = GRAPH_FREQUENCY;
    } cases[] = {
        { "no generator", {}, "", false, "'Reference:'" },
        { "only a digital one", { "DCLOCK" }, "", false, "'Reference:'" },
        { "the only one", { "SINE", "DSTATE" }, "", true, nullptr },
        { "two to choose from", { "SINE", "PULSE" }, "", false, "'Reference:'" },
        { "one that is gone", { "SINE" }, "GFFFFFFFF", false, "is not in the design" },
        // The reference is the distortion run's source at F1 (and F2).
        { "a distortion graph's only one", { "SINE" }, "", true, nullptr, GRAPH_DISTORTION },
        { "a distortion graph without one", {}, "", false, "'Reference:'", GRAPH_DISTORTION },
    };
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [&](HOSTPROCESS& running, TAVIAPP& tavi) {
        for (const auto& c : cases) {
            const std::unique_ptr<GRAPH> made = makegraph(c.kind);
            // Both kinds are used through the frequency graph's reference fields.
            auto& graph = static_cast<tavi::FREQUENCY&>(*made);
            // Only the "one that is gone" case gives a key before the run.
            graph.referencekey = c.reference;
            // A key comes with a name, so a stale name sits beside it; with no key the name is
            // empty.
            graph.referencename = *c.reference ? "OLD" : "";
            // The test design has no generator symbols: the boxes that say so are answered.
            ANSWERING ok(IDOK);
            std::vector<tavi::GENERATOR*> sources;
            for (const char* kind : c.generators) {
                // Generators one inch apart, in the given order.
                auto* generator = new tavi::GENERATOR(CTS(POINT(int(sources.size()) * INCH, 0)), kind);
                // Named V1, V2 and so on, so the one chosen in the running cases is V1.
                const std::string name = "V" + std::to_string(sources.size() + 1);
                generator->getprops().getproptext().add(nullptr, "PROBENAME", name.c_str(), 0);
                getobjectlist()->add(generator, 1);
                sources.push_back(generator);
            }
            // A fresh runner per case, so no answer or call list carries over.
            std::vector<std::string> calls;
            FAKERUNNER runner(calls);
            running.host.runner = &runner;
            currentgraph() = &graph;
            tavi.geteditstatus().command = CMD_SIMULATEGRAPH;
            running.host.calls.clear();
            // Emptied again after the generators are placed, leaving only Simulate's boxes.
            boxes.clear();
            tavi.getrun().graph_simulate();
            // A started run is judged by any host call, the runner query being the first.
            EXPECT_EQ(!running.host.calls.empty(), c.runs) << c.what;
            if (c.runs) {
                EXPECT_TRUE(boxes.empty()) << c.what;
                // The run writes the chosen generator's name into the graph.
                EXPECT_EQ(graph.referencename, "V1") << c.what;
                // The key is G followed by the generator's INSTANCE text without its first
                // character.
                EXPECT_EQ(graph.referencekey, "G" + std::string(sources[0]->getprop("INSTANCE") + 1)) << c.what;
            } else {
                ASSERT_EQ(boxes.size(), 1u) << c.what;
                // The refusal's text must contain the case's phrase.
                EXPECT_NE(boxes[0].find(c.told), std::string::npos) << c.what << ": " << boxes[0];
            }
            // Generators are removed before deletion, every pass, so the next case finds only its
            // own.
            for (tavi::GENERATOR* generator : sources) {
                getobjectlist()->remove(generator);
                delete generator;
            }
            running.host.runner = nullptr;
            currentgraph() = nullptr;
        }
    });
}
