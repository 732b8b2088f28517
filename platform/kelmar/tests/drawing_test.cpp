// Draws one of every primitive kind, a label in each justification and a symbol with its markers
// onto a bitmap, checks pixels where each must show, and keeps the picture as
// build/artifacts/kelmar-primitives.png.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "platform/casq/devices.h"
#include "platform/kelmar/label.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/tests/kelmartest.h"
#include "platform/kelmar/textblock.h"
#include "platform/kelmar/textlayout.h"

using namespace kelmartest;

namespace {

// World units per inch; a tenth of an inch is 254000.
constexpr int INCH = 2540000;
constexpr int TENTH = INCH / 10;
// A page of 10 by 8 inches at 120 dots per inch makes a bitmap of 1200 by 960 pixels.
constexpr int DPI = 120;
const BOX PAGE(0, 0, 10 * INCH, 8 * INCH);

const GSTYLE_ENTRY OUTLINE("2D GRAPHIC", GSTYLE(20320, RGB(0, 0, 0), NOCOLOUR));
const GSTYLE_ENTRY BODY("COMPONENT", GSTYLE(40640, RGB(128, 0, 0), RGB(200, 200, 170)));
const GSTYLE_ENTRY PINLINE("PIN", GSTYLE(40640, RGB(128, 0, 0), NOCOLOUR));
const GSTYLE_ENTRY MARKERS("MARKER", GSTYLE(20320, RGB(0, 0, 255), NOCOLOUR));
const GSTYLE_ENTRY ANCHOR("ANCHOR", GSTYLE(0, RGB(255, 0, 0), NOCOLOUR));
const TSTYLE_ENTRY CAPTION("CAPTION", TSTYLE("Default Font", 190500, 152400, RGB(0, 0, 0), 0));
const TSTYLE_ENTRY LABELS("COMPONENT ID", TSTYLE("Default Font", 254000, 203200, RGB(0, 0, 128), 0));

// The pixel of a world point on the page.
QPoint pixel(POINT p)
{
    // World y grows upwards while image rows grow downwards, so y is measured down from the page's
    // top. Example: the point (3 inches, 7 inches) lands on pixel (360, 120).
    return QPoint(int((p.x - PAGE.x1) / double(INCH) * DPI), int((PAGE.y2 - p.y) / double(INCH) * DPI));
}

void cross(VGDVC& device, POINT at)
{
    // A cross a tenth of an inch wide in the anchor style, to mark a point.
    device.drawline(at - POINT(TENTH / 2, 0), at + POINT(TENTH / 2, 0), ANCHOR.style);
    device.drawline(at - POINT(0, TENTH / 2), at + POINT(0, TENTH / 2), ANCHOR.style);
}

void caption(VGDVC& device, POINT at, const char* text)
{
    LABEL label(text, &CAPTION);
    // The label hangs below the point, centred on it.
    label.setcts(CTS(at), JUSTIFY_CENTRE | JUSTIFY_TOP);
    label.plot(&device, DRAW_VIEW, 0, 0);
}

// 0.03 inch: the radius of the node marker's ring, also used by the pixel checks.
constexpr int NODERADIUS = 76200;

// Marker symbols are told apart by their names, which getmarker later looks up. The node marker is
// a ring with a vertical stroke; the label marker is two strokes forming a corner.
struct MARKERSYMBOLS {
    SYMBOL node { "$MKRNODE" };
    SYMBOL label { "$MKRLABEL" };
    MARKERSYMBOLS()
    {
        node.add(new PR_CIRCLE(CIRCLE(POINT(), NODERADIUS), MARKERS));
        node.add(new PR_LINE(LINE(POINT(0, -NODERADIUS), POINT(0, NODERADIUS)), MARKERS));
        label.add(new PR_LINE(LINE(POINT(), POINT(0, 76200)), MARKERS));
        label.add(new PR_LINE(LINE(POINT(), POINT(76200, 0)), MARKERS));
    }
};

// A resistor: its body, two pins and a node marker at the end of each, a label marker above.
std::unique_ptr<SYMBOL> resistor(MARKERSYMBOLS& markers)
{
    auto symbol = std::make_unique<SYMBOL>("RES");
    symbol->add(new PR_BOX(BOX(-3 * TENTH, -TENTH, 3 * TENTH, TENTH), BODY));
    symbol->add(new PR_LINE(LINE(POINT(-6 * TENTH, 0), POINT(-3 * TENTH, 0)), PINLINE));
    symbol->add(new PR_LINE(LINE(POINT(3 * TENTH, 0), POINT(6 * TENTH, 0)), PINLINE));
    // The left node is turned by 1800, half a turn, since angles here count tenths of a degree.
    symbol->add(new PR_SYM(CTS(POINT(-6 * TENTH, 0), 1800), &markers.node, MARKERS));
    symbol->add(new PR_SYM(CTS(POINT(6 * TENTH, 0)), &markers.node, MARKERS));
    symbol->add(new PR_SYM(CTS(POINT(0, 2 * TENTH)), &markers.label, MARKERS));
    return symbol;
}

} // namespace

TEST(Drawing, EveryKindEveryJustificationAndASymbolWithItsMarkers)
{
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "kelmar-primitives.png").string();
    BMDVC device(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, DPI);
    device.openoutput(file.c_str());
    ASSERT_EQ(device.begin(), 1);
    device.setmapping(1, 1, 1, 0, 0);
    // The window is the whole page, so the pixel mapping above holds.
    device.setwindow(PAGE);

    // Row one: a primitive of every kind in its cell, the box also turned by 30 degrees.
    MARKERSYMBOLS markers;
    std::unique_ptr<SYMBOL> res = resistor(markers);
    BEZIER curve;
    curve.setquadrant(POINT(-4 * TENTH, -3 * TENTH), POINT(4 * TENTH, 3 * TENTH), 1);
    PATH path = closedpath();
    std::unique_ptr<PRIMITIVE> kinds[] = {
        std::make_unique<PR_LINE>(LINE(POINT(-4 * TENTH, -3 * TENTH), POINT(4 * TENTH, 3 * TENTH)), OUTLINE),
        std::make_unique<PR_BOX>(BOX(-4 * TENTH, -2 * TENTH, 4 * TENTH, 2 * TENTH), BODY),
        std::make_unique<PR_CIRCLE>(CIRCLE(POINT(), 3 * TENTH), BODY),
        std::make_unique<PR_BEZIER>(curve, OUTLINE),
        std::make_unique<PR_PATH>(path, BODY),
        std::make_unique<PR_TEXT>(CTS(POINT()), "Text\nin two lines", LABELS.style, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, OUTLINE),
        std::make_unique<PR_SYM>(CTS(POINT(), 0, 0), res.get(), OUTLINE),
        std::make_unique<PR_SYM>(CTS(POINT()), &markers.node, MARKERS),
    };
    // closedpath spans 1500 by 1000 units, so scaled by 1000 it is about 0.6 by 0.4 inch.
    // Normalising recentres it on its origin, as the normalising test shows for a box, so that it
    // sits in the middle of its cell.
    kinds[4]->scale(1000);
    CTS pathmiddle;
    kinds[4]->normalise(pathmiddle);
    // A turn of 300 tenths, which is 30 degrees.
    kinds[1]->map(CTS(POINT(), 300));
    const char* names[] = { "line", "box (turned)", "circle", "curve", "path", "text", "symbol", "marker" };
    for (int i = 0; i < 8; ++i) {
        // Cells are 1.25 inches apart starting at 0.5 inch, so the eighth sits at 9.25 inches,
        // inside the 10-inch page.
        POINT middle(INCH / 2 + i * 5 * INCH / 4, 7 * INCH);
        kinds[i]->plot(CTS(middle), &device, 0);
        caption(device, middle - POINT(0, INCH / 2 + TENTH), names[i]);
    }

    // Row two: a label in each of the nine justifications around its anchor.
    const char* horizontal[] = { "LEFT", "CENTRE", "RIGHT" };
    const char* vertical[] = { "TOP", "MIDDLE", "BOTTOM" };
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            // Anchors sit in columns at 1.5, 4.5 and 7.5 inches, in rows half an inch apart going
            // down from 5 inches.
            POINT anchor(3 * INCH / 2 + 3 * h * INCH, 5 * INCH - v * INCH / 2);
            LABEL label((std::string(horizontal[h]) + " " + vertical[v]).c_str(), &LABELS);
            label.setcts(CTS(anchor), gettjust(h, v));
            label.plot(&device, DRAW_VIEW, 0, 0);
            cross(device, anchor);
        }
    }

    // Row three: the symbol, turned and mirrored, its node markers found and ringed.
    const CTS placements[] = { CTS(POINT(INCH, 2 * INCH)), CTS(POINT(3 * INCH, 2 * INCH), 900),
        CTS(POINT(5 * INCH, 2 * INCH), 0, 1), CTS(POINT(7 * INCH, 2 * INCH), 450) };
    // 900 and 450 are turns of 90 and 45 degrees, and the third placement's extra argument mirrors
    // the symbol. Each placement is drawn, and then the place of a node marker is crossed.
    for (const CTS& placement : placements) {
        res->plot(placement, &device, 0);
        CTS node;
        ASSERT_EQ(res->getmarker("$MKRNODE", &node, nullptr), 1);
        // getmarker gives the marker's placement inside the symbol; composed with the symbol's
        // placement, it gives the page point to cross.
        cross(device, (node * placement).offset());
    }
    TEXTBLOCK notes("A resistor as placed, turned by 90 degrees, mirrored, and turned by 45 degrees.\n{HIDDEN=NOT SHOWN}\nIts pins end in node markers.", &CAPTION);
    notes.setcts(CTS(POINT(INCH / 2, INCH)), JUSTIFY_LEFT | JUSTIFY_TOP);
    notes.plot(&device, DRAW_VIEW, 0);
    // The bitmap reaches the file only after end and closeoutput, so both must succeed before the
    // file is read back.
    ASSERT_EQ(device.end(), 1);
    ASSERT_EQ(device.closeoutput(), FDI_OK);

    QImage image(QString::fromStdString(file), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 10 * DPI);
    // QImage pixels are 0xAARRGGBB and the mask keeps only RGB, so RGB(200,200,170) reads as
    // 0xC8C8AA.
    auto colourat = [&](POINT p) { return image.pixel(pixel(p)) & 0xFFFFFF; };
    // The circle is the third kind, so its cell is at 0.5 + 2 × 1.25 = 3 inches.
    EXPECT_EQ(colourat(POINT(INCH / 2 + 5 * INCH / 2, 7 * INCH)), 0xC8C8AAu) << "the circle's fill";
    EXPECT_EQ(colourat(POINT(INCH / 2 + 5 * INCH / 4, 7 * INCH)), 0xC8C8AAu) << "the turned box's fill";
    // The right node marker of the placed symbol: white inside its ring, blue on it.
    POINT node(INCH + 6 * TENTH, 2 * INCH);
    // The first resistor sits at (1, 2) inches and its right node 0.6 inch to the right of that.
    // Half the radius up and right stays inside the unfilled ring, clear of its vertical stroke
    // and right of where the pin ends.
    EXPECT_EQ(colourat(node + POINT(NODERADIUS / 2, NODERADIUS / 2)), 0xFFFFFFu) << "inside the node marker's ring";
    unsigned ring = colourat(node + POINT(NODERADIUS, 0));
    // Antialiasing may blend the ring with white, so the test asks only for strong blue and weak
    // red.
    EXPECT_TRUE((ring & 0xFF) > 0xC0 && (ring >> 16) < 0x80) << std::hex << ring << ": on the node marker's ring";
    // Turned by 90 degrees, the right pin end at (0.6, 0) moves to (0, 0.6) inch from the symbol's
    // origin.
    EXPECT_NE(colourat(POINT(3 * INCH, 2 * INCH + 6 * TENTH)), 0xFFFFFFu)
        << "the turned symbol's pin ends above its origin";
}
