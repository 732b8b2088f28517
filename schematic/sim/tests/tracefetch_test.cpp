// Traces filled from results partitions: operands bound by their keys, merged on one axis and
// combined through the expression, the run limit, magnitudes, phases and dB floors of the
// frequency kinds, the Fourier transform sizes and spectrum, digital widths, and the graph's
// handling of traces that get nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/sim/graphfetch.h"
#include "schematic/sim/tests/resultsfixture.h"
#include "schematic/sim/tracefetch.h"

using namespace tavi;
using namespace simtest;

namespace {

const BOX box { 0, 0, 4 * 2540000, 3 * 2540000 };

using SAMPLES = std::vector<std::pair<double, double>>;

// Reads a trace through ATRACE as (x, y) pairs of one run, so it suits analog, phasor, noise and
// Fourier traces but not digital ones.
SAMPLES samplesof(const TRACE& trace, int run = 0)
{
    const auto& analog = static_cast<const ATRACE&>(trace);
    SAMPLES out;
    for (int i = 0; i < trace.getrun(run).count; ++i)
        out.emplace_back(analog.samplex(run, i), analog.sampley(run, i));
    return out;
}

TRACE* addtrace(GRAPH& graph, const char* name, const char* expression, std::vector<OPERAND> keys,
    int type = TRACETYPE_ANALOG, int axis = AXIS_LEFT)
{
    // graph.addtrace takes a fixed array of four operands; the keys fill its first slots in order
    // and the rest keep their default.
    OPERAND operands[4];
    for (size_t i = 0; i < keys.size(); ++i)
        operands[i] = keys[i];
    return graph.addtrace(name, expression, operands, type, axis);
}

// A ramp A = t sampled at 0, 2, 4 and B = 10 t at 1, 3, 4: the merge starts at 1 and takes the
// times of both.
std::unique_ptr<PARTITION> twochannels()
{
    return results("MERGE", 1, [](PARTITION& p, int) {
        const int a = analogchannel(p, "A");
        const int b = analogchannel(p, "B");
        // A's sample at 0 comes before B's first sample at 1, so the merged trace starts at 1, as
        // the expected tables below show.
        p.writeanalog(0, a, 0, 0);
        p.writeanalog(1, b, 10, 0);
        p.writeanalog(2, a, 2, 0);
        p.writeanalog(3, b, 30, 0);
        p.writeanalog(4, a, 4, 0);
        p.writeanalog(4, b, 40, 0);
    });
}

TEST(TraceFetch, ExpressionsCombineTheOperandsAtEveryMergedTime)
{
    auto partition = twochannels();
    PARTITION* partitions[] = { partition.get() };
    TRANSIENT graph(box, 1, 0);
    const struct {
        const char* expression;
        SAMPLES expected;
    } cases[] = {
        { "P1+P2", { { 1, 11 }, { 2, 22 }, { 3, 33 }, { 4, 44 } } },
        { "P2*2", { { 1, 20 }, { 2, 40 }, { 3, 60 }, { 4, 80 } } },
        { "p1", { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
        { "", { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
    };
    // At t = 2, A is sampled at 2 while B is taken between 10 at 1 and 30 at 3, giving 20, so
    // P1+P2 is 22. At t = 1, A lies halfway between 0 and 2, giving 1, plus 10 gives 11. The
    // lowercase "p1" and the empty expression both give A alone.
    for (const auto& c : cases) {
        TRACE* trace = addtrace(graph, "T", c.expression, { { "A", "A" }, { "B", "B" } });
        trace->setexpression(c.expression);
        RESULTSFETCH fetch { partitions };
        ASSERT_EQ(fetchtrace(graph, *trace, fetch), 1) << c.expression;
        EXPECT_EQ(samplesof(*trace), c.expected) << c.expression;
        // Taking the trace off keeps the graph to a single trace for each case.
        graph.deletetrace(trace);
    }
}

TEST(TraceFetch, OperandsBindToTheLastPartitionThatKnowsThemAndTakeItsLabel)
{
    auto early = results("EARLY", 1, [](PARTITION& p, int) { p.writeanalog(0, analogchannel(p, "VOUT"), 1, 0); });
    auto late = results("LATE", 1, [](PARTITION& p, int) {
        const int c = analogchannel(p, "VOUT", "V(OUT)");
        p.writeanalog(0, c, 7, 0);
        p.writeanalog(1, c, 7, 0);
    });
    PARTITION* partitions[] = { early.get(), late.get() };
    TRANSIENT graph(box, 1, 0);
    // Both partitions hold VOUT and the later one wins, so the samples are its 7s. The trace named
    // after the operand ("OUT") is renamed to LATE's label "V(OUT)", while "Output" keeps its own
    // name. Both operands take the label as their name.
    TRACE* shown = addtrace(graph, "OUT", nullptr, { { "VOUT", "OUT" } });
    TRACE* named = addtrace(graph, "Output", nullptr, { { "VOUT", "OUT" } });
    RESULTSFETCH fetch { partitions };
    ASSERT_EQ(fetchtrace(graph, *shown, fetch), 1);
    ASSERT_EQ(fetchtrace(graph, *named, fetch), 1);
    EXPECT_EQ(samplesof(*shown), (SAMPLES { { 0, 7 }, { 1, 7 } }));
    EXPECT_STREQ(shown->getname(), "V(OUT)");
    EXPECT_EQ(shown->getoperand(0).name, "V(OUT)");
    EXPECT_STREQ(named->getname(), "Output");
    EXPECT_EQ(named->getoperand(0).name, "V(OUT)");
}

TEST(TraceFetch, AnAnalogTraceKeepsTwentyOfTwentyFiveRuns)
{
    auto partition = results("RUNS", 25, [](PARTITION& p, int run) {
        const int c = analogchannel(p, "V");
        p.writeanalog(0, c, run, 0);
        p.writeanalog(1, c, run, 0);
    });
    PARTITION* partitions[] = { partition.get() };
    TRANSIENT graph(box, 1, 0);
    TRACE* trace = addtrace(graph, "V", nullptr, { { "V", "V" } });
    RESULTSFETCH fetch { partitions };
    ASSERT_EQ(fetchtrace(graph, *trace, fetch), 1);
    // Run r was written with the value r, so run 19 holding 19 shows that the first twenty runs
    // are kept and the last five dropped.
    ASSERT_EQ(trace->numruns(), 20);
    EXPECT_EQ(samplesof(*trace, 19), (SAMPLES { { 0, 19 }, { 1, 19 } }));
}

// A complex channel of (3, 4) at 1 kHz and 0 at 2 kHz.
std::unique_ptr<PARTITION> phasors()
{
    return results("AC", 1, [](PARTITION& p, int) {
        const int c = p.addchannel("VOUT", "");
        p.setchannel(c, PARTITION::KIND_COMPLEX, 1, 0);
        // The phasor (3, 4) has magnitude 5 and phase atan2(4, 3), about 53.13 degrees.
        p.writecomplex(1e3, c, { 3.0, 4.0 });
        p.writecomplex(2e3, c, { 0.0, 0.0 });
    });
}

TEST(TraceFetch, PhasorsGiveMagnitudeOrPhaseAndClampZeroDecibels)
{
    auto partition = phasors();
    PARTITION* partitions[] = { partition.get() };
    // The phase is expected in degrees.
    const double phase = std::atan2(4.0, 3.0) * 180 / std::numbers::pi;
    const struct {
        int db;
        int axis;
        const char* expression;
        SAMPLES expected;
    } cases[] = {
        { 0, AXIS_LEFT, "P1", { { 1e3, 5 }, { 2e3, 0 } } },
        { 1, AXIS_LEFT, "P1", { { 1e3, 20 * std::log10(5.0) }, { 2e3, -200 } } },
        { 1, AXIS_RIGHT, "P1", { { 1e3, phase }, { 2e3, 0 } } },
        { 0, AXIS_LEFT, "P1*2", { { 1e3, 10 }, { 2e3, 0 } } },
    };
    // The left axis gives the magnitude: 5, or 20·log10(5) ≈ 13.98 dB. A zero magnitude in dB is
    // clamped to -200. The right axis gives the phase, which is 0 for the zero phasor. The
    // expression scales the magnitude, so P1*2 gives 10.
    for (const auto& c : cases) {
        // A fresh graph per case, because the dB scale and the axis change from case to case.
        FREQUENCY graph(box);
        graph.setdbscale(c.db);
        TRACE* trace = addtrace(graph, "V", c.expression, { { "VOUT", "V" } }, TRACETYPE_PHASOR, c.axis);
        ASSERT_EQ(trace->getkind(), TRACE_PHASOR);
        RESULTSFETCH fetch { partitions };
        ASSERT_EQ(fetchtrace(graph, *trace, fetch), 1);
        const SAMPLES got = samplesof(*trace);
        ASSERT_EQ(got.size(), c.expected.size()) << c.db << c.axis << c.expression;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].first, c.expected[i].first);
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.db << c.axis << c.expression << ' ' << i;
        }
    }
}

TEST(TraceFetch, NoiseTracesTakeTheFirstReadingLeftAndTheSecondRight)
{
    auto partition = results("NOISE", 1, [](PARTITION& p, int) {
        const int c = p.addchannel("ONOISE", "");
        p.setchannel(c, PARTITION::KIND_COMPLEX, 1, 0);
        p.writecomplex(10, c, { 1e-3, 2e-6 });
        p.writecomplex(100, c, { 0.0, 1e-6 });
    });
    PARTITION* partitions[] = { partition.get() };
    NOISE graph(box);
    graph.setdbscale(0);
    TRACE* left = addtrace(graph, "N", nullptr, { { "ONOISE", "N" } }, TRACETYPE_NOISE, AXIS_LEFT);
    TRACE* right = addtrace(graph, "T", nullptr, { { "ONOISE", "T" } }, TRACETYPE_NOISE, AXIS_RIGHT);
    ASSERT_EQ(left->getkind(), TRACE_NOISE);
    RESULTSFETCH fetch { partitions };
    ASSERT_EQ(fetchtrace(graph, *left, fetch), 1);
    ASSERT_EQ(fetchtrace(graph, *right, fetch), 1);
    // The left trace takes each reading's real part and the right trace its imaginary part,
    // without dB.
    EXPECT_EQ(samplesof(*left), (SAMPLES { { 10, 1e-3 }, { 100, 0 } }));
    EXPECT_EQ(samplesof(*right), (SAMPLES { { 10, 2e-6 }, { 100, 1e-6 } }));

    // With dB on, 1e-3 gives 20·log10(1e-3) = -60 and zero gives the -200 floor.
    graph.setdbscale(1);
    ASSERT_EQ(fetchtrace(graph, *left, fetch), 1);
    EXPECT_EQ(samplesof(*left), (SAMPLES { { 10, -60 }, { 100, -200 } }));
}

TEST(TraceFetch, FourierSizesFollowRangeAndResolution)
{
    const struct {
        double fmax;
        double df;
        int64_t points;
    } cases[] = { { 1000, 10, 256 }, { 1e6, 1, 2097152 }, { 100, 100, 256 }, { 1e5, 100, 2048 },
        { 1e12, 0.01, 0 } };
    // In these cases the size is the smallest power of two holding 2·fmax/df, at least 256. For
    // example 1e5/100 needs 2000 and gets 2048, and 1e6/1 needs 2e6 and gets 2^21. The case
    // 1e12/0.01 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(fourierpoints(c.fmax, c.df), c.points) << c.fmax << ' ' << c.df;
}

// A sine of amplitude 2 at 1 kHz over 10 ms, finely sampled.
std::unique_ptr<PARTITION> sine()
{
    return results("SINE", 1, [](PARTITION& p, int) {
        const int c = analogchannel(p, "VS");
        // 10001 samples 1 µs apart cover exactly ten periods of the 1 kHz sine.
        for (int i = 0; i <= 10000; ++i)
            p.writeanalog(i * 1e-6, c, 2 * std::sin(2 * std::numbers::pi * 1000 * i * 1e-6), 0);
    });
}

TEST(TraceFetch, AFourierTraceHoldsTheSpectrumOfItsTimeWindow)
{
    auto partition = sine();
    PARTITION* partitions[] = { partition.get() };
    FOURIER graph(box);
    graph.starttime = 0;
    graph.stoptime = 10e-3;
    graph.maxfrequency = 10e3;
    graph.resolution = 100;
    TRACE* trace = addtrace(graph, "VS", nullptr, { { "VS", "VS" } }, TRACETYPE_ANALOG, AXIS_LEFT);
    ASSERT_EQ(trace->getkind(), TRACE_FOURIER);
    RESULTSFETCH fetch { partitions };
    ASSERT_EQ(fetchtrace(graph, *trace, fetch), 1);
    SAMPLES spectrum = samplesof(*trace);
    // 10 kHz over 100 Hz needs 200 points, so 256 are taken and half of them, 128, are shown. Bins
    // are 100 Hz apart, so index 10 is 1 kHz and index 30 is 3 kHz, where nothing should be.
    ASSERT_EQ(spectrum.size(), 128u); // 2 << 7 points, half of them shown
    EXPECT_DOUBLE_EQ(spectrum[10].first, 1000);
    EXPECT_NEAR(spectrum[10].second, 2, 0.01);
    EXPECT_LT(spectrum[30].second, 0.01);

    graph.db = 1;
    ASSERT_EQ(fetchtrace(graph, *trace, fetch), 1);
    spectrum = samplesof(*trace);
    // An amplitude of 2 is about 6.02 dB. The near-empty bins are floored so that no value falls
    // below -120.
    EXPECT_NEAR(spectrum[10].second, 20 * std::log10(2.0), 0.05);
    double lowest = 0;
    for (const auto& [f, value] : spectrum)
        lowest = std::min(lowest, value);
    EXPECT_GE(lowest, -120);
}

TEST(TraceFetch, DigitalTracesTakeTheWidthOfTheirChannel)
{
    auto partition = results("LOGIC", 1, [](PARTITION& p, int) {
        const int bit = p.addchannel("D0", "");
        const int bus = p.addchannel("BUS", "");
        // The bus is four bits wide; D0 is left with the channel's default width, which the checks
        // below show is 1.
        p.setchannel(bus, PARTITION::KIND_DIGITAL, 4, 0);
        const uint32_t ten[] = { LOW, HIGH, LOW, HIGH };
        const uint32_t five[] = { HIGH, LOW, HIGH, LOW };
        p.writedigital(0, bit, &LOW, 1);
        p.writedigital(0, bus, ten, 4);
        p.writedigital(1e-6, bit, &HIGH, 1);
        p.writedigital(2e-6, bus, five, 4);
        p.writedigital(3e-6, bit, &LOW, 1);
    });
    PARTITION* partitions[] = { partition.get() };
    TRANSIENT graph(box, 0, 1);
    auto* bit = static_cast<DTRACE*>(addtrace(graph, "D0", nullptr, { { "D0", "D0" } }, TRACETYPE_DIGITAL));
    auto* bus = static_cast<DTRACE*>(addtrace(graph, "BUS", nullptr, { { "BUS", "BUS" } }, TRACETYPE_DIGITAL));
    RESULTSFETCH fetch { partitions };
    ASSERT_EQ(fetchtrace(graph, *bit, fetch), 1);
    ASSERT_EQ(fetchtrace(graph, *bus, fetch), 1);
    // D0 holds its last state past its final sample, so at 5 µs it still reads L.
    EXPECT_EQ(bit->getwidth(), 1);
    ASSERT_EQ(bit->getrun(0).count, 3);
    EXPECT_EQ(bit->statetext(0.5e-6), "L");
    EXPECT_EQ(bit->statetext(2e-6), "H");
    EXPECT_EQ(bit->statetext(5e-6), "L");
    EXPECT_EQ(bus->getwidth(), 4);
    ASSERT_EQ(bus->getrun(0).count, 2);
    EXPECT_DOUBLE_EQ(bus->sampletime(1), 2e-6);
    // statetext lists the elements in order. valuetext reads element 0 as the least significant
    // bit: ten's L,H,L,H is binary 1010, shown as "A", and five's H,L,H,L is binary 0101, shown as
    // "5". At 1 µs the bus still holds its sample from time 0.
    EXPECT_EQ(bus->statetext(1e-6), "LHLH");
    EXPECT_EQ(bus->valuetext(1e-6, 0, nullptr), "A");
    EXPECT_EQ(bus->valuetext(2e-6, 0, nullptr), "5");
}

TEST(GraphFetch, TracesWithoutResultsLeaveTheGraphWithAWarningAfterTheKeptLog)
{
    auto partition = twochannels();
    PARTITION* partitions[] = { partition.get() };
    TRANSIENT graph(box, 1, 0);
    graph.setrange(0, 4);
    TRACE* kept = addtrace(graph, "A", nullptr, { { "A", "A" } });
    TRACE* lost = addtrace(graph, "X", "P1+P2", { { "A", "A" }, { "NOWHERE", "X" } });
    graph.setcursor(0, 1, lost, 0);
    graph.setcursor(1, 1, kept, 0);
    // NOWHERE is in no partition, so X is taken off the graph. The cursor on X is cleared, the
    // cursor on A survives, and the warning is appended after the log passed in.
    fetchresults(graph, partitions, "#I:Simulation completed\n");
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_EQ(graph.gettrace(0), kept);
    EXPECT_EQ(graph.getcursor(0)->trace, nullptr);
    EXPECT_EQ(graph.getcursor(1)->trace, kept);
    EXPECT_EQ(graph.getlog(),
        "#I:Simulation completed\n#W:Trace 'X' has no results in this run (its probe is not in the simulated "
        "circuit); it is taken off the graph.\n");
    // The left axis reaches 4, A's largest value, so only the kept trace sets it.
    EXPECT_DOUBLE_EQ(graph.ymax(AXIS_LEFT), 4);
}

TEST(GraphFetch, EachRunIsReadOnceForAllTracesAndGivesWhatTheMergeGives)
{
    // V has two samples at t = 1 (the later one holds) in runs 0 and 1, W one per time; the graph
    // reads every run once for both.
    auto write = [](PARTITION& p, int run) {
        const int v = analogchannel(p, "V");
        const int w = analogchannel(p, "W");
        for (const auto& [t, value] : SAMPLES { { 0, 1 }, { 1, 5 }, { 1, 6 }, { 2, 3 } }) {
            p.writeanalog(t, v, value + run, 1);
            p.writeanalog(t, w, -t, 1);
        }
    };
    auto prefetched = results("ONCE", 2, write);
    auto plain = results("PLAIN", 2, write);
    TRANSIENT graph(box, 1, 0);
    graph.setrange(0, 2);
    TRANSIENT reference(box, 1, 0);
    for (GRAPH* g : { static_cast<GRAPH*>(&graph), static_cast<GRAPH*>(&reference) }) {
        addtrace(*g, "V", nullptr, { { "V", "V" } });
        addtrace(*g, "W", nullptr, { { "W", "W" } });
        addtrace(*g, "SUM", "P1+P2", { { "V", "V" }, { "W", "W" } });
    }
    PARTITION* partitions[] = { prefetched.get() };
    fetchresults(graph, partitions, "");
    PARTITION* unmarked[] = { plain.get() };
    RESULTSFETCH fetch { unmarked };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(fetchtrace(reference, *reference.gettrace(i), fetch), 1);
    ASSERT_EQ(graph.numtraces(), 3);
    // Run 1 adds 1 to every value of V. At t = 1 the later sample, 6, holds and becomes 7; at 0
    // and 2 the values become 2 and 4.
    EXPECT_EQ(samplesof(*graph.gettrace(0), 1), (SAMPLES { { 0, 2 }, { 1, 7 }, { 2, 4 } }));
    for (int i = 0; i < 3; ++i)
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(samplesof(*graph.gettrace(i), run), samplesof(*reference.gettrace(i), run)) << i << " " << run;
    // After fetchresults the prefetched partition holds no iterators.
    EXPECT_EQ(prefetched->iterators.count, 0) << "the fetch gives its iterators back";
}

TEST(GraphFetch, ResultsTooLargeStopTheFetchAndTracesKeepWhatTheyHad)
{
    auto partition = sine();
    PARTITION* partitions[] = { partition.get() };
    FOURIER graph(box);
    graph.stoptime = 10e-3;
    graph.maxfrequency = 10e3;
    graph.resolution = 100;
    TRACE* first = addtrace(graph, "A", nullptr, { { "VS", "VS" } });
    TRACE* second = addtrace(graph, "B", nullptr, { { "VS", "VS" } });
    fetchresults(graph, partitions, "");
    // The first settings give 256 points, of which 128 are shown.
    ASSERT_EQ(first->getrun(0).count, 128);

    // These settings are the case that fourierpoints sizes as 0 and that the fault reports as
    // 2147483647 data-points.
    graph.maxfrequency = 1e12;
    graph.resolution = 0.01;
    FAULTCOLLECTOR faults;
    fetchresults(graph, partitions, "");
    // Faults raised during the fetch are gathered by this collector. The first trace's fault ends
    // the fetch, so there is only one fault.
    ASSERT_EQ(faults.faults().size(), 1u) << "the first trace's fault stops the fetch";
    EXPECT_EQ(faults.faults()[0].text,
        "The results contain 2147483647 data-points and there is insufficient\nmemory available to load all the "
        "data.\n\nPlease adjust the graph settings to reduce the number of datapoints.");
    ASSERT_EQ(graph.numtraces(), 2);
    // Both traces keep their 128 points from the earlier fetch.
    EXPECT_EQ(first->getrun(0).count, 128);
    EXPECT_EQ(second->getrun(0).count, 128);
}

TEST(GraphFetch, ConformanceComparesDigitalStatesWithTheStoredResults)
{
    CONFORMANCE graph(box);
    graph.setrange(0, 3e-6);
    for (const char* name : { "Q0", "Q1" }) {
        TRACE* trace = addtrace(graph, name, nullptr, { { name, name } }, TRACETYPE_DIGITAL);
        digitalrow(*trace, { LOW, HIGH, LOW });
        auto old = TRACE::make(TRACE_DIGITAL, &graph);
        digitalrow(*old, { LOW, HIGH, std::string(name) == "Q1" ? HIGH : LOW });
        graph.stored.push_back(std::move(old));
    }
    std::string log;
    // Q0 matches, but Q1's third sample at 2 µs is L now and H as stored. The signatures give the
    // new state first and the stored one second.
    EXPECT_EQ(checkconformance(graph, log), 0);
    EXPECT_EQ(log,
        "#W:Data mismatch at time 2.00u in trace 'Q1'.\n#D:Data signatures were 'L' and 'H'.\n\n"
        "#E:Conformance analysis FAILED - new and previous results are not consistent!\n");
    ASSERT_NE(graph.getcursor(0), nullptr);
    // Cursor 0 marks the mismatch at 2 µs on Q1, the graph's second trace.
    EXPECT_DOUBLE_EQ(graph.getcursor(0)->x, 2e-6);
    EXPECT_EQ(graph.getcursor(0)->trace, graph.gettrace(1));
    EXPECT_EQ(graph.getcursor(1), nullptr);

    digitalrow(*graph.stored[1], { LOW, HIGH, LOW });
    log.clear();
    // With the stored Q1 matching again, the log holds only a blank line and the success line.
    EXPECT_EQ(checkconformance(graph, log), 1);
    EXPECT_EQ(log, "\n#I:Conformance analysis completed - new and previous results are consistent.\n");

    // A third stored trace against two live ones fails on the count alone.
    graph.stored.push_back(TRACE::make(TRACE_DIGITAL, &graph));
    log.clear();
    EXPECT_EQ(checkconformance(graph, log), 0);
    EXPECT_EQ(log,
        "#W:Number of traces differs from stored results.\n\n"
        "#E:Conformance analysis FAILED - new and previous results are not consistent!\n");

    // Without stored results there is no verdict to give.
    graph.stored.clear();
    log.clear();
    EXPECT_EQ(checkconformance(graph, log), 0);
    // The count warning stands without the verdict line that follows it above.
    EXPECT_EQ(log, "#W:Number of traces differs from stored results.\n");
}

TEST(GraphFetch, ConformanceComparesEveryTraceAtItsOwnSampleTimes)
{
    using SAMPLED = std::vector<std::pair<double, uint32_t>>;
    const SAMPLED clock { { 0, LOW }, { 1e-6, HIGH }, { 2e-6, LOW } };
    const struct {
        const char* what;
        SAMPLED live0, stored0, live1, stored1;
        const char* mismatch; // the warning and signature lines; empty: consistent
        double cursor;
    } cases[] = {
        { "a pulse in the second trace between the first trace's samples", clock, clock,
            { { 0, LOW }, { 0.5e-6, HIGH }, { 0.7e-6, LOW } }, { { 0, LOW } },
            "#W:Data mismatch at time 500n in trace 'Q1'.\n#D:Data signatures were 'H' and 'L'.\n", 0.5e-6 },
        { "the first trace's edge come later, every state the same in turn", clock,
            { { 0, LOW }, { 1.5e-6, HIGH }, { 2e-6, LOW } }, clock, clock,
            "#W:Data mismatch at time 1.00u in trace 'Q0'.\n#D:Data signatures were 'H' and 'L'.\n", 1e-6 },
        { "the earliest difference of all traces, not the first trace's", clock,
            { { 0, LOW }, { 1e-6, HIGH }, { 2e-6, HIGH } }, { { 0, LOW }, { 0.2e-6, HIGH } }, { { 0, LOW } },
            "#W:Data mismatch at time 200n in trace 'Q1'.\n#D:Data signatures were 'H' and 'L'.\n", 0.2e-6 },
        { "a difference after the stop", clock, clock, { { 0, LOW }, { 4e-6, HIGH } }, { { 0, LOW } }, "", 0 },
        { "the same states sampled at other times", clock, clock, { { 0, LOW }, { 1e-6, LOW } },
            { { 0, LOW }, { 0.3e-6, LOW }, { 2.5e-6, LOW } }, "", 0 },
    };
    for (const auto& c : cases) {
        CONFORMANCE graph(box);
        graph.setrange(0, 3e-6);
        // For each trace, the first entry is its live samples and the second its stored samples.
        const SAMPLED* rows[][2] = { { &c.live0, &c.stored0 }, { &c.live1, &c.stored1 } };
        for (int i = 0; i < 2; ++i) {
            const std::string name = "Q" + std::to_string(i);
            TRACE* trace = addtrace(graph, name.c_str(), nullptr, { { name.c_str(), name.c_str() } },
                TRACETYPE_DIGITAL);
            digitalsamples(*trace, *rows[i][0]);
            auto old = TRACE::make(TRACE_DIGITAL, &graph);
            digitalsamples(*old, *rows[i][1]);
            graph.stored.push_back(std::move(old));
        }
        std::string log;
        // An empty mismatch text marks a case expected to be consistent.
        const bool consistent = !*c.mismatch;
        EXPECT_EQ(checkconformance(graph, log), consistent ? 1 : 0) << c.what;
        EXPECT_EQ(log,
            std::string(c.mismatch)
                + (consistent
                        ? "\n#I:Conformance analysis completed - new and previous results are consistent.\n"
                        : "\n#E:Conformance analysis FAILED - new and previous results are not consistent!\n"))
            << c.what;
        if (!consistent) {
            ASSERT_NE(graph.getcursor(0), nullptr) << c.what;
            EXPECT_DOUBLE_EQ(graph.getcursor(0)->x, c.cursor) << c.what;
            EXPECT_EQ(graph.getcursor(1), nullptr) << c.what;
        }
    }
}

} // namespace
