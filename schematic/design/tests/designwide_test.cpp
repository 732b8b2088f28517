// Operations over the whole design: a device replaced on the sheets of every board, the library
// purged of what no object uses with objects off their sheet deleted, the named styles purged, and
// free room found on a sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/design/design.h"
#include "schematic/design/freespace.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"

namespace {

constexpr int INCH = 2540000;

class DesignWide : public ::testing::Test {
protected:
    void SetUp() override
    {
        design = &getdesign();
        design->reset();
    }
    void TearDown() override { design->reset(); }

    // A device of one pin, owned by the design's library.
    DEVICE* device(const char* name)
    {
        DEVICE* made = schematictest::makedevice(library, name, { { "PIN900", "A", "1", POINT(0, 254000) } }, "");
        design->devices->add(made);
        return made;
    }
    COMPONENT* place(DEVICE* from, POINT at)
    {
        auto* component = new COMPONENT(CTS(at), from, 0);
        getobjectlist()->add(component, 1);
        return component;
    }
    std::vector<std::string> loaded()
    {
        std::vector<std::string> names;
        for (int i = 0; i < design->devices->count; ++i)
            names.push_back(design->devices->ptr(i)->name);
        return names;
    }

    schematictest::SYMBOLFIXTURE library;
    DESIGN* design = nullptr;
};

TEST_F(DesignWide, ReplacingADeviceReachesTheSheetsOfEveryBoardAndLeavesTheCurrentSheet)
{
    DEVICE* old = device("RES");
    COMPONENT* first = place(old, POINT(0, 0));
    SHEET* firstsheet = design->getcurrentsheet();
    design->getcdb()->addboard();
    design->addrootsheet();
    COMPONENT* second = place(old, POINT(INCH, 0));
    SHEET* secondsheet = design->getcurrentsheet();
    design->selectsheet(firstsheet);
    // The library's newer version under the same name.
    DEVICE* now = schematictest::makedevice(library, "RES", { { "PIN900", "A", "1", POINT(0, 254000) } }, "");

    design->replacedevice(old, now);

    EXPECT_EQ(design->getcurrentsheet(), firstsheet);
    EXPECT_EQ(first->getdevice(), now);
    design->selectsheet(secondsheet);
    EXPECT_EQ(second->getdevice(), now);
    EXPECT_EQ((*design->devices)["RES"], now);
    delete old; // the caller's once replaced
}

TEST_F(DesignWide, PurgingDeletesObjectsWhollyOffTheSheetAndEntriesNothingUses)
{
    DEVICE* used = device("USED");
    device("SPARE");
    device("$SYSTEM");
    device("[SCRIPT]");
    const BOX sheet = design->getsheetbox();
    COMPONENT* inside = place(used, POINT(0, 0));
    // Its body reaches over the right edge: it stays.
    COMPONENT* overlapping = place(used, POINT(sheet.x2 - 254000, 0));
    getobjectlist()->add(new NOTE(0, "off", POINT(sheet.x2 + INCH, 0)), 1);
    ASSERT_EQ(getobjectlist()->count(), 3);

    design->purgelibrary(0);

    OBJECTLIST* objects = getobjectlist();
    ASSERT_EQ(objects->count(), 2);
    EXPECT_EQ(objects->first(), inside);
    EXPECT_EQ(objects->last(), overlapping);
    EXPECT_EQ(loaded(), std::vector<std::string> { "USED" });
}

TEST_F(DesignWide, PurgingWithKeepAllDropsOnlyUnusedSystemDevices)
{
    DEVICE* system = device("$USEDSYSTEM");
    device("$SYSTEM");
    device("SPARE");
    device("[SCRIPT]");
    place(system, POINT(0, 0));

    design->purgelibrary(1);

    EXPECT_EQ(loaded(), (std::vector<std::string> { "$USEDSYSTEM", "[SCRIPT]", "SPARE" }));
}

TEST(Styles, PurgingDropsDeletedEntriesFreeingOnlyThoseTheTableOwns)
{
    XSTYLE_MANAGER<GSTYLE> styles;
    GSTYLE_ENTRY shared("SHARED", GSTYLE(), XS_DELETED | XS_SHARED);
    styles.DIDX::add(&shared);
    styles.add("USED", GSTYLE(), XS_USED | XS_BUILTIN);
    styles.add("GONE", GSTYLE(), XS_DELETED | XS_USED);

    purgestyles(styles);

    ASSERT_EQ(styles.count, 1);
    EXPECT_STREQ(styles.get(0)->name, "USED");
    EXPECT_EQ(styles.get(0)->flags, XS_BUILTIN);
    EXPECT_STREQ(shared.name, "SHARED"); // still alive: the table did not own it

    XSTYLE_MANAGER<GSTYLE> alldeleted;
    alldeleted.add("A", GSTYLE(), XS_DELETED);
    alldeleted.add("B", GSTYLE(), XS_DELETED);
    purgestyles(alldeleted);
    EXPECT_EQ(alldeleted.count, 0);
}

// Sheet from (0, 0) to (100, 60); blocks 10 wide and 10 high; grid 1 unless told.
struct ROOMCASE {
    const char* what;
    std::vector<BOX> obstacles;
    BOX expected;
    int grid = 1;
};

TEST(FreeSpace, TheNarrowestFreeRectangleThenTheHighest)
{
    const std::vector<ROOMCASE> cases = {
        { "an empty sheet gives its top-left corner", {}, BOX(0, 50, 10, 60) },
        { "two free columns of equal width: the higher one wins",
            // A bar across the middle, leaving columns 0-20 and 80-100; the right one is cut lower.
            { BOX(20, 0, 80, 60), BOX(80, 40, 100, 60) }, BOX(0, 50, 10, 60) },
        { "of equal columns the one reaching higher, wherever it stands",
            { BOX(20, 0, 80, 60), BOX(0, 40, 20, 60) }, BOX(80, 50, 90, 60) },
        { "the narrowest room beats a wider one, wherever it stands", { BOX(40, 0, 85, 60) }, BOX(85, 50, 95, 60) },
        { "a room narrower than the block is no room", { BOX(5, 0, 100, 60) }, VOIDBOX },
        // 12..100 becomes 0..100 with a grid of 20, leaving no strip 12 wide on the left.
        { "obstacles widen outwards to the grid", { BOX(12, 0, 100, 60) }, VOIDBOX, 20 },
        { "unwidened, the strip 12 wide holds the block", { BOX(12, 0, 100, 60) }, BOX(0, 50, 10, 60) },
        { "a full sheet has no room", { BOX(-5, -5, 105, 65) }, VOIDBOX },
    };
    for (const ROOMCASE& c : cases) {
        FREESPACE room(BOX(0, 0, 100, 60), 10, 10, c.grid);
        for (const BOX& obstacle : c.obstacles)
            room.obstacle(obstacle);
        EXPECT_EQ(room.choose(), c.expected) << c.what;
    }
}

TEST(FreeSpace, NoRectangleHoldsAnother)
{
    FREESPACE room(BOX(0, 0, 100, 60), 10, 10, 1);
    for (const BOX& obstacle : { BOX(40, 20, 50, 30), BOX(60, 40, 70, 50), BOX(10, 10, 20, 20) })
        room.obstacle(obstacle);
    const std::vector<BOX>& rectangles = room.rectangles();
    for (size_t i = 0; i < rectangles.size(); ++i)
        for (size_t j = 0; j < rectangles.size(); ++j)
            EXPECT_FALSE(i != j && rectangles[i].contains(rectangles[j])) << i << " holds " << j;
}

TEST_F(DesignWide, FindRoomPlacesBesideTheObjectsOfTheSheet)
{
    CCT_ENTRY* circuit = design->getcurrentcircuit();
    BOX sheet;
    circuit->getsheetbox(sheet);
    BOX room;
    EXPECT_EQ(circuit->findroom(room, BOX(0, 0, INCH, INCH), 254000), BOX(sheet.x1, sheet.y2 - INCH, sheet.x1 + INCH, sheet.y2));
    // A note at the top-left corner pushes the block off it.
    getobjectlist()->add(new NOTE(0, "corner", POINT(sheet.x1, sheet.y2 - 10)), 1);
    circuit->findroom(room, BOX(0, 0, INCH, INCH), 254000);
    EXPECT_TRUE(room.isvalid());
    EXPECT_FALSE(room.contains(POINT(sheet.x1, sheet.y2 - 5)));
}

} // namespace
