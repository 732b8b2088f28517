// A small sheet of every kind of object drawn offscreen through the graphics devices:
// build/artifacts/sheet-objects.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <QImage>

#include "platform/casq/devices.h"
#include "platform/kelmar/primitives.h"
#include "platform/win/gdi.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/image.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/wire.h"

namespace {

using schematictest::makedevice;
using schematictest::SYMBOLFIXTURE;

constexpr int INCH = 2540000;
constexpr int TENTH = INCH / 10;
constexpr int DPI = 150;
// The page is 8 by 5 inches with its origin at the lower left.
const BOX PAGE(0, 0, 8 * INCH, 5 * INCH);

// Converts a sheet point to an image pixel, flipping y because sheet y grows upwards and image
// rows grow downwards. For example, (INCH, 4 INCH) maps to pixel (150, 150).
QPoint pixel(POINT p)
{
    return QPoint(int((p.x - PAGE.x1) / double(INCH) * DPI), int((PAGE.y2 - p.y) / double(INCH) * DPI));
}

// An 8 by 8 bitmap of 24 bits a pixel: a checkerboard of two colours.
std::vector<char> checkerboard()
{
    // A Windows device-independent bitmap header. A positive height stores the rows bottom-up.
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = 8;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Each row is 8 × 3 = 24 bytes, already a multiple of four, so no row padding is needed after
    // the header.
    std::vector<char> bytes(sizeof header + 8 * 8 * 3);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            char* p = bytes.data() + sizeof header + (y * 8 + x) * 3;
            // Squares where x + y is odd are dark, which alternates the colours in both
            // directions.
            const bool dark = (x + y) % 2;
            // 24-bit bitmap pixels are stored blue, green, red.
            p[0] = char(dark ? 160 : 240); // blue
            p[1] = char(dark ? 80 : 220);
            p[2] = char(dark ? 20 : 200);
        }
    return bytes;
}

class SheetObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetstyles();
        setcurrentlists(&objects, &wires);
        const GSTYLE_ENTRY pinline = *graphicstyles().get("PIN");
        const GSTYLE_ENTRY terminalline = *graphicstyles().get("TERMINAL");
        // The label marker is an empty symbol, added first so that the markers below can refer to
        // it.
        SYMBOL* label = library.add("$MKRLABEL", 0);
        auto marker = [&](SYMBOL* symbol, const char* name, POINT at) {
            // Only "$MKRLABEL" has 'L' at index 4, so the label marker uses the symbol made above.
            // Every other marker is looked up by name.
            symbol->add(new PR_SYM(CTS(at), name[4] == 'L' ? label : library.get(name), pinline));
        };
        // Pins two tenths long leaving left, right and up: the name inside the body, the number
        // above the line.
        auto pin = [&](const char* name, POINT node, POINT namemark, POINT numbermark) {
            SYMBOL* symbol = library.add(name, 0);
            // The lead runs from the pin's origin out to its node.
            symbol->add(new PR_LINE(LINE(POINT(), node), pinline));
            marker(symbol, "$MKRNODE", node);
            marker(symbol, "$MKRPINNAME", namemark);
            marker(symbol, "$MKRPINNUM", numbermark);
        };
        pin("PINL", POINT(-2 * TENTH, 0), POINT(TENTH / 2, 0), POINT(-TENTH / 4, TENTH / 10));
        pin("PINR", POINT(2 * TENTH, 0), POINT(-3 * TENTH / 2, 0), POINT(7 * TENTH / 4, TENTH / 10));
        pin("PINU", POINT(0, 2 * TENTH), POINT(-TENTH / 2, -TENTH / 2), POINT(-TENTH / 10, TENTH));
        auto terminal = [&](const char* name, std::vector<POINT> outline, POINT labelmark) {
            SYMBOL* symbol = library.add(name, 0);
            PATH path;
            for (size_t i = 0; i < outline.size(); ++i)
                path.add(LINE(outline[i], outline[(i + 1) % outline.size()]));
            symbol->add(new PR_PATH(path, terminalline));
            marker(symbol, "$MKRNODE", POINT());
            marker(symbol, "$MKRLABEL", labelmark);
        };
        terminal("$TERINPUT", { { 0, 0 }, { -TENTH, TENTH / 2 }, { -5 * TENTH, TENTH / 2 }, { -5 * TENTH, -TENTH / 2 },
                                  { -TENTH, -TENTH / 2 } },
            POINT(-9 * TENTH / 2, 0));
        // A stem up from the node, then a bar one tenth either side, traced back to the middle.
        terminal("$TERPOWER", { { 0, 0 }, { 0, TENTH }, { -TENTH, TENTH }, { TENTH, TENTH }, { 0, TENTH } },
            POINT(-TENTH, 2 * TENTH));
        terminal("$SCPIN", { { 0, 0 }, { -TENTH / 2, TENTH / 2 }, { -TENTH, 0 }, { -TENTH / 2, -TENTH / 2 } },
            POINT(TENTH / 2, 0));
        terminal("$SCPOUT", { { 0, 0 }, { -TENTH / 2, TENTH / 2 }, { -TENTH, 0 }, { -TENTH / 2, -TENTH / 2 } },
            POINT(4 * TENTH, 0));
        library.style = *graphicstyles().get("COMPONENT");
    }
    void TearDown() override
    {
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    template <class T> T* add(T* object)
    {
        objects.add(object, 1);
        return object;
    }
    // Joins pin pa of a to pin pb of b. Linking is expected to succeed, and the bends are framed
    // by the two pin positions so the wire starts and ends on the pins.
    WIRE* wire(OBJECT* a, int pa, OBJECT* b, int pb, std::vector<POINT> bends = {})
    {
        POINT from, to;
        a->getpinpos(&from, pa);
        b->getpinpos(&to, pb);
        auto* made = new WIRE(a, from.x, from.y, b, to.x, to.y, 0);
        EXPECT_EQ(made->link(), 1);
        bends.insert(bends.begin(), from);
        bends.push_back(to);
        made->setpoints(bends.data(), int(bends.size()));
        return made;
    }

    SYMBOLFIXTURE library;
    // Holds the devices for the whole test, while components built from them are placed and drawn.
    std::vector<std::unique_ptr<DEVICE>> devices;
    OBJECTLIST objects;
    OBJECTLIST wires;
};

TEST_F(SheetObjects, EveryKindDrawnOnOneSheet)
{
    devices.emplace_back(makedevice(library, "RES",
        { { "PINL", "1", "1", POINT(0, 3 * TENTH / 4) }, { "PINR", "2", "2", POINT(4 * TENTH, 3 * TENTH / 4) } },
        "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=10k\n", {}, BOX(0, 0, 4 * TENTH, 3 * TENTH / 2)));
    devices.emplace_back(makedevice(library, "BUFFER",
        { { "PINL", "A", "1", POINT(0, 5 * TENTH) }, { "PINR", "Y", "3", POINT(6 * TENTH, 5 * TENTH) },
            { "PINU", "VCC", "14", POINT(3 * TENTH, 8 * TENTH) } },
        "*DEVICE\nPREFIX=U\n*COMPONENT\nVALUE=74HC125\n", {}, BOX(0, 0, 6 * TENTH, 8 * TENTH)));
    // The resistor's pins show their numbers but not their names.
    for (int i = 0; i < 2; ++i)
        devices[0]->getpin(i)->flags &= ~PIN_NAMESHOWN;
    DEVICE* res = devices[0].get();
    DEVICE* buffer = devices[1].get();

    auto* r1 = add(new COMPONENT(CTS(POINT(INCH + 4 * TENTH, 3 * INCH)), res, 0));
    r1->getref().settext("R1");
    r1->map(CTS(), 1);
    auto* u1 = add(new COMPONENT(CTS(POINT(3 * INCH, 3 * INCH - TENTH)), buffer, 0));
    u1->getref().settext("U1");
    u1->map(CTS(), 1);
    auto* r2 = add(new COMPONENT(CTS(POINT(3 * INCH, 2 * INCH), 900), res, 0));
    r2->getref().settext("R2");
    r2->map(CTS(), 1);

    POINT r1out, u1in;
    r1->getpinpos(&r1out, 1);
    u1->getpinpos(&u1in, 0);
    // The junction sits four tenths right of R1's right pin, level with U1's input.
    auto* dot = add(new DOT(POINT(r1out.x + 4 * TENTH, u1in.y)));
    // Two bends two tenths before the dot take the wire from R1's height to U1's.
    wire(r1, 1, dot, 0, { POINT(dot->getplacement().x - 2 * TENTH, r1out.y), POINT(dot->getplacement().x - 2 * TENTH, u1in.y) });
    wire(dot, 1, u1, 0);
    POINT r2top;
    r2->getpinpos(&r2top, 1);
    // One bend above R2's pin, straight under the dot, gives a right-angled drop.
    wire(dot, 2, r2, 1, { POINT(dot->getplacement().x, r2top.y) });

    auto* in = add(new TERMINAL(CTS(POINT(INCH, 3 * INCH + 5 * TENTH)), library.get("$TERINPUT"), 1));
    in->getlabel().settext("IN");
    in->map(CTS(), 1);
    POINT r1in;
    r1->getpinpos(&r1in, 0);
    wire(in, 0, r1, 0, { POINT(r1in.x - TENTH, in->getplacement().y), POINT(r1in.x - TENTH, r1in.y) });
    POINT vcc;
    u1->getpinpos(&vcc, 2);
    // The power terminal sits two tenths above U1's VCC pin.
    auto* power = add(new TERMINAL(CTS(vcc + POINT(0, 2 * TENTH)), library.get("$TERPOWER"), 4));
    power->getlabel().settext("+5V");
    power->map(CTS(), 1);
    wire(u1, 2, power, 0);

    auto* sub = add(new SUBCIRCUIT(BOX(5 * INCH, 2 * INCH, 6 * INCH, 3 * INCH + 5 * TENTH)));
    sub->getname().settext("SUB1");
    sub->getcircuit().settext("FILTER");
    sub->map(CTS(), 1);
    for (bool left : { true, false }) {
        // The left port sits on the box's left edge at 3 inches. The right one is at 5 × TENTH × 5
        // = 25 tenths (2.5 inches), turned by the extra 1800 argument. Neither is added to the
        // object list.
        auto* port = new TERMINAL(CTS(left ? POINT(5 * INCH, 3 * INCH) : POINT(6 * INCH, 5 * TENTH * 5), left ? 0 : 1800),
            library.get(left ? "$SCPIN" : "$SCPOUT"), TERMINAL_PORT);
        port->getlabel().settext(left ? "IN" : "OUT");
        port->map(CTS(), 1);
        ASSERT_EQ(port->link(), 1);
    }
    POINT u1out;
    u1->getpinpos(&u1out, 1);
    // The wire reaches the input port through the sub-circuit, turning three tenths right of U1's
    // output.
    wire(u1, 1, sub->getports()[0], 0, { POINT(u1out.x + 3 * TENTH, u1out.y), POINT(u1out.x + 3 * TENTH, 3 * INCH) });

    add(new GRAPHIC(new PR_CIRCLE(CIRCLE(POINT(7 * INCH, 4 * INCH), 3 * TENTH), *graphicstyles().get("2D GRAPHIC"))));
    // A border a quarter inch inside the page.
    add(new GRAPHIC(new PR_BOX(BOX(INCH / 4, INCH / 4, 7 * INCH + 3 * INCH / 4, 4 * INCH + 3 * INCH / 4),
        *graphicstyles().get("2D GRAPHIC"))));
    const std::vector<char> bitmap = checkerboard();
    // The image box lies inside the page border, at its lower right.
    add(new IMAGE(BOX(6 * INCH + 5 * TENTH, INCH / 2, 7 * INCH + 5 * TENTH, INCH + INCH / 2), bitmap.data(), int(bitmap.size())));
    add(new SCRIPT(POINT(INCH / 2, 3 * INCH / 2), "*SCRIPT\nGAIN=10\nFC=1k"));
    auto* loose = add(new PINOBJ(CTS(POINT(4 * INCH + 5 * TENTH, INCH)), library.get("PINL")));
    loose->getpinrecord().setname("CLK");

    BOX old, now;
    wires.update(old, now);
    objects.update(old, now);

    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "sheet-objects.png").string();
    // Draws to a PNG file on a white background at 150 dots per inch.
    BMDVC device(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, DPI);
    device.openoutput(file.c_str());
    ASSERT_EQ(device.begin(), 1);
    device.setmapping(1, 1, 1, 0, 0);
    // The window is the whole page, which matches the pixel conversion above.
    device.setwindow(PAGE);
    // Wires are drawn first, so objects appear over them.
    for (OBJECTLIST* list : { &wires, &objects })
        for (BASE* item = list->first(); item; item = item->getnext())
            item->plot(&device, DRAW_VIEW);
    ASSERT_EQ(device.end(), 1);
    ASSERT_EQ(device.closeoutput(), FDI_OK);

    QImage image(QString::fromStdString(file), "PNG");
    ASSERT_FALSE(image.isNull());
    // The mask drops the alpha byte, leaving only the red, green and blue values.
    auto colourat = [&](POINT p) { return image.pixel(pixel(p)) & 0xFFFFFF; };
    EXPECT_EQ(colourat(dot->getplacement().offset()), 0x004000u) << "the junction dot is filled";
    // This point lies inside the sub-circuit's box, clear of its text and ports.
    EXPECT_EQ(colourat(POINT(5 * INCH + INCH / 2, 2 * INCH + TENTH)), 0xC8C8AAu) << "the sub-circuit's fill";
    // This point lies inside the image box, a tenth of an inch in from its lower left corner.
    EXPECT_NE(colourat(POINT(6 * INCH + 5 * TENTH + TENTH / 2, INCH / 2 + TENTH / 2)), 0xFFFFFFu) << "the bitmap";
}

} // namespace
