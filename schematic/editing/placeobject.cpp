/*
 * Places new objects in the editing modes. PLACER::run repeats passes: it checks that the mode bar
 * allows the mode and builds a transform from the cursor and the orientation bar. make then builds
 * the mode's object from the pick, a drawn box or shape, or entered text. The object is dragged
 * with DRAGOBJECTLOOP when the pass asks, and drop links it in an undo frame, where a new
 * component over a part may replace that part. placeobject and placenew start it; the free
 * functions pick terminal types, port edges and simulation objects.
 */
#include "schematic/editing/placeobject.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/editor/dragloops.h"
#include "framework/input/shapeloops.h"
#include "framework/views/applnviewdvc.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "schematic/design/designdefaults.h"
#include "schematic/editing/editmodes.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/activeregion.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace {

// The named graphic style a primitive is made with (the default style when the design lacks it).
GSTYLE_ENTRY styleentry(const std::string& name)
{
    // Returns a copy; a name the design lacks keeps its name, with the default style.
    if (const GSTYLE_ENTRY* entry = graphicstyles().get(name.c_str()))
        return *entry;
    return GSTYLE_ENTRY(name.c_str(), GSTYLE());
}

// One object being placed, and how it is placed.
struct PASS {
    // Owned by the pass until drop hands it on; whatever is left frees it when the pass ends.
    std::unique_ptr<OBJECT> object;
    // Whether the object is dragged to its place before it is dropped.
    int drag = 0;
    // Lets drop try replacing a part under the new component.
    int newcomponent = 0;
    int stop = 0; // nothing to place: the pass ends
    int placed = 0; // placed already (a wire label)
};

class PLACER {
public:
    // The view is read once here; both entry points return early without a view, so it is not
    // null.
    PLACER(PLACEHOST& host, int mode, OBJECT* under, WIRE* wire, OBJECT* made = nullptr)
        : host(host)
        , mode(mode)
        , under(under)
        , wire(wire)
        , view(host.getview())
        , made(made)
    {
    }

    int run();

private:
    // Makes the mode's object at the transform.
    void make(PASS& pass, const CTS& at);
    void makecomponent(PASS& pass, const CTS& at);
    void makesubcircuit(PASS& pass, const CTS& at);
    void makegraphic(PASS& pass, const CTS& at, const PLACEPICK& pick);
    void labelwire(PASS& pass, POINT at);
    // The shape loop of a 2D graphics mode; null when cancelled.
    PRIMITIVE* drawshape(const GSTYLE_ENTRY& style);
    int takebox(BOX& box);
    // Drops the object on the sheet; 1 when it joined it.
    int drop(PASS& pass);
    int replacepart(PASS& pass);
    SYMBOL* pickedsymbol(const PLACEPICK& pick) const { return dynamic_cast<SYMBOL*>(pick.entry); }

    PLACEHOST& host;
    const int mode;
    OBJECT* const under;
    WIRE* const wire;
    APPLNVIEWDVC* const view;
    // Owned from the start of run: make moves it into the first pass and clears it, so later
    // passes build from the mode.
    OBJECT* made; // made by the caller, dragged once
    int repeat = 0;
};

int PLACER::run()
{
    int placed = 0;
    do {
        repeat = 0;
        // A made object skips the mode bar check; mode 0 is checked as -1.
        if (MODEBAR* bar = made ? nullptr : host.getmodebar()) {
            if (!bar->mode_enabled(mode ? mode : -1)) {
                host.error(MSG_MODEDISABLED);
                break;
            }
        }
        const POINT cursor = view->getcursorpos();
        ORNTBAR* bar = host.getorntbar();
        // Without an orientation bar the rotation and mirror are both 0.
        const CTS at(cursor, bar ? bar->rot() : 0, bar ? bar->mir() : 0);
        host.clearplaced();
        PASS pass;
        // With a wire under the cursor the object is dropped where it is, unless make sets drag.
        pass.drag = wire == nullptr;
        make(pass, at);
        if (pass.placed) {
            ++placed;
            break;
        }
        // A cancelled box, shape or text, an empty pick or a refused port ends the loop with
        // nothing placed.
        if (pass.stop || !pass.object)
            break;
        int result = DRAG_UNMOVED;
        if (pass.drag) {
            // Ctrl held when the drag starts repeats the placement. Device pins repeat always,
            // because make sets repeat for them and this test is skipped.
            if (mode != MODE_DEVICEPIN)
                repeat = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            DRAGOBJECTLOOP loop(host.getviewhost(), bar);
            result = loop.run(view, pass.object.get(), nullptr, INPUTLOOP::LEFTCLICK);
            if (result != DRAG_CANCELLED)
                pass.object->map(ZEROCTS, 1);
        }
        // A cancelled drag ends repetition, and the pass's pointer frees the object that was never
        // linked.
        if (result == DRAG_CANCELLED) {
            repeat = 0;
            break;
        }
        placed += drop(pass);
    } while (repeat);
    return placed;
}

void PLACER::make(PASS& pass, const CTS& at)
{
    const POINT cursor = at.offset();
    if (made) {
        pass.object.reset(made);
        made = nullptr;
        pass.drag = 1;
        return;
    }
    PLACEPICK pick;
    switch (mode) {
    case MODE_COMPONENT:
    case MODE_INSTRUMENT:
        makecomponent(pass, at);
        return;
    case MODE_DOT:
        pass.object = std::make_unique<DOT>(cursor);
        return;
    case MODE_WIRELABEL:
        labelwire(pass, cursor);
        return;
    case MODE_SCRIPT:
        pass.object = std::make_unique<SCRIPT>(cursor, "");
        pass.drag = 0;
        // The script is edited at the cursor before it is placed; a declined edit stops the loop,
        // and the script is freed with the pass.
        if (!host.editobject(*pass.object, cursor))
            pass.stop = 1;
        return;
    case MODE_SUBCIRCUIT:
        makesubcircuit(pass, at);
        return;
    case MODE_TERMINAL:
        pick = host.getpick(mode);
        // Example: a pick named OUTPUT is row 2, type 11; an unknown name gives row -1 and type 9.
        if (SYMBOL* symbol = pickedsymbol(pick)) {
            // Its type is its kind's, whatever row of the page (sorted by name) it was picked from.
            pass.object = std::make_unique<TERMINAL>(at, symbol, terminaltype(terminalrow(pick.name.c_str())));
            pass.drag = 1;
        }
        return;
    case MODE_DEVICEPIN:
        if (SYMBOL* symbol = pickedsymbol(host.getpick(mode))) {
            pass.object = std::make_unique<PINOBJ>(at, symbol);
            pass.drag = 1;
            // Device pins are placed one after another until a drag is cancelled.
            repeat = 1;
        }
        return;
    case MODE_GRAPH: {
        pick = host.getpick(mode);
        BOX box;
        // An empty pick name or a cancelled box leaves the pass empty, ending the loop.
        if (pick.name.empty() || !takebox(box))
            return;
        pass.object.reset(makegraphkind(pick.name.c_str(), box));
        pass.drag = 0;
        return;
    }
    case MODE_ACTIVEPOPUP: {
        BOX box;
        if (!takebox(box))
            return;
        pass.object = std::make_unique<ACTIVEREGION>(box);
        pass.drag = 0;
        return;
    }
    case MODE_GENERATOR:
    case MODE_PROBE:
        // A null from makesimobject leaves the pass empty.
        pass.object.reset(makesimobject(mode, host.getpick(mode), at));
        return;
    default:
        if ((mode >= MODE_2DLINE && mode <= MODE_2DMARKER))
            makegraphic(pass, at, host.getpick(mode));
        return;
    }
}

void PLACER::makecomponent(PASS& pass, const CTS& at)
{
    PLACEPICK pick = host.getpick(mode);
    auto* device = dynamic_cast<DEVICE*>(pick.entry);
    if (!device)
        return;
    // A bracketed entry is a script the library keeps (a packaging's, say): its text is placed.
    if (isbracketedname(device->name)) {
        // A device with no text gives an empty script.
        const char* text = device->getproperties().text;
        pass.object = std::make_unique<SCRIPT>(at.offset(), text ? text : "");
        pass.drag = 1;
        return;
    }
    COMPONENT* component = newcomponent(at, device, 0);
    pass.object.reset(component);
    // The prefix from the DEVICE section of the device's properties, when set, annotates the new
    // component.
    const std::string prefix = getprop(device->getproperties(), "DEVICE", "PREFIX");
    if (!prefix.empty())
        host.annotate(*component, prefix.c_str());
    pass.drag = 1;
    pass.newcomponent = 1;
}

void PLACER::makesubcircuit(PASS& pass, const CTS& at)
{
    const POINT cursor = at.offset();
    int distance = 1;
    // Only a hit on the sub-circuit under the cursor places a port; elsewhere a box is drawn for a
    // new sub-circuit.
    if (under && int(under->test(cursor, &distance)) == HIT_SUBCIRCUIT) {
        SYMBOL* symbol = pickedsymbol(host.getpick(mode));
        if (!symbol)
            return;
        const int edge = nearestedge(under->getarea(AREACODES(AREA_BODY)), cursor);
        // Ports go only on edge 1 or 3 of nearestedge, the x1 or x2 side; a port on edge 1 is
        // mirrored.
        if (edge != 1 && edge != 3) {
            host.error(MSG_PORTSONEDGES);
            return;
        }
        pass.object = std::make_unique<TERMINAL>(CTS(cursor, 0, edge == 1 ? 1 : 0), symbol, TERMINAL_PORT);
        pass.drag = 0;
        return;
    }
    BOX box;
    if (!takebox(box))
        return;
    pass.object = std::make_unique<SUBCIRCUIT>(box);
    pass.drag = 0;
}

void PLACER::makegraphic(PASS& pass, const CTS& at, const PLACEPICK& pick)
{
    PRIMITIVE* primitive = nullptr;
    // Symbols and markers are dragged. Lines, boxes, circles, arcs and paths take their shape from
    // an input loop and are dropped as drawn.
    if (mode == MODE_2DSYMBOL || mode == MODE_2DMARKER) {
        SYMBOL* symbol = pickedsymbol(pick);
        if (!symbol)
            return;
        primitive = new PR_SYM(at, symbol, styleentry(pick.name));
        pass.drag = 1;
    } else if (mode == MODE_2DTEXT) {
        const DESIGNDEFAULTS& defaults = designdefaults();
        auto text = std::make_unique<PR_TEXT>(
            at, "", newtextfont(defaults), defaults.textjustify, styleentry(pick.name));
        // Declined text frees the primitive with its pointer and leaves the pass empty.
        if (!host.entertext(*text))
            return;
        primitive = text.release();
    } else {
        primitive = drawshape(styleentry(pick.name));
        pass.drag = 0;
    }
    if (primitive)
        pass.object = std::make_unique<GRAPHIC>(primitive);
}

PRIMITIVE* PLACER::drawshape(const GSTYLE_ENTRY& style)
{
    // Each loop gives null when cancelled, which leaves the pass empty.
    switch (mode) {
    case MODE_2DLINE: {
        LINEINPUTLOOP loop;
        return loop.run(view, INPUTLOOP::LEFTCLICKS) ? new PR_LINE(loop.getline(), style) : nullptr;
    }
    case MODE_2DBOX: {
        BOX box;
        return takebox(box) ? new PR_BOX(box, style) : nullptr;
    }
    case MODE_2DCIRCLE: {
        CIRCLEINPUTLOOP loop;
        return loop.run(view, INPUTLOOP::LEFTCLICKS) ? new PR_CIRCLE(loop.getcircle(), style) : nullptr;
    }
    case MODE_2DARC: {
        BEZIERINPUTLOOP loop;
        return loop.run(view, INPUTLOOP::LEFTCLICKS) ? new PR_BEZIER(loop.getbezier(), style) : nullptr;
    }
    case MODE_2DPATH: {
        PATHINPUTLOOP loop;
        return loop.run(view, INPUTLOOP::LEFTCLICKS) ? new PR_PATH(loop.getpath(), style) : nullptr;
    }
    default:
        return nullptr;
    }
}

int PLACER::takebox(BOX& box)
{
    BOXINPUTLOOP loop;
    if (!loop.run(view, INPUTLOOP::LEFTCLICKS))
        return 0;
    box = loop.getbox();
    return 1;
}

void PLACER::labelwire(PASS& pass, POINT at)
{
    // Without a wire under the cursor nothing is placed and the loop ends.
    if (!wire) {
        host.error(MSG_NOWIREFORLABEL);
        return;
    }
    // A label the user gave no text is no label: the failed edit takes it off again.
    UNDOGUARD edit(host, UNDO_VIEW);
    if (!edit.done(host.editlabel(*wire, *wire->addlabel(at), at)))
        return;
    // A label counts as placed but leaves no placed object.
    host.onplaced(nullptr);
    pass.placed = 1;
}

int PLACER::drop(PASS& pass)
{
    UNDOGUARD edit(host, UNDO_VIEW);
    // A replacement counts as one placement in the same frame. When it is declined or fails, the
    // new component is linked as usual.
    if (pass.newcomponent && replacepart(pass))
        return edit.done(1);
    OBJECT* object = linkordelete(pass.object.release());
    // A null from linkordelete counts nothing placed.
    if (!object)
        return 0;
    if (mode == MODE_GRAPH)
        host.ongraph(static_cast<GRAPH*>(object));
    host.onplaced(object);
    return edit.done(1);
}

int PLACER::replacepart(PASS& pass)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 0;
    // The first object, in collect order, whose hit test at the new object's centre succeeds is
    // the candidate. It must be a part and the user must agree.
    const POINT centre = pass.object->getarea(AREACODES(AREA_ALL)).centre();
    std::vector<BASE*> near;
    objects->collect(BOX(centre, centre), near, 1);
    OBJECT* old = nullptr;
    for (size_t i = 0; i < near.size() && !old; ++i) {
        int distance = 1;
        if (int(near[i]->test(centre, &distance)) > HIT_NONE)
            old = dynamic_cast<OBJECT*>(near[i]);
    }
    if (!old || !old->ispart() || !host.askreplace())
        return 0;
    // The old part takes the new one's device and deletes it.
    if (!old->replacewith(pass.object.get()))
        return 0;
    // Released only once the old part has taken it over, so the pass does not free it as well.
    pass.object.release();
    auto* component = dynamic_cast<COMPONENT*>(old);
    // The old part is annotated with its own device's prefix and reported as the placed object.
    const std::string prefix =
        component && component->getdevice() ? getprop(component->getdevice()->getproperties(), "DEVICE", "PREFIX") : "";
    if (!prefix.empty())
        host.annotate(*component, prefix.c_str());
    host.onplaced(old);
    return 1;
}

} // namespace

// The default hooks leave the editing to the text, the object or the wire itself.
int PLACEHOST::entertext(PR_TEXT& text)
{
    return text.entertext();
}

int PLACEHOST::editobject(OBJECT& object, POINT at)
{
    return object.edit(at, nullptr);
}

int PLACEHOST::editlabel(WIRE& wire, LABEL& label, POINT at)
{
    return wire.edit(at, &label);
}

int placeobject(PLACEHOST& host, int mode, OBJECT* object, WIRE* wire)
{
    if (!host.getview())
        return 0;
    return PLACER(host, mode, object, wire).run();
}

// Takes ownership of the object and deletes it when there is no view. MODE_SELECTION is passed
// because a made object skips the mode bar check.
int placenew(PLACEHOST& host, OBJECT* object)
{
    if (!host.getview()) {
        delete object;
        return 0;
    }
    return PLACER(host, MODE_SELECTION, nullptr, nullptr, object).run();
}

unsigned terminaltype(int row)
{
    // Rows 0-4 map to 9-13, rows 5 and 6 to 13, and row 9 to 17; rows 7, 8 and -1 fall back to 9.
    // Example: GROUND, row 5, gives 13.
    if (row >= 0 && row <= 4)
        return unsigned(9 + row);
    if (row == 5 || row == 6)
        return 13;
    if (row == 9)
        return 17;
    return 9;
}

int terminalrow(const char* kind)
{
    // The rows' kinds follow the system library's terminals, whatever order a page lists them in.
    static const char* const rows[]
        = { "DEFAULT", "INPUT", "OUTPUT", "BIDIR", "POWER", "GROUND", "CHASSIS", "BUS", "DYNAMIC", "NC" };
    // The match is case-insensitive; a null kind or an unlisted one gives -1.
    for (int row = 0; row < int(std::size(rows)); ++row)
        if (kind && strcasecmp(kind, rows[row]) == 0)
            return row;
    return -1;
}

int nearestedge(const BOX& box, POINT point)
{
    // Distances are taken in 64 bits, so the subtraction cannot overflow; indices 0 to 3 are y1,
    // x1, y2, x2.
    const int64_t distances[4] = { std::abs(int64_t(point.y) - box.y1), std::abs(int64_t(point.x) - box.x1),
        std::abs(int64_t(point.y) - box.y2), std::abs(int64_t(point.x) - box.x2) };
    int edge = 0;
    // Strict < keeps the lower index on ties. Example: box x 0..100, y 0..50, point (10, 25):
    // distances 25, 10, 25, 90 give edge 1.
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[edge])
            edge = i;
    return edge;
}

OBJECT* makesimobject(int mode, const PLACEPICK& pick, const CTS& at)
{
    // A generator needs a name. Probes are chosen by the pick's index, 0 to 2, and any other index
    // gives null.
    if (mode == MODE_GENERATOR)
        return pick.name.empty() ? nullptr : new tavi::GENERATOR(at, pick.name.c_str());
    if (mode != MODE_PROBE)
        return nullptr;
    switch (pick.index) {
    case 0:
        return new tavi::VPROBE(at);
    case 1:
        return new tavi::IPROBE(at);
    case 2:
        return new tavi::TAPE(at);
    default:
        return nullptr;
    }
}
