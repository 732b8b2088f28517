// A graph's data exported as text: the header of the x-axis text and the traces' names, a row per
// sample time of any trace from the graph's start, and the progress told in steps of five percent.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "schematic/graphs/graphexport.h"
#include "schematic/graphs/tests/graphfixture.h"

namespace {

using namespace graphtest;
using namespace tavi;

TEST(GraphExport, OneAnalogTraceSampledThreeTimesGivesAHeaderAndThreeRows)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    graph.setrange(0, 2e-3);
    analog(graph, "OUT", xy({ { 0, 0 }, { 1e-3, 0.632120558 }, { 2e-3, 0.864664717 } }));
    std::ostringstream out;
    EXPECT_EQ(exportgraphdata(graph, out, nullptr), 3);
    EXPECT_EQ(out.str(), "\"TIME\",\"OUT\"\n0,0\n0.001,0.632121\n0.002,0.864665\n");
}

TEST(GraphExport, RowsAreTheUnionOfTheTracesSampleTimesUpToTheStop)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 1);
    graph.setrange(0, 4);
    analog(graph, "A", xy({ { 0, 1 }, { 2, 3 } }));
    auto made = std::make_unique<DTRACE>(&graph, 1);
    DTRACE* clock = made.get();
    clock->setname("CLK");
    graph.inserttrace(std::move(made));
    setdigital(*clock, { { 0, { STATE_LOW } }, { 1, { STATE_HIGH } }, { 3, { STATE_LOW } } });
    std::vector<int> told;
    std::ostringstream out;
    EXPECT_EQ(exportgraphdata(graph, out, [&](int percent) { told.push_back(percent); }), 5);
    // The digital row comes first in the graph's order; the last sample is followed by the stop.
    EXPECT_EQ(out.str(), "\"TIME\",\"CLK\",\"A\"\n0,\"L\",1\n1,\"H\",2\n2,\"H\",3\n3,\"L\",3\n4,\"L\",3\n");
    EXPECT_EQ(told, (std::vector<int> { 25, 50, 75, 100 }));
}

TEST(GraphExport, AGraphWithoutTracesWritesNothing)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    std::ostringstream out;
    EXPECT_EQ(exportgraphdata(graph, out, nullptr), 0);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
