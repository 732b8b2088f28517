// Graphics, images, scripts, loose pins and bounding boxes: the objects without wires.

#include <gtest/gtest.h>

#include <memory>

#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/image.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace {

using schematictest::SYMBOLFIXTURE;

// Database units per inch, used for every coordinate here.
constexpr int INCH = 2540000;

// Styles are reset before each test, and library supplies the pin symbols and the drawing style
// the objects use.
class Annotations : public ::testing::Test {
protected:
    void SetUp() override { resetstyles(); }

    SYMBOLFIXTURE library;
};

// A graphic, a script and a loose pin have a void block area but a non-void full area. A bounding
// box's block area is its whole box.
TEST_F(Annotations, BlockAreasOfGraphicsScriptsAndLoosePinsAreVoid)
{
    GRAPHIC graphic(new PR_LINE(LINE(POINT(0, 0), POINT(INCH, 0)), library.style));
    SCRIPT script(POINT(0, 0), "*SCRIPT\nX=1\n");
    PINOBJ loose(CTS(POINT(0, 0)), library.get("PIN900"));
    BOUNDBOX bounds(BOX(0, 0, INCH, INCH));
    for (OBJECT* object : std::initializer_list<OBJECT*> { &graphic, &script, &loose }) {
        EXPECT_TRUE(object->getarea(AREACODES(AREA_BLOCK)).isvoid());
        EXPECT_FALSE(object->getarea(AREACODES(AREA_ALL)).isvoid());
    }
    EXPECT_EQ(bounds.getarea(AREACODES(AREA_BLOCK)), BOX(0, 0, INCH, INCH));
}

// Hits are tried within 2000 units. The centre is half an inch from every edge and misses. A point
// on the left edge, or 1000 beyond the right edge, hits the outline. A point 3000 above the top
// edge is beyond the limit and misses.
TEST_F(Annotations, ABoundingBoxIsHitOnItsOutlineOnly)
{
    BOUNDBOX bounds(BOX(0, 0, INCH, INCH));
    const struct {
        POINT at;
        int code;
    } table[] = {
        { POINT(INCH / 2, INCH / 2), HIT_NONE },
        { POINT(0, INCH / 2), HIT_BODY },
        { POINT(INCH + 1000, INCH / 2), HIT_BODY },
        { POINT(INCH / 2, INCH + 3000), HIT_NONE },
    };
    for (const auto& row : table) {
        int distance = 2000;
        EXPECT_EQ(int(bounds.test(row.at, &distance)), row.code) << row.at.x << "," << row.at.y;
    }
    // getbounds reports 1 and fills in the box unchanged.
    BOX marked;
    EXPECT_EQ(bounds.getbounds(&marked), 1);
    EXPECT_EQ(marked, BOX(0, 0, INCH, INCH));
}

// Handles 0 to 3 are the corners from bottom left round to top left, with alternating diagonal
// cursors. Handles 4 and 5 are the bottom and top middles with vertical cursors, and 6 and 7 the
// left and right middles with horizontal cursors. zap frees the handles the image allocated.
TEST_F(Annotations, ImageHandlesSitOnCornersAndEdgeMiddlesWithSizingCursors)
{
    IMAGE image(BOX(INCH, INCH, 3 * INCH, 2 * INCH), "", 0);
    GDPA<DRAGHANDLE> handles;
    ASSERT_EQ(image.gethandles(handles), 1);
    ASSERT_EQ(handles.count, 8);
    const struct {
        POINT at;
        long cursor;
    } table[] = {
        { POINT(INCH, INCH), CURSOR_SIZENESW },
        { POINT(3 * INCH, INCH), CURSOR_SIZENWSE },
        { POINT(3 * INCH, 2 * INCH), CURSOR_SIZENESW },
        { POINT(INCH, 2 * INCH), CURSOR_SIZENWSE },
        { POINT(2 * INCH, INCH), CURSOR_SIZENS },
        { POINT(2 * INCH, 2 * INCH), CURSOR_SIZENS },
        { POINT(INCH, 3 * INCH / 2), CURSOR_SIZEWE },
        { POINT(3 * INCH, 3 * INCH / 2), CURSOR_SIZEWE },
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(handles[i]->id, i);
        EXPECT_EQ(handles[i]->point, table[i].at) << "handle " << i;
        EXPECT_EQ(handles[i]->cursor, table[i].cursor) << "handle " << i;
    }
    handles.zap();
}

// Starting from (1, 1)-(3, 2) inches, each handle moves only its own edges: handle 4 sets y1, 5
// sets y2, 7 sets x2, and corner 0 sets x1 and y1. Dragging the bottom past the top to 5 inches
// leaves an image one unit high at y1 = 2 inches - 1. The placement always follows the first
// corner.
TEST_F(Annotations, ResizingAnImageMovesOnlyTheEdgesOfItsHandle)
{
    const struct {
        int handle;
        POINT to;
        BOX box;
    } table[] = {
        { 4, POINT(0, INCH / 2), BOX(INCH, INCH / 2, 3 * INCH, 2 * INCH) }, // the bottom only: origin moves
        { 5, POINT(0, 3 * INCH), BOX(INCH, INCH, 3 * INCH, 3 * INCH) },
        { 7, POINT(4 * INCH, 0), BOX(INCH, INCH, 4 * INCH, 2 * INCH) },
        { 0, POINT(0, 0), BOX(0, 0, 3 * INCH, 2 * INCH) },
        { 4, POINT(0, 5 * INCH), BOX(INCH, 2 * INCH - 1, 3 * INCH, 2 * INCH) }, // past the top: a unit high
    };
    for (const auto& row : table) {
        IMAGE image(BOX(INCH, INCH, 3 * INCH, 2 * INCH), "", 0);
        DRAGHANDLE handle(row.handle, row.to, 0);
        EXPECT_EQ(image.resize(&handle), 1);
        EXPECT_EQ(image.getarea(AREACODES(AREA_ALL)), row.box) << "handle " << row.handle;
        EXPECT_EQ(image.getplacement().offset(), POINT(row.box.x1, row.box.y1));
    }
    IMAGE image(BOX(0, 0, INCH, INCH), "", 0);
    // Handle id 8 is outside the eight handles, and resize refuses it with 0.
    DRAGHANDLE unknown(8, POINT(0, 0), 0);
    EXPECT_EQ(image.resize(&unknown), 0);
}

// canrotate accepts 450 as well as 900. The turn of 900 is about the origin, not the line's
// middle: the line then runs up the y axis from 0 to 2 inches. So (0, half an inch) is on it and
// its old end (2 inches, 0) is not.
TEST_F(Annotations, AGraphicTurnsByAnyAngleAndIsHitWhereItDraws)
{
    GRAPHIC graphic(new PR_LINE(LINE(POINT(0, 0), POINT(2 * INCH, 0)), library.style));
    EXPECT_EQ(graphic.canrotate(450), 1);
    EXPECT_EQ(graphic.getplacement().offset(), POINT(INCH, 0)) << "placed at the line's middle";
    graphic.map(CTS(POINT(), 900), 0);
    int distance = 1000;
    EXPECT_EQ(int(graphic.test(POINT(2 * INCH, 0), &distance)), HIT_NONE) << "where it lay before the turn";
    distance = 1000;
    EXPECT_EQ(int(graphic.test(POINT(0, INCH / 2), &distance)), HIT_BODY);
    std::string text;
    graphic.describe(-1, text);
    EXPECT_EQ(text, "Vector Graphic");
}

// The script's placement is the centre of its text area and it refuses rotation. Its centre is a
// text hit; a point an inch right of its box is nothing.
TEST_F(Annotations, AScriptIsHitOnItsTextAndCentresItsPosition)
{
    SCRIPT script(POINT(0, 0), "NOTE=hello");
    const BOX box = script.getarea(AREACODES(AREA_ALL));
    ASSERT_FALSE(box.isvoid());
    EXPECT_EQ(script.getplacement().offset(), box.centre());
    EXPECT_EQ(script.canrotate(900), 0);
    int distance = 0;
    EXPECT_EQ(int(script.test(box.centre(), &distance)), HIT_SCRIPTTEXT);
    distance = 0;
    EXPECT_EQ(int(script.test(POINT(box.x2 + INCH, box.y1), &distance)), HIT_NONE);
}

// The default pin placed at (1, 1) inch has its node PINLENGTH to the left. Both the node and a
// point 100000 units along the line hit the loose pin, and a point an inch to the right misses.
// After map, the pin record's placement stays equal to the object's.
TEST_F(Annotations, ALoosePinIsHitAtItsNodeAndAlongItsLineAndDescribesItself)
{
    PINOBJ loose(CTS(POINT(INCH, INCH)), library.get("$PINDEFAULT"));
    loose.getpinrecord().setname("CLK");
    loose.getpinrecord().setnumber("7");
    POINT node = loose.getpinrecord().getnode(CTS());
    EXPECT_EQ(node, POINT(INCH - schematictest::PINLENGTH, INCH));
    int distance = 0;
    EXPECT_EQ(int(loose.test(node, &distance)), HIT_LOOSEPIN);
    distance = 0;
    EXPECT_EQ(int(loose.test(POINT(INCH - 100000, INCH), &distance)), HIT_LOOSEPIN) << "on its line";
    distance = 0;
    EXPECT_EQ(int(loose.test(POINT(INCH + INCH, INCH), &distance)), HIT_NONE);
    loose.map(CTS(POINT(INCH, 0)), 0);
    EXPECT_EQ(loose.getpinrecord().placement, loose.getplacement()) << "the pin stands with the object";
    std::string text;
    loose.describe(-1, text);
    EXPECT_EQ(text, "PIN Name=CLK, Number=7, Type=PS, Symbol=DEFAULT");
}

} // namespace
