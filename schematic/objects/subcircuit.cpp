/*
 * Keeps a sub-circuit's box, its three text items and its list of port terminals in step. The
 * constructors and map lay the labels out around the box, and resize carries along each port that
 * sat on a moved vertical edge. After each geometric change, centre puts the object's position
 * back at the box's middle. Ports join through addport and leave through removeport, while the
 * destructor only clears each port's owner pointer. Hit tests, areas and snapping measure from the
 * box grown by half the pen width of the SUBCIRCUIT graphic style.
 */
#include "schematic/objects/subcircuit.h"

#include <algorithm>
#include <cstdio>

#include <strings.h>

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/hittest.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/terminal.h"

namespace {

constexpr const char* BOXSTYLE = "SUBCIRCUIT";

// Half the pen width by integer division (a width of 5 gives 2), so that areas and hit tests reach
// past the box edge by half the stroke.
int halfwidth()
{
    return graphicstyle(BOXSTYLE).penwidth / 2;
}

} // namespace

SUBCIRCUIT::SUBCIRCUIT(const BOX& over)
    : OBJECT(over.centre(), 0, 0)
    , name("SUB?", textstyle("SUBCKT ID"))
    , circuit("", textstyle("SUBCKT NAME"))
    , props("", textstyle("PROPERTIES"))
    , box(over)
{
    setsize(sizeof(SUBCIRCUIT));
    // A default transform with labels set moves nothing and only lays the name, circuit and props
    // out around the new box.
    map(CTS(), 1);
}

// The box stays default-built and the labels unplaced; the reader fills them in afterwards.
SUBCIRCUIT::SUBCIRCUIT()
    : OBJECT(POINT(), 0, 0)
    , name("SUB?", textstyle("SUBCKT ID"))
    , circuit("", textstyle("SUBCKT NAME"))
    , props("", textstyle("PROPERTIES"))
{
    setsize(sizeof(SUBCIRCUIT));
}

// Copies the binding, texts and box but leaves the port list empty and bound default-built, so a
// copy owns no ports until they are added.
SUBCIRCUIT::SUBCIRCUIT(const SUBCIRCUIT& other)
    : OBJECT(other)
    , binding(other.binding)
    , name(other.name)
    , circuit(other.circuit)
    , props(other.props)
    , box(other.box)
{
}

SUBCIRCUIT::~SUBCIRCUIT()
{
    // The terminal's destructor calls removeport on its owner, so clearing the owner here keeps
    // dying ports from calling into this freed object.
    for (TERMINAL* port : ports)
        port->setowner(nullptr);
}

OBJECT* SUBCIRCUIT::copy() const
{
    return new SUBCIRCUIT(*this);
}

// Called after every change to the box, so that the placement always matches the box's middle.
void SUBCIRCUIT::centre()
{
    const POINT middle = box.centre();
    placement.x = middle.x;
    placement.y = middle.y;
}

// "REF" must match whole (any case), while any name starting "MOD" (such as "MODULE") gives the
// circuit label; props is never returned, and a null or other name gives null.
LABEL* SUBCIRCUIT::getlabel(const char* which)
{
    if (!which)
        return nullptr;
    if (strcasecmp(which, "REF") == 0)
        return &name;
    if (strncasecmp(which, "MOD", 3) == 0)
        return &circuit;
    return nullptr;
}

LABEL* SUBCIRCUIT::findlabel(int x, int y, int distance)
{
    for (LABEL* label : { &name, &circuit }) {
        // Each label gets a fresh copy of the tolerance, so a near miss on the name cannot narrow
        // the test of the circuit label; props is not searched here.
        int within = distance;
        if (label->test(POINT(x, y), &within))
            return label;
    }
    return nullptr;
}

TESTCODES SUBCIRCUIT::test(POINT point, int* distance)
{
    // A null distance means zero tolerance.
    int best = distance ? *distance : 0;
    int within = best;
    // Text is tested before the box, so a label lying over the box reports HIT_LABEL. When props
    // is hit, within has been narrowed and the smaller value is reported.
    if (findlabel(point.x, point.y, best) || props.test(point, &within)) {
        if (distance)
            *distance = std::min(best, within);
        return TESTCODES(HIT_LABEL);
    }
    BOX edge = box;
    // Box x from 0 to 100 with pen 4 and distance 3 grows by 5: a point at x 104 hits, a point at
    // x 106 misses; the interior hits too.
    edge.grow(halfwidth() + best);
    if (!edge.contains(point))
        return TESTCODES(HIT_NONE);
    // The distance reported is to the box itself, not to the grown one.
    if (distance)
        *distance = int(boxdistance(point, box));
    return TESTCODES(HIT_SUBCIRCUIT);
}

BOX SUBCIRCUIT::getarea(AREACODES code)
{
    // Recentres first, so the position agrees with the box even if it was changed without a call
    // to centre.
    centre();
    BOX area = box;
    if (code == AREACODES(AREA_ALL)) {
        area |= name.occa(LABELAREA_SHOWN);
        area |= circuit.occa(LABELAREA_SHOWN);
        area |= props.occa(LABELAREA_SHOWN);
        // Grown after the union, so the label areas are padded as well.
        area.grow(halfwidth());
    } else if (code == AREACODES(AREA_BLOCK)) {
        for (TERMINAL* port : ports)
            area |= port->getarea(code);
    }
    return area;
}

int SUBCIRCUIT::isonedge(POINT point) const
{
    // Only the vertical edges count, corners included, and the coordinates must match exactly.
    return (point.x == box.x1 || point.x == box.x2) && point.y >= box.y1 && point.y <= box.y2;
}

int SUBCIRCUIT::snap(int flags, POINT& point, int* code, int tolerance)
{
    // The left edge is tried before the right. For a box x 0..100, y 0..50, point (3,60) and
    // tolerance 12, the distance to x=0 is about 10.4, so the point becomes (0,50). The base snap
    // then runs on the adjusted point.
    for (int32_t x : { box.x1, box.x2 })
        if (segmentdistance(point, POINT(x, box.y1), POINT(x, box.y2)) <= tolerance) {
            point.x = x;
            point.y = std::clamp(point.y, box.y1, box.y2);
            break;
        }
    return OBJECT::snap(flags, point, code, tolerance);
}

int SUBCIRCUIT::describe(int index, std::string& text)
{
    char line[256];
    // The index is ignored; snprintf cuts the line at 255 characters.
    std::snprintf(line, sizeof line, "SUBCIRCUIT %s, Circuit=%s", name.gettext(), circuit.gettext());
    text = line;
    return 1;
}

int SUBCIRCUIT::tag()
{
    const int result = OBJECT::tag();
    // Ports are tagged whatever the base returned, and the base's result is passed on.
    for (TERMINAL* port : ports)
        port->tag();
    return result;
}

void SUBCIRCUIT::unlink(int flags)
{
    OBJECT::unlink(flags);
    // Iterates over a copy because each port's unlink calls removeport, which erases from ports
    // mid-loop.
    const std::vector<TERMINAL*> leaving = ports;
    for (TERMINAL* port : leaving)
        port->unlink(flags);
}

void SUBCIRCUIT::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    // Only the translation of the transform is used.
    const POINT move(cts.x, cts.y);
    box = BOX(POINT(box.x1, box.y1) + move, POINT(box.x2, box.y2) + move);
    // Labels set to zero: the texts move with the box and keep any placement the user gave them.
    if (!labels) {
        for (LABEL* label : { &name, &circuit })
            label->map(CTS(move), 0);
        props.map(CTS(move), 0);
    } else {
        const int out = halfwidth();
        name.setcts(CTS(POINT(box.x1 - out, box.y2 + out)), JUSTIFY_LEFT | JUSTIFY_BOTTOM);
        circuit.setcts(CTS(POINT(box.x1 - out, box.y1 - out)), JUSTIFY_LEFT | JUSTIFY_TOP);
        // Props sits under the circuit text only when that text is shown and not empty; with a
        // height of 12, props goes to y1 - out - 12.
        const int below = circuit.isvisible() && !circuit.isempty() ? circuit.getheight() : 0;
        props.setcts(CTS(POINT(box.x1 - out, box.y1 - out - below)), JUSTIFY_LEFT | JUSTIFY_TOP);
    }
    centre();
    changed();
}

void SUBCIRCUIT::updatestyles()
{
    // Looks the three styles up again by name, so that a changed style table takes effect.
    name.setstyle(textstyle("SUBCKT ID"));
    circuit.setstyle(textstyle("SUBCKT NAME"));
    props.setstyle(textstyle("PROPERTIES"));
    changed();
}

int SUBCIRCUIT::gethandles(GDPA<DRAGHANDLE>& list)
{
    // A temporary PR_BOX with a default style only supplies the handles of the box's outline.
    PR_BOX shape(box, GSTYLE_ENTRY());
    return shape.gethandles(list);
}

int SUBCIRCUIT::resize(DRAGHANDLE* handle)
{
    PR_BOX shape(box, GSTYLE_ENTRY());
    // A null handle or a refused resize returns 0 and leaves the box untouched.
    if (!handle || !shape.resize(handle))
        return 0;
    BOX now;
    shape.limit(now, SUBCIRCUITMINWIDTH, SUBCIRCUITMINHEIGHT, SUBCIRCUITMAXSIDE, SUBCIRCUITMAXSIDE);
    // Ports are matched against the old box before it is replaced below. A port at x1 = 0 with a
    // new x1 of -20 moves by -20 in x only. Ports on neither edge, or on an edge that did not
    // move, stay put.
    for (TERMINAL* port : ports) {
        const int32_t x = port->getplacement().x;
        const int32_t dx = x == box.x1 ? now.x1 - box.x1 : x == box.x2 ? now.x2 - box.x2 : 0;
        if (dx)
            port->map(CTS(POINT(dx, 0)), 0);
    }
    box = now;
    centre();
    changed();
    return 1;
}

void SUBCIRCUIT::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    const DWORD word = drawmodeword(mode);
    // The box is drawn first, then the name, circuit and properties over it.
    device->drawbox(box, graphicstyle(BOXSTYLE), word);
    name.plot(device, mode, 0, 0);
    circuit.plot(device, mode, 0, 0);
    props.plot(device, mode, 0);
}

int SUBCIRCUIT::getmoduleinfo(uint32_t* id, const char** circuitname)
{
    // Either pointer may be null; the call always returns 1.
    if (id)
        *id = binding;
    if (circuitname)
        *circuitname = circuit.gettext();
    return 1;
}

void SUBCIRCUIT::setchildcircuit(const char* name)
{
    circuit.settext(name);
    changed();
}

void SUBCIRCUIT::addport(TERMINAL* port)
{
    // A port already listed is not added twice, but its owner is set in either case.
    if (std::find(ports.begin(), ports.end(), port) == ports.end())
        ports.push_back(port);
    port->setowner(this);
}

void SUBCIRCUIT::removeport(TERMINAL* port)
{
    ports.erase(std::remove(ports.begin(), ports.end(), port), ports.end());
    // The owner is cleared only when it is this sub-circuit, so a port already taken by another
    // sub-circuit keeps its new owner.
    if (port->getowner() == this)
        port->setowner(nullptr);
}
