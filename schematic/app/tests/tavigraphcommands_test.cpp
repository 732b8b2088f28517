// The Graph menu's commands: their rows in the module's table, Simulate handing an interactive
// graph to the host's interactive run, Add Traces adding the tagged probes without the form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/messagebox.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/probe.h"

namespace {

using tavitest::HOSTPROCESS;
using tavitest::withtavi;

constexpr int INCH = 2540000;

std::vector<std::string> boxes;
int answer = IDYES;

int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return answer;
}

// Answers the message boxes while it lives.
struct ANSWERING {
    explicit ANSWERING(int with)
        : previous(setmessageboxhook(recordbox))
    {
        answer = with;
        boxes.clear();
    }
    ~ANSWERING() { setmessageboxhook(previous); }
    MESSAGEBOXHOOK previous;
};

TEST(TaviGraphCommands, TheGraphCommandsHaveTheirRowsHandlersAndFlags)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        const EDITCOMMAND* table = tavi.getcommandtable();
        const struct {
            unsigned short id;
            EDITHANDLER handler;
            unsigned long flags;
        } rows[] = {
            { CMD_EDITGRAPH, edithandler(&TAVIAPP::graph_edit), 0x111 },
            { CMD_ADDTRACES, edithandler(&TAVIAPP::graph_addtraces), 0x111 },
            { CMD_SIMULATEGRAPH, edithandler(&TAVIAPP::graph_simulate), 0x111 },
            { CMD_SIMULATEGRAPH2, edithandler(&TAVIAPP::graph_simulate), 0 },
            { CMD_SIMULATIONLOG, edithandler(&TAVIAPP::graph_viewlog), 0 },
            { CMD_EXPORTGRAPHDATA, edithandler(&TAVIAPP::graph_export), 0 },
            { CMD_CLEARGRAPHDATA, edithandler(&TAVIAPP::graph_clear), 0x111 },
        };
        for (const auto& row : rows) {
            const EDITCOMMAND* found = findeditcommand(table, row.id);
            ASSERT_NE(found, nullptr) << row.id;
            EXPECT_TRUE(found->handler == row.handler) << row.id;
            EXPECT_EQ(found->flags, row.flags) << row.id;
        }
        // Without a current graph Edit and Add Traces fail quietly; the others do nothing visible.
        ANSWERING yes(IDYES);
        currentgraph() = nullptr;
        EXPECT_EQ(tavi.graph_edit(), 0);
        EXPECT_EQ(tavi.graph_addtraces(), 0);
        EXPECT_EQ(tavi.graph_viewlog(), 1);
        EXPECT_EQ(tavi.graph_clear(), 1);
        EXPECT_TRUE(boxes.empty());
    });
}

TEST(TaviGraphCommands, SimulatingAnInteractiveGraphHandsItToTheHostAndAsksForNoRunner)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi::INTERACTIVE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
        currentgraph() = &graph;
        running.host.calls.clear();
        tavi.geteditstatus().command = CMD_SIMULATEGRAPH;
        EXPECT_EQ(tavi.graph_simulate(), 1);
        EXPECT_EQ(running.host.calls, std::vector<std::string> { "runinteractive" });
        // Any other graph goes to the runner, which this host does not give.
        tavi::TRANSIENT transient(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &transient;
        running.host.calls.clear();
        EXPECT_EQ(tavi.graph_simulate(), 1);
        EXPECT_EQ(running.host.calls, std::vector<std::string> { "query 17" });
        currentgraph() = nullptr;
    });
}

TEST(TaviGraphCommands, AddTracesQuickAddsTheTaggedProbesInTheSheetsOrder)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        currentgraph() = &graph;
        std::vector<tavi::VPROBE*> probes;
        for (int i = 0; i < 4; ++i) {
            auto* probe = new tavi::VPROBE(CTS(POINT(i * INCH, 0)));
            probe->getprops().getproptext().add(nullptr, "PROBENAME", ("V" + std::to_string(i)).c_str(), 0);
            getobjectlist()->add(probe, 1);
            if (i != 2)
                probe->setflags(OBJ_TAGGED);
            probes.push_back(probe);
        }
        ANSWERING yes(IDYES);
        // As the command tables dispatch it: with the module's context current.
        tavi.pushcontext();
        EXPECT_EQ(tavi.docommand(CMD_ADDTRACES), 1);
        tavi.popcontext();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Quick-add tagged probes?", 0), 0u) << boxes[0];
        ASSERT_EQ(graph.numtraces(), 3);
        const char* names[] = { "V0", "V1", "V3" };
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(graph.gettrace(i)->getname(), names[i]);
            EXPECT_EQ(graph.gettrace(i)->getoperand(0).name, names[i]);
        }
        for (tavi::VPROBE* probe : probes) {
            getobjectlist()->remove(probe);
            delete probe;
        }
        currentgraph() = nullptr;
    });
}

} // namespace
