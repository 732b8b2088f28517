#pragma once

// What the end-to-end module does on the sheet as a user does it: input posted to the view and
// delivered through the program's own handlers (picks, placements, wires clicked from pin to pin,
// a graph dragged out, the space bar), with what a report needs of the result.

#include <ostream>

#include "platform/ombrel/box.h"

class APPLNVIEWDVC;
class GRAPH;
class OBJECT;
class SUBCIRCUIT;
class TAVIAPP;
class TERMINAL;
class WIRE;

namespace tavi {
class VPROBE;
}

namespace e2e {

class SHEETUSER {
public:
    // The circuits span the sheet: the whole of it comes into view, as a new sheet opens closer in.
    SHEETUSER(TAVIAPP& editor, std::ostream& out);

    // A device of the libraries joins the design and the device selector, as a pick does; reported
    // as "device.NAME".
    void pickdevice(const char* name);
    // A part of the picked device placed by a click in the component mode.
    OBJECT* placepart(const char* device, POINT at);
    // An object made at the point is picked up there and dropped by a click.
    OBJECT* dropon(OBJECT* made, POINT at);
    // A voltage probe placed as Probe Mode places one: a click on the wire at the point, the
    // view's own command run; the probe, or null.
    tavi::VPROBE* clickprobe(POINT at);
    // A terminal of the system symbol at the point, dropped there.
    OBJECT* dropterminal(const char* symbol, unsigned type, POINT at);
    // A wire clicked from the pin of one object to the pin of another (or to a point on a wire),
    // the pointer passing on the way; the wire placed on the first pin, or null.
    WIRE* wire(OBJECT* from, int i, OBJECT* to, int j);
    WIRE* wire(OBJECT* from, int i, POINT to);
    // A box dragged with the left button from empty sheet at one corner to the other in the
    // selection mode: everything inside is tagged.
    void tagbox(POINT from, POINT to);
    // A graph of the page's item whose name holds the kind, dragged out between the corners.
    GRAPH* placegraph(const char* kind, POINT from, POINT to);
    // A sub-circuit's box clicked out between the corners in the sub-circuit mode.
    SUBCIRCUIT* placesubcircuit(POINT from, POINT to);
    // A port of the port page's item whose name holds the kind, placed by a click on the
    // sub-circuit's edge, and named.
    TERMINAL* placeport(SUBCIRCUIT& sub, const char* kind, POINT at, const char* name);
    // Goto Child Sheet on the object under the pointer at the point; whether the sheet changed.
    int enterchild(POINT at);
    // Exit to Parent Sheet; whether the sheet changed.
    int leavechild();
    // The tagged probes' traces added (unless addtraces is clear) and the design simulated by the
    // space bar; whether the graph holds a log.
    int simulate(GRAPH& graph, int addtraces = 1);
    // The wires' segments that are neither horizontal nor vertical, over the sheet.
    int diagonals() const;
    // Under a real X server (VKT_SCREENSHOT_PATH set), the frame kept in that file: reported as
    // "screenshot=saved" or "failed". With a name, kept as that file beside it and reported as
    // "screenshot.NAME".
    void screenshot(const char* name = nullptr);

private:
    APPLNVIEWDVC& view() const;

    TAVIAPP& editor;
    std::ostream& out;
};

// Posted mouse input, delivered: a click, and the pointer moved to the point.
void click(APPLNVIEWDVC& view, POINT at);
void pointat(APPLNVIEWDVC& view, POINT at);
// The middle of the longest stretch of the wire: where a probe or generator is dropped on it.
POINT middleof(const WIRE& wire);

} // namespace e2e
