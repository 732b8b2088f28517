/*
 * Builds a design with helpers that call one another in a fixed order. addsymbols must run first,
 * because marker, device, terminal and the pin symbols look up their symbols by name in
 * design.symbols. place adds an object to getobjectlist(), which is the current sheet's list. wire
 * joins two objects through their pin positions, and make resets the single design from
 * getdesign() before drawing. describe puts the current sheet away and reads each circuit back,
 * sorting the wire paths so that two designs with the same contents give the same text.
 */
#pragma once

// A design of the model's own objects for the file tests and the artifacts: two root sheets and
// the master sheet, holding components wired through a junction dot, terminals, a sub-circuit with
// its ports, a graphic, an image, a script, a loose pin and a bounding box, the devices and symbols
// in the design's libraries. describe gives what a design holds in a form to compare.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/files/ramfile.h"
#include "platform/kelmar/primitives.h"
#include "platform/win/gdi.h"
#include "schematic/design/design.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/image.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace realdesign {

// Placement units per inch, so TENTH is 254000.
constexpr int INCH = 2540000;
constexpr int TENTH = INCH / 10;

// The new symbol belongs to the design's symbol list once it is added there.
inline SYMBOL* symbol(DESIGN& design, const char* name)
{
    auto* made = new SYMBOL(name);
    design.symbols->add(made);
    return made;
}

// The named symbol must already be in design.symbols, so markers are made before anything that
// uses them.
inline void marker(DESIGN& design, SYMBOL* into, const char* name, POINT at)
{
    into->add(new PR_SYM(CTS(at), design.symbols->get(name), *graphicstyles().get("PIN")));
}

// The markers, pins leaving left, right and up, input and power terminals, sub-circuit ports.
inline void addsymbols(DESIGN& design)
{
    // The four marker symbols come first, because the pin and terminal lambdas below place them.
    for (const char* name : { "$MKRNODE", "$MKRPINNAME", "$MKRPINNUM", "$MKRLABEL" })
        symbol(design, name);
    const GSTYLE_ENTRY pinline = *graphicstyles().get("PIN");
    // Each pin is a line from the origin to its node, with the node marker at the line's far end
    // and the name and number markers beside it.
    auto pin = [&](const char* name, POINT node, POINT namemark, POINT numbermark) {
        SYMBOL* made = symbol(design, name);
        made->add(new PR_LINE(LINE(POINT(), node), pinline));
        marker(design, made, "$MKRNODE", node);
        marker(design, made, "$MKRPINNAME", namemark);
        marker(design, made, "$MKRPINNUM", numbermark);
    };
    // The left pin's node lies at (−508000, 0): two tenths of an inch left of its origin.
    pin("PINL", POINT(-2 * TENTH, 0), POINT(TENTH / 2, 0), POINT(-TENTH / 4, TENTH / 10));
    pin("PINR", POINT(2 * TENTH, 0), POINT(-3 * TENTH / 2, 0), POINT(7 * TENTH / 4, TENTH / 10));
    pin("PINU", POINT(0, 2 * TENTH), POINT(-TENTH / 2, -TENTH / 2), POINT(-TENTH / 10, TENTH));
    const GSTYLE_ENTRY terminalline = *graphicstyles().get("TERMINAL");
    // The outline is closed by joining each point to the next, modulo the size; with five points,
    // i = 4 joins outline[4] back to outline[0].
    auto terminal = [&](const char* name, std::vector<POINT> outline, POINT labelmark) {
        SYMBOL* made = symbol(design, name);
        PATH path;
        for (size_t i = 0; i < outline.size(); ++i)
            path.add(LINE(outline[i], outline[(i + 1) % outline.size()]));
        made->add(new PR_PATH(path, terminalline));
        marker(design, made, "$MKRNODE", POINT());
        marker(design, made, "$MKRLABEL", labelmark);
    };
    terminal("$TERINPUT", { { 0, 0 }, { -TENTH, TENTH / 2 }, { -5 * TENTH, TENTH / 2 }, { -5 * TENTH, -TENTH / 2 }, { -TENTH, -TENTH / 2 } },
        POINT(-9 * TENTH / 2, 0));
    // The power outline runs up a stem and along a crossbar, then returns down the stem as the
    // closing segment.
    terminal("$TERPOWER", { { 0, 0 }, { 0, TENTH }, { -TENTH, TENTH }, { TENTH, TENTH }, { 0, TENTH } }, POINT(-TENTH, 2 * TENTH));
    terminal("$SCPIN", { { 0, 0 }, { -TENTH / 2, TENTH / 2 }, { -TENTH, 0 }, { -TENTH / 2, -TENTH / 2 } }, POINT(TENTH / 2, 0));
    terminal("$SCPOUT", { { 0, 0 }, { -TENTH / 2, TENTH / 2 }, { -TENTH, 0 }, { -TENTH / 2, -TENTH / 2 } }, POINT(4 * TENTH, 0));
}

// One pin of a device: the symbol it is drawn with, its name and number, and its place relative to
// the device's origin.
struct PINAT {
    const char* symbol;
    const char* name;
    const char* number;
    POINT at;
};

// The device's origin is the body's corner (x1, y1), and its pins are listed in the order given,
// which sets the pin indices used by getpinpos.
inline DEVICE* device(DESIGN& design, const char* name, const std::vector<PINAT>& specs, const char* text, const BOX& body)
{
    PR_BOX outline(body, *graphicstyles().get("COMPONENT"));
    DPA graphics;
    graphics.add(&outline);
    GDPA<PIN> pins;
    for (const PINAT& spec : specs) {
        auto* pin = new PIN(design.symbols->get(spec.symbol));
        pin->setname(spec.name);
        pin->setnumber(spec.number);
        pin->placement = CTS(spec.at);
        pins.add(pin);
    }
    auto* made = new DEVICE(name, POINT(body.x1, body.y1), graphics, pins, SYMBOLINDEX(), text);
    design.devices->add(made);
    return made;
}

// Returns the same pointer, so a call can create, place and name an object in one line.
template <class T> T* place(T* object)
{
    getobjectlist()->add(object, 1);
    return object;
}

inline COMPONENT* part(DEVICE* from, const CTS& at, const char* reference)
{
    COMPONENT* made = place(newcomponent(at, from, 0));
    made->getref().settext(reference);
    made->map(CTS(), 1);
    return made;
}

// The wire on the sheet; null (and nothing made) when its ends find no pins to join.
inline WIRE* wire(OBJECT* a, int pa, OBJECT* b, int pb, std::vector<POINT> bends = {})
{
    POINT from, to;
    a->getpinpos(&from, pa);
    b->getpinpos(&to, pb);
    auto* made = new WIRE(a, from.x, from.y, b, to.x, to.y, 0);
    // If link fails, the wire is deleted here, and the caller gets null.
    if (!made->link()) {
        delete made;
        return nullptr;
    }
    // The bends are framed by the two pin points; for example, two bends become a path of four
    // points from pin to pin.
    bends.insert(bends.begin(), from);
    bends.push_back(to);
    made->setpoints(bends.data(), int(bends.size()));
    return made;
}

// The angle is narrowed to int16_t for CTS; it is given as 1800 or 0 below.
inline TERMINAL* terminal(DESIGN& design, POINT at, const char* symbolname, unsigned type, const char* label, int angle = 0)
{
    auto* made = new TERMINAL(CTS(at, int16_t(angle)), design.symbols->get(symbolname), type);
    made->getlabel().settext(label);
    made->map(CTS(), 1);
    // A sub-circuit port is linked rather than added to the object list; every other terminal is
    // placed on the sheet.
    if (type == TERMINAL_PORT)
        made->link();
    else
        place(made);
    return made;
}

// An 8 by 8 bitmap of 24 bits a pixel: a checkerboard of two colours.
inline std::vector<char> checkerboard()
{
    // Zero-initialisation leaves compression and the colour tables unset.
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = 8;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // 64 pixels at 3 bytes each is 192 bytes. Each row is 24 bytes, a multiple of 4, so no row
    // padding is needed.
    std::vector<char> bytes(sizeof header + 8 * 8 * 3);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            char* p = bytes.data() + sizeof header + (y * 8 + x) * 3;
            // A square is dark where x + y is odd: (0,0) is light and (1,0) is dark.
            const bool dark = (x + y) % 2;
            // In a 24-bit DIB the bytes run blue, green, red.
            p[0] = char(dark ? 160 : 240);
            p[1] = char(dark ? 80 : 220);
            p[2] = char(dark ? 20 : 200);
        }
    return bytes;
}

// The first sheet: an input through R1 to a buffer, R2 from the junction to ground level, the
// buffer's output into a sub-circuit; a circle, a frame, a bitmap, a script and a loose pin.
inline void drawfirstsheet(DESIGN& design, DEVICE* res, DEVICE* buffer)
{
    // R2 is placed with angle 900. The pin positions below are read after placing, so the wires
    // and the dot are built from where the pins actually are.
    COMPONENT* r1 = part(res, CTS(POINT(INCH + 4 * TENTH, 3 * INCH)), "R1");
    COMPONENT* u1 = part(buffer, CTS(POINT(3 * INCH, 3 * INCH - TENTH)), "U1");
    COMPONENT* r2 = part(res, CTS(POINT(3 * INCH, 2 * INCH), 900), "R2");
    u1->variantmask = 3;
    r2->getprops().settext("TOLERANCE=1%\n");
    POINT r1out, u1in, r2top, r1in, vcc, u1out;
    r1->getpinpos(&r1out, 1);
    u1->getpinpos(&u1in, 0);
    r2->getpinpos(&r2top, 1);
    r1->getpinpos(&r1in, 0);
    u1->getpinpos(&vcc, 2);
    u1->getpinpos(&u1out, 1);
    // The dot sits four tenths right of R1's output, level with U1's input, and its pins 0, 1 and
    // 2 take the three wires below.
    DOT* dot = place(new DOT(POINT(r1out.x + 4 * TENTH, u1in.y)));
    // Two bends two tenths short of the dot carry the wire from R1's height down to U1's input
    // height.
    wire(r1, 1, dot, 0, { POINT(dot->getplacement().x - 2 * TENTH, r1out.y), POINT(dot->getplacement().x - 2 * TENTH, u1in.y) });
    wire(dot, 1, u1, 0);
    wire(dot, 2, r2, 1, { POINT(dot->getplacement().x, r2top.y) });

    TERMINAL* in = terminal(design, POINT(INCH, 3 * INCH + 5 * TENTH), "$TERINPUT", 1, "IN");
    wire(in, 0, r1, 0, { POINT(r1in.x - TENTH, in->getplacement().y), POINT(r1in.x - TENTH, r1in.y) });
    TERMINAL* power = terminal(design, vcc + POINT(0, 2 * TENTH), "$TERPOWER", 4, "+5V");
    wire(u1, 2, power, 0);

    SUBCIRCUIT* sub = place(new SUBCIRCUIT(BOX(5 * INCH, 2 * INCH, 6 * INCH, 3 * INCH + 5 * TENTH)));
    sub->getname().settext("SUB1");
    sub->getcircuit().settext("FILTER");
    sub->map(CTS(), 1);
    TERMINAL* port = terminal(design, POINT(5 * INCH, 3 * INCH), "$SCPIN", TERMINAL_PORT, "IN");
    // 5 * TENTH * 5 is 6350000, two and a half inches; the output port faces the other way with
    // angle 1800.
    terminal(design, POINT(6 * INCH, 5 * TENTH * 5), "$SCPOUT", TERMINAL_PORT, "OUT", 1800);
    wire(u1, 1, port, 0, { POINT(u1out.x + 3 * TENTH, u1out.y), POINT(u1out.x + 3 * TENTH, 3 * INCH) });

    place(new GRAPHIC(new PR_CIRCLE(CIRCLE(POINT(7 * INCH, 4 * INCH), 3 * TENTH), *graphicstyles().get("2D GRAPHIC"))));
    // The frame leaves a quarter-inch margin on each side.
    place(new GRAPHIC(new PR_BOX(BOX(INCH / 4, INCH / 4, 7 * INCH + 3 * INCH / 4, 4 * INCH + 3 * INCH / 4),
        *graphicstyles().get("2D GRAPHIC"))));
    const std::vector<char> bitmap = checkerboard();
    place(new IMAGE(BOX(6 * INCH + 5 * TENTH, INCH / 2, 7 * INCH + 5 * TENTH, INCH + INCH / 2), bitmap.data(), int(bitmap.size())));
    place(new SCRIPT(POINT(INCH / 2, 3 * INCH / 2), "*SCRIPT\nGAIN=10\nFC=1k"));
    PINOBJ* loose = place(new PINOBJ(CTS(POINT(4 * INCH + 5 * TENTH, INCH)), design.symbols->get("PINL")));
    loose->getpinrecord().setname("CLK");
    place(new BOUNDBOX(BOX(4 * INCH, INCH / 2, 5 * INCH, INCH + INCH / 2)));
}

inline DEVICE* resistor(DESIGN& design)
{
    // The pins sit at 3 TENTH / 4, half the body's height, on its left and right edges.
    return device(design, "RES", { { "PINL", "1", "1", POINT(0, 3 * TENTH / 4) }, { "PINR", "2", "2", POINT(4 * TENTH, 3 * TENTH / 4) } },
        "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=10k\n", BOX(0, 0, 4 * TENTH, 3 * TENTH / 2));
}

inline DEVICE* buffer(DESIGN& design)
{
    // The pin order A, Y, VCC gives indices 0, 1 and 2, which drawfirstsheet uses for the input,
    // the output and the supply.
    return device(design, "BUFFER",
        { { "PINL", "A", "1", POINT(0, 5 * TENTH) }, { "PINR", "Y", "3", POINT(6 * TENTH, 5 * TENTH) },
            { "PINU", "VCC", "14", POINT(3 * TENTH, 8 * TENTH) } },
        "*DEVICE\nPREFIX=U\n*COMPONENT\nVALUE=74HC125\n", BOX(0, 0, 6 * TENTH, 8 * TENTH));
}

// The design of two root sheets and the master sheet; the first root sheet current.
inline DESIGN& make()
{
    DESIGN& design = getdesign();
    // reset clears the design first, so each call starts from empty symbol and device lists.
    design.reset();
    addsymbols(design);
    DEVICE* res = resistor(design);
    drawfirstsheet(design, res, buffer(design));

    design.addrootsheet();
    // R3 is drawn after addrootsheet, on the sheet it adds.
    COMPONENT* r3 = part(res, CTS(POINT(2 * INCH, 2 * INCH)), "R3");
    wire(terminal(design, POINT(INCH, 2 * INCH + 3 * TENTH / 4), "$TERINPUT", 1, "IN"), 0, r3, 0);
    wire(r3, 1, terminal(design, POINT(3 * INCH, 3 * INCH), "$TERPOWER", 4, "+5V"), 0, { POINT(3 * INCH, 2 * INCH + 3 * TENTH / 4) });

    // The title script is placed while the master sheet is selected, then selection returns to
    // sheet 0.
    design.setmastersheet(1);
    place(new SCRIPT(POINT(INCH, INCH / 2), "*TITLE\nSample design"));
    design.setmastersheet(0);
    return design;
}

// Every circuit in name order: each object's description and placement, and each wire's ends and
// path.
inline std::string describe(DESIGN& design)
{
    // The current sheet is put away first, so each circuit's objects can be read from its stored
    // state.
    design.releasesheet();
    std::string text;
    for (CCT_ENTRY* circuit : design.getcircuits()) {
        text += std::string(circuit->name) + ":\n";
        RAMFILE none;
        circuit->read(none, nullptr);
        for (BASE* item = circuit->objects.first(); item; item = item->getnext()) {
            auto* object = static_cast<OBJECT*>(item);
            std::string line;
            object->describe(-1, line);
            const CTS at = object->getplacement();
            // Each object's line is its description followed by " @x,y/angle".
            text += " " + line + " @" + std::to_string(at.x) + "," + std::to_string(at.y) + "/" + std::to_string(at.angle) + "\n";
        }
        // Wires in the order of their paths, each from its lower end: a reader makes them in the
        // order it meets them, running from the end it met first.
        std::vector<std::string> paths;
        for (BASE* item = circuit->wires.first(); item; item = item->getnext()) {
            std::vector<POINT> points = static_cast<WIRE*>(item)->getpoints();
            // Pairs compare x before y: a path from (5,0) to (1,9) is reversed, since (1,9) is
            // less than (5,0).
            if (!points.empty() && std::make_pair(points.back().x, points.back().y) < std::make_pair(points.front().x, points.front().y))
                std::reverse(points.begin(), points.end());
            std::string path = " wire";
            for (POINT p : points)
                path += " " + std::to_string(p.x) + "," + std::to_string(p.y);
            paths.push_back(path + "\n");
        }
        // Sorting makes the text independent of the order of the wire list.
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths)
            text += path;
    }
    return text;
}

} // namespace realdesign
