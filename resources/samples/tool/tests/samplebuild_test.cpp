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
const std::string lowpass = "generator VIN PULSE -10 0\npart R1 RES 1k 0 0\nterminal G1 GROUND 10 0\n"
                            "wire VIN R1.1\nwire R1.2 G1\n";

class SampleBuild : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        devicelibraries().openidx(
            towindowspath(VKT_LIBRARY_FOLDER).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY");
    }
    static void TearDownTestSuite() { devicelibraries().close(); }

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
    };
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
    EXPECT_FALSE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint));
    EXPECT_EQ(complaint, "graph 1 (ANALOGUE ANALYSIS): the graph has no traces");

    graphs = build(lowpass + "graph ANALOGUE 0 -10 20 -30 0 1m\ntrace VIN\nexpect VIN -1000 1000\n");
    EXPECT_TRUE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint)) << complaint;
    ASSERT_EQ(graphs[0].graph->numtraces(), 1);
    EXPECT_GT(graphs[0].graph->gettrace(0)->getrun(0).count, 1);
}

TEST_F(SampleBuild, AFrequencyGraphIsDrivenByItsReferenceGenerator)
{
    // The generator's own net against itself: 0 dB at every frequency, where a reference that
    // names no generator leaves the response at nothing.
    std::string complaint;
    const std::string folder = vkt::test::makeTempSubfolder("reference").string();
    const std::vector<SAMPLEGRAPH> graphs = build(lowpass
        + "probe P1 VIN R1.1\ngraph FREQUENCY 0 -10 20 -30 10 10k REFERENCE=VIN STEPS=5\ntrace P1\n"
          "expect P1 -0.01 0.01\n");
    EXPECT_TRUE(checkgraphs(graphs, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder, complaint)) << complaint;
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
        EXPECT_EQ(complaint.rfind(c.complaint, 0), 0u) << complaint;
    }
}

} // namespace
