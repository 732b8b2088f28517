/*
 * Tests the primitive kinds one behaviour at a time. The behaviours are hit tests against a
 * tolerance, drag handles and resizing, box limits, turning and normalising, packing to records
 * and making them again, style updates and attributes, empty texts and scaling, and the box of a
 * circle at the edge of the coordinate range. Each case builds its primitive fresh through a
 * maker, so no case sees another's changes. Every symbol instance shares one line symbol, which
 * the packing test also hands to the symbol finder by name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/containers/dpa.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/tests/kelmartest.h"

using namespace kelmartest;

namespace {

using MAKER = std::function<PRIMITIVE*()>;

// A symbol of one line, for the symbol instances.
SYMBOL& linesymbol()
{
    // Built on first use and kept for the whole process, so every instance and the symbol finder
    // see the same symbol. Its one line runs from (0,0) to (1000,0).
    static SYMBOL* symbol = [] {
        auto* s = new SYMBOL("LINE");
        s->add(new PR_LINE(LINE(POINT(0, 0), POINT(1000, 0)), THIN));
        return s;
    }();
    return *symbol;
}

std::vector<DRAGHANDLE> handlesof(const PRIMITIVE& primitive)
{
    GDPA<DRAGHANDLE> list;
    primitive.gethandles(list);
    std::vector<DRAGHANDLE> handles;
    // Each handle is copied out by value before the list is zapped, so the vector holds no pointer
    // into the list.
    for (DRAGHANDLE* handle : list)
        handles.push_back(*handle);
    list.zap();
    return handles;
}

} // namespace

TEST(Primitive, HitTestsNarrowTheDistanceToWhatEachKindDraws)
{
    // The tolerance goes in through the distance argument; hit and distance are what test should
    // give back.
    struct CASE {
        const char* what;
        MAKER make;
        POINT point;
        int tolerance;
        int hit;
        int distance;
    };
    // Line from (0,0) to (1000,0): (500,300) is 300 off it, and (1300,400) lies past the end, 500
    // from (1000,0). A miss leaves the distance at the tolerance, as the 200 of the too-far case
    // shows.
    const MAKER line = [] { return new PR_LINE(LINE(POINT(0, 0), POINT(1000, 0)), THIN); };
    // Half of the thick pen is taken off: a point 300 beside the line gives 200, and a point 90
    // off lies within the pen.
    const MAKER thickline = [] { return new PR_LINE(LINE(POINT(0, 0), POINT(1000, 0)), THICK); };
    // In the hollow box, (500,250) is 250 from its nearest edges, past the tolerance of 100;
    // (500,450) is 50 below the top edge.
    const MAKER box = [] { return new PR_BOX(BOX(0, 0, 1000, 500), THIN); };
    const MAKER filledbox = [] { return new PR_BOX(BOX(0, 0, 1000, 500), FILLED); };
    // The hollow circle's centre is a full radius, 1000, from its outline; (0,1100) lies 100
    // outside it.
    const MAKER circle = [] { return new PR_CIRCLE(CIRCLE(POINT(0, 0), 1000), THIN); };
    const MAKER filledcircle = [] { return new PR_CIRCLE(CIRCLE(POINT(0, 0), 1000), FILLED); };
    // arch() has ends (0,0) and (1000,0) with controls (0,1000) and (1000,1000), as its handles
    // below show. At t = 0.5 it peaks at (500,750), so (500,0) lies 750 below the curve.
    const MAKER bezier = [] { return new PR_BEZIER(arch(), THIN); };
    // The path's curve from (1000,0) to (1000,1000), with controls at x 1500, passes (1375,500) at
    // its middle. The tolerance of 10 allows for the flattening.
    const MAKER path = [] { return new PR_PATH(closedpath(), THIN); };
    const MAKER filledpath = [] { return new PR_PATH(closedpath(), FILLED); };
    // (-30000,50000) lies 30000 to the left of where the left-justified text starts.
    const MAKER text = [] { return new PR_TEXT(CTS(POINT(0, 0)), "TEXT", FONT, JUSTIFY_LEFT | JUSTIFY_BOTTOM, THIN); };
    // Turned by 900, a quarter turn, the symbol's line runs up the y axis: (0,700) is on it and
    // (700,0) is 700 away.
    const MAKER symbol = [] { return new PR_SYM(CTS(POINT(0, 0), 900), &linesymbol(), THIN); };
    const CASE cases[] = {
        { "line, on it", line, POINT(500, 0), 0, 1, 0 },
        { "line, beside it", line, POINT(500, 300), 500, 1, 300 },
        { "line, too far", line, POINT(500, 300), 200, 0, 200 },
        { "line, past its end", line, POINT(1300, 400), 600, 1, 500 },
        { "thick line, within its pen", thickline, POINT(500, 90), 0, 1, 0 },
        { "thick line, beside its pen", thickline, POINT(500, 300), 500, 1, 200 },
        { "box, inside a hollow one", box, POINT(500, 250), 100, 0, 100 },
        { "box, near its edge", box, POINT(500, 450), 100, 1, 50 },
        { "box, inside a filled one", filledbox, POINT(500, 250), 0, 1, 0 },
        { "circle, its hollow centre", circle, POINT(0, 0), 100, 0, 100 },
        { "circle, outside", circle, POINT(0, 1100), 200, 1, 100 },
        { "circle, its filled centre", filledcircle, POINT(0, 0), 0, 1, 0 },
        { "bezier, its top", bezier, POINT(500, 750), 0, 1, 0 },
        { "bezier, between its ends", bezier, POINT(500, 0), 100, 0, 100 },
        { "path, inside a hollow one", path, POINT(600, 300), 100, 0, 100 },
        { "path, on its curve", path, POINT(1375, 500), 10, 1, 0 },
        { "path, inside a filled one", filledpath, POINT(600, 300), 0, 1, 0 },
        { "text, on its letters", text, POINT(2000, 50000), 0, 1, 0 },
        { "text, left of it", text, POINT(-30000, 50000), 40000, 1, 30000 },
        { "symbol instance, on its turned line", symbol, POINT(0, 700), 0, 1, 0 },
        { "symbol instance, where the line was", symbol, POINT(700, 0), 100, 0, 100 },
    };
    for (const CASE& c : cases) {
        std::unique_ptr<PRIMITIVE> primitive(c.make());
        int distance = c.tolerance;
        EXPECT_EQ(primitive->test(c.point, &distance), c.hit) << c.what;
        // Within 2, allowing for distances rounded up and for curves measured as flattened points.
        EXPECT_NEAR(distance, c.distance, 2) << c.what;
    }
}

TEST(Primitive, HandlesStandOnTheShapeAndResizeIt)
{
    struct CASE {
        const char* what;
        MAKER make;
        std::vector<std::pair<int, POINT>> handles; // id, point
        int moved; // the handle moved in the resize below
        POINT to;
        BOX after; // the shape's box afterwards
    };
    // Box handles 0 to 3 run anticlockwise over the corners from (0,0); 4 and 5 are the bottom and
    // top middles; 6 and 7 are the left and right middles. Dragging 4 to (777,-300) moves only the
    // bottom edge. Dragging the left handle 6 to (1500,0), past the right edge, swaps the edges.
    // The circle's handle dragged to (300,400) makes the radius 500. A void box skips the box
    // check.
    const CASE cases[] = {
        { "line", [] { return new PR_LINE(LINE(POINT(0, 0), POINT(1000, 0)), THIN); },
            { { 0, POINT(0, 0) }, { 1, POINT(1000, 0) } }, 1, POINT(1000, 2000), BOX(0, 0, 1000, 2000) },
        { "box", [] { return new PR_BOX(BOX(0, 0, 1000, 500), THIN); },
            { { 0, POINT(0, 0) }, { 1, POINT(1000, 0) }, { 2, POINT(1000, 500) }, { 3, POINT(0, 500) },
                { 4, POINT(500, 0) }, { 5, POINT(500, 500) }, { 6, POINT(0, 250) }, { 7, POINT(1000, 250) } },
            4, POINT(777, -300), BOX(0, -300, 1000, 500) },
        { "box dragged over its other edge", [] { return new PR_BOX(BOX(0, 0, 1000, 500), THIN); },
            { { 0, POINT(0, 0) }, { 1, POINT(1000, 0) }, { 2, POINT(1000, 500) }, { 3, POINT(0, 500) },
                { 4, POINT(500, 0) }, { 5, POINT(500, 500) }, { 6, POINT(0, 250) }, { 7, POINT(1000, 250) } },
            6, POINT(1500, 0), BOX(1000, 0, 1500, 500) },
        { "circle", [] { return new PR_CIRCLE(CIRCLE(POINT(0, 0), 1000), THIN); },
            { { 0, POINT(1000, 0) }, { 1, POINT(0, 1000) }, { 2, POINT(-1000, 0) }, { 3, POINT(0, -1000) } }, 1,
            POINT(300, 400), BOX(-500, -500, 500, 500) },
        { "bezier", [] { return new PR_BEZIER(arch(), THIN); },
            { { 0, POINT(0, 0) }, { 1, POINT(0, 1000) }, { 2, POINT(1000, 1000) }, { 3, POINT(1000, 0) } }, 3,
            POINT(2000, 0), BOX() },
        { "path", [] { return new PR_PATH(closedpath(), THIN); },
            { { 0, POINT(0, 0) }, { 3, POINT(1000, 0) }, { 4, POINT(1500, 300) }, { 5, POINT(1500, 700) },
                { 6, POINT(1000, 1000) } },
            0, POINT(-500, 0), BOX() },
        { "text", [] { return new PR_TEXT(CTS(), "T", FONT, 0, THIN); }, {}, 0, POINT(), BOX() },
        { "symbol instance", [] { return new PR_SYM(CTS(), &linesymbol(), THIN); }, {}, 0, POINT(), BOX() },
    };
    for (const CASE& c : cases) {
        std::unique_ptr<PRIMITIVE> primitive(c.make());
        std::vector<DRAGHANDLE> handles = handlesof(*primitive);
        ASSERT_EQ(handles.size(), c.handles.size()) << c.what;
        for (size_t i = 0; i < handles.size(); ++i) {
            EXPECT_EQ(handles[i].id, c.handles[i].first) << c.what;
            EXPECT_EQ(handles[i].point, c.handles[i].second) << c.what << " handle " << i;
            // A handle's box is the single point it stands on.
            EXPECT_EQ(handles[i].box, BOX(handles[i].point, handles[i].point)) << c.what;
        }
        if (handles.empty()) {
            // Kinds without handles refuse any resize.
            DRAGHANDLE none(0, POINT(5, 5), 0);
            EXPECT_EQ(primitive->resize(&none), 0) << c.what;
            continue;
        }
        DRAGHANDLE grabbed = *std::find_if(handles.begin(), handles.end(), [&](auto& h) { return h.id == c.moved; });
        grabbed.point = c.to;
        EXPECT_EQ(primitive->resize(&grabbed), 1) << c.what;
        // Resizing to where the shape already is reports no change.
        EXPECT_EQ(primitive->resize(&grabbed), 0) << c.what << ": the same point again changes nothing";
        if (!c.after.isvoid()) {
            EXPECT_EQ(primitive->occa(OCCA_SHAPE), c.after) << c.what;
        }
        // An id the kind does not have is refused.
        DRAGHANDLE unknown(99, c.to, 0);
        EXPECT_EQ(primitive->resize(&unknown), 0) << c.what;
    }

    PR_PATH path(closedpath(), THIN);
    DRAGHANDLE start(0, POINT(-500, 0), 0);
    // Handle 0 is the path's start, and the closing segment ends there too, so both must move.
    ASSERT_EQ(path.resize(&start), 1);
    const auto& segments = path.getpath().getsegments();
    EXPECT_EQ(segments.front().shape.p1, POINT(-500, 0));
    EXPECT_EQ(segments.back().shape.p2, POINT(-500, 0)) << "the path stays closed";
    EXPECT_EQ(segments.back().shape.c2, POINT(-500, 0)) << "a line keeps its control points on its ends";
}

TEST(Primitive, ABoxHeldWithinLimitsMovesTheEdgeThatWasDragged)
{
    PR_BOX box(BOX(0, 0, 100, 100), THIN);
    // Dragging the left edge to 95 leaves a width of 5. limit meets the least width of 40 by
    // moving the dragged edge to 100 − 40 = 60, keeping the right edge.
    DRAGHANDLE left(6, POINT(95, 50), 0);
    ASSERT_EQ(box.resize(&left), 1);
    BOX limited;
    box.limit(limited, 40, 30, 2000000000, 2000000000);
    EXPECT_EQ(limited, BOX(60, 0, 100, 100));
    // The top edge, dragged to 10, is moved up to meet the least height of 30 measured from the
    // bottom at 0.
    DRAGHANDLE top(5, POINT(50, 10), 0);
    ASSERT_EQ(box.resize(&top), 1);
    box.limit(limited, 40, 30, 2000000000, 2000000000);
    EXPECT_EQ(limited, BOX(60, 0, 100, 30));
    // The handle loop draws each step and puts the handle back: a box turned over comes back.
    PR_BOX flipping(BOX(0, 0, 1000, 500), THIN);
    DRAGHANDLE start(6, POINT(0, 250), 0);
    DRAGHANDLE current(6, POINT(1500, 250), 0);
    ASSERT_EQ(flipping.resize(&current), 1);
    // The left edge at 1500 passes the right edge at 1000, and the box comes out with its corners
    // in order.
    EXPECT_EQ(flipping.box, BOX(1000, 0, 1500, 500));
    ASSERT_EQ(flipping.resize(&start), 1);
    EXPECT_EQ(flipping.box, BOX(0, 0, 1000, 500));

    PR_BOX untouched(BOX(0, 0, 10, 10), THIN);
    untouched.limit(limited, 20, 20, 15, 15);
    EXPECT_EQ(limited, BOX(0, 0, 20, 20)) << "the least size wins over a smaller most";
}

TEST(Primitive, TurnedByAnyAngleAShapeStaysExactAndNormalisingKeepsItsDrawing)
{
    PR_BOX box(BOX(1000, 1000, 3000, 2000), FILLED);
    // A turn of 450 tenths about the origin maps (x,y) to ((x−y)·0.7071, (x+y)·0.7071). So
    // (3000,1000) becomes (1414,2828), and the centre (2000,1500) becomes (354,2475).
    box.map(CTS(POINT(), 450));
    // The corner (3000, 1000) turned by 45 degrees.
    int distance = 2;
    // A tolerance of 2 covers the rounding of the turned corner.
    EXPECT_EQ(box.test(POINT(1414, 2828), &distance), 1);
    CTS orientation;
    EXPECT_EQ(box.getornt(&orientation), 1);
    EXPECT_EQ(orientation.angle, 450);
    EXPECT_NEAR(orientation.x, 354, 2);
    EXPECT_NEAR(orientation.y, 2475, 2) << "the centre (2000, 1500) turned";

    casqtest::RECORDINGDVC before;
    before.begin();
    before.setmapping(1, 1, 1);
    before.setwindow(BOX(-100000, -100000, 100000, 100000));
    CTS placement(POINT(50000, 0), 900);
    box.plot(placement, &before, 0);
    // normalise adds the box's 450 to the placement's 900, giving 1350, and recentres the shape:
    // the 2000 by 1000 box then spans x from −1000 and y up to 500.
    box.normalise(placement);
    EXPECT_EQ(box.cts, CTS()) << "the turn went into the placement";
    BOX shape = box.occa(OCCA_SHAPE);
    EXPECT_NEAR(shape.x1, -1000, 2);
    EXPECT_NEAR(shape.y2, 500, 2);
    EXPECT_EQ(shape.width(), 2000);
    EXPECT_EQ(placement.angle, 1350);
    casqtest::RECORDINGDVC after;
    after.begin();
    after.setmapping(1, 1, 1);
    after.setwindow(BOX(-100000, -100000, 100000, 100000));
    box.plot(placement, &after, 0);
    ASSERT_EQ(before.recorder.figures.size(), 1u);
    ASSERT_EQ(after.recorder.figures.size(), 1u);
    EXPECT_EQ(before.recorder.figures[0].kind, "polygon");
    // The polygon's four corners must match what was drawn before normalising, to a hundredth of a
    // unit.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(after.recorder.figures[0].points[i].x, before.recorder.figures[0].points[i].x, 0.01);
        EXPECT_NEAR(after.recorder.figures[0].points[i].y, before.recorder.figures[0].points[i].y, 0.01);
    }

    PR_LINE line(LINE(POINT(0, 0), POINT(10, 0)), THIN);
    // A pure move is applied to the shape's points, so (10,0) becomes (15,5).
    line.map(CTS(POINT(5, 5)));
    EXPECT_EQ(line.cts, CTS()) << "a move goes into the shape";
    EXPECT_EQ(line.line.p2, POINT(15, 5));
}

TEST(Primitive, EveryKindPacksToARecordThatMakesItAgain)
{
    std::vector<std::unique_ptr<PRIMITIVE>> kinds;
    // The line's ends reach both limits of int32 to test the record's range, and the box is turned
    // so that its cts must survive too.
    kinds.emplace_back(new PR_LINE(LINE(POINT(-5, 7), POINT(INT32_MAX, INT32_MIN)), THICK));
    kinds.emplace_back(new PR_BOX(BOX(0, 0, 1000, 500), FILLED));
    kinds.emplace_back(new PR_CIRCLE(CIRCLE(POINT(10, 20), 300), THIN));
    kinds.emplace_back(new PR_BEZIER(arch(), THIN));
    kinds.emplace_back(new PR_PATH(closedpath(), FILLED));
    kinds.emplace_back(new PR_TEXT(CTS(POINT(3, 4), 900, 1), "TWO\nLINES", FONT, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, THIN));
    kinds.emplace_back(new PR_SYM(CTS(POINT(9, 9), 2700), &linesymbol(), THIN));
    kinds[1]->map(CTS(POINT(), 450));
    // setsymbolfinder returns the finder it replaces, which is put back at the end so that other
    // tests keep it.
    SYMBOLFINDER before = setsymbolfinder([](const char* name) { return strcmp(name, "LINE") == 0 ? &linesymbol() : nullptr; });
    for (const auto& primitive : kinds) {
        // Each primitive round-trips in both word modes: the made copy must pack to the same bytes
        // and have the same drawn box, and so must a clone.
        for (DPKB_MODE mode : { DPKB_WORD32, DPKB_WORD16 }) {
            std::vector<uint8_t> bytes = packed(*primitive, mode);
            ASSERT_FALSE(bytes.empty()) << primitive->kind();
            std::unique_ptr<PRIMITIVE> again = made(bytes, mode);
            ASSERT_TRUE(again) << primitive->kind();
            EXPECT_EQ(again->kind(), primitive->kind());
            EXPECT_EQ(packed(*again, mode), bytes) << primitive->kind();
            EXPECT_EQ(again->occa(OCCA_DRAWN), primitive->occa(OCCA_DRAWN)) << primitive->kind();
            std::unique_ptr<PRIMITIVE> copy(primitive->clone());
            EXPECT_EQ(packed(*copy, mode), bytes) << primitive->kind();
        }
    }
    EXPECT_EQ(static_cast<PR_SYM*>(made(packed(*kinds[6])).get())->getsymbol(), &linesymbol());
    setsymbolfinder(nullptr);
    // With no finder the symbol cannot be resolved, yet the record must still pack back to the
    // same bytes.
    auto unresolved = made(packed(*kinds[6]));
    ASSERT_TRUE(unresolved) << "a symbol the finder lacks keeps its name";
    EXPECT_EQ(static_cast<PR_SYM*>(unresolved.get())->getsymbol(), nullptr);
    EXPECT_EQ(packed(*unresolved), packed(*kinds[6]));
    setsymbolfinder(before);
}

TEST(Primitive, StylesFollowTheirTableOrTheFallbackAndTheAttributeIsThePenStyle)
{
    XSTYLE_MANAGER<GSTYLE> table;
    table.add("2D GRAPHIC", GSTYLE(12345, RGB(1, 2, 3), NOCOLOUR), XS_BUILTIN);
    table.add("GONE", GSTYLE(1, 0, NOCOLOUR), XS_DELETED);
    PR_LINE line(LINE(POINT(), POINT(1, 1)), THIN);
    // A style found by name in the table replaces the primitive's values.
    line.updatestyles(table, nullptr);
    EXPECT_EQ(line.getstyle().style.penwidth, 12345);
    EXPECT_STREQ(line.getstyle().name, "2D GRAPHIC");

    PR_LINE gone(LINE(POINT(), POINT(1, 1)), GSTYLE_ENTRY("GONE", GSTYLE(7, 0, NOCOLOUR)));
    // GONE is marked deleted in the table.
    gone.updatestyles(table, nullptr);
    EXPECT_EQ(gone.getstyle().style.penwidth, 7) << "without a fallback it keeps its values";
    gone.updatestyles(table, table.get("2D GRAPHIC"));
    EXPECT_STREQ(gone.getstyle().name, "2D GRAPHIC");
    EXPECT_EQ(gone.getstyle().style.penwidth, 12345);

    // setattr returns 1 only when the pen style changes; a repeat of the same style, or the
    // unknown 77, gives 0.
    EXPECT_EQ(line.setattr(PENSTYLE_DASH), 1);
    EXPECT_EQ(line.getstyle().style.penstyle, PENSTYLE_DASH);
    EXPECT_EQ(line.setattr(PENSTYLE_DASH), 0);
    EXPECT_EQ(line.setattr(77), 0);
}

TEST(Primitive, TextsWithoutTextAreEmptyAndScalingGrowsEverything)
{
    // Text made only of blanks and a line break counts as empty.
    PR_TEXT text(CTS(POINT(10, 10)), "  \n", FONT, 0, THIN);
    EXPECT_EQ(text.isempty(), 1);
    text.settext("A");
    EXPECT_EQ(text.isempty(), 0);
    // Scaling by 3 moves the placement from (10,10) to (30,30) and triples the font height.
    text.scale(3);
    EXPECT_EQ(text.cts.offset(), POINT(30, 30));
    EXPECT_EQ(text.getfont().height, 3 * FONT.height);

    PR_CIRCLE circle(CIRCLE(POINT(10, -10), 5), THIN);
    // A factor of −2 negates and doubles the centre but only doubles the radius.
    circle.scale(-2);
    EXPECT_EQ(circle.circle.centre, POINT(-20, 20));
    EXPECT_EQ(circle.circle.radius, 10);
}

TEST(Primitive, ACircleAsWideAsTheCoordinatesAllowHoldsItsAreaAtTheirEnds)
{
    const GSTYLE_ENTRY wide("2D GRAPHIC", GSTYLE(1000, RGB(0, 0, 0), NOCOLOUR));
    // With radius INT32_MAX and a pen 1000 wide, the drawn box would pass the int32 range, so its
    // ends are clamped to ±INT32_MAX: symmetric, rather than reaching INT32_MIN.
    PR_CIRCLE circle(CIRCLE(POINT(0, 0), INT32_MAX), wide);
    const BOX drawn = circle.occa(OCCA_DRAWN);
    EXPECT_EQ(drawn.x1, -INT32_MAX);
    EXPECT_EQ(drawn.x2, INT32_MAX);
}
