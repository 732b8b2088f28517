// A trace's edit dialog and the context commands of its label: the fields the dialog is given and
// what a confirmed edit takes, highlighting and deleting, and the label found under a point of the
// sheet taking the commands aimed at it.

#include <gtest/gtest.h>

#include <functional>

#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/tests/graphfixture.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/modelservices.h"

using namespace graphtest;
using namespace tavi;

namespace {

// Trace dialogs that answer as the test scripts them, installed for the test's life.
class TraceDialogs final : public IGRAPHDIALOGS {
public:
    TraceDialogs() { installed->graphdialogs = this; }
    int editgraph(GRAPH&, double&, double&) override { return 0; }
    // Records the fields the graph passed in, then lets answer edit them and decide the result;
    // with no answer the dialog acts as cancelled.
    int edittrace(TRACEFIELDS& fields) override
    {
        shown = fields;
        return answer ? answer(fields) : 0;
    }

    std::function<int(TRACEFIELDS&)> answer;
    TRACEFIELDS shown;

private:
    MODELSERVICESCOPE installed;
};

const BOX BOX6X4(0, 0, 6 * INCH, 4 * INCH);

// The sheet point at the middle of the trace's name label.
POINT labelpoint(GRAPH& graph, TRACE& trace)
{
    // Lays out first so labelarea is current, then maps the label's centre from device to sheet
    // coordinates.
    graph.layout();
    const TRACE::LABELAREA area = trace.labelarea();
    return graph.getplotmap().toworld(area.left + area.width / 2, area.top + area.height / 2);
}

} // namespace

TEST(TraceEdit, TheDialogShowsTheTraceAndAConfirmedEditTakesItsRules)
{
    TraceDialogs dialogs;
    TRANSIENT graph(BOX6X4, 1, 1);
    TRACE* v = analog(graph, "V", xy({ { 0, 0 }, { 1, 1 } }));
    v->setexpression("P1*2");
    OPERAND bit[4];
    bit[0] = { "PD", "D" };
    TRACE* d = graph.addtrace("D", nullptr, bit, TRACETYPE_DIGITAL, AXIS_LEFT);
    ASSERT_NE(d, nullptr);
    // Cleared first so the test can see a confirmed edit set it.
    graph.clearflags(OBJ_CHANGED);

    dialogs.answer = [](TRACEFIELDS& fields) {
        fields.name = "OUT";
        fields.expression = "P1*3";
        fields.showpoints = 1;
        return 1;
    };
    EXPECT_EQ(graph.edittrace(v), 1);
    EXPECT_EQ(dialogs.shown.name, "V");
    EXPECT_EQ(dialogs.shown.expression, "P1*2");
    EXPECT_EQ(dialogs.shown.operands[0], "V");
    EXPECT_EQ(dialogs.shown.hasexpression, 1);
    EXPECT_STREQ(v->getname(), "OUT");
    EXPECT_EQ(v->getexpression(), "P1*3");
    EXPECT_EQ(v->showpoints, 1);
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, OBJ_CHANGED);

    // An empty name keeps the old one; a digital row has no expression to take.
    dialogs.answer = [](TRACEFIELDS& fields) {
        fields.name.clear();
        fields.expression = "P1+P2";
        return 1;
    };
    EXPECT_EQ(graph.edittrace(d), 1);
    EXPECT_EQ(dialogs.shown.hasexpression, 0);
    EXPECT_STREQ(d->getname(), "D");
    EXPECT_EQ(d->getexpression(), "P1");

    graph.clearflags(OBJ_CHANGED);
    // Cleared again so the cancelled edit can be seen to leave it clear.
    dialogs.answer = [](TRACEFIELDS& fields) {
        fields.name = "LOST";
        return 0;
    };
    EXPECT_EQ(graph.edittrace(v), 0);
    EXPECT_STREQ(v->getname(), "OUT") << "a cancelled dialog changes nothing";
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, 0u);
}

TEST(TraceEdit, TheLabelsCommandsHighlightAndDeleteTheTrace)
{
    TRANSIENT graph(BOX6X4, 1, 0);
    TRACE* a = analog(graph, "A", xy({ { 0, 0 }, { 1, 1 } }));
    TRACE* b = analog(graph, "B", xy({ { 0, 1 }, { 1, 0 } }));
    // Cursor 0 sits on B so deleting B can be checked to detach it.
    graph.setcursor(0, 0.5, b, 0);

    // Handled commands return 1.
    EXPECT_EQ(graph.tracecommand(a, CTXCMD_HIGHLIGHTTRACE), 1);
    EXPECT_TRUE(a->ishighlighted());
    EXPECT_EQ(graph.tracecommand(a, CTXCMD_HIGHLIGHTTRACE), 1);
    EXPECT_FALSE(a->ishighlighted()) << "the command toggles";

    graph.clearflags(OBJ_CHANGED);
    EXPECT_EQ(graph.tracecommand(b, CTXCMD_DELETE), 1);
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_EQ(graph.gettrace(0), a);
    EXPECT_EQ(graph.getcursor(0)->trace, nullptr) << "the cursor leaves the deleted trace";
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, OBJ_CHANGED) << "the design holds one trace less";
    EXPECT_EQ(graph.tracecommand(b, CTXCMD_DELETE), 0) << "a trace no longer on the graph";
}

TEST(TraceEdit, OnTheSheetATracesLabelTakesTheCommandsAimedAtIt)
{
    TraceDialogs dialogs;
    TRANSIENT graph(BOX6X4, 1, 0);
    TRACE* a = analog(graph, "AMPLITUDE", xy({ { 0, 0 }, { 1, 1 } }));
    const POINT onlabel = labelpoint(graph, *a);
    // findlabel returns the trace's name label for a point inside it and null at the box centre.
    EXPECT_EQ(graph.findlabel(onlabel.x, onlabel.y, 0), &a->namelabel());
    EXPECT_EQ(graph.findlabel(graph.getbox().centre().x, graph.getbox().centre().y, 0), nullptr);

    EDITCMDINFO menu;
    menu.command = CTXCMD_MENU;
    menu.pointer = onlabel;
    // A menu request on the label offers only the trace menu; off the labels it offers the graph
    // and object menus.
    graph.editcmd(menu, nullptr);
    EXPECT_TRUE(menu.contexts.contains(CTXMENU_TRACE));
    EXPECT_FALSE(menu.contexts.contains(CTXMENU_WIRELABEL));
    EXPECT_FALSE(menu.contexts.contains(CTXMENU_GRAPH));
    EDITCMDINFO body;
    body.command = CTXCMD_MENU;
    body.pointer = graph.getbox().centre();
    graph.editcmd(body, nullptr);
    EXPECT_TRUE(body.contexts.contains(CTXMENU_GRAPH)) << "off the labels the graph's own commands";
    EXPECT_TRUE(body.contexts.contains(CTXMENU_OBJECT));

    EDITCMDINFO edit;
    edit.command = CTXCMD_EDITLABEL;
    edit.pointer = onlabel;
    dialogs.answer = [](TRACEFIELDS& fields) {
        fields.name = "GAIN";
        return 1;
    };
    // CTXCMD_EDITLABEL on the label opens the trace dialog, and the scripted answer renames the
    // trace.
    EXPECT_EQ(graph.editcmd(edit, nullptr), 1);
    EXPECT_STREQ(a->getname(), "GAIN");

    EDITCMDINFO remove;
    remove.command = CTXCMD_DELETE;
    // Recomputed after the rename, which changed the label's text.
    remove.pointer = labelpoint(graph, *a);
    EXPECT_EQ(graph.editcmd(remove, nullptr), 1);
    EXPECT_EQ(graph.numtraces(), 0) << "the trace goes, the graph stays";

    graph.setwindowmode(1);
    TRACE* b = analog(graph, "B", xy({ { 0, 0 }, { 1, 1 } }));
    const POINT onb = labelpoint(graph, *b);
    EXPECT_EQ(graph.findlabel(onb.x, onb.y, 0), nullptr) << "in its window the window takes the clicks";
}
