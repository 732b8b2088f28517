/*
 * Exercises the graph classes through the shared fixture's helpers. The tests cover how a new
 * graph clamps its box, the defaults of each kind that makegraph builds, the module's list of live
 * graphs and the current graph, and the order of traces. They also cover autoscaling, locked y
 * ranges, zoom history and panning, cursors and their readout, drops onto a frequency graph, run
 * labels of sweeps, and duplication. Tests that turn data into device positions call layout first.
 * The one test that sets the global current graph sets it back to null before its graphs are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "schematic/graphs/tests/graphfixture.h"

using namespace graphtest;
using namespace tavi;

TEST(Graph, BoxIsHeldWithinItsLimitsAboutItsCentre)
{
    const struct {
        double w, h; // inches
        double expectw, expecth;
    } cases[] = { { 1, 1, 1, 1 }, { 0.5, 0.5, 0.8, 0.6 }, { 20, 20, 12, 10 } };
    for (const auto& c : cases) {
        // Square boxes of 1, 0.5 and 20 inches. The first fits as given, the second grows to 0.8
        // by 0.6 inches, and the third shrinks to 12 by 10, each about the same centre.
        const POINT centre(5 * INCH, 3 * INCH);
        const int w = int(c.w * INCH);
        const int h = int(c.h * INCH);
        TRANSIENT graph(BOX(centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2), 1, 0);
        const BOX& box = graph.getbox();
        EXPECT_NEAR(double(box.width()) / INCH, c.expectw, 1e-6) << c.w;
        EXPECT_NEAR(double(box.height()) / INCH, c.expecth, 1e-6) << c.h;
        // The box is built symmetric about the centre, so the clamped box must keep that centre
        // exactly.
        EXPECT_EQ(box.centre(), centre);
    }
}

TEST(Graph, KindsStartWithTheirTitlesRangesAndLabels)
{
    const BOX box(0, 0, 4 * INCH, 3 * INCH);
    const struct {
        int id;
        const char* title;
        const char* xname;
        double stop;
        const char* left;
    } cases[] = {
        { GRAPH_TRANSIENT, "TRANSIENT ANALYSIS", "TIME", 1, "" },
        { GRAPH_FREQUENCY, "FREQUENCY RESPONSE", "FREQ", 1e6, "GAIN (dB)" },
        { GRAPH_ACSWEEP, "AC SWEEP ANALYSIS", "FREQ", 1e6, "GAIN (dB)" },
        { GRAPH_NOISE, "NOISE ANALYSIS", "FREQ", 1e6, "Output Noise" },
        { GRAPH_DISTORTION, "DISTORTION ANALYSIS", "FREQ", 1e6, "GAIN (dB)" },
        { GRAPH_DCSWEEP, "DC SWEEP ANALYSIS", "X", 1, "" },
        { GRAPH_FOURIER, "FOURIER ANALYSIS", "FREQ", 100000, "" },
        { GRAPH_AUDIO, "AUDIO ANALYSIS", "TIME", 1, "" },
        { GRAPH_TRANSFER, "DC TRANSFER CURVE ANALYSIS", "", 1, "" },
        { GRAPH_INTERACTIVE, "INTERACTIVE ANALYSIS", "TIME", 1, "" },
        { GRAPH_CONFORMANCE, "CONFORMANCE ANALYSIS", "TIME", 1, "" },
    };
    for (const auto& c : cases) {
        // makegraph builds a graph from its class id, and classbyte must return that same id.
        std::unique_ptr<GRAPH> graph = makegraph(c.id);
        ASSERT_TRUE(graph) << c.id;
        EXPECT_STREQ(graph->gettitle(), c.title);
        EXPECT_STREQ(graph->getxname(), c.xname);
        EXPECT_EQ(graph->getstop(), c.stop);
        EXPECT_STREQ(graph->axislabel(AXIS_LEFT).gettext(), c.left);
        EXPECT_EQ(graph->classbyte(), c.id);
    }
    // A transient graph's title follows its two flags: analogue only gives one title, digital only
    // another.
    EXPECT_STREQ(TRANSIENT(box, 1, 0).gettitle(), "ANALOGUE ANALYSIS");
    EXPECT_STREQ(TRANSIENT(box, 0, 1).gettitle(), "DIGITAL ANALYSIS");
    // An id that names no kind yields nullptr rather than some default graph.
    EXPECT_EQ(makegraph(47), nullptr);
    FREQUENCY frequency(box);
    // Turning off the dB scale changes the left axis label from dB gain to linear gain.
    frequency.setdbscale(0);
    EXPECT_STREQ(frequency.axislabel(AXIS_LEFT).gettext(), "GAIN (lin)");
}

TEST(Graph, EveryGraphIsInTheModulesListWhileItExists)
{
    // Sizes are counted from the starting size, so the checks hold whatever the list already
    // contains.
    const size_t before = graphlist().size();
    {
        TRANSIENT graph(BOX(0, 0, INCH, INCH), 1, 1);
        ASSERT_EQ(graphlist().size(), before + 1);
        // Construction appends the graph at the list's end, and leaving the block destroys it and
        // removes it again.
        EXPECT_EQ(graphlist().back(), &graph);
    }
    EXPECT_EQ(graphlist().size(), before);
}

// Add Traces and the Graph menu act on the graph the user picked last, not the one placed last.
TEST(Graph, AGraphPickedOnTheSheetBecomesTheCurrentGraph)
{
    TRANSIENT transient(BOX(0, 0, INCH, INCH), 1, 1);
    FREQUENCY frequency(BOX(2 * INCH, 0, 3 * INCH, INCH));
    // tag() makes the tagged graph current, replacing whichever graph was current before.
    currentgraph() = &transient;
    frequency.tag();
    EXPECT_EQ(currentgraph(), &frequency);
    transient.tag();
    EXPECT_EQ(currentgraph(), &transient);
    // Both graphs are destroyed when the test ends, so the global is cleared rather than left
    // pointing at them.
    currentgraph() = nullptr;
}

TEST(Graph, TracesGoToTheEndOfTheirGroup)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 1);
    OPERAND none[4];
    // Traces are kept in three groups, digital, then left analog, then right analog. A new trace
    // joins the end of its own group, whatever the order of the calls.
    graph.addtrace("D1", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    graph.addtrace("L1", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    graph.addtrace("R1", nullptr, none, TRACETYPE_ANALOG, AXIS_RIGHT);
    graph.addtrace("D2", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    TRACE* left = graph.addtrace("L2", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    // After D1, D2 and L1, the trace L2 lands at index 3. R2 lands after R1 at index 5, the last.
    EXPECT_EQ(graph.gettrace(3), left);
    TRACE* right = graph.addtrace("R2", nullptr, none, TRACETYPE_ANALOG, AXIS_RIGHT);
    EXPECT_EQ(graph.gettrace(5), right);
    const char* order[] = { "D1", "D2", "L1", "L2", "R1", "R2" };
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(graph.gettrace(i)->getname(), order[i]);
    EXPECT_EQ(graph.getaddtraceinfo().type, TRACETYPE_DIGITAL);
    EXPECT_EQ(graph.gettrace(2)->getexpression(), "P1");

    // With the digital flag off, a digital trace is refused with nullptr and nothing is added.
    TRANSIENT analogonly(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    EXPECT_EQ(analogonly.addtrace("D", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT), nullptr);
    EXPECT_EQ(analogonly.numtraces(), 0);
}

TEST(Graph, AutoscaleOfConstantTraces)
{
    const struct {
        double value, min, max;
    } cases[] = { { 5, 0, 5 }, { -5, -5, 0 }, { 0, -1, 1 } };
    for (const auto& c : cases) {
        TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
        analog(graph, "V", xy({ { 0, c.value }, { 0.5, c.value }, { 1, c.value } }));
        graph.autoscale();
        EXPECT_EQ(graph.ymin(AXIS_LEFT), c.min) << c.value;
        EXPECT_EQ(graph.ymax(AXIS_LEFT), c.max) << c.value;
    }
}

TEST(Graph, AutoscaleTakesTheShownRangeOnlyAndKeepsALockedAxis)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    analog(graph, "V", xy({ { 0, 0 }, { 1, 10 }, { 2, 0 }, { 3, -10 }, { 4, 0 } }));
    analog(graph, "I", xy({ { 0, 1 }, { 4, 2 } }), AXIS_RIGHT);
    graph.setrange(0, 4);
    // zoomto autoscales over the view only. The left trace is a triangle peaking at 10 at x=1, so
    // over 0.5 to 1.5 its ends interpolate to 5 and its peak is 10. The right trace rises from 1
    // at x=0 to 2 at x=4 and reads 1 + 0.5/4 = 1.125 at 0.5.
    graph.zoomto(0.5, 1.5);
    EXPECT_DOUBLE_EQ(graph.ymin(AXIS_LEFT), 5); // interpolated at both ends
    EXPECT_DOUBLE_EQ(graph.ymax(AXIS_LEFT), 10);
    EXPECT_DOUBLE_EQ(graph.ymin(AXIS_RIGHT), 1.125);
    // Locking the left axis at -20 to 20 keeps it through zoomall. The unlocked right axis
    // rescales over the whole range and reaches 2.
    graph.setyrange(AXIS_LEFT, -20, 20, 1);
    graph.zoomall();
    EXPECT_EQ(graph.ymin(AXIS_LEFT), -20);
    EXPECT_EQ(graph.ymax(AXIS_RIGHT), 2);
}

TEST(Graph, YScalesRefuseAnInvertedLockedAxis)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    // applyyscales takes lock flags, minima and maxima indexed left then right. It returns a
    // message naming a locked axis whose minimum exceeds its maximum, or an empty string on
    // success.
    const int locked[2] = { 1, 0 };
    const double min[2] = { 5, 7 };
    const double max[2] = { 1, 2 }; // the right axis is not locked: its values do not count
    EXPECT_EQ(graph.applyyscales(locked, min, max), "Left axis minimum value is greater than maximum value.");
    // A refused call leaves the left axis unlocked.
    EXPECT_FALSE(graph.islocked(AXIS_LEFT));
    const int both[2] = { 1, 1 };
    const double left[2] = { -1, 7 };
    // With both axes locked, left -1 to 1 passes but right 7 to 2 fails.
    EXPECT_EQ(graph.applyyscales(both, left, max), "Right axis minimum value is greater than maximum value.");
    // With only the left locked, the right's inverted pair is ignored, and the left axis takes -1
    // to 1 and stays locked.
    EXPECT_EQ(graph.applyyscales(locked, left, max), "");
    EXPECT_TRUE(graph.islocked(AXIS_LEFT));
    EXPECT_EQ(graph.ymin(AXIS_LEFT), -1);
    EXPECT_EQ(graph.ymax(AXIS_LEFT), 1);
}

TEST(Graph, ZoomHistory)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10);
    // Each zoomto remembers the view it replaced, so after two zooms the depth is 2, with 0 to 10
    // and 2 to 8 kept.
    graph.zoomto(2, 8);
    graph.zoomto(3, 4);
    EXPECT_EQ(graph.zoomdepth(), 2);
    // A view 1e-12 wide is refused, and both the view and the depth stay as they were.
    graph.zoomto(3, 3 + 1e-12); // too narrow: ignored
    EXPECT_EQ(graph.getviewstart(), 3);
    EXPECT_EQ(graph.zoomdepth(), 2);
    // zoomout returns to the last remembered view, 2 to 8.
    graph.zoomout();
    EXPECT_EQ(graph.getviewstart(), 2);
    EXPECT_EQ(graph.getviewstop(), 8);
    // A start past the stop shows the full 0 to 10 and empties the history.
    graph.zoomto(7, 5); // dragged backwards: everything
    EXPECT_EQ(graph.zoomdepth(), 0);
    EXPECT_EQ(graph.getviewstart(), 0);
    EXPECT_EQ(graph.getviewstop(), 10);
    graph.zoomto(2, 8);
    graph.zoomout();
    // A zoomout with an empty history shows the whole range instead of doing nothing.
    graph.zoomout(); // empty history: the whole range
    EXPECT_EQ(graph.getviewstart(), 0);
    EXPECT_EQ(graph.getviewstop(), 10);
    graph.zoomto(2, 8);
    // A new range discards the history, and the view becomes the whole new range, 0 to 20.
    graph.setrange(0, 20);
    EXPECT_EQ(graph.zoomdepth(), 0);
    EXPECT_EQ(graph.getviewstop(), 20);
}

TEST(Graph, ZoomInHalvesTheViewAboutThePoint)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10);
    graph.layout();
    // Zooming in at x=6 on 0 to 10 halves the width to 5 about 6, giving 3.5 to 8.5. The tolerance
    // allows for passing through a device coordinate.
    graph.zoomin(graph.xtodevice(6));
    EXPECT_NEAR(graph.getviewstart(), 3.5, 0.05);
    EXPECT_NEAR(graph.getviewstop(), 8.5, 0.05);
}

TEST(Graph, PanMovesTheViewByThreeDivisions)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 10);
    graph.layout();
    const double start = graph.getviewstart();
    // panright shifts the view right, keeps its width of 10 and returns a positive amount. panleft
    // brings the start back.
    const int moved = graph.panright();
    const double shift = graph.getviewstart() - start;
    EXPECT_GT(shift, 0);
    EXPECT_NEAR(graph.getviewstop() - graph.getviewstart(), 10, 1e-9);
    EXPECT_GT(moved, 0);
    graph.panleft();
    EXPECT_NEAR(graph.getviewstart(), start, 1e-9);

    FREQUENCY frequency(BOX(0, 0, 6 * INCH, 4 * INCH));
    frequency.layout();
    frequency.panright();
    // On the logarithmic frequency axis a pan scales both ends by the same factor. Stop over start
    // stays at the default 1e5 while the start moves above 10.
    EXPECT_NEAR(frequency.getviewstop() / frequency.getviewstart(), 1e5, 1e-3); // a ratio kept
    EXPECT_GT(frequency.getviewstart(), 10);
}

TEST(Graph, CursorStepsAndPansPastTheRightEdge)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    graph.setrange(0, 1);
    graph.setwindowmode(1);
    graph.layout();
    // With no cursor yet, the first step creates cursor 0 at the plot's left edge. The next step
    // moves it right by a positive amount, and stepping back returns it to 0.
    graph.stepcursor(0, 0); // created at the left edge
    ASSERT_NE(graph.getcursor(0), nullptr);
    EXPECT_EQ(graph.getcursor(0)->x, graph.getplotmap().xleft);
    graph.stepcursor(0, 0);
    const double tick = graph.getcursor(0)->x;
    EXPECT_GT(tick, 0);
    graph.stepcursorback(0, 0);
    EXPECT_NEAR(graph.getcursor(0)->x, 0, 1e-12);
    // A second argument of 1 jumps to the right edge. One more step goes past it, which pans the
    // view so that it extends beyond the range's stop of 1.
    graph.stepcursor(0, 1); // to the end
    EXPECT_EQ(graph.getcursor(0)->x, graph.getplotmap().xright);
    const double viewstart = graph.getviewstart();
    graph.stepcursor(0, 0); // past the right edge: the view pans
    EXPECT_GT(graph.getviewstart(), viewstart);
    EXPECT_GT(graph.getviewstop(), 1);
}

TEST(Graph, CursorRidesOnADigitalTracesEdges)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 0, 1);
    OPERAND none[4];
    TRACE* clock = graph.addtrace("CLK", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    setdigital(*clock, { { 0, { STATE_LOW } }, { 0.25, { STATE_HIGH } }, { 0.5, { STATE_LOW } } });
    graph.setwindowmode(1);
    // Cursor 0 starts at 0.1 on the clock. A step on a digital trace moves to its next edge,
    // landing just after 0.25 (within 1e-7), and stepping back lands just before that edge.
    graph.setcursor(0, 0.1, clock, 0);
    graph.stepcursor(0, 0);
    EXPECT_GT(graph.getcursor(0)->x, 0.25);
    EXPECT_LT(graph.getcursor(0)->x, 0.2500001);
    graph.stepcursorback(0, 0);
    EXPECT_LT(graph.getcursor(0)->x, 0.25);
    EXPECT_GT(graph.getcursor(0)->x, 0.2499999);
}

TEST(Graph, ClickPlacesACursorOnTheNearestCurveOrRow)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 1);
    OPERAND none[4];
    TRACE* row = graph.addtrace("D", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    setdigital(*row, { { 0, { STATE_HIGH } } });
    TRACE* low = analog(graph, "LOW", xy({ { 0, 0 }, { 1, 0 } }));
    TRACE* high = analog(graph, "HIGH", xy({ { 0, 10 }, { 1, 10 } }));
    graph.setrange(0, 1);
    graph.autoscale();
    graph.setwindowmode(1);
    graph.layout();
    const PLOTMAP& map = graph.getplotmap();
    const int dx = graph.xtodevice(0.5);
    // A click at y=9 on the left scale picks HIGH at 10 over LOW at 0, as HIGH is nearer.
    graph.placecursor(0, dx, map.ytodevice(9, AXIS_LEFT));
    EXPECT_EQ(graph.getcursor(0)->trace, high);
    // The first argument chooses the cursor, and placing cursor 1 leaves cursor 0 on its trace.
    graph.placecursor(1, dx, map.ytodevice(1, AXIS_LEFT)); // Ctrl held: cursor 1
    EXPECT_EQ(graph.getcursor(1)->trace, low);
    EXPECT_EQ(graph.getcursor(0)->trace, high);
    // A click halfway down the first digital row picks that row's trace.
    graph.placecursor(0, dx, map.rowtop(0) + map.rowheight / 2);
    EXPECT_EQ(graph.getcursor(0)->trace, row);
    // Digital traces come first, so the order is D, LOW, HIGH. cursortrace moves forward with 1
    // and back with 0: from D forward is LOW, then two steps back pass D and wrap to HIGH.
    graph.cursortrace(0, 1);
    EXPECT_EQ(graph.getcursor(0)->trace, low);
    graph.cursortrace(0, 0);
    graph.cursortrace(0, 0); // from the first it wraps to the last
    EXPECT_EQ(graph.getcursor(0)->trace, high);
}

TEST(Graph, ReadoutOfOneAndOfTwoCursors)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    TRACE* v = analog(graph, "V", xy({ { 0, 0 }, { 1, 2 } }));
    graph.setrange(0, 1);
    // V rises from 0 to 2 over 0 to 1, so at 0.25 it reads 0.5, shown as "500m".
    graph.setcursor(0, 0.25, v, 0);
    READOUT one = graph.getreadout();
    EXPECT_EQ(one.xname, "TIME");
    EXPECT_TRUE(one.set[0]);
    EXPECT_FALSE(one.set[1]);
    EXPECT_EQ(one.x[0], "250m");
    EXPECT_EQ(one.value[0], "500m");
    EXPECT_EQ(one.trace[0], "V");
    // dx and dy stay empty until both cursors are set.
    EXPECT_EQ(one.dx, "");
    EXPECT_EQ(one.dy, "");
    graph.setcursor(1, 0.75, v, 0);
    READOUT two = graph.getreadout();
    // Cursor 1 at 0.75 reads 1.5, giving differences of +0.5 in x and +1 in y, shown with their
    // signs.
    EXPECT_EQ(two.dx, "+500m");
    EXPECT_EQ(two.dy, "+1.00");
    // Cursor 1 on no trace has an x but no value, so dy is empty.
    graph.setcursor(1, 0.75, nullptr, 0);
    EXPECT_EQ(graph.getreadout().dy, ""); // no value under cursor 1
}

TEST(Graph, FrequencyGraphTakesAnAnalogGeneratorAsReference)
{
    FREQUENCY graph(BOX(0, 0, 6 * INCH, 4 * INCH));
    OBJECTPROPS digital;
    digital.values = { { "SOURCENAME", "CLOCK" }, { "TYPE", "DIGITAL" }, { "INSTANCE", "M00000001" } };
    // A digital generator is refused with a message, and the reference key stays empty.
    EXPECT_EQ(graph.ondrop(digital, 100, 100), "Cannot use Digital generator as a reference!");
    EXPECT_EQ(graph.referencekey, "");
    OBJECTPROPS sine;
    sine.values = { { "SOURCENAME", "VIN" }, { "TYPE", "SINE" }, { "INSTANCE", "M0000002A" } };
    EXPECT_EQ(graph.ondrop(sine, 100, 100), "Selected 'VIN' as reference generator.");
    // A sine is taken: its key is the instance with the leading M replaced by G, and its name
    // comes from SOURCENAME.
    EXPECT_EQ(graph.referencekey, "G0000002A");
    EXPECT_EQ(graph.referencename, "VIN");
    OBJECTPROPS probe;
    probe.values = { { "PROBENAME", "VOUT" }, { "INSTANCE", "P00000003" } };
    graph.layout();
    // A probe dropped one unit inside the plot's right edge becomes a trace on the right axis,
    // keyed by the probe's instance and named by PROBENAME.
    graph.ondrop(probe, graph.getplotmap().plotright - 1, 100);
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_EQ(graph.gettrace(0)->getaxis(), AXIS_RIGHT);
    EXPECT_EQ(graph.gettrace(0)->getoperand(0).key, "P00000003");
    EXPECT_STREQ(graph.gettrace(0)->getname(), "VOUT");
}

TEST(Graph, RunLabelsOfSweeps)
{
    const BOX box(0, 0, 4 * INCH, 3 * INCH);
    ACSWEEP sweep(box);
    sweep.variable = "R1";
    sweep.sweepstart = 0;
    sweep.sweepstop = 1000;
    // R1 swept from 0 to 1000 in 4 steps: run 1 is 250 and run 4 is 1000, shown as "1.00k". Run 5
    // lies beyond the steps and gets an empty label.
    sweep.sweepsteps = 4;
    EXPECT_EQ(sweep.runlabel("V", 1), "V[R1=250]");
    EXPECT_EQ(sweep.runlabel("V", 4), "V[R1=1.00k]");
    EXPECT_EQ(sweep.runlabel("V", 5), "");
    TRANSFER transfer(box);
    // Without a second source, a transfer run's label is the bare name.
    EXPECT_EQ(transfer.runlabel("I", 3), "I");
    transfer.source[1] = { "GX", "VB" };
    transfer.sourcestop[1] = 5;
    transfer.sourcesteps[1] = 5;
    // A second source VB runs to 5 in 5 steps, so each run adds 1 and run 2 reads 2.00.
    EXPECT_EQ(transfer.runlabel("I", 2), "I[VB=2.00]");
    DISTORTION distortion(box);
    EXPECT_EQ(distortion.runlabel("V", 0), "V[HD2]");
    distortion.ratio = 0.9;
    // A distortion label follows the ratio: the default gives HD2, and a ratio of 0.9 gives F1+F2.
    EXPECT_EQ(distortion.runlabel("V", 0), "V[F1+F2]");
}

TEST(Graph, CopyKeepsSettingsAndTraceDefinitionsButNoResults)
{
    ACSWEEP graph(BOX(0, 0, 4 * INCH, 3 * INCH));
    graph.settitle("MY SWEEP");
    graph.sweepsteps = 7;
    graph.setyrange(AXIS_RIGHT, -3, 3, 1);
    TRACE* right = analog(graph, "V", xy({ { 10, 1 }, { 100, 2 } }), AXIS_RIGHT);
    right->showpoints = 1;
    right->setexpression("P1*2");
    analog(graph, "W", xy({ { 10, 1 }, { 100, 2 } }));
    // The copy keeps the title, the sweep settings, the lock and each trace's axis, expression and
    // showpoints, but it carries no runs.
    std::unique_ptr<GRAPH> twin = graph.duplicate();
    auto& sweep = static_cast<ACSWEEP&>(*twin);
    EXPECT_STREQ(sweep.gettitle(), "MY SWEEP");
    EXPECT_EQ(sweep.sweepsteps, 7);
    EXPECT_TRUE(sweep.islocked(AXIS_RIGHT));
    ASSERT_EQ(sweep.numtraces(), 2);
    // W comes before V because left analog traces precede right ones, whatever the order they were
    // added.
    EXPECT_STREQ(sweep.gettrace(0)->getname(), "W");
    EXPECT_STREQ(sweep.gettrace(1)->getname(), "V");
    EXPECT_EQ(sweep.gettrace(1)->getaxis(), AXIS_RIGHT);
    EXPECT_EQ(sweep.gettrace(1)->getexpression(), "P1*2");
    EXPECT_EQ(sweep.gettrace(1)->showpoints, 1);
    EXPECT_EQ(sweep.gettrace(1)->numruns(), 0);
    EXPECT_EQ(sweep.gettrace(1)->getoperand(0).key, "PV");
}
