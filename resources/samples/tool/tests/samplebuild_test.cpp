// A sample drawn from the starter libraries: what a source names that is not there, or that the
// model refuses, is told with its line; a graph the simulation leaves without traces, or with a
// trace outside its expected range, is refused.
#include <gtest/gtest.h>

#include "platform/lunder/mlib.h"
#include "platform/win/pathboundary.h"
#include "resources/samples/tool/samplebuild.h"
#include "resources/samples/tool/samplecheck.h"
#include "resources/samples/tool/samplesource.h"
#include "schematic/design/libraries.h"
#include "schematic/graphs/graph.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

const std::string header = "sample S\ncategory C\ntitle T\ndescription D\nkeywords K\n";
// The generator and ground sit at drawing positions, and the two wires join them through R1's pins
// 1 and 2.
const std::string lowpass = "generator VIN PULSE -10 0\npart R1 RES 1k 0 0\nterminal G1 GROUND 10 0\n"
                            "wire VIN R1.1\nwire R1.2 G1\n";

class SampleBuild : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Opened once for the whole suite, from every *.LIB in the library folder;
        // TearDownTestSuite closes them again.
        devicelibraries().openidx(
            towindowspath(VKT_LIBRARY_FOLDER).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY");
    }
    static void TearDownTestSuite() { devicelibraries().close(); }

    // The source name "s.vks" is what every error message quotes before its line number. Each
    // build uses the DEFAULT.DTF template.
    static std::vector<SAMPLEGRAPH> build(const std::string& commands)
    {
        const SAMPLESOURCE source = parsesamplesource(header + commands, "s.vks");
        return buildsample(source, (std::string(VKT_TEMPLATES_FOLDER) + "/DEFAULT.DTF").c_str());
    }
};

TEST_F(SampleBuild, WhatIsNotThereOrIsRefusedIsToldWithItsLine)
{
    const struct {
        std::string commands;
        const char* expected;
    } cases[] = {
        { "part R1 NOSUCHDEVICE 1k 0 0\n", "s.vks:6: no device NOSUCHDEVICE" },
        { "part R1 RES 1k 0 0 45\n", "s.vks:6: a turn is a multiple of 90" },
        { "part R1 RES 1k zero 0\n", "s.vks:6: \"zero\" is not a number" },
        { "terminal G1 EARTH 0 0\n", "s.vks:6: no terminal kind EARTH" },
        { "generator V1 SQUARE 0 0\n", "s.vks:6: no generator kind SQUARE" },
        { lowpass + "wire R1.3 G1\n", "s.vks:11: R1 has no pin 3" },
        { lowpass + "wire R9.1 G1\n", "s.vks:11: nothing drawn is called R9" },
        { lowpass + "wire R1.1 G1\n", "s.vks:11: the wire's ends did not connect" },
        { lowpass + "probe P1 VIN G1\n", "s.vks:11: no wire joins VIN and G1" },
        { lowpass + "probe P1 VIN R1.1 30 30\n", "s.vks:11: the probe did not land on the wire" },
        { lowpass + "part R1 RES 1k 0 20\n", "s.vks:11: \"R1\" is drawn twice" },
        { lowpass + "trace VIN\n", "s.vks:11: a trace follows its graph" },
        { lowpass + "graph PIE 0 0 20 20 0 1m\n", "s.vks:11: no graph kind PIE" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m REFERENCE=VIN\n",
            "s.vks:11: the ANALOGUE graph takes no REFERENCE" },
        { lowpass + "graph FREQUENCY 0 -10 20 -30 1 1k REFERENCE=R1\n", "s.vks:11: no generator R1" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\ntrace R1\n", "s.vks:12: no probe or generator R1" },
        { lowpass + "expect VIN 0 1\n", "s.vks:11: an expectation follows its graph" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\nexpect VIN 1\n", "s.vks:12: expect TRACE LOW HIGH" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\nexpect VIN 1 0\n", "s.vks:12: the range is empty" },
        { lowpass, "s.vks:10: the sample has no graph" },
        { lowpass + "claim value VIN 0 0 1\n", "s.vks:11: a claim follows its graph" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\nclaim slope VIN 0 1\n", "s.vks:12: no claim \"slope\"" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\nclaim peak VIN 1\n", "s.vks:12: claim peak TRACE LOW HIGH" },
        { lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\nclaim span VIN 0 1m 2 1\n", "s.vks:12: the range is empty" },
        { lowpass + "graph DIGITAL 0 -10 20 -30 0 1m\nclaim states A,B 0 1m 10 1\n",
            "s.vks:12: \"1\" is not a 0 or 1 for each trace" },
    };
    // A build that returns is a failure. Only LIBSOURCEERROR is caught, so any other exception
    // escapes and fails the test.
    for (const auto& c : cases) {
        try {
            build(c.commands);
            ADD_FAILURE() << c.commands;
        } catch (const LIBSOURCEERROR& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.expected), std::string::npos) << fault.what();
        }
    }
}

TEST_F(SampleBuild, AGraphWithoutTracesIsRefusedAndOneWithThemPasses)
{
    std::string complaint;
    const std::string folder = vkt::test::makeTempSubfolder("runs").string();
    std::vector<SAMPLEGRAPH> graphs = build(lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\n");
    // checkgraphs runs the simulation program with the model folder and writes its results under
    // the temporary folder; a refusal leaves its reason in complaint.
    EXPECT_FALSE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint));
    EXPECT_EQ(complaint, "graph 1 (ANALOGUE ANALYSIS): the graph has no traces");

    // The range -1000 to 1000 is wide enough that only a missing trace or a failed run could
    // refuse this graph.
    graphs = build(lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\ntrace VIN\nexpect VIN -1000 1000\n");
    EXPECT_TRUE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint)) << complaint;
    // The trace count is asserted first because gettrace(0) is read next; a run with more than one
    // point means the simulation produced samples.
    ASSERT_EQ(graphs[0].graph->numtraces(), 1);
    EXPECT_GT(graphs[0].graph->gettrace(0)->getrun(0).count, 1);
}

TEST_F(SampleBuild, AFrequencyGraphIsDrivenByItsReferenceGenerator)
{
    // The generator's own net against itself: 0 dB at every frequency, where a reference that
    // names no generator leaves the response at nothing.
    std::string complaint;
    const std::string folder = vkt::test::makeTempSubfolder("reference").string();
    // The probe is placed between VIN and R1.1, which lie on the same wire, so it measures the
    // reference net itself. STEPS=5 keeps the sweep short.
    const std::vector<SAMPLEGRAPH> graphs = build(lowpass
        + "probe P1 VIN R1.1\ngraph FREQUENCY 0 -10 20 -30 10 10k REFERENCE=VIN STEPS=5\ntrace P1\n"
          "expect P1 -0.01 0.01\n");
    EXPECT_TRUE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint)) << complaint;
}

TEST_F(SampleBuild, EachClaimIsMeasuredOnTheResultsAndOneTheyContradictFailsTheSample)
{
    // 1 V steps into 1k and 1u: a time constant of 1 ms, a corner at 159 Hz; a clock of 1 kHz.
    const std::string rc = "generator VIN PULSE -16 16 LOW=0 HIGH=1 FREQ=50 TR=1u TF=1u\npart R1 RES 1k -4 16\n"
                           "part C1 CAP 1u 8 9 270\nterminal G1 GROUND 8 2\nwire VIN R1.1\nwire R1.2 C1.1\n"
                           "wire C1.2 G1\nprobe VOUT R1.2 C1.1\ngenerator CLK DCLOCK -16 30 CLOCK=1k\n"
                           "part B1 BUFFER - 0 30\nwire CLK B1.A\nprobe Q B1.A CLK\n";
    // The three graphs are placed apart on the sheet; each case appends one of them with its
    // claims.
    const std::string step = "graph ANALOGUE 0 -20 20 -40 0 10m\ntrace VIN\ntrace VOUT\n";
    const std::string response = "graph FREQUENCY 30 -20 50 -40 10 10k REFERENCE=VIN STEPS=50\ntrace VOUT\n";
    const std::string clock = "graph DIGITAL 60 -20 80 -40 0 5m\ntrace Q\n";
    const struct {
        std::string claims;
        bool holds;
        // After reaching 0.632 at 1 ms, VOUT is 1 - e^-2 = 0.865 at 2 ms, which lies in 0.85 to
        // 0.88. A low-pass response is largest at the sweep's lowest frequency, 10 Hz.
        const char* found; // the start of the finding, or of the complaint after "found "
    } cases[] = {
        { step + "claim crossing VOUT 0.632 0.98m 1.02m\n", true, "0.001" },
        { step + "claim value VOUT 2m 0.85 0.88\n", true, "0.86" },
        { step + "claim span VOUT 5m 9m 0 0.01\n", true, "0.00" },
        { step + "claim gain VOUT VIN 0.5 1\n", true, "0.7" },
        { response + "claim crossing VOUT -3.01 155 163\n", true, "159" },
        { response + "claim peak VOUT 10 10.1\n", true, "10" },
        { clock + "claim period Q 0.99m 1.01m\n", true, "0.001" },
        { step + "claim crossing VOUT 0.632 1.9m 2.1m\n", false, "0.001" },
        { step + "claim crossing VOUT 2 0 1\n", false, "no measure" },
        { response + "claim value VOUT 1k -3 0\n", false, "-16" },
        { step + "claim period VOUT 0 1\n", false, "the period is measured on a digital trace" },
        { step + "claim value VNONE 1m 0 1\n", false, "the graph has no results of a trace VNONE" },
    };
    const std::string folder = vkt::test::makeTempSubfolder("claims").string();
    for (const auto& c : cases) {
        std::string complaint;
        std::vector<std::string> findings;
        const std::vector<SAMPLEGRAPH> graphs = build(rc + c.claims);
        EXPECT_EQ(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint, &findings), c.holds)
            << c.claims << complaint;
        // When the claim holds, the last finding is the one for the case's claim; when it fails,
        // the complaint carries the measured value.
        const std::string said = c.holds ? (findings.empty() ? "" : findings.back()) : complaint;
        EXPECT_NE(said.find(std::string("found ") + c.found), std::string::npos) << c.claims << said;
        if (!c.holds) {
            // A contradicted claim's complaint must also quote the claim with its source line.
            EXPECT_NE(complaint.find("\" of line "), std::string::npos) << complaint;
        }
    }
}

TEST_F(SampleBuild, ASequenceOfStatesIsReadAtItsTimes)
{
    // A clock of 1 kHz into a buffer: high in one half of each period, low in the other.
    const std::string clock = "generator CLK DCLOCK -16 30 CLOCK=1k\npart B1 BUFFER - 0 30\nwire CLK B1.A\n"
                              "probe Q B1.A CLK\ngraph DIGITAL 60 -20 80 -40 0 5m\ntrace Q\n";
    std::string complaint;
    std::vector<std::string> findings;
    const std::string folder = vkt::test::makeTempSubfolder("states").string();
    // Readings start at 0.25 ms and repeat every 0.5 ms: 0.25, 0.75, 1.25 and 1.75 ms. Each falls
    // in a different half period of the 1 ms clock, so they alternate, but the clock's starting
    // phase decides which state comes first.
    std::vector<SAMPLEGRAPH> graphs = build(clock + "claim states Q 0.25m 0.5m 0 1 0 1\n");
    const bool held = checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint, &findings);
    ASSERT_EQ(findings.size(), 1u) << complaint;
    // Adding 6 skips "found " and keeps the four states read.
    const std::string found = findings[0].substr(findings[0].find("found ") + 6);
    ASSERT_TRUE(found == "0 1 0 1" || found == "1 0 1 0") << found;
    // The claim holds exactly when the states read match the claimed 0 1 0 1.
    EXPECT_EQ(held, found == "0 1 0 1");
    // The opposite sequence is contradicted, and the states found are told.
    graphs = build(clock + "claim states Q 0.25m 0.5m " + (held ? "1 0 1 0" : "0 1 0 1") + "\n");
    EXPECT_FALSE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint));
    EXPECT_NE(complaint.find("found " + found), std::string::npos) << complaint;
}

TEST_F(SampleBuild, ATraceThatLeavesItsExpectedRangeIsRefused)
{
    std::string complaint;
    const std::string folder = vkt::test::makeTempSubfolder("ranges").string();
    const struct {
        const char* expectation;
        const char* complaint;
    } cases[] = {
        { "expect VIN 100 200\n", "graph 1 (ANALOGUE ANALYSIS): the trace VIN leaves 100 to 200: " },
        { "expect VOUT 0 1\n", "graph 1 (ANALOGUE ANALYSIS): the graph has no analog trace VOUT" },
    };
    for (const auto& c : cases) {
        const std::vector<SAMPLEGRAPH> graphs
            = build(lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\ntrace VIN\n" + c.expectation);
        EXPECT_FALSE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint));
        // rfind with position 0 only matches at the start, so this checks the complaint begins
        // with the expected text.
        EXPECT_EQ(complaint.rfind(c.complaint, 0), 0u) << complaint;
    }
}

} // namespace
