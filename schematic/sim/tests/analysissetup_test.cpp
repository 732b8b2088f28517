// The analysis set-up of every graph kind: the pairs in the order the simulator's reader is
// given them, the keys a kind leaves out, the OPTIONS and USER blocks, and the operating point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/didx.h"
#include "platform/hulvane/netlist.h"
#include "schematic/design/simsettings.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/analysissetup.h"
#include "schematic/sim/graphrun.h"

using namespace tavi;

namespace {

using PAIRS = std::vector<std::pair<std::string, std::string>>;

const BOX box { 0, 0, 4 * 2540000, 3 * 2540000 };

struct WRITTEN {
    PAIRS pairs;
    int runflags = 0;
    std::vector<NETLOG::LINE> log;
};

// Runs writeanalysis against a fresh NETLIST and SETUPWRITER, so each call starts with no earlier
// pairs and an empty log. The animation settings default to an empty ANIMSETTINGS, which is what
// every non-interactive case here passes.
WRITTEN analysis(GRAPH& graph, const ANIMSETTINGS& animation = {})
{
    NETLIST netlist;
    SETUPWRITER out(netlist);
    WRITTEN w;
    // runflags starts at 0 in WRITTEN, so any bit read back afterwards came from writeanalysis.
    writeanalysis(graph, out, animation, w.runflags);
    // The pairs and log lines are copied out here because netlist and out are destroyed at the
    // return.
    w.pairs = out.written;
    w.log = netlist.log.lines();
    return w;
}

// Flattens the pairs into "NAME=VALUE\n" lines, so a whole set-up is compared as one string and a
// mismatch prints every pair. For example, {{"SIMTYPE","OP"}} gives "SIMTYPE=OP\n".
std::string text(const PAIRS& pairs)
{
    std::string s;
    for (const auto& [name, value] : pairs)
        s += name + "=" + value + "\n";
    return s;
}

// A transient graph running from 1 ms to 5 ms. Its initialdc is cleared, which the expected text
// shows as PRECHARGE=FALSE; the other time-based kinds write TRUE.
std::unique_ptr<GRAPH> transientgraph()
{
    auto g = std::make_unique<TRANSIENT>(box, 1, 0);
    g->setrange(1e-3, 5e-3);
    g->initialdc = 0;
    return g;
}

// A frequency graph from 10 Hz to 100 kHz, referred to V1. With interval 1 its set-up carries
// OCT=TRUE and NUMSTEPS=20.
std::unique_ptr<GRAPH> frequencygraph()
{
    auto g = std::make_unique<FREQUENCY>(box);
    g->setrange(10, 1e5);
    g->referencekey = "V1";
    g->interval = 1;
    g->steps = 20;
    return g;
}

// Every case receives the same OPTIONS block, and every expected text ends with RELTOL=0.01. So
// the option lines always come after the kind's own pairs, whatever the kind.
TEST(AnalysisSetup, EachKindWritesItsPairsInOrder)
{
    // Only stoptime reaches the Fourier set-up, as TSTOP=2e-3. The range set here writes no TSTART
    // pair.
    auto fourier = std::make_unique<FOURIER>(box);
    fourier->setrange(0, 1);
    fourier->stoptime = 2e-3;
    // The AC sweep writes DEC=TRUE and NUMSTEPS=10 without either being set here. It then writes
    // one SWEEP pair that joins variable, start, stop and step count with commas.
    auto acsweep = std::make_unique<ACSWEEP>(box);
    acsweep->setrange(1, 1e6);
    acsweep->variable = "RL";
    acsweep->sweepstart = 100;
    acsweep->sweepstop = 1000;
    acsweep->sweepsteps = 5;
    // Interval 2 is written as LIN=TRUE, where the frequency graph's interval 1 gives OCT=TRUE.
    // The two log flags come out as TRUE and FALSE, after NUMSTEPS.
    auto noise = std::make_unique<NOISE>(box);
    noise->setrange(1, 1e4);
    noise->referencekey = "VIN";
    noise->interval = 2;
    noise->steps = 50;
    noise->logtotal = 1;
    noise->logspectral = 0;
    // The distortion range goes under START and STOP rather than FSTART and FSTOP. The ratio 0.5
    // is written last, as F2OVERF1.
    auto distortion = std::make_unique<DISTORTION>(box);
    distortion->setrange(100, 1e4);
    distortion->ratio = 0.5;
    // A DC sweep writes only its kind and a single SWEEP pair of source name, range and step
    // count: no time or frequency keys.
    auto dcsweep = std::make_unique<DCSWEEP>(box);
    dcsweep->setxname("V1");
    dcsweep->setrange(0, 5);
    dcsweep->steps = 10;
    // A conformance graph is written as a transient over its range, with PRECHARGE=TRUE.
    auto conformance = std::make_unique<CONFORMANCE>(box);
    conformance->setrange(0, 2e-6);
    auto transient = transientgraph();
    auto frequency = frequencygraph();
    auto audio = std::make_unique<AUDIO>(box);
    audio->setrange(0, 0.5);
    audio->samplerate = 44100;
    // With locktimestep set, a TSTEP pair is written before SIMTYPE, in a shorter number format
    // than the range values use.
    auto lockedaudio = std::make_unique<AUDIO>(box);
    lockedaudio->setrange(0, 0.5);
    lockedaudio->locktimestep = 1;

    // kind only labels a failing case in the test output.
    const struct {
        const char* kind;
        GRAPH* graph;
        const char* pairs;
    } cases[] = {
        { "TRANSIENT", transient.get(),
            "SIMTYPE=TRANSIENT\nTSTART=1.000000e-03\nTSTOP=5.000000e-03\nPRECHARGE=FALSE\n" },
        { "CONFORMANCE", conformance.get(),
            "SIMTYPE=TRANSIENT\nTSTART=0.000000e+00\nTSTOP=2.000000e-06\nPRECHARGE=TRUE\n" },
        { "FOURIER", fourier.get(), "SIMTYPE=TRANSIENT\nTSTOP=2.000000e-03\nPRECHARGE=TRUE\n" },
        { "AUDIO", audio.get(), "SIMTYPE=TRANSIENT\nTSTART=0.000000e+00\nTSTOP=5.000000e-01\nPRECHARGE=TRUE\n" },
        { "AUDIO locked", lockedaudio.get(),
            "TSTEP=4.53515e-05\nSIMTYPE=TRANSIENT\nTSTART=0.000000e+00\nTSTOP=5.000000e-01\nPRECHARGE=TRUE\n" },
        { "FREQUENCY", frequency.get(),
            "SIMTYPE=FREQUENCY\nFREQREF=V1\nFSTART=1.000000e+01\nFSTOP=1.000000e+05\nOCT=TRUE\nNUMSTEPS=20\n" },
        { "ACSWEEP", acsweep.get(),
            "SIMTYPE=ACSWEEP\nFSTART=1.000000e+00\nFSTOP=1.000000e+06\nDEC=TRUE\nNUMSTEPS=10\n"
            "SWEEP=RL,1.000000e+02,1.000000e+03,5\n" },
        { "NOISE", noise.get(),
            "SIMTYPE=NOISE\nINPUT=VIN\nFSTART=1.000000e+00\nFSTOP=1.000000e+04\nLIN=TRUE\nNUMSTEPS=50\n"
            "LOGTOTAL=TRUE\nLOGSPECTRAL=FALSE\n" },
        { "DISTORTION", distortion.get(),
            "SIMTYPE=DISTORTION\nSTART=1.000000e+02\nSTOP=1.000000e+04\nDEC=TRUE\nNUMSTEPS=10\n"
            "F2OVERF1=5.000000e-01\n" },
        { "DCSWEEP", dcsweep.get(), "SIMTYPE=DCSWEEP\nSWEEP=V1,0.000000e+00,5.000000e+00,10\n" },
    };
    for (const auto& c : cases) {
        // The block goes into the graph's own properties, so each case carries it into its own
        // set-up.
        c.graph->properties().putblock("OPTIONS", "RELTOL=0.01\n");
        EXPECT_EQ(text(analysis(*c.graph).pairs), std::string(c.pairs) + "RELTOL=0.01\n") << c.kind;
    }
}

// A key whose value is empty or zero is left out rather than written blank. An empty reference key
// drops FREQREF, interval 3 writes no spacing key at all, and a zero ratio drops F2OVERF1. A
// reference key given to a distortion graph lands between SIMTYPE and START.
TEST(AnalysisSetup, KeysWithoutAValueAreLeftOut)
{
    auto frequency = frequencygraph();
    // frequencygraph hands back the GRAPH base, so the cast is needed to reach FREQUENCY's fields.
    auto& f = static_cast<FREQUENCY&>(*frequency);
    f.referencekey.clear();
    f.interval = 3;
    EXPECT_EQ(text(analysis(f).pairs), "SIMTYPE=FREQUENCY\nFSTART=1.000000e+01\nFSTOP=1.000000e+05\nNUMSTEPS=20\n");

    DISTORTION distortion(box);
    distortion.setrange(100, 1e4);
    distortion.ratio = 0.0;
    distortion.referencekey = "VS";
    EXPECT_EQ(text(analysis(distortion).pairs),
        "SIMTYPE=DISTORTION\nFREQREF=VS\nSTART=1.000000e+02\nSTOP=1.000000e+04\nDEC=TRUE\nNUMSTEPS=10\n");
}

// Each source writes NAME, START, STOP and a STEP of (stop - start) / steps. VDS takes its 0–5
// range from setrange, giving 5/50 = 0.1. VGS uses its own start and stop, giving (3-1)/4 = 0.5.
TEST(AnalysisSetup, TransferWritesTheDcSweepOfItsSources)
{
    TRANSFER transfer(box);
    transfer.settitle("Output curves");
    transfer.setrange(0, 5);
    transfer.source[0].key = "VDS";
    transfer.sourcesteps[0] = 50;
    transfer.source[1].key = "VGS";
    transfer.sourcestart[1] = 1;
    transfer.sourcestop[1] = 3;
    transfer.sourcesteps[1] = 4;
    WRITTEN w = analysis(transfer);
    EXPECT_EQ(text(w.pairs),
        "ANALYSIS=DC\nNAME1=VDS\nSTART1=0.000000e+00\nSTOP1=5.000000e+00\nSTEP1=1.000000e-01\n"
        "NAME2=VGS\nSTART2=1.000000e+00\nSTOP2=3.000000e+00\nSTEP2=5.000000e-01\n");
    // A complete transfer set-up logs nothing.
    EXPECT_TRUE(w.log.empty());

    // With zero steps, the second source's four pairs are dropped and one log line names it. The
    // first source's pairs are still written.
    transfer.sourcesteps[1] = 0;
    w = analysis(transfer);
    EXPECT_EQ(text(w.pairs), "ANALYSIS=DC\nNAME1=VDS\nSTART1=0.000000e+00\nSTOP1=5.000000e+00\nSTEP1=1.000000e-01\n");
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_NE(w.log[0].text.find("The sweep of source VGS has no steps."), std::string::npos) << w.log[0].text;

    // With no source keys, only ANALYSIS=DC remains. The single ERROR line takes the graph's title
    // as its context.
    transfer.source[0].key.clear();
    transfer.source[1].key.clear();
    w = analysis(transfer);
    EXPECT_EQ(text(w.pairs), "ANALYSIS=DC\n");
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0].kind, NETLOG::ERROR);
    EXPECT_NE(w.log[0].text.find("No primary sweep source specified."), std::string::npos) << w.log[0].text;
    EXPECT_EQ(w.log[0].context, "Output curves");
}

// USER is applied after OPTIONS. A name in both ends with USER's value (RELTOL 0.002), while names
// found in only one block keep their own value.
TEST(AnalysisSetup, UserPropertiesOverrideOptionsOfTheSameName)
{
    auto graph = transientgraph();
    graph->properties().putblock("OPTIONS", "RELTOL=0.01\nGMIN=1e-12\n");
    graph->properties().putblock("USER", "RELTOL=0.002\nTMAX=1u\n");
    NETLIST netlist;
    SETUPWRITER out(netlist);
    int flags = 0;
    writeanalysis(*graph, out, ANIMSETTINGS(), flags);
    EXPECT_STREQ(netlist.dprops["RELTOL"], "0.002");
    EXPECT_STREQ(netlist.dprops["GMIN"], "1e-12");
    EXPECT_STREQ(netlist.dprops["TMAX"], "1u");
    // A plain transient graph sets no run flags.
    EXPECT_EQ(flags, 0);
}

// Without user blocks, an interactive run appends TMAX from maxspicestep, written as "0.025", and
// GEARTH=1E-8. Its run flags combine RUNFLAG_INTERACTIVE with the animation flags shifted up 16
// bits.
TEST(AnalysisSetup, InteractiveRunsAddTheirStepLimitShuntAndRunFlags)
{
    ANIMSETTINGS animation;
    animation.maxspicestep = 0.025;
    animation.flags = ANIM_PINSTATES | ANIM_WIREARROWS;
    INTERACTIVE plain(box);
    plain.setrange(0, 1);
    WRITTEN w = analysis(plain, animation);
    EXPECT_EQ(text(w.pairs),
        "SIMTYPE=TRANSIENT\nTSTART=0.000000e+00\nTSTOP=1.000000e+00\nPRECHARGE=TRUE\nTMAX=0.025\nGEARTH=1E-8\n");
    EXPECT_EQ(w.runflags, RUNFLAG_INTERACTIVE | (animation.flags << 16));

    // Here TMAX=1m from USER replaces the step limit, and the expected text has no GEARTH pair
    // alongside the RSHUNT option.
    INTERACTIVE user(box);
    user.setrange(0, 1);
    user.properties().putblock("OPTIONS", "RSHUNT=1e9\n");
    user.properties().putblock("USER", "TMAX=1m\n");
    w = analysis(user, animation);
    EXPECT_EQ(text(w.pairs),
        "SIMTYPE=TRANSIENT\nTSTART=0.000000e+00\nTSTOP=1.000000e+00\nPRECHARGE=TRUE\nRSHUNT=1e9\nTMAX=1m\n");
}

// writedcop writes SIMTYPE=OP before the graph's own SIMTYPE, and both land in out.written. The
// netlist's SIMTYPE is still OP afterwards, while the transient's TSTOP also reaches it.
TEST(AnalysisSetup, TheOperatingPointKeepsItsSimtype)
{
    ANIMSETTINGS animation;
    int flags = 0;
    {
        auto graph = transientgraph();
        NETLIST netlist;
        SETUPWRITER out(netlist);
        writedcop(*graph, out, animation, flags);
        EXPECT_EQ(out.written[0], PAIRS::value_type("SIMTYPE", "OP"));
        EXPECT_EQ(out.written[1], PAIRS::value_type("SIMTYPE", "TRANSIENT"));
        EXPECT_STREQ(netlist.dprops["SIMTYPE"], "OP");
        EXPECT_STREQ(netlist.dprops["TSTOP"], "5.000000e-03");
    }
    // At its operating point, a DC sweep writes only its swept name at the nominal value (VIN=2.5)
    // and then its USER lines.
    DCSWEEP dcsweep(box);
    dcsweep.setxname("VIN");
    dcsweep.nominal = 2.5;
    dcsweep.properties().putblock("USER", "X=1\n");
    // The AC sweep's operating point writes just its variable at the nominal value, RL=470, with
    // no frequency or sweep pairs.
    ACSWEEP acsweep(box);
    acsweep.variable = "RL";
    acsweep.nominal = 470;
    const struct {
        GRAPH* graph;
        const char* pairs;
    } cases[] = { { &dcsweep, "SIMTYPE=OP\nVIN=2.500000e+00\nX=1\n" }, { &acsweep, "SIMTYPE=OP\nRL=4.700000e+02\n" } };
    for (const auto& c : cases) {
        NETLIST netlist;
        SETUPWRITER out(netlist);
        writedcop(*c.graph, out, animation, flags);
        EXPECT_EQ(text(out.written), c.pairs);
    }
}

// getprobes gathers the operand keys of every trace, each key once, and skips empty operand slots.
// VOUT appears in both traces but is listed once, and the keys come back in sorted order: IR1,
// VIN, VOUT.
TEST(AnalysisSetup, TheHostSeesTheProbesAndKindOfAGraph)
{
    TRANSIENT graph(box, 1, 1);
    graph.alwayssimulate = 0;
    OPERAND first[4] = { { "VOUT", "OUT" }, {}, { "VIN", "IN" }, {} };
    OPERAND second[4] = { { "VOUT", "OUT" }, { "IR1", "I(R1)" }, {}, {} };
    graph.addtrace("A", "P1-P3", first, TRACETYPE_ANALOG, AXIS_LEFT);
    graph.addtrace("B", "P1*P2", second, TRACETYPE_ANALOG, AXIS_LEFT);
    ANIMSETTINGS animation;
    GRAPHRUN run(graph, animation);
    DIDX keys;
    EXPECT_EQ(run.getprobes(keys), 0);
    ASSERT_EQ(keys.count, 3);
    EXPECT_STREQ(keys.key(0), "IR1");
    EXPECT_STREQ(keys.key(1), "VIN");
    EXPECT_STREQ(keys.key(2), "VOUT");
    keys.zap();
    // A plain transient run is neither interactive nor a conformance check, and it has no log
    // before it runs.
    EXPECT_EQ(run.isinteractive(), 0);
    EXPECT_EQ(run.conformancecheck(), 0);
    EXPECT_EQ(run.getlog(), nullptr);

    INTERACTIVE interactive(box);
    EXPECT_EQ(GRAPHRUN(interactive, animation).isinteractive(), 1);
    // A conformance graph asks for a conformance check only once it holds a stored trace.
    CONFORMANCE conformance(box);
    EXPECT_EQ(GRAPHRUN(conformance, animation).conformancecheck(), 0);
    conformance.stored.push_back(TRACE::make(TRACE_DIGITAL, &conformance));
    EXPECT_EQ(GRAPHRUN(conformance, animation).conformancecheck(), 1);
}

} // namespace
