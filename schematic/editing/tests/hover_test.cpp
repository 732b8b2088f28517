/*
 * Checks how the hover search picks the item under the cursor, and how hover commands map to
 * clicks, cursors and hit distances. A local SHEET puts bodies, single-pin blocks and straight
 * wires on separate object and wire lists and queries findhovered at a point. The first tests add
 * items one at a time and query again to see the winner change. The others feed fixed inputs to
 * hoverclick, hovercursor and viewhitdistance.
 */
#include "schematic/editing/hover.h"

#include <gtest/gtest.h>

#include "framework/editor/editstatus.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;
// Used for both hit distances: at (0, G/2) the wire on y = 0 is G/2 away, twice this, so it is
// missed.
constexpr int TOLERANCE = G / 4;

// A part whose whole body is one label.
class LABELLED final : public BLOCK {
public:
    explicit LABELLED(const BOX& box)
        : BLOCK(box, {}, HIT_LABEL)
    {
    }
    // Any point within the distance of the body box answers the label, so a hit anywhere on the
    // part reaches it.
    LABEL* findlabel(int x, int y, int distance) override
    {
        return body.contains(POINT(x, y), distance) ? &label : nullptr;
    }

    LABEL label;
};

// Objects and wires go on separate lists because findhovered takes them as two sources and keeps
// each one's winner.
struct SHEET {
    OBJECTLIST objects;
    OBJECTLIST wires;

    BLOCK* body(const BOX& box)
    {
        auto* item = new BLOCK(box);
        objects.add(item, 1);
        return item;
    }
    BLOCK* pinat(POINT at)
    {
        auto* item = new BLOCK(VOIDBOX, { at });
        objects.add(item, 1);
        return item;
    }
    WIRE* wire(POINT a, POINT b)
    {
        auto* item = new WIRE(nullptr, a.x, a.y, nullptr, b.x, b.y, 0);
        const POINT points[] = { a, b };
        item->setpoints(points, 2);
        wires.add(item, 1);
        return item;
    }
    HOVERED at(POINT p) { return findhovered(&objects, &wires, p, TOLERANCE, TOLERANCE); }
};

TEST(Hover, TheHighestCodeWinsATaggedItemCountsMoreAndEqualCodesGoToTheLater)
{
    SHEET sheet;
    const POINT origin;
    EXPECT_EQ(sheet.at(origin).item, nullptr) << "nothing there";

    BLOCK* under = sheet.body(BOX(-G, -G, G, G));
    EXPECT_EQ(sheet.at(origin).item, under);
    // Both bodies cover the origin with the same code, so the one added later wins.
    BLOCK* over = sheet.body(BOX(-2 * G, -2 * G, 2 * G, 2 * G));
    EXPECT_EQ(sheet.at(origin).item, over) << "equal codes and distances: the later";

    BLOCK* pin = sheet.pinat(origin);
    EXPECT_EQ(sheet.at(origin).item, pin) << "a free pin over a body";
    // Tagging lifts the body above the untagged pin; the second test shows the tag adding 0x80 to
    // the code.
    under->tag();
    EXPECT_EQ(sheet.at(origin).item, under) << "a tagged body over an untagged pin";
    under->untag();

    WIRE* wire = sheet.wire(POINT(-3 * G, 0), POINT(3 * G, 0));
    const HOVERED hovered = sheet.at(origin);
    EXPECT_EQ(hovered.item, wire) << "a wire over a free pin";
    EXPECT_EQ(hovered.object, pin) << "the objects' own winner";
    EXPECT_EQ(hovered.wire, wire);

    EXPECT_EQ(sheet.at(POINT(0, G / 2)).wire, nullptr) << "beyond the hit distance";
}

TEST(Hover, AFreePinIsKeptByItsIndexAndATaggedObjectsLabelByTheLabel)
{
    SHEET sheet;
    const POINT left(-2 * G, 0), right(2 * G, 0);
    auto* part = new BLOCK(BOX(-G, -G, G, G), { left, right });
    sheet.objects.add(part, 1);
    // The hit on the right pin keeps index 1, with pins counted from 0 in the order given.
    HOVERED hovered = sheet.at(right);
    EXPECT_EQ(hovered.known, 1);
    EXPECT_EQ(hovered.object, part);
    EXPECT_EQ(hovered.code, HIT_FREEPIN);
    EXPECT_EQ(hovered.pin, 1) << "the pin at the point";
    EXPECT_EQ(hovered.label, nullptr);
    EXPECT_EQ(sheet.at(POINT()).pin, -1) << "the body: no pin";

    auto* named = new LABELLED(BOX(4 * G, -G, 6 * G, G));
    sheet.objects.add(named, 1);
    EXPECT_EQ(sheet.at(POINT(5 * G, 0)).label, nullptr) << "an untagged object's label is not kept";
    named->tag();
    hovered = sheet.at(POINT(5 * G, 0));
    EXPECT_EQ(hovered.code, HIT_LABEL + 0x80);
    EXPECT_EQ(hovered.label, &named->label);
    EXPECT_EQ(hovered.pin, -1);
}

TEST(Hover, OnlyTheCommandsTheCursorAnnouncesAreKeptForTheClick)
{
    // Relies on the numeric order of the commands from PLACE to ASSIGN. Only the span PLACEONWIRE
    // to STARTBUS comes back, and high bits such as 0x2000 are kept.
    for (unsigned short command = CTXCMD_PLACE; command <= CTXCMD_ASSIGN; ++command) {
        const bool announced = command >= CTXCMD_PLACEONWIRE && command <= CTXCMD_STARTBUS;
        EXPECT_EQ(hoverclick(command), announced ? command : 0) << command;
    }
    EXPECT_EQ(hoverclick(CTXCMD_ADDPORT | 0x2000), CTXCMD_ADDPORT | 0x2000) << "with its sub-item";
}

TEST(Hover, TheDefaultActionPicksTheCursor)
{
    const struct {
        unsigned short command;
        bool onwire;
        unsigned snap;
        unsigned long cursor;
    } cases[] = {
        { CTXCMD_PLACEONWIRE, false, 0, 13 },
        { CTXCMD_ADDPORT, false, 0, 13 },
        { CTXCMD_STARTWIRE, false, 0, 8 },
        { CTXCMD_STARTBUS, false, 0, 9 },
        { CTXCMD_DRAG, false, 3, 4 },
        { CTXCMD_DRAG, true, 3, 32646 },
        { CTXCMD_DRAG, true, 1, 32644 },
        { CTXCMD_DRAG, true, 2, 32645 },
        { CTXCMD_DRAG, true, 0, 0 },
        { CTXCMD_ASSIGN, false, 0, 5 },
        { CTXCMD_TAG, false, 0, 3 },
        { CTXCMD_OPERATINGPOINT, false, 0, 3 },
        { CTXCMD_ACTUATE429, false, 0, 3 },
        { CTXCMD_EDIT, false, 0, 0 },
        { 0, false, 0, 0 },
    };
    // For DRAG on a wire, snaps 1, 2 and 3 give three different cursors and snap 0 gives 0; off a
    // wire, snap 3 gives yet another.
    for (const auto& c : cases)
        EXPECT_EQ(hovercursor(c.command, c.onwire, c.snap), c.cursor)
            << c.command << " " << c.onwire << c.snap;
}

} // namespace

TEST(Hover, EachViewHitsWithinItsOwnDistanceAndTheFinestSnapWhileItHasNone)
{
    const struct {
        int main;
        int overview;
        bool onoverview;
        int distance;
    } cases[] = {
        { 127000, 508000, false, 127000 },
        { 127000, 508000, true, 508000 },
        { 0, 508000, false, 25400 },
        { 127000, 0, true, 25400 },
        { -5, 0, false, 25400 },
    };
    // The chosen view's own distance is used when it is positive, else 25400; the fourth row shows
    // the overview does not borrow the main view's 127000.
    for (const auto& c : cases) {
        APPLNEDITSTATUS status;
        status.hitdistance = c.main;
        status.overviewhitdistance = c.overview;
        EXPECT_EQ(viewhitdistance(status, c.onoverview), c.distance) << c.main << " " << c.overview << " " << c.onoverview;
    }
}
