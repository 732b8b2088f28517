/*
 * Checks the readout line as cursors are set: the banner with no cursor, time and trace value for
 * cursor 0, then cursor 1's time with DX, and DY once both cursors sit on a trace. joined puts a
 * bar after each text so the padding of the fixed-width fields shows in the comparisons.
 */
#include <gtest/gtest.h>

#include "schematic/graphs/readout.h"
#include "schematic/graphs/tests/graphfixture.h"

using namespace graphtest;
using namespace tavi;

namespace {

std::string joined(const std::vector<READOUTTEXT>& texts)
{
    std::string s;
    for (const auto& t : texts)
        s += t.text + "|";
    return s;
}

} // namespace

TEST(Readout, BannerOneCursorAndTwo)
{
    TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    TRACE* v = analog(graph, "VOUT", xy({ { 0, 0 }, { 1, 2 } }));
    graph.setrange(0, 1);
    EXPECT_EQ(readoutline(graph.getreadout()).banner, READOUTBANNER);

    graph.setcursor(0, 0.25, v, 0);
    READOUTLINE one = readoutline(graph.getreadout());
    EXPECT_TRUE(one.banner.empty());
    EXPECT_EQ(joined(one.left), "TIME:|250m   |");
    EXPECT_EQ(joined(one.right), "VOUT: |500m |");
    EXPECT_EQ(one.left[1].colour, RGB(0, 192, 0));

    graph.setcursor(1, 0.75, nullptr, 0);
    READOUTLINE two = readoutline(graph.getreadout());
    // DX is 0.75 - 0.25 = 0.5, shown signed as +500m.
    EXPECT_EQ(joined(two.left), "TIME:|250m   |750m   |DX:|+500m  |");
    EXPECT_EQ(two.left[2].colour, RGB(192, 0, 0));
    EXPECT_EQ(joined(two.right), "VOUT: |500m |"); // no trace under cursor 1: no DY

    graph.setcursor(1, 0.75, v, 0);
    // VOUT is 2x, so 1.50 - 0.500 gives DY +1.00.
    EXPECT_EQ(joined(readoutline(graph.getreadout()).right), "VOUT: |500m |VOUT: |1.50 |DY: |+1.00|");
}
