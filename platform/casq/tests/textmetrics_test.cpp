/*
 * Checks that text measurement follows a style's width and a justification's anchor, and that an
 * interactive device draws figures too small to see cheaply while a non-interactive one keeps them
 * as drawn. Each drawing test runs a lambda against a freshly begun device mapped one to one onto
 * a 100 mm square window, then compares the kinds of figure the recorder holds. The `SCREEN`
 * subclass differs from the recording device only in reporting itself as interactive, so every
 * pair of results shows what that one answer changes.
 */
#include <gtest/gtest.h>

#include "platform/casq/tests/recordingdevice.h"
#include "platform/casq/textmetrics.h"

using casqtest::RECORDINGDVC;

namespace {

// With one device unit a tenth of a millimetre and a 1:1:1 mapping, MM is ten device units, so MM
// / 10 is one pixel, which the sizes below rely on.
constexpr int MM = 100000; // world units of a millimetre at 2,540,000 to the inch

// A screen of the recording device: its thinnest line is one device unit (a tenth of a millimetre).
class SCREEN : public RECORDINGDVC {
public:
    // Reporting itself as interactive is what makes the device swap tiny figures for bars, blocks
    // or nothing.
    int isinteractive() override { return 1; }
};

// Runs one drawing on a new device of the given type and returns the kinds of figure recorded, in
// drawing order, so that two device types can be compared on the same drawing.
template <class DEVICE> std::vector<std::string> kindsdrawn(const std::function<void(VGDVC&)>& draw)
{
    DEVICE device;
    device.begin();
    // A mapping of 1:1:1 with the 100 mm window makes the window 1000 device units across at the
    // tenth-of-a-millimetre unit.
    device.setmapping(1, 1, 1);
    device.setwindow(BOX(0, 0, 100 * MM, 100 * MM));
    draw(device);
    std::vector<std::string> kinds;
    for (const auto& figure : device.recorder.figures)
        kinds.push_back(figure.kind);
    return kinds;
}

} // namespace

TEST(TextMetrics, TheBoxOfATextFollowsItsJustificationAndWidth)
{
    TSTYLE style("Vector Font", 10 * MM, 8 * MM, 0, 0);
    // The two widths let the later checks compare scaling and justified boxes against the width of
    // "MMM".
    int32_t one = textwidth("M", style);
    int32_t three = textwidth("MMM", style);
    EXPECT_GT(one, 0);
    // The tolerance of two units allows for rounding in each measured character.
    EXPECT_NEAR(three, 3 * one, 2) << "a fixed-pitch face";
    TSTYLE narrow = style;
    narrow.width = 4 * MM;
    // Halving the width from 8 MM to 4 MM should halve the measured width, within the same
    // rounding tolerance.
    EXPECT_NEAR(textwidth("MMM", narrow), three / 2, 2) << "half the character width, half as wide";
    EXPECT_EQ(textwidth("", style), 0);

    BOX leftbottom = textbox("MMM", JUSTIFY_LEFT | JUSTIFY_BOTTOM, style);
    EXPECT_EQ(leftbottom.x1, 0);
    EXPECT_EQ(leftbottom.x2, three);
    // For this style the top of the capitals sits at 7.2 mm above the baseline, and the box's top
    // edge is taken from it.
    EXPECT_EQ(leftbottom.y2, 72 * MM / 10) << "capitals stand above the baseline";
    EXPECT_LT(leftbottom.y1, 0) << "descenders hang below it";
    BOX righttop = textbox("MMM", JUSTIFY_RIGHT | JUSTIFY_TOP, style);
    // Right and top justification put the anchor at the box's right and top edges, so those edges
    // are zero.
    EXPECT_EQ(righttop.x2, 0);
    EXPECT_EQ(righttop.y2, 0);
    BOX middle = textbox("MMM", JUSTIFY_CENTRE | JUSTIFY_MIDDLE, style);
    EXPECT_NEAR(middle.x1 + middle.x2, 0, 1);
    // Empty text has no box whatever the justification.
    EXPECT_TRUE(textbox("", 0, style).isvoid());
}

TEST(TextMetrics, AScreenShowsWhatIsTooSmallToSeeCheaply)
{
    auto tiny = [](VGDVC& device) {
        // MM / 5 is two pixels, and the circle's radius MM / 50 is a fifth of a pixel.
        device.drawtext(POINT(10 * MM, 10 * MM), "R12", 0, 0, TSTYLE("Arial", MM / 5, MM / 6, 0, 0));
        device.drawcircle(POINT(20 * MM, 20 * MM), MM / 50, GSTYLE(0, 0, NOCOLOUR));
        // The same text again with 450 as its fourth argument: per the expected kinds, this one is
        // not level and is drawn as a polyline rather than a whole-pixel polygon.
        device.drawtext(POINT(10 * MM, 10 * MM), "R12", 450, 0, TSTYLE("Arial", MM / 5, MM / 6, 0, 0));
    };
    auto readable = [](VGDVC& device) {
        device.drawtext(POINT(10 * MM, 10 * MM), "R12", 0, 0, TSTYLE("Arial", 5 * MM, 4 * MM, 0, 0));
        device.drawcircle(POINT(20 * MM, 20 * MM), MM, GSTYLE(0, 0, NOCOLOUR));
    };
    EXPECT_EQ(kindsdrawn<SCREEN>(tiny), (std::vector<std::string> { "polygon", "polyline" }))
        << "text a fifth of a millimetre high is a bar, of whole pixels when level; a circle of a "
           "fiftieth is left out";
    EXPECT_EQ(kindsdrawn<RECORDINGDVC>(tiny), (std::vector<std::string> { "text", "ellipse", "text" }))
        << "files and printers keep everything";
    EXPECT_EQ(kindsdrawn<SCREEN>(readable), (std::vector<std::string> { "text", "ellipse" }));

    // Figures less than three pixels across, pen included, are blocks of the colour they show.
    auto small = [](VGDVC& device) {
        // A radius of MM / 20 is half a pixel, so this circle is one pixel across before its pen
        // is added.
        device.drawcircle(POINT(20 * MM, 20 * MM), MM / 20, GSTYLE(0, RGB(255, 0, 0), RGB(0, 255, 0)));
        GSTYLE fillonly(0, 0, RGB(0, 0, 255));
        fillonly.penstyle = PENSTYLE_NONE;
        // A one-pixel box with its pen turned off, so that only its fill can colour the block.
        device.drawbox(BOX(0, 0, MM / 10, MM / 10), fillonly);
        BEZIER curve;
        curve.setquadrant(POINT(0, 0), POINT(MM / 10, MM / 10), 0);
        device.drawbezier(curve, GSTYLE(0, RGB(9, 9, 9), NOCOLOUR));
        // A radius of MM / 5 is two pixels, so this circle is four pixels across and stays an
        // ellipse.
        device.drawcircle(POINT(20 * MM, 20 * MM), MM / 5, GSTYLE(0, 0, NOCOLOUR));
        // A line one pixel wide and half a pixel high becomes a block of its pen colour.
        device.drawline(POINT(0, 0), POINT(MM / 10, MM / 20), GSTYLE(0, RGB(7, 7, 7), NOCOLOUR));
    };
    std::vector<std::string> blocks = kindsdrawn<SCREEN>(small);
    EXPECT_EQ(blocks, (std::vector<std::string> { "polygon", "polygon", "polygon", "ellipse", "polygon" }))
        << "a circle a pixel across with its pen is a block; one of four is not; a short line is one";
    EXPECT_EQ(kindsdrawn<RECORDINGDVC>(small),
        (std::vector<std::string> { "ellipse", "polygon", "figure", "ellipse", "polyline" }));
    // The same drawing repeated on a device kept in scope, so that the paint and points of each
    // block can be inspected.
    SCREEN blocked;
    blocked.begin();
    blocked.setmapping(1, 1, 1);
    blocked.setwindow(BOX(0, 0, 100 * MM, 100 * MM));
    small(blocked);
    const auto& circle = blocked.recorder.figures[0];
    EXPECT_FALSE(circle.paint.stroke);
    EXPECT_TRUE(circle.paint.fill);
    EXPECT_EQ(circle.paint.fillcolour, RGB(255, 0, 0)) << "its pen covers it";
    ASSERT_EQ(circle.points.size(), 4u);
    // One pixel of circle plus half the one-pixel thinnest pen on each side gives a block two
    // pixels wide.
    EXPECT_DOUBLE_EQ(circle.points[2].x - circle.points[0].x, 2) << "the circle and half the thinnest pen each side";
    EXPECT_EQ(blocked.recorder.figures[1].paint.fillcolour, RGB(0, 0, 255)) << "a box without a pen shows its fill";
    EXPECT_EQ(blocked.recorder.figures[4].paint.fillcolour, RGB(7, 7, 7)) << "a line shows its pen";

    SCREEN screen;
    screen.begin();
    screen.setmapping(1, 1, 1);
    screen.setwindow(BOX(0, 0, 100 * MM, 100 * MM));
    // A pen of MM / 20 is half a pixel, and one of MM / 2 is five pixels.
    screen.drawline(POINT(0, 0), POINT(MM, 0), GSTYLE(MM / 20, 0, NOCOLOUR));
    screen.drawline(POINT(0, 0), POINT(MM, 0), GSTYLE(MM / 2, 0, NOCOLOUR));
    ASSERT_EQ(screen.recorder.figures.size(), 2u);
    EXPECT_EQ(screen.recorder.figures[0].paint.penwidth, 0) << "thinner than a pixel: the thinnest line";
    EXPECT_DOUBLE_EQ(screen.recorder.figures[1].paint.penwidth, 5);
}
