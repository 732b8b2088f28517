/*
 * Exercises OBJECTLIST, the owning, ordered list of sheet objects, with BLOCK test objects whose
 * box, pins and hit code are set directly. Adding or removing an item sets pending draw or erase
 * flags; update reports the areas before and after the pending changes and deletes removed items;
 * draw plots what is due and clears every draw flag. Queries — hittest, find, collect and getarea
 * — are checked before and after these steps, since the list keeps recorded areas that only update
 * and draw bring up to date. The last test compares the indexed queries with whole-list walks
 * after random moves, tags and re-adds.
 */
#include "schematic/objects/objectlist.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/objects/selection.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/kelmar/drawmodes.h"
#include "schematic/objects/tests/testobjects.h"

namespace {

// Used to place items far apart, 5 or 6 INCH away, and to size the random boxes in the index test.
constexpr int INCH = 2540000;

// Every block is handed to the list with a second argument of 1, and the list then owns it: clear
// and the list's destructor delete it, as the last ownership test checks with BLOCK::alive.
BLOCK* block(OBJECTLIST& list, const BOX& body, int code = HIT_BODY, std::vector<POINT> pins = {})
{
    auto* item = new BLOCK(body, std::move(pins), code);
    list.add(item, 1);
    return item;
}

// Update followed by a draw with a void box clears all pending flags without plotting anything, so
// ischanged is false afterwards and queries see every item's current area.
void settle(OBJECTLIST& list)
{
    BOX old, now;
    list.update(old, now);
    list.draw(VOIDBOX, 0, nullptr, 0, 0);
}

// Follows getnext from the head, giving the drawing order: the head is drawn first and the tail on
// top.
std::vector<BASE*> order(const OBJECTLIST& list)
{
    std::vector<BASE*> items;
    for (BASE* item = list.first(); item; item = item->getnext())
        items.push_back(item);
    return items;
}

TEST(ObjectList, AddAndRemoveSetThePendingFlagsAndUpdateDeletesTheRemoved)
{
    OBJECTLIST list;
    BLOCK* a = block(list, BOX(0, 0, 100, 100));
    // A fresh item is due to be drawn and not erased: of the OBJ_CHANGED bits only OBJ_DRAW is
    // set.
    EXPECT_EQ(a->getflags() & OBJ_CHANGED, OBJ_DRAW);
    settle(list);
    EXPECT_FALSE(list.ischanged());

    list.remove(a);
    // Removal unlinks the item at once, so count drops, but the object lives on with OBJ_ERASE
    // until update deletes it and reports its last drawn box as old.
    EXPECT_EQ(a->getflags() & OBJ_CHANGED, OBJ_ERASE);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.ischanged()) << "the removed item is still to be erased";
    BOX old, now;
    const int before = BLOCK::alive;
    list.update(old, now);
    EXPECT_EQ(BLOCK::alive, before - 1);
    EXPECT_EQ(old, BOX(0, 0, 100, 100)) << "its last drawn area is redrawn";
    EXPECT_TRUE(now.isvoid());
    EXPECT_EQ(list.firstremoved(), nullptr);
}

TEST(ObjectList, AnEmptyListHasNoAreaAndLeavesTheBoxVoid)
{
    OBJECTLIST list;
    BOX box(1, 2, 3, 4);
    // An empty list answers 0, makes the given box void and accepts a null box.
    EXPECT_EQ(list.getarea(0, &box), 0);
    EXPECT_TRUE(box.isvoid());
    EXPECT_EQ(list.getarea(0, nullptr), 0);

    block(list, BOX(0, 0, 10, 10));
    BLOCK* tagged = block(list, BOX(50, 50, 60, 70));
    EXPECT_EQ(list.getarea(0, &box), 1);
    EXPECT_EQ(box, BOX(0, 0, 60, 70));
    // A first argument of 1 limits the area to tagged items; with none tagged the answer is 0. The
    // untagged union here is (0,0,10,10) joined with (50,50,60,70), giving (0,0,60,70).
    EXPECT_EQ(list.getarea(1, &box), 0) << "nothing tagged";
    tagged->tag();
    EXPECT_EQ(list.getarea(1, &box), 1);
    EXPECT_EQ(box, BOX(50, 50, 60, 70));
}

TEST(ObjectList, FindAnswersTheItemNearerTheTailThatGivesExactlyTheCode)
{
    OBJECTLIST list;
    BLOCK* under = block(list, BOX(0, 0, 1000, 1000), HIT_LABEL);
    BLOCK* over = block(list, BOX(500, 500, 1500, 1500), HIT_LABEL);
    block(list, BOX(0, 0, 2000, 2000), HIT_IMAGE);
    settle(list);
    // At (700,700) both label blocks contain the point and the later one is answered; at
    // (1800,1800) only the image block does, and find does not fall back to another code.
    EXPECT_EQ(list.find(700, 700, HIT_LABEL), over);
    EXPECT_EQ(list.find(100, 100, HIT_LABEL), under);
    EXPECT_EQ(list.find(1800, 1800, HIT_LABEL), nullptr);
    EXPECT_EQ(list.find(3000, 3000, HIT_IMAGE), nullptr);
}

TEST(ObjectList, HitTestPrefersTaggedThenHigherCodeThenTheLaterItem)
{
    const BOX body(0, 0, 1000, 1000);
    const struct {
        const char* what;
        int firstcode, secondcode;
        int firsttagged, secondtagged;
        int winner; // 0 first, 1 second
    } table[] = {
        { "a higher code wins", HIT_LABEL, HIT_BODY, 0, 0, 0 },
        { "equal codes: the later item", HIT_BODY, HIT_BODY, 0, 0, 1 },
        { "a tagged item beats a higher code", HIT_LABEL, HIT_BODY, 0, 1, 1 },
        { "the tagged first item keeps its place", HIT_BODY, HIT_LABEL, 1, 0, 0 },
        { "both tagged: the higher code", HIT_LABEL, HIT_IMAGE, 1, 1, 0 },
    };
    for (const auto& row : table) {
        OBJECTLIST list;
        // Both blocks share one body, so each row differs only in code and tag; the expected
        // winners follow walkhittest below: a tag outranks code, and an equal tag with an equal or
        // higher code lets the later item win.
        BLOCK* items[] = { block(list, body, row.firstcode), block(list, body, row.secondcode) };
        if (row.firsttagged)
            items[0]->tag();
        if (row.secondtagged)
            items[1]->tag();
        settle(list);
        EXPECT_EQ(list.hittest(500, 500, 0), items[row.winner]) << row.what;
    }
}

TEST(ObjectList, HitTestReachesTheToleranceAndPinsUpToTheirMarginBeyondTheBest)
{
    OBJECTLIST list;
    block(list, BOX(0, 0, 1000, 1000));
    settle(list);
    // The point lies 200 beyond the right edge at x = 1000, so a tolerance of 100 misses and 200
    // reaches it.
    EXPECT_EQ(list.hittest(1200, 500, 100), nullptr);
    EXPECT_NE(list.hittest(1200, 500, 200), nullptr);

    // A pin far from the point counts when it is no farther than the best so far plus the margin:
    // the first pin makes the best 60000, so the later one may lie 123500 away, beyond the square
    // the first ask covers.
    OBJECTLIST pins;
    block(pins, BOX(60000, 0, 60001, 1), HIT_BODY, { POINT(60000, 0) });
    BLOCK* later = block(pins, BOX(-123501, 0, -123500, 1), HIT_BODY, { POINT(-123500, 0) });
    settle(pins);
    // The later block wins though its pin is farther, because with equal codes and neither tagged
    // a later item that is still within reach replaces the best so far.
    EXPECT_EQ(pins.hittest(0, 0, 0), later);
}

TEST(ObjectList, AMovedItemIsFoundWhereItIsAndNoLongerWhereItWas)
{
    OBJECTLIST list;
    BLOCK* item = block(list, BOX(0, 0, 1000, 1000));
    settle(list);
    // The map shifts the block 5 INCH to the right; it is found at its new place even before
    // update, as a changed item.
    item->map(CTS(POINT(5 * INCH, 0)), 0);
    EXPECT_EQ(list.hittest(5 * INCH + 500, 500, 0), item) << "changed, not yet updated";
    BOX old, now;
    list.update(old, now);
    // Update reports the area before the move as old and the area after it as now.
    EXPECT_EQ(old, BOX(0, 0, 1000, 1000));
    EXPECT_EQ(now, BOX(5 * INCH, 0, 5 * INCH + 1000, 1000));
    list.draw(now, 0, nullptr, 0, 0);
    EXPECT_EQ(list.hittest(500, 500, 0), nullptr);
    EXPECT_EQ(list.hittest(5 * INCH + 500, 500, 0), item);
    std::vector<BASE*> items;
    list.collect(BOX(0, 0, 2000, 2000), items);
    // After the draw the old place answers neither hittest nor collect.
    EXPECT_TRUE(items.empty());
}

TEST(ObjectList, DrawPlotsWhatMeetsTheBoxAndClearsDrawPendingEverywhere)
{
    OBJECTLIST list;
    BLOCK* inside = block(list, BOX(0, 0, 100, 100));
    BLOCK* outside = block(list, BOX(5 * INCH, 0, 5 * INCH + 100, 100));
    BLOCK* settled = block(list, BOX(50, 50, 150, 150));
    BOX old, now;
    list.update(old, now);
    // Clearing the draw flag by hand makes this block settled: it meets the box but is not due.
    settled->clearflags(OBJ_DRAW);
    inside->tag();

    BLOCK::plots.clear();
    // The arguments after the box, as these cases use them: 0 or 1 for due items or all items, a
    // highlight mode, and the mode for tagged items.
    list.draw(BOX(0, 0, 1000, 1000), 0, nullptr, 0, 7);
    ASSERT_EQ(BLOCK::plots.size(), 1u) << "only what is due and meets the box";
    EXPECT_EQ(BLOCK::plots[0].item, inside);
    EXPECT_EQ(BLOCK::plots[0].mode, 7) << "tagged items in the tagged mode";
    for (BLOCK* item : { inside, outside, settled })
        EXPECT_EQ(item->getflags() & OBJ_DRAW, 0u);

    BLOCK::plots.clear();
    list.draw(BOX(0, 0, 1000, 1000), 1, nullptr, 0, 7);
    ASSERT_EQ(BLOCK::plots.size(), 2u) << "all: every item the box meets, in drawing order";
    EXPECT_EQ(BLOCK::plots[0].item, inside);
    EXPECT_EQ(BLOCK::plots[1].item, settled);
    // The untagged item is drawn in mode 0 while the tagged one keeps mode 7.
    EXPECT_EQ(BLOCK::plots[1].mode, 0);

    BLOCK::plots.clear();
    list.draw(BOX(0, 0, 1000, 1000), 0, nullptr, 3, 7);
    ASSERT_EQ(BLOCK::plots.size(), 2u) << "a highlight draws every item the box meets";
    // With highlight mode 3 the tagged first item is drawn in mode 3 rather than 7.
    EXPECT_EQ(BLOCK::plots[0].mode, 3);
}

// A print meets items where they are now: placed by automation and never drawn, or moved since
// the screen last drew them.
TEST(ObjectList, PlotDrawsTheItemsWhoseAreaMeetsThePageNowWhateverTheScreenLastDrew)
{
    OBJECTLIST list;
    BLOCK* movedin = block(list, BOX(5 * INCH, 0, 5 * INCH + 100, 100));
    BLOCK* movedout = block(list, BOX(0, 0, 100, 100));
    block(list, BOX(6 * INCH, 0, 6 * INCH + 100, 100));
    settle(list);
    // Shifting by -5 INCH brings this block from 5 INCH to the origin, inside the one-inch page;
    // the other block leaves it.
    movedin->map(CTS(POINT(-5 * INCH, 0)), 0);
    movedout->map(CTS(POINT(5 * INCH, 0)), 0);
    // Added after settle, this block has never been drawn or updated, yet it is expected in the
    // plot.
    BLOCK* neverdrawn = block(list, BOX(200, 200, 300, 300));

    casqtest::RECORDINGDVC device;
    device.openoutput(nullptr);
    ASSERT_EQ(device.begin(), 1);
    device.setmapping(1, 1, 1, 0, 0);
    // Unit mapping and a one-inch-square window fix the page to (0,0,INCH,INCH).
    device.setwindow(BOX(0, 0, INCH, INCH));
    BLOCK::plots.clear();
    list.plot(&device, DRAW_VIEW, 0);
    device.endpage();
    device.end();
    device.closeoutput();
    std::vector<BASE*> plotted;
    for (const BLOCK::PLOT& plot : BLOCK::plots)
        plotted.push_back(plot.item);
    // Plots come in list order: the block moved in, then the one never drawn; the block moved out
    // and the one at 6 INCH are left out.
    EXPECT_EQ(plotted, (std::vector<BASE*> { movedin, neverdrawn }));
}

TEST(ObjectList, SendToBackAndBringToFrontKeepTheTaggedItemsInOrder)
{
    OBJECTLIST list;
    std::vector<BASE*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(block(list, BOX(0, 0, 100, 100)));
    items[1]->tag();
    items[3]->tag();
    // Sending to back moves the tagged items to the head and bringing to front moves them to the
    // tail, each time keeping their order among themselves.
    list.sendtoback();
    EXPECT_EQ(order(list), (std::vector<BASE*> { items[1], items[3], items[0], items[2], items[4] }));
    list.bringtofront();
    EXPECT_EQ(order(list), (std::vector<BASE*> { items[0], items[2], items[4], items[1], items[3] }));
    settle(list);
    EXPECT_EQ(list.hittest(50, 50, 0), items[3]) << "the tagged topmost";
    std::vector<BASE*> drawn;
    list.collect(BOX(0, 0, 10, 10), drawn);
    EXPECT_EQ(drawn, order(list)) << "queries answer in drawing order";
}

TEST(ObjectList, AnItemInsertedBetweenOthersIsDrawnAndHitInItsPlace)
{
    OBJECTLIST list;
    std::vector<BASE*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(block(list, BOX(0, 0, 100, 100)));
    auto* middle = new BLOCK(BOX(0, 0, 100, 100), {}, HIT_BODY);
    // Insert puts the item before the given one, a null target appends, and inserting an item
    // already listed moves it, so count stays at 6.
    list.insert(middle, items[2]);
    auto* last = new BLOCK(BOX(0, 0, 100, 100), {}, HIT_BODY);
    list.insert(last, nullptr);
    list.insert(items[3], items[0]);
    const std::vector<BASE*> expected = { items[3], items[0], items[1], middle, items[2], last };
    EXPECT_EQ(order(list), expected);
    EXPECT_EQ(list.count(), 6);
    settle(list);
    std::vector<BASE*> drawn;
    list.collect(BOX(0, 0, 10, 10), drawn);
    EXPECT_EQ(drawn, expected) << "queries answer in drawing order";
    list.remove(last);
    settle(list);
    // With the tail removed, items[2] is the last remaining item and all boxes overlap the point.
    EXPECT_EQ(list.hittest(50, 50, 0), items[2]) << "the topmost left";
}

TEST(ObjectList, TagWithinTagsWhatTheSelectionTakesAndUntagsTheRest)
{
    OBJECTLIST list;
    BLOCK* in = block(list, BOX(0, 0, 100, 100), HIT_BODY, { POINT(0, 0), POINT(100, 0) });
    BLOCK* out = block(list, BOX(500, 0, 600, 100), HIT_BODY, { POINT(500, 0) });
    out->tag();
    SELECTION selection(BOX(-10, -10, 200, 200));
    // The selection box holds in and none of out, so in is tagged and out loses the tag it had;
    // the answer here is 1.
    EXPECT_EQ(list.tagwithin(selection), 1);
    EXPECT_TRUE(in->istagged());
    EXPECT_FALSE(out->istagged());
    out->tag();
    SELECTION picked(BOX(-10, -10, 200, 200));
    // A boxed selection takes only tagged items inside its box; an unboxed one takes every tagged
    // item.
    EXPECT_EQ(list.selecttagged(picked), 1);
    EXPECT_EQ(picked.count(), 1) << "a boxed selection takes only what it holds";
    SELECTION unboxed;
    EXPECT_EQ(list.selecttagged(unboxed), 1);
    EXPECT_EQ(unboxed.count(), 2);
}

TEST(ObjectList, ClearAndDeletingAListedItemLeaveNothingBehind)
{
    const int before = BLOCK::alive;
    {
        OBJECTLIST list;
        block(list, BOX(0, 0, 10, 10));
        BLOCK* gone = block(list, BOX(0, 0, 10, 10));
        list.remove(block(list, BOX(0, 0, 10, 10)));
        // Deleting a listed item unlinks it: of three added, one removed and one deleted, one is
        // left to count.
        delete gone;
        EXPECT_EQ(list.count(), 1);
        EXPECT_EQ(order(list).size(), 1u);
        // Clear deletes everything, including the item removed but not yet updated, so
        // BLOCK::alive is back to its starting value.
        list.clear();
        EXPECT_EQ(BLOCK::alive, before);
        EXPECT_EQ(list.hittest(5, 5, 0), nullptr);
        block(list, BOX(0, 0, 10, 10));
    }
    EXPECT_EQ(BLOCK::alive, before) << "the list owns its items";
}

// The definitions the index must keep: each query walks the whole list.
BASE* walkhittest(const OBJECTLIST& list, POINT point, int tolerance)
{
    BASE* winner = nullptr;
    // best starts at the tolerance and shrinks to each winner's distance, so a later candidate
    // must come at least as close.
    int bestcode = 0, besttagged = 0, best = tolerance;
    for (BASE* item = list.first(); item; item = item->getnext()) {
        // Each test gets the best distance so far as its reach and writes back the distance it
        // found.
        int distance = best;
        const int code = item->test(point, &distance);
        const int tagged = item->istagged();
        // A tagged item replaces an untagged winner; between equal tags the code must be at least
        // the best code, so ties go to the item nearer the tail.
        if (code && ((tagged && !besttagged) || (tagged == besttagged && code >= bestcode))) {
            winner = item;
            bestcode = code;
            besttagged = tagged;
            best = distance;
        }
    }
    return winner;
}

TEST(ObjectList, QueriesThroughTheIndexAnswerAsAWalkOfTheWholeListDoes)
{
    // A fixed seed keeps the sequence, and so any failing round and probe, reproducible.
    std::mt19937 random(65);
    // Answers values from -range/2 up to range/2 - 1; for example, a range of 8 INCH gives -4 INCH
    // to just under 4 INCH.
    auto coordinate = [&](int range) { return int(random() % unsigned(range)) - range / 2; };
    OBJECTLIST list;
    std::vector<BLOCK*> items;
    const int codes[] = { HIT_BODY, HIT_LABEL, HIT_IMAGE };
    for (int i = 0; i < 400; ++i) {
        const int x = coordinate(8 * INCH), y = coordinate(8 * INCH);
        const int w = 1 + int(random() % unsigned(INCH)), h = 1 + int(random() % unsigned(INCH / 2));
        // Every fiftieth block is widened and heightened by 10 INCH.
        const int huge = i % 50 == 0 ? 10 * INCH : 0; // some too large for the index's cells
        items.push_back(
            block(list, BOX(x, y, x + w + huge, y + h + huge), codes[i % 3], { POINT(x, y), POINT(x + w, y) }));
    }
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i) {
            BLOCK* item = items[random() % items.size()];
            switch (random() % 4) {
            case 0:
                item->map(CTS(POINT(coordinate(INCH), coordinate(INCH))), 0);
                break;
            case 1:
                item->tag();
                break;
            case 2:
                item->untag();
                break;
            default:
                // Adding an item already in the list, with a random second argument, is one of the
                // random operations tried.
                list.add(item, int(random() % 2));
            }
        }
        // Only odd rounds settle, so even rounds query a list with moves and re-adds still
        // pending.
        if (round % 2)
            settle(list);
        for (int probe = 0; probe < 300; ++probe) {
            const POINT point(coordinate(9 * INCH), coordinate(9 * INCH));
            const int tolerance = int(random() % 200000);
            ASSERT_EQ(list.hittest(point.x, point.y, tolerance), walkhittest(list, point, tolerance))
                << "round " << round << " probe " << probe;
            BASE* topmost = nullptr;
            for (BASE* item = list.last(); item && !topmost; item = item->getprev()) {
                // A reach of 1 asks for a hit on the item itself; the topmost such label block,
                // found from the tail, is what find must answer.
                int distance = 1;
                if (int(item->test(point, &distance)) == HIT_LABEL)
                    topmost = item;
            }
            ASSERT_EQ(list.find(point.x, point.y, HIT_LABEL), topmost);
        }
        const int vx = coordinate(4 * INCH), vy = coordinate(4 * INCH);
        const BOX view(vx, vy, vx + 3 * INCH, vy + 2 * INCH);
        std::vector<BASE*> met, walked;
        list.collect(view, met);
        // collect must answer exactly the items whose recorded area meets the view, in drawing
        // order.
        for (BASE* item = list.first(); item; item = item->getnext())
            if (item->getrecordedarea().intersects(view))
                walked.push_back(item);
        ASSERT_EQ(met, walked) << "round " << round;
    }
}

} // namespace
