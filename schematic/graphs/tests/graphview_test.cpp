/*
 * Checks the graph view through its public calls: storing and resetting results, the enabled state
 * of the graph commands, cursor stepping, dragging and marks, window attachment and box restoring,
 * and finding and dropping trace labels. Each test builds its own graph, mostly in a 6 by 4 inch
 * box, from the graphtest fixture helpers. WINDOWSTUB stands in for a GRAPHWINDOW and counts the
 * calls the graph makes on it, so tests can assert on redraws and on the notice sent when the
 * graph is destroyed. Cursors are addressed by index 0 and 1, and several checks need window mode
 * switched on before they take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/context/interfaces.h"
#include "schematic/graphs/tests/graphfixture.h"

using namespace graphtest;
using namespace tavi;

namespace {

// A window that records what the graph asks of it.
struct WINDOWSTUB final : GRAPHWINDOW {
    // Counts graphgone calls; the last graph test expects exactly one, made when the graph is
    // destroyed.
    int gone = 0;
    int redraws = 0;
    // Returned by isactivewindow; a test sets it to 1 so the window reports itself active.
    int active = 0;
    void graphgone() override { ++gone; }
    void redrawgraph() override { ++redraws; }
    int isactivewindow() override { return active; }
    BOX windowbox() override { return box; }
    // Reported by windowbox, so restorebox(1) can be checked to return the graph to it.
    BOX box;
};

} // namespace

TEST(GraphView, StoreAndResetOfAConformanceGraph)
{
    CONFORMANCE graph(BOX(0, 0, 6 * INCH, 4 * INCH));
    OPERAND operands[4];
    operands[0] = { "P1", "Q" };
    // Only operands[0] is filled in; the stored trace's replacement is expected to carry its key
    // P1.
    TRACE* live = graph.addtrace("Q", nullptr, operands, TRACETYPE_DIGITAL, AXIS_LEFT);
    setdigital(*live, { { 0, { STATE_LOW } }, { 0.5, { STATE_HIGH } } });
    graph.setwindowmode(1);
    graph.setcursor(0, 0.25, live, 0);

    // storeresults moves the live trace, with its one run, into stored and puts an empty trace of
    // the same name and operands in its place; cursor 0 on the moved trace is detached.
    graph.storeresults();
    ASSERT_EQ(graph.stored.size(), 1u);
    EXPECT_EQ(graph.stored[0].get(), live) << "the samples move into the stored results";
    EXPECT_EQ(live->numruns(), 1);
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_NE(graph.gettrace(0), live);
    EXPECT_STREQ(graph.gettrace(0)->getname(), "Q");
    EXPECT_EQ(graph.gettrace(0)->getoperand(0).key, "P1");
    EXPECT_EQ(graph.gettrace(0)->numruns(), 0);
    EXPECT_EQ(graph.digitalcount(), 1);
    EXPECT_EQ(graph.getcursor(0)->trace, nullptr) << "the cursor left the stored trace";

    // The fresh trace gets a run and cursor 1; resetgraph then empties stored and leaves one
    // run-less trace named Q with cursor 1 detached.
    setdigital(*graph.gettrace(0), { { 0, { STATE_HIGH } } });
    graph.setcursor(1, 0.25, graph.gettrace(0), 0);
    graph.resetgraph();
    EXPECT_TRUE(graph.stored.empty());
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_STREQ(graph.gettrace(0)->getname(), "Q");
    EXPECT_EQ(graph.gettrace(0)->numruns(), 0);
    EXPECT_EQ(graph.getcursor(1)->trace, nullptr) << "no cursor on a deleted trace";
}

TEST(GraphView, MenuStatesFollowTracesResultsLogAndWindow)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    const unsigned short ids[] = { GRAPHCMD_SIMULATE, GRAPHCMD_VIEWLOG, GRAPHCMD_EXPORTDATA, GRAPHCMD_CLEARDATA,
        GRAPHCMD_OPENWINDOW, GRAPHCMD_CLOSEWINDOW, GRAPHCMD_OBJECTDATA };
    // Collects the enabled flag for each id in ids order; state starts at -1 so an untouched flag
    // would show, and every id must be answered with 1.
    auto states = [&] {
        std::vector<int> s;
        for (unsigned short id : ids) {
            UISTATE state { -1, -1 };
            EXPECT_EQ(graph.uistate(id, state), 1) << id;
            s.push_back(state.enabled);
        }
        return s;
    };
    // With no trace only OPENWINDOW is enabled; positions follow ids: SIMULATE, VIEWLOG,
    // EXPORTDATA, CLEARDATA, OPENWINDOW, CLOSEWINDOW, OBJECTDATA.
    EXPECT_EQ(states(), (std::vector<int> { 0, 0, 0, 0, 1, 0, 0 }));
    OPERAND none[4];
    graph.addtrace("V", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    EXPECT_EQ(states(), (std::vector<int> { 1, 0, 0, 0, 1, 0, 0 })) << "a trace without results";
    const auto samples = xy({ { 0, 1 }, { 1, 2 } });
    graph.gettrace(0)->setrun(0, samples.data(), 2);
    graph.setlog("#I:done\n");
    graph.setwindowmode(1);
    // Together a run, a log and window mode enable VIEWLOG, EXPORTDATA, CLEARDATA and CLOSEWINDOW
    // and disable OPENWINDOW; OBJECTDATA stays 0 throughout.
    EXPECT_EQ(states(), (std::vector<int> { 1, 1, 1, 1, 0, 1, 0 }));
    UISTATE state {};
    // uistate returns 0 for id 81, leaving the state to whoever asked.
    EXPECT_EQ(graph.uistate(81, state), 0) << "not the graph's to decide";
}

TEST(GraphView, CursorStepsOnlyInItsWindow)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    // Outside window mode both step calls do nothing, not even create the cursor.
    graph.stepcursor(0, 0);
    graph.stepcursorback(1, 0);
    EXPECT_EQ(graph.getcursor(0), nullptr);
    EXPECT_EQ(graph.getcursor(1), nullptr);
    graph.setwindowmode(1);
    graph.stepcursorback(1, 0); // a missing cursor starts at the right edge
    ASSERT_NE(graph.getcursor(1), nullptr);
    EXPECT_EQ(graph.getcursor(1)->x, graph.getplotmap().xright);
    // With the second argument 1 the step goes all the way to the plot map's xleft.
    graph.stepcursorback(1, 1);
    EXPECT_EQ(graph.getcursor(1)->x, graph.getplotmap().xleft);
}

TEST(GraphView, SteppingLeftPastTheStartPansLeft)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    // Full range 0 to 10 viewed through a 4 to 6 zoom, so the view is 2 wide.
    graph.setrange(0, 10);
    graph.zoomto(4, 6);
    graph.setwindowmode(1);
    graph.layout();
    // Cursor 0 at the view's left edge, so the next step back must pan the view left while keeping
    // its width of 2.
    graph.setcursor(0, graph.getplotmap().xleft, nullptr, 0);
    graph.stepcursorback(0, 0);
    EXPECT_LT(graph.getviewstart(), 4);
    EXPECT_NEAR(graph.getviewstop() - graph.getviewstart(), 2, 1e-9);
}

TEST(GraphView, DraggedCursorFollowsAndIsDeletedOutsideThePlot)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 1);
    graph.setwindowmode(1);
    graph.layout();
    const PLOTMAP& map = graph.getplotmap();
    EXPECT_EQ(graph.dragcursor(0, map.plotleft + 10, 0), 0) << "no cursor to drag";
    graph.setcursor(0, 0.5, nullptr, 0);
    // The last argument 0 means the drag goes on: the cursor follows the device x mapped back to
    // 0.75, within 0.01.
    EXPECT_EQ(graph.dragcursor(0, graph.xtodevice(0.75), 0), 1);
    EXPECT_NEAR(graph.getcursor(0)->x, 0.75, 0.01);
    graph.dragcursor(0, graph.xtodevice(0.25), 1); // let go inside: it stays where it was last
    ASSERT_NE(graph.getcursor(0), nullptr);
    EXPECT_NEAR(graph.getcursor(0)->x, 0.75, 0.01);
    // Moving past plotright and letting go there deletes the cursor.
    graph.dragcursor(0, map.plotright + 5, 0);
    graph.dragcursor(0, map.plotright + 5, 1);
    EXPECT_EQ(graph.getcursor(0), nullptr);
}

TEST(GraphView, CursorMarksSitOnTheirTraces)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    TRACE* v = analog(graph, "V", xy({ { 0, 0 }, { 1, 10 } }));
    graph.setrange(0, 1);
    graph.autoscale();
    graph.setcursor(0, 0.5, v, 0);
    graph.setcursor(1, 5, nullptr, 0); // outside the view: not drawn
    // For each cursor, cursormarks tells whether a line is drawn and at which device x, and
    // whether a cross marks the trace; at 0.5 the 0 to 10 ramp gives y 5 on the left axis.
    const CURSORMARKS marks = graph.cursormarks();
    const PLOTMAP& map = graph.getplotmap();
    EXPECT_TRUE(marks.line[0]);
    EXPECT_EQ(marks.x[0], graph.xtodevice(0.5));
    EXPECT_TRUE(marks.cross[0]);
    EXPECT_EQ(marks.y[0], map.ytodevice(5, AXIS_LEFT));
    EXPECT_FALSE(marks.line[1]);
    graph.cleardata(); // the trace keeps no run: a line without its cross
    EXPECT_FALSE(graph.cursormarks().cross[0]);
}

TEST(GraphView, AGraphLetsGoOfItsWindowAndOfBeingCurrent)
{
    WINDOWSTUB window;
    {
        TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        graph.setwindow(&window);
        // currentgraph() is a settable reference; the graph is expected to clear it when
        // destroyed.
        currentgraph() = &graph;
        // Forwards to the window's redrawgraph.
        graph.redrawinwindow();
        EXPECT_EQ(window.redraws, 1);
        window.active = 1;
        EXPECT_FALSE(graph.isactivegraphwindow()) << "not in window mode";
        graph.setwindowmode(1);
        EXPECT_TRUE(graph.isactivegraphwindow());
    }
    // Leaving the block destroyed the graph, which called graphgone once and set currentgraph back
    // to null.
    EXPECT_EQ(window.gone, 1);
    EXPECT_EQ(currentgraph(), nullptr);
}

TEST(GraphView, RestoringTheBoxAfterADrawingElsewhere)
{
    WINDOWSTUB window;
    window.box = BOX(0, 0, 20 * INCH, 15 * INCH);
    const BOX placed(0, 0, 6 * INCH, 4 * INCH);
    TRANSIENT graph(placed, 1, 0);
    graph.setwindow(&window);
    // The window box and then a page are set in turn, so restorebox has a drawing elsewhere to
    // undo.
    graph.setbox(window.box);
    graph.setbox(BOX(0, 0, 8 * INCH, 11 * INCH)); // a page
    // restorebox(1) returns to the window's box with window mode on; restorebox(0) returns to the
    // placed box with it off.
    graph.restorebox(1);
    EXPECT_EQ(graph.getcurrentbox(), window.box) << "back in its window";
    EXPECT_TRUE(graph.iswindowmode());
    graph.restorebox(0);
    EXPECT_EQ(graph.getcurrentbox(), placed);
    EXPECT_FALSE(graph.iswindowmode());
    // Without a window, restorebox(1) falls back to the placed box and leaves window mode off.
    graph.setwindow(nullptr);
    graph.setbox(window.box);
    graph.restorebox(1);
    EXPECT_EQ(graph.getcurrentbox(), placed) << "no window to go back to";
    EXPECT_FALSE(graph.iswindowmode());
}

TEST(GraphView, TraceLabelUnderAPoint)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    TRACE* v = analog(graph, "VOUT", xy({ { 0, 0 }, { 1, 1 } }));
    graph.layout();
    // The left axis's labels stand right-aligned left of the plot, from the top of the analog area.
    int found = 0;
    // Scans the left margin above the x axis in 5-unit steps until a point hits VOUT's label,
    // without relying on its exact place.
    for (int dx = 0; dx < graph.getplotmap().plotleft && !found; dx += 5)
        for (int dy = 0; dy < graph.getplotmap().xaxisy && !found; dy += 5)
            found = graph.tracelabelat(dx, dy) == v;
    EXPECT_TRUE(found);
    // A point inside the plot just above the x axis is on no label.
    EXPECT_EQ(graph.tracelabelat(graph.xtodevice(0.5), graph.getplotmap().xaxisy - 5), nullptr);
}

TEST(GraphView, ADroppedLabelReordersItsTraceOrMovesItToTheOtherAxis)
{
    // Which label is dropped on which half of which other label (none: low in the plot's right
    // half), and the list that follows: digital rows, then the left axis, then the right.
    struct CASE {
        const char* moved;
        const char* target;
        bool lowerhalf;
        std::vector<std::string> order;
        // droplabel's expected return: 1 when order or axis changed, 0 when the drop leaves all as
        // it was.
        int changed;
    };
    // Start: D1, D2, then A and B on the left axis, C on the right. C on A's upper half lands
    // before A, so it is now on the left; A dropped on no label goes after C, onto the right; D2
    // on D1 swaps the rows; A on B's upper half changes nothing.
    const CASE cases[] = {
        { "B", "A", false, { "D1", "D2", "B", "A", "C" }, 1 },
        { "A", "B", true, { "D1", "D2", "B", "A", "C" }, 1 },
        { "A", "C", false, { "D1", "D2", "B", "A", "C" }, 1 },
        { "C", "A", false, { "D1", "D2", "C", "A", "B" }, 1 },
        { "A", nullptr, false, { "D1", "D2", "B", "C", "A" }, 1 },
        { "D2", "D1", false, { "D2", "D1", "A", "B", "C" }, 1 },
        { "A", "B", false, { "D1", "D2", "A", "B", "C" }, 0 },
    };
    for (const CASE& c : cases) {
        // A fresh graph for each case, so no case sees an earlier drop.
        INTERACTIVE graph(BOX(0, 0, 8 * INCH, 6 * INCH));
        OPERAND operands[4];
        for (const char* name : { "D1", "D2" }) {
            operands[0] = { std::string("P") + name, name };
            graph.addtrace(name, nullptr, operands, TRACETYPE_DIGITAL, AXIS_LEFT);
        }
        analog(graph, "A", xy({ { 0, 0 }, { 1, 1 } }));
        analog(graph, "B", xy({ { 0, 0 }, { 1, 2 } }));
        analog(graph, "C", xy({ { 0, 0 }, { 1, 3 } }), AXIS_RIGHT);
        graph.layout();
        auto named = [&](const char* name) {
            for (int i = 0; i < graph.numtraces(); ++i)
                if (std::string(graph.gettrace(i)->getname()) == name)
                    return graph.gettrace(i);
            return static_cast<TRACE*>(nullptr);
        };
        const PLOTMAP& map = graph.getplotmap();
        int dx = map.plotright - 10;
        // Default drop point: 10 units inside plotright and above analogbottom, on no label.
        int dy = map.analogbottom - 10;
        if (c.target) {
            const TRACE::LABELAREA area = named(c.target)->labelarea();
            dx = area.left + area.width / 2;
            // The upper half is hit just below the label's top, the lower half on its last row.
            dy = c.lowerhalf ? area.top + area.height - 1 : area.top + 1;
        }
        const std::string what = std::string(c.moved) + " on " + (c.target ? c.target : "the right");
        EXPECT_EQ(graph.droplabel(named(c.moved), dx, dy), c.changed) << what;
        std::vector<std::string> order;
        int right = 0;
        for (int i = 0; i < graph.numtraces(); ++i) {
            order.emplace_back(graph.gettrace(i)->getname());
            // Counts analog traces that ended up on the right axis, so the axis counts are checked
            // against each trace's own axis.
            right += graph.gettrace(i)->getkind() != TRACE_DIGITAL && graph.gettrace(i)->getaxis() == AXIS_RIGHT;
        }
        EXPECT_EQ(order, c.order) << what;
        // The two digital rows stay; the three analog traces split between the axes as they
        // actually lie.
        EXPECT_EQ(graph.digitalcount(), 2) << what;
        EXPECT_EQ(graph.rightcount(), right) << what;
        EXPECT_EQ(graph.leftcount(), 3 - right) << what;
    }
}
