// Animation regions: their record read back, their resize limits, their hits, and the POPUP_n
// properties a simulation netlist gets of them, numbered over the sheets.

#include "schematic/objects/activeregion.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/files/ramfile.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/draghandle.h"

namespace {

// Database units per inch, so half an inch is 1270000; the POPUP coordinates below are in these
// units.
constexpr int INCH = 2540000;

class ActiveRegions : public ::testing::Test {
protected:
    void SetUp() override { resetstyles(); }
};

// makeclassobject is given the class byte taken by back.getc() before read sees the rest of the
// record, and that read must consume the buffer to its end.
TEST_F(ActiveRegions, ARegionReadsBackWhatItWroteUnderClassByte34)
{
    // The corners are given top-right first and come back ordered as (0, 0, 2 inches, 1 inch),
    // with the placement at their centre (1 inch, half an inch).
    ACTIVEREGION region(BOX(2 * INCH, INCH, 0, 0));
    EXPECT_EQ(region.getbox(), BOX(0, 0, 2 * INCH, INCH)) << "a box dragged either way";
    EXPECT_EQ(region.getplacement().offset(), POINT(INCH, INCH / 2)) << "it stands at the box's centre";
    EXPECT_STREQ(region.getcaption().gettext(), "Schematic Animation");
    EXPECT_EQ(region.getcaption().getcts().offset(), POINT(0, 0)) << "the caption at the first corner";
    region.getcaption().settext("Motor drive");

    RAMFILE file;
    ASSERT_EQ(region.write(&file), 1);
    RAMFILE back(file.buffer, file.length);
    // The version is set so the read takes the record as written in the current design format.
    back.version = DESIGNVERSION;
    std::unique_ptr<OBJECT> object(makeclassobject(back.getc()));
    auto* read = dynamic_cast<ACTIVEREGION*>(object.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->read(&back), 1);
    EXPECT_EQ(back.tell(), back.length);
    EXPECT_EQ(read->getbox(), region.getbox());
    EXPECT_STREQ(read->getcaption().gettext(), "Motor drive");
    EXPECT_EQ(read->getplacement().offset(), region.getplacement().offset());

    // The same bytes less the last three. The class byte is skipped by hand as makeclassobject's
    // caller does, and read reports the short record with 0.
    RAMFILE damaged(file.buffer, file.length - 3);
    damaged.getc();
    EXPECT_EQ(ACTIVEREGION().read(&damaged), 0) << "a record cut short";
}

// Handle 2 is the top right corner. Dragged to (5, 7), each side stops at ACTIVEREGIONMINSIDE
// rather than going to five or seven units.
TEST_F(ActiveRegions, ResizingStopsAtTwentyUnitsAndAHitFindsTheEdgesAndTheCaption)
{
    ACTIVEREGION region(BOX(0, 0, INCH, INCH));
    // The top right corner dragged to within a few units of the bottom left one.
    ASSERT_EQ(schematictest::draghandle(region, 2, POINT(5, 7)), 1);
    EXPECT_EQ(region.getbox().width(), ACTIVEREGIONMINSIDE);
    EXPECT_EQ(region.getbox().height(), ACTIVEREGIONMINSIDE);
    EXPECT_EQ(region.getcaption().getcts().offset(), POINT(region.getbox().x1, region.getbox().y1))
        << "the caption follows the first corner";

    ACTIVEREGION big(BOX(0, 0, 4 * INCH, 2 * INCH));
    // With the caption hidden only the outline can be hit. A point 400 units above the top edge is
    // inside the starting distance of 1000 and comes back with distance 400. The centre lies an
    // inch from every edge.
    big.getcaption().setvisible(0);
    int distance = 1000;
    EXPECT_EQ(big.test(POINT(2 * INCH, 2 * INCH + 400), &distance), HIT_BODY) << "near the top edge";
    EXPECT_EQ(distance, 400);
    distance = 1000;
    EXPECT_EQ(big.test(POINT(2 * INCH, INCH), &distance), HIT_NONE) << "inside, far from every edge";
}

// The POPUP_n count runs on across sheets: sheet 0x12 gives POPUP_1 and POPUP_2, sheet 0x345 gives
// POPUP_3. The sheet id is written as eight hex digits.
TEST_F(ActiveRegions, ASimulationNetlistNumbersTheRegionsOfEverySheetAndNamesEmptyCaptions)
{
    SHEET first;
    first.id = 0x12;
    SHEET second;
    second.id = 0x345;
    ACTIVEREGION one(BOX(0, 0, INCH, INCH));
    ACTIVEREGION two(BOX(2 * INCH, 0, 3 * INCH, INCH));
    two.getcaption().settext("");
    ACTIVEREGION three(BOX(0, 0, 2 * INCH, 2 * INCH));
    three.getcaption().settext("Display");

    NETLIST netlist;
    netlist.setdsnstats(KIND_SIMULATION, 0, 0, nullptr, nullptr);
    netlist.setshtstats(&first, 0, 1);
    one.netlistscript(&netlist);
    two.netlistscript(&netlist);
    netlist.setshtstats(&second, 0, 0);
    three.netlistscript(&netlist);
    ASSERT_NE(netlist.dprops["POPUP_1"], nullptr);
    // Each edge is pulled 38100 units inward. The first box's x2 is 2540000 - 38100 = 2501900; the
    // second's x1 is 2 x 2540000 + 38100 = 5118100 and its x2 is 3 x 2540000 - 38100 = 7581900.
    EXPECT_STREQ(netlist.dprops["POPUP_1"], "00000012,38100,38100,2501900,2501900,Schematic Animation");
    ASSERT_NE(netlist.dprops["POPUP_2"], nullptr);
    EXPECT_STREQ(netlist.dprops["POPUP_2"], "00000012,5118100,38100,7581900,2501900,Schematic Animation")
        << "an empty caption reports the default";
    ASSERT_NE(netlist.dprops["POPUP_3"], nullptr);
    EXPECT_STREQ(netlist.dprops["POPUP_3"], "00000345,38100,38100,5041900,5041900,Display");

    NETLIST other;
    // A netlist of kind 0 lacks KIND_SIMULATION, so no region adds a property to it.
    other.setdsnstats(0, 0, 0, nullptr, nullptr);
    one.netlistscript(&other);
    EXPECT_EQ(other.dprops["POPUP_1"], nullptr) << "only a simulation netlist";
}

} // namespace
