// Graphs of every kind write their set-up into the netlist of an RC low-pass (R1 1k, C1 1u, the
// probe VOUT across C1), which simrun runs through HELIXSIM; the results are fetched back into the
// graphs' traces and checked against the circuit's known response.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/containers/proplist.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/design/simsettings.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/graphrun.h"
#include "schematic/sim/simoptions.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

using namespace tavi;

namespace {

const BOX box { 0, 0, 4 * 2540000, 3 * 2540000 };
// 1 kΩ × 1 µF gives a time constant of 1e-3 s. The corner at 1/(2π·RC) ≈ 159.15 Hz is one of the
// frequency points tested.
constexpr double RC = 1e-3;

// The circuit as the schematic compiles it, the source given by its device and properties.
void buildcircuit(NETLIST& netlist, const char* source, const char* sourceprops, const char* resistor = "1k")
{
    netlist.setdesignname("LOWPASS");
    netlist.fmtdprop("PARTITION", "%s", "LOWPASS");
    NET_PART* v1 = netlist.addelement("V1", source, PROPLIST(sourceprops), nullptr, 0);
    NET_PART* r1 = netlist.addelement(
        "R1", "RESISTOR", PROPLIST((std::string("VALUE=") + resistor + ",PRIMITIVE=ANALOG").c_str()), nullptr, 0);
    NET_PART* c1 = netlist.addelement("C1", "CAPACITOR", PROPLIST("VALUE=1u,PRIMITIVE=ANALOG"), nullptr, 0);
    NET_PART* vout = netlist.addelement("VOUT", "VPROBE", PROPLIST("VALUE=OUT,PRIMITIVE=ANALOG,OUTTOL=0"), nullptr, 0);
    netlist.newnet();
    netlist.addpin(v1, "+", nullptr, ET_PASSIVE, 0);
    netlist.addpin(r1, "1", nullptr, ET_PASSIVE, 0);
    netlist.addnet();
    netlist.newnet();
    netlist.addpin(r1, "2", nullptr, ET_PASSIVE, 0);
    netlist.addpin(c1, "1", nullptr, ET_PASSIVE, 0);
    netlist.addpin(vout, "1", nullptr, ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, "OUT", ET_LABEL);
    netlist.addnet();
    netlist.newnet();
    netlist.addpin(v1, "-", nullptr, ET_PASSIVE, 0);
    netlist.addpin(c1, "2", nullptr, ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, "GND", ET_POWERTERM);
    netlist.addnet();
    EXPECT_EQ(netlist.validate(), 0);
}

class GraphRuns : public testing::Test {
protected:
    // RESULTS is set to the temp folder before each test, overwriting any inherited value.
    void SetUp() override { setenv("RESULTS", vkt::test::tempFolder().c_str(), 1); }

    // The graph's set-up (with every simulator option at its default) and the circuit into a
    // netlist, run by simrun; the results fetched into the graph.
    void simulate(GRAPH& graph, const char* source, const char* sourceprops, const char* resistor = "1k")
    {
        // The default options go into the graph's OPTIONS block before writeanalysis, so they
        // reach the netlist with the set-up. The analysis is written before the circuit is built.
        PROPLIST options(0, 1);
        makesimoptions().store(options);
        graph.properties().setprops("OPTIONS", options, 0, 0);
        NETLIST netlist;
        ANIMSETTINGS animation;
        GRAPHRUN run(graph, animation);
        int runflags = 0;
        run.writeanalysis(netlist, runflags);
        buildcircuit(netlist, source, sourceprops, resistor);
        const std::string path = (vkt::test::tempFolder() / "lowpass.net").string();
        ASSERT_EQ(net_gen(netlist, path.c_str(), NETFORMAT_SDF), 1);
        output = vkt::test::runcommand(std::string(SIMRUN_PROGRAM) + " " + path);
        // An exit code of 0 or 1 is accepted; error and "Failed to set" lines in the output are
        // checked separately.
        ASSERT_LE(output.exitcode, 1) << output.output;
        EXPECT_EQ(output.output.find("#E:"), std::string::npos) << output.output;
        EXPECT_EQ(output.output.find("Failed to set"), std::string::npos) << output.output;
        // The partition is opened under the design name LOWPASS, the same name buildcircuit gives
        // the design and its PARTITION property.
        PARTITION results("LOWPASS");
        ASSERT_EQ(results.open(PARTITION::MODE_READHEADER), 1);
        PARTITION* partitions[] = { &results };
        std::istringstream log(output.output);
        run.fetchresults(partitions, &log);
    }

    static TRACE* probe(GRAPH& graph, int type = TRACETYPE_ANALOG, int axis = AXIS_LEFT)
    {
        // One operand reads VOUT; the other three slots stay empty.
        OPERAND operands[4] = { { "VOUT", "OUT" } };
        return graph.addtrace("OUT", nullptr, operands, type, axis);
    }

    static double valueat(TRACE* trace, double x, int run = 0)
    {
        // The cast assumes the trace holds ATRACE data; run picks one of a swept graph's runs.
        return static_cast<ATRACE*>(trace)->valueat(x, run);
    }

    vkt::test::COMMANDRUN output;
};

TEST_F(GraphRuns, ATransientGraphShowsTheCapacitorCharging)
{
    TRANSIENT graph(box, 1, 0);
    graph.setrange(0, 5e-3);
    graph.initialdc = 0;
    TRACE* trace = probe(graph);
    // The pulse rises from 0 to 1 in 1 ns and stays up for 1 s, so over 5 ms it acts as a step.
    // VOUT follows 1 - e^(-t/RC); at 1 ms that is about 0.632.
    simulate(graph, "VPULSE", "VALUE=,PRIMITIVE=ANALOG,V1=0,V2=1,TD=0,TR=1n,TF=1n,PW=1,PER=2");
    ASSERT_EQ(graph.numtraces(), 1);
    ASSERT_GT(trace->getrun(0).count, 40);
    for (double t : { 0.5e-3, 1e-3, 2e-3, 4e-3 })
        EXPECT_NEAR(valueat(trace, t), 1 - std::exp(-t / RC), 5e-3) << t;
    EXPECT_STREQ(trace->getname(), "OUT");
    EXPECT_NE(graph.getlog().find("HELIXSIM"), std::string::npos) << graph.getlog();
}

TEST_F(GraphRuns, AFrequencyGraphShowsTheLowPassInDecibelsAndDegrees)
{
    FREQUENCY graph(box);
    graph.setrange(10, 1e5);
    graph.referencekey = "V1";
    graph.steps = 5;
    TRACE* gain = probe(graph, TRACETYPE_PHASOR, AXIS_LEFT);
    TRACE* phase = probe(graph, TRACETYPE_PHASOR, AXIS_RIGHT);
    simulate(graph, "VSOURCE", "VALUE=0,PRIMITIVE=ANALOG,ACMAG=1");
    ASSERT_EQ(graph.numtraces(), 2);
    // 21 points is five per decade over the four decades from 10 Hz to 100 kHz, plus one.
    EXPECT_EQ(gain->getrun(0).count, 21);
    // At the corner, |h| = 1/√2, about -3.01 dB, and the phase is -45°.
    for (double f : { 10.0, 159.15494, 1e3, 1e5 }) {
        const std::complex<double> h = 1.0 / std::complex<double>(1, 2 * std::numbers::pi * f * RC);
        EXPECT_NEAR(valueat(gain, f), 20 * std::log10(std::abs(h)), 0.2) << f;
        EXPECT_NEAR(valueat(phase, f), std::arg(h) * 180 / std::numbers::pi, 2) << f;
    }
}

TEST_F(GraphRuns, SweptGraphsFollowTheirSweptValue)
{
    DCSWEEP dcsweep(box);
    dcsweep.setxname("VIN");
    dcsweep.setrange(0, 10);
    dcsweep.steps = 10;
    TRACE* level = probe(dcsweep);
    simulate(dcsweep, "VSOURCE", "VALUE=VIN,PRIMITIVE=ANALOG");
    // Ten steps from 0 to 10 give 11 points. At DC the capacitor draws no current, so VOUT equals
    // VIN.
    ASSERT_EQ(level->getrun(0).count, 11);
    for (double vin : { 0.0, 2.5, 10.0 })
        EXPECT_NEAR(valueat(level, vin), vin, 1e-6) << vin;

    ACSWEEP acsweep(box);
    acsweep.setrange(100, 1e4);
    acsweep.referencekey = "V1";
    acsweep.variable = "RV";
    acsweep.sweepstart = 1000;
    acsweep.sweepstop = 2000;
    acsweep.sweepsteps = 2;
    TRACE* gain = probe(acsweep, TRACETYPE_PHASOR);
    acsweep.setdbscale(0);
    simulate(acsweep, "VSOURCE", "VALUE=0,PRIMITIVE=ANALOG,ACMAG=1", "RV");
    // Two steps from 1000 to 2000 give three runs, at R = 1000, 1500 and 2000. With setdbscale(0)
    // the gain is a plain magnitude: run 0 at 1 kHz gives 1/|1 + j6.283| ≈ 0.157.
    ASSERT_EQ(gain->numruns(), 3);
    for (int run = 0; run < 3; ++run) {
        const double r = 1000 + 500 * run;
        EXPECT_NEAR(valueat(gain, 1e3, run), std::abs(1.0 / std::complex<double>(1, 2 * std::numbers::pi * 1e3 * r * 1e-6)),
            0.01)
            << run;
    }
}

TEST_F(GraphRuns, AFourierGraphShowsTheSineItWasDriven)
{
    FOURIER graph(box);
    graph.starttime = 0;
    graph.stoptime = 20e-3;
    graph.maxfrequency = 10e3;
    graph.resolution = 100;
    TRACE* spectrum = probe(graph);
    simulate(graph, "VSINE", "VALUE=,PRIMITIVE=ANALOG,VA=1,FREQ=1k");
    ASSERT_EQ(spectrum->getkind(), TRACE_FOURIER);
    ASSERT_EQ(spectrum->getrun(0).count, 128);
    // The low-pass passes 1 kHz at 1 / |1 + j 2 pi f RC|; the 10 ms window holds ten periods.
    const double expected = 1 / std::abs(std::complex<double>(1, 2 * std::numbers::pi * 1e3 * RC));
    EXPECT_NEAR(valueat(spectrum, 1000), expected, 0.03);
    // A sine produces no harmonic at 3 kHz, so the spectrum there stays near zero.
    EXPECT_LT(valueat(spectrum, 3000), 0.03);
}

TEST_F(GraphRuns, EveryOtherKindRunsWithTheKeysItWrites)
{
    NOISE noise(box);
    noise.setrange(10, 1e4);
    noise.referencekey = "V1";
    noise.setdbscale(0);
    TRACE* density = probe(noise, TRACETYPE_NOISE);
    simulate(noise, "VSOURCE", "VALUE=0,PRIMITIVE=ANALOG,ACMAG=1");
    ASSERT_EQ(noise.numtraces(), 1);
    EXPECT_GT(density->getrun(0).count, 10);
    EXPECT_GT(valueat(density, 100), 0);

    TRANSFER transfer(box);
    transfer.setrange(0, 5);
    transfer.source[0].key = "V1";
    transfer.sourcesteps[0] = 5;
    TRACE* curve = probe(transfer);
    simulate(transfer, "VSOURCE", "VALUE=0,PRIMITIVE=ANALOG");
    ASSERT_EQ(transfer.numtraces(), 1);
    // The transfer sweep steps V1 from 0 to 5, and at DC VOUT equals V1, so it reads 3 at 3 V.
    EXPECT_NEAR(valueat(curve, 3), 3, 1e-6);

    INTERACTIVE interactive(box);
    interactive.setrange(0, 2e-3);
    TRACE* charge = probe(interactive);
    simulate(interactive, "VPULSE", "VALUE=,PRIMITIVE=ANALOG,V1=0,V2=1,TD=0,TR=1n,TF=1n,PW=1,PER=2");
    // The interactive run charges like the transient one: at 1 ms, 1 - e^-1.
    EXPECT_NEAR(valueat(charge, 1e-3), 1 - std::exp(-1.0), 5e-3);

    DISTORTION distortion(box);
    distortion.setrange(100, 1e4);
    distortion.referencekey = "V1";
    TRACE* harmonics = probe(distortion, TRACETYPE_PHASOR);
    simulate(distortion, "VSINE", "VALUE=,PRIMITIVE=ANALOG,VA=1,FREQ=1k");
    ASSERT_EQ(distortion.numtraces(), 1);
    // With no steps set, the distortion writes NUMSTEPS=10 per decade over 100 Hz to 10 kHz,
    // giving 2 × 10 + 1 = 21 points.
    EXPECT_EQ(harmonics->getrun(0).count, 21);
}

} // namespace
