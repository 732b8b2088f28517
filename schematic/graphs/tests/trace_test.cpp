/*
 * Tests single traces: interpolated values and their text, the run limits of analog and digital
 * traces, digital value and state names, automatic colours, and drawing on a recording device.
 * DRAWN pairs a 12-inch transient graph with a RECORDINGDVC mapped one to one onto the graph's
 * box, so each drawn figure can be counted afterwards; polylines picks those in one pen colour.
 * ramp builds interleaved x,y samples. Drawing tests call setrange and autoscale before drawgraph
 * so the whole run is in view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/casq/tests/recordingdevice.h"
#include "schematic/graphs/tests/graphfixture.h"

using namespace graphtest;
using namespace tavi;

TEST(Trace, ValueAtInterpolatesAndAnswersMissingRuns)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    // Two samples at x=1 (10 and 20) make a step; at exactly 1 the expected value is their
    // midpoint 15, and 1.5 interpolates 20 to 40 as 30.
    auto* trace = static_cast<ATRACE*>(analog(graph, "V", xy({ { 0, 0 }, { 1, 10 }, { 1, 20 }, { 2, 40 } })));
    const struct {
        double x, y;
    } cases[] = { { 0, 0 }, { 0.5, 5 }, { 1, 15 }, { 1.5, 30 }, { 2, 40 }, { 3, 40 }, { -1, 0 }, { 0.25, 2.5 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(trace->valueat(c.x, 0), c.y) << c.x;
    // Run 1 does not exist yet, so NaN; once set with no samples it gives 0.
    EXPECT_TRUE(std::isnan(trace->valueat(0.5, 1)));
    trace->setrun(1, nullptr, 0);
    EXPECT_EQ(trace->valueat(0.5, 1), 0);
    double value;
    // valuetext formats the value as text and also writes it through the pointer when one is
    // given.
    EXPECT_EQ(trace->valuetext(0.5, 0, &value), "5.00");
    EXPECT_EQ(value, 5);
}

TEST(Trace, RunsAreLimitedByKind)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 1);
    TRACE* trace = analog(graph, "V", xy({ { 0, 1 } }));
    // Runs 1 to ANALOGRUNS-1 are accepted with 1; ANALOGRUNS itself is refused with 0.
    for (int run = 1; run < ANALOGRUNS; ++run)
        EXPECT_EQ(trace->setrun(run, nullptr, 0), 1);
    EXPECT_EQ(trace->setrun(ANALOGRUNS, nullptr, 0), 0);
    OPERAND none[4];
    TRACE* row = graph.addtrace("D", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    // A digital row refuses any run but 0, and a negative count even for run 0.
    EXPECT_EQ(row->setrun(1, nullptr, 0), 0);
    EXPECT_EQ(row->setrun(0, nullptr, -1), 0);
}

TEST(Trace, DigitalValueTexts)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 0, 1);
    DTRACE bus(&graph, 4);
    // The first element is the lowest bit: L,H,L,H is binary 1010, hex A. In the second sample one
    // line holds state 2, which makes the value <VOID> and shows as F in statetext.
    setdigital(bus, { { 0, { STATE_LOW, STATE_HIGH, STATE_LOW, STATE_HIGH } }, { 1, { STATE_LOW, 2, STATE_LOW, STATE_LOW } } });
    EXPECT_EQ(bus.valuetext(0.5, 0, nullptr), "A");
    EXPECT_EQ(bus.valuetext(1.5, 0, nullptr), "<VOID>");
    EXPECT_EQ(bus.statetext(1.5), "LFLL");
    // Nine high lines give 1FF, keeping the bit past the second hex digit.
    DTRACE wide(&graph, 9);
    std::vector<uint32_t> states(9, STATE_HIGH);
    setdigital(wide, { { 0, states } });
    EXPECT_EQ(wide.valuetext(0, 0, nullptr), "1FF");

    const struct {
        uint32_t state;
        const char* name;
    } names[] = { { 5, "WLO" }, { 7, "WHI" }, { 13, "SLO" }, { 21, "SLO" }, { 29, "SLO" }, { 15, "SHI" }, { 23, "SHI" },
        { 31, "SHI" }, { 2, "FLT" }, { 0x21, "CON" }, { 0x25, "WLO" } };
    for (const auto& n : names)
        EXPECT_STREQ(statename(n.state), n.name) << n.state;
    DTRACE bit(&graph, 1);
    // A single line whose only sample is at x=1, so at 0.5 there is nothing yet.
    setdigital(bit, { { 1, { 15 } } });
    double value = 0;
    EXPECT_EQ(bit.valuetext(0.5, 0, &value), "FLT"); // before the first sample
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(bit.valuetext(1, 0, nullptr), "SHI");
    COLORREF colour;
    // valueletter gives the one letter drawn for the state and its colour.
    EXPECT_EQ(bit.valueletter(1, &colour), "H");
    EXPECT_EQ(colour, RGB(255, 0, 0));
}

TEST(Trace, AutomaticColours)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 1);
    ANALOG trace(&graph);
    trace.setordinal(7);
    EXPECT_EQ(trace.getcolour(0), RGB(255, 0, 0));
    EXPECT_EQ(trace.getcolour(1), RGB(192, 192, 192));
    EXPECT_EQ(trace.getcolour(7), 1u);
    // A custom colour replaces the automatic one for run 0.
    trace.setcustomcolour(RGB(1, 2, 3));
    trace.setordinal(0);
    EXPECT_EQ(trace.getcolour(0), RGB(1, 2, 3));
    // A one-line row and an eight-line bus get different default colours.
    EXPECT_EQ(DTRACE(&graph, 1).getcolour(0), RGB(0, 192, 192));
    EXPECT_EQ(DTRACE(&graph, 8).getcolour(0), RGB(192, 0, 192));
}

namespace {

// A wide graph (12 inches: 6000 plot units) drawn on a recording device.
struct DRAWN {
    TRANSIENT graph { BOX(0, 0, 12 * INCH, 4 * INCH), 1, 0 };
    casqtest::RECORDINGDVC device;

    DRAWN()
    {
        device.begin();
        // One-to-one mapping so recorded coordinates are the graph box's own units.
        device.setmapping(1, 1, 1, 0, 0);
        device.setwindow(graph.getbox());
    }
    // The point counts of the polylines of the trace's colour.
    std::vector<size_t> polylines(COLORREF colour)
    {
        std::vector<size_t> counts;
        // Only polylines in the given pen colour count, keeping axes and grid out.
        for (const auto& f : device.recorder.figures)
            if (f.kind == "polyline" && f.paint.pencolour == colour)
                counts.push_back(f.points.size());
        return counts;
    }
    size_t figures() const { return device.recorder.figures.size(); }
};

std::vector<double> ramp(int n)
{
    std::vector<double> samples;
    for (int i = 0; i < n; ++i) {
        samples.push_back(i);
        // y is -i on even i and i on odd i, so the line turns at every sample.
        samples.push_back(i % 2 ? i : -i);
    }
    return samples;
}

} // namespace

TEST(TraceDrawing, LongRunsGoOutInPiecesSharingAPoint)
{
    DRAWN drawn;
    // 2000 points come out as 1024 and 977: the second piece repeats the first's last point, so
    // 1024 + 977 = 2001.
    TRACE* trace = analog(drawn.graph, "V", ramp(2000));
    drawn.graph.setrange(0, 1999);
    drawn.graph.autoscale();
    drawn.graph.drawgraph(&drawn.device, 0);
    const std::vector<size_t> pieces = drawn.polylines(trace->getcolour(0));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], 1024u);
    EXPECT_EQ(pieces[1], 977u);
}

TEST(TraceDrawing, DataPointsAreMarkedBelowAHundred)
{
    // At 99 points each data point adds one marker figure when showpoints is on; at 100 none are
    // added.
    for (int n : { 99, 100 }) {
        DRAWN plain;
        DRAWN marked;
        analog(plain.graph, "V", ramp(n));
        analog(marked.graph, "V", ramp(n))->showpoints = 1;
        for (DRAWN* d : { &plain, &marked }) {
            d->graph.setrange(0, n - 1);
            d->graph.autoscale();
            d->graph.drawgraph(&d->device, 0);
        }
        EXPECT_EQ(marked.figures() - plain.figures(), n == 99 ? 99u : 0u) << n;
    }
}

TEST(TraceDrawing, MillionPointRunIsDecimatedToColumnsKeepingItsPeaks)
{
    DRAWN drawn;
    const int n = 1000000;
    std::vector<double> samples(2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        samples[2 * size_t(i)] = i;
        samples[2 * size_t(i) + 1] = std::sin(i * 1e-4);
    }
    // A spike and a dip far beyond the sine's range of -1 to 1, which autoscale must take as the
    // axis ends.
    samples[2 * 333333 + 1] = 50; // one sample spikes
    samples[2 * 777777 + 1] = -40;
    TRACE* trace = analog(drawn.graph, "V", samples);
    drawn.graph.setrange(0, n - 1);
    drawn.graph.autoscale();
    EXPECT_EQ(drawn.graph.ymax(AXIS_LEFT), 50);
    EXPECT_EQ(drawn.graph.ymin(AXIS_LEFT), -40);
    drawn.graph.drawgraph(&drawn.device, 0);
    size_t points = 0;
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    for (const auto& f : drawn.device.recorder.figures) {
        if (f.kind != "polyline" || f.paint.pencolour != trace->getcolour(0))
            continue;
        points += f.points.size();
        for (const auto& p : f.points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const PLOTMAP& map = drawn.graph.getplotmap();
    // Decimation keeps fewer than five points per plot column, far below a million.
    EXPECT_LT(points, size_t(5 * (map.plotright - map.plotleft)));
    // Device y grows downwards: the spike and the dip reach the plot's extremes.
    const double span = bottom - top;
    EXPECT_GT(span, 0);
    const double height = drawn.device.recorder.height;
    // Over half the device height shows the spike and the dip survived decimation.
    EXPECT_GT(span / height, 0.5);
}

TEST(TraceDrawing, ARowShowsItsValueAtCursorZeroOnlyWhenItChanges)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 1);
    OPERAND operands[4];
    TRACE* row = graph.addtrace("Q", nullptr, operands, TRACETYPE_DIGITAL, AXIS_LEFT);
    setdigital(*row, { { 0, { STATE_LOW } }, { 0.5, { STATE_HIGH } } });
    casqtest::RECORDINGDVC device;
    device.begin();
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(graph.getbox());
    // Collects single-character texts and empties the recording, so each check sees only the last
    // drawvalues.
    auto letters = [&] {
        std::vector<std::string> shown;
        for (const auto& f : device.recorder.figures)
            if (f.kind == "text" && f.text.size() == 1)
                shown.push_back(f.text);
        device.recorder.figures.clear();
        return shown;
    };

    // The second argument 1 redraws all letters; 0 draws only where the letter changed since the
    // last drawing.
    graph.drawvalues(&device, 1);
    EXPECT_TRUE(letters().empty()) << "no cursor, nothing to show";
    graph.setcursor(0, 0.75, row, 0);
    graph.drawvalues(&device, 0);
    EXPECT_EQ(letters(), std::vector<std::string> { "H" });
    // 0.8 is still after the step at 0.5, so the letter stays H and nothing is drawn.
    graph.setcursor(0, 0.8, row, 0);
    graph.drawvalues(&device, 0);
    EXPECT_TRUE(letters().empty()) << "the same letter stays as drawn";
    graph.drawvalues(&device, 1);
    EXPECT_EQ(letters(), std::vector<std::string> { "H" }) << "after a new drawing";
    graph.setcursor(0, 0.25, row, 0);
    graph.drawvalues(&device, 0);
    EXPECT_EQ(letters(), std::vector<std::string> { "L" });
    graph.clearcursor(0);
    graph.drawvalues(&device, 0);
    EXPECT_TRUE(letters().empty()) << "cleared to a blank box";
}
