/*
 * The automation object's work on the module: other modules place components, subcircuits,
 * terminals, graphics, scripts and wires on the current sheet, move between sheets and set
 * properties through it. Most operations run under a MODULESCOPE of the app, and getdesign() and
 * getobjectlist() reach the sheet being drawn. A drawing runs between begindrawing, which records
 * an undo frame of the whole document, and enddrawing, which checks every object's placement,
 * closes the frame as one edit, refreshes and stores the sheet. Each placement goes through
 * linkordelete, and the object accepted last is kept in last so that getlabel can reach it without
 * a reference.
 */
#include "schematic/app/taviautodraw.h"

#include <cstring>
#include <strings.h>

#include "framework/appln/applnmodule.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/taviapp.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/editing/placeobject.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "shell/project/ivktproject.h"

namespace {

constexpr unsigned IID_AUTOMATION = 24;
// Inclusive bounds setsheetsize applies to each dimension; a value outside them leaves that
// dimension as it was.
constexpr int SHEETMINIMUM = 2540000;
constexpr int SHEETMAXIMUM = 1000000000;

// "{text}" loses its braces and is set hidden.
bool unbraced(const char* text, std::string& bare)
{
    bare = text;
    // Empty or unbraced text comes back unchanged, not hidden.
    if (bare.empty() || bare.front() != '{')
        return false;
    bare.erase(0, 1);
    // Only a trailing brace is dropped, so "{R1" still gives "R1" and counts as hidden.
    if (!bare.empty() && bare.back() == '}')
        bare.pop_back();
    return true;
}

std::string upper(const char* text)
{
    std::string s = text ? text : "";
    // Each char goes to toupper as unsigned char, since a negative char value is undefined there;
    // null text gives an empty string.
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

bool sameref(OBJECT* object, const char* reference)
{
    const char* ref = object->getprop("REF");
    // Case-insensitive; a null reference or an object without REF never matches.
    return ref && reference && strcasecmp(ref, reference) == 0;
}

} // namespace

TAVIAUTODRAW::TAVIAUTODRAW(TAVIAPP& app)
    : app(app)
{
    bind(&app, IID_AUTOMATION);
}

TAVIAUTODRAW::~TAVIAUTODRAW() = default;

void* TAVIAUTODRAW::getowner()
{
    return &app;
}

uint32_t TAVIAUTODRAW::getdesignflags()
{
    return static_cast<uint32_t>(getdesign().header.netoptions());
}

MLIB* TAVIAUTODRAW::getmlib()
{
    return &devicelibraries();
}

void TAVIAUTODRAW::entermodule()
{
    pushcontext();
}

void TAVIAUTODRAW::leavemodule()
{
    popcontext();
}

int TAVIAUTODRAW::begindrawing()
{
    MODULESCOPE scope(&app);
    // Without a project the design is not opened, but the undo frame is still recorded.
    if (IVKTPROJECT* project = app.getvktproject())
        project->opendesign(0);
    app.undoframectl(UNDO_DOCUMENT);
    return 1;
}

int TAVIAUTODRAW::enddrawing()
{
    MODULESCOPE scope(&app);
    // Every object on the list has its placement checked before the frame is closed, so the check
    // is part of the same undo step.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        item->checkplacement(1);
    // The drawing is one step of the user's undo.
    app.undoframectl(UNDO_EDIT);
    app.refresh(1);
    getdesign().storesheet();
    // Cleared so that getlabel with a null reference after the drawing finds nothing.
    last = nullptr;
    return 1;
}

BOX TAVIAUTODRAW::link(OBJECT* object)
{
    // When linkordelete refuses the object, last keeps the object placed before it.
    if (!linkordelete(object))
        return VOIDBOX;
    last = object;
    return object->getarea(AREACODES(AREA_ALL));
}

BOX TAVIAUTODRAW::placecomponent(const char* reference, const char* value, const char* name, const CTS& at)
{
    MODULESCOPE scope(&app);
    // Looked up by name among the design's loaded devices; an unknown name returns before any
    // object is made.
    auto* device = static_cast<DEVICE*>(app.getdevices().get(name, nullptr, 0));
    if (!device)
        return VOIDBOX;
    COMPONENT* component = linkordelete(newcomponent(at, device, 0));
    if (!component)
        return VOIDBOX;
    last = component;
    std::string bare;
    if (reference) {
        const bool hidden = unbraced(reference, bare);
        // Flags 2 for a braced reference, and the reference label is hidden to match.
        component->setprop(nullptr, "REF", bare.c_str(), hidden ? 2 : 0);
        component->getref().setvisible(!hidden);
    } else if (const std::string prefix = getprop(device->getproperties(), "DEVICE", "PREFIX");
               !prefix.empty()) {
        // No reference given: when the device has a DEVICE PREFIX property the annotator numbers
        // the component from that prefix; without one the component is left with no REF set here.
        getdesign().syncsheet(4, nullptr);
        getdesign().initannotator(prefix.c_str());
        getdesign().annotateobject(component, 1);
    }
    if (value) {
        const bool hidden = unbraced(value, bare);
        component->setprop(nullptr, "VALUE", bare.c_str(), hidden ? 2 : 0);
    }
    return component->getarea(AREACODES(AREA_ALL));
}

BOX TAVIAUTODRAW::placesubcircuit(const char* name, const char* circuit, const BOX& box)
{
    MODULESCOPE scope(&app);
    auto* sub = linkordelete(new SUBCIRCUIT(box));
    if (!sub)
        return VOIDBOX;
    // Both names are stored upper-cased: "r1" becomes "R1".
    sub->getname().settext(upper(name).c_str());
    sub->getcircuit().settext(upper(circuit).c_str());
    last = sub;
    return sub->getarea(AREACODES(AREA_ALL));
}

BOX TAVIAUTODRAW::placeterminal(const char* type, const char* text, const CTS& at, int moduleport)
{
    MODULESCOPE scope(&app);
    // The symbol's name is the prefix plus the type: type "IN" gives "$TERIN", a null type just
    // "$TER"; a missing symbol places nothing.
    const std::string name = std::string(moduleport ? "$SCP" : "$TER") + (type ? type : "");
    SYMBOL* symbol = findsymbol(name.c_str());
    if (!symbol)
        return VOIDBOX;
    // The kind follows the terminal's kind as when the user places it, with or without the
    // editor's window and whichever terminals the design holds.
    auto* terminal
        = new TERMINAL(at, symbol, moduleport ? unsigned(ET_MODULEPORT) : terminaltype(terminalrow(type)));
    if (text)
        terminal->getlabel().settext(text);
    if (type && strcasecmp(type, "DYNAMIC") == 0)
        terminal->getlabel().flags |= 2;
    return link(terminal);
}

BOX TAVIAUTODRAW::placegraphic(PRIMITIVE* primitive)
{
    MODULESCOPE scope(&app);
    // A null primitive places nothing.
    return primitive ? link(new GRAPHIC(primitive)) : VOIDBOX;
}

BOX TAVIAUTODRAW::placescript(const char* text, POINT at)
{
    MODULESCOPE scope(&app);
    return link(new SCRIPT(at, text ? text : ""));
}

OBJECT* TAVIAUTODRAW::endobject(POINT& point, int pointonly, OBJECT* skip)
{
    // A pin counts when it lies within half the junction dot size of the point.
    const int tolerance = drawsettings().dotsize / 2;
    OBJECT* candidate = nullptr;
    int candidatepin = -1;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        // Only objects whose whole area contains the point are tried, and skip is passed over.
        if (!object || object == skip || !object->getarea(AREACODES(AREA_ALL)).contains(point))
            continue;
        int distance = tolerance;
        const int pin = object->findpin(point.x, point.y, &distance);
        if (pin < 0)
            continue;
        POINT at;
        object->getpinpos(&at, pin);
        int ignored = 0;
        // A free pin takes the wire directly and ends the search; a connected pin, or a call that
        // only places dots, leaves the object as a candidate.
        if (int(object->test(at, &ignored)) == HIT_FREEPIN && !pointonly) {
            point = at;
            return object;
        }
        // Later matches replace earlier ones, so the candidate is the last matching object in list
        // order.
        candidate = object;
        candidatepin = pin;
    }
    if (candidate) {
        candidate->getpinpos(&point, candidatepin);
        // The point snaps to the candidate's pin and a dot is added there, so the wire ends on the
        // dot.
        return candidate->adddot(candidatepin);
    }
    // Nothing near: a new dot at the point, or null when the sheet refuses it.
    return linkordelete(new DOT(point));
}

int TAVIAUTODRAW::placewire(
    POINT start, POINT end, const POINT* route, int count, int flag, const AUTOLABEL* labels)
{
    MODULESCOPE scope(&app);
    // Same start and end with no route: one dot is placed, or the pin taken, and no wire is made.
    const int pointonly = start == end && !route;
    OBJECT* first = endobject(start, pointonly, nullptr);
    if (pointonly)
        return 1;
    // With a routed loop back to the same point, the first end object is passed over so the second
    // end lands elsewhere.
    OBJECT* second = endobject(end, 0, start == end ? first : nullptr);
    int ignored = 0;
    // An end whose snapped point is on an already connected pin refuses the wire: 0.
    if (!first || !second || int(first->test(start, &ignored)) == HIT_CONNECTEDPIN
        || int(second->test(end, &ignored)) == HIT_CONNECTEDPIN)
        return 0;
    auto* wire = new WIRE(first, start.x, start.y, second, end.x, end.y, flag);
    // A wire that cannot connect is deleted and gives 0.
    if (!wire->connect(0)) {
        delete wire;
        return 0;
    }
    int result = 1;
    // A given route is taken as is and the result stays 1; otherwise the reroute's result within
    // the sheet's box is returned.
    if (route)
        wire->setpoints(route, count);
    else
        result = wire->reroute(getdesign().getsheetbox());
    // Labels are read until an entry with a null text; flags keep only their low 8 bits.
    for (const AUTOLABEL* entry = labels; entry && entry->text; ++entry)
        if (LABEL* label = wire->addlabel(entry->placement.offset())) {
            label->settext(entry->text);
            label->setcts(entry->placement, label->getjustification());
            label->flags = static_cast<uint8_t>(entry->flags);
        }
    return result;
}

int TAVIAUTODRAW::findpinpos(const char* reference, const char* pin, POINT* point)
{
    MODULESCOPE scope(&app);
    bool found = false;
    POINT best;
    // The first pin found is always taken, then any pin nearer the incoming *point: from (0,0), a
    // pin at (0,50) beats one at (100,0).
    auto consider = [&](OBJECT* object, int i) {
        POINT at;
        object->getpinpos(&at, i);
        if (!found || at.dist(*point) < best.dist(*point))
            best = at;
        found = true;
    };
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        if (!object)
            continue;
        // An object matches by its REF or by a SYMBOL property equal to the reference text.
        const bool byref = sameref(object, reference);
        const char* symbol = object->getprop("SYMBOL");
        if (!byref && !(symbol && strcasecmp(symbol, reference) == 0))
            continue;
        std::vector<int> named;
        for (int i = 0; i < object->numpins(); ++i) {
            const char* name = object->getpinname(i);
            if (name && strcasecmp(name, pin) == 0 && (!byref || object->ispinvisible(i)))
                named.push_back(i);
        }
        // By REF, every visible pin with the name competes; by symbol, an object counts only when
        // exactly one pin has the name.
        if (byref)
            for (int i : named)
                consider(object, i);
        else if (named.size() == 1)
            consider(object, named[0]);
    }
    // Nothing found leaves *point unchanged.
    if (found)
        *point = best;
    return found;
}

int TAVIAUTODRAW::connectpins(
    const char* reference1, const char* pin1, const char* reference2, const char* pin2)
{
    POINT first;
    if (!findpinpos(reference1, pin1, &first))
        return 0;
    // The second search starts from the first pin's position, so among several matches the pin
    // nearest the first end is chosen.
    POINT second = first;
    if (!findpinpos(reference2, pin2, &second))
        return 0;
    return placewire(first, second, nullptr, 0, 0, nullptr);
}

OBJECT* TAVIAUTODRAW::findref(const char* reference)
{
    // The first object in list order whose REF matches, case-insensitive.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* object = dynamic_cast<OBJECT*>(item); object && sameref(object, reference))
            return object;
    return nullptr;
}

int TAVIAUTODRAW::setproperty(
    const char* reference, const char* section, const char* name, const char* value, int flags)
{
    MODULESCOPE scope(&app);
    OBJECT* object = findref(reference);
    if (!object)
        return 0;
    // Null name and value become empty strings; a null section is passed on as null.
    const std::string s = section ? section : "", n = name ? name : "", v = value ? value : "";
    return object->setprop(section ? s.c_str() : nullptr, n.c_str(), v.c_str(), flags);
}

BOX TAVIAUTODRAW::getdevicebox(const char* name)
{
    MODULESCOPE scope(&app);
    auto* device = static_cast<DEVICE*>(app.getdevices().get(name, nullptr, 0));
    if (!device)
        return VOIDBOX;
    // The probe is made at a default placement, never linked, and destroyed on return; only its
    // box is kept.
    std::unique_ptr<COMPONENT> probe(newcomponent(CTS(), device, 0));
    return probe->getarea(AREACODES(AREA_ALL));
}

LABEL* TAVIAUTODRAW::getlabel(const char* reference, const char* name)
{
    MODULESCOPE scope(&app);
    // A null reference falls back to the object placed last, null after enddrawing.
    OBJECT* object = reference ? findref(reference) : last;
    return object ? object->getlabel(name) : nullptr;
}

GSTYLE_ENTRY* TAVIAUTODRAW::getgraphicstyle(const char* name)
{
    return graphicstyles().get(name);
}

TSTYLE_ENTRY* TAVIAUTODRAW::gettextstyle(const char* name)
{
    return textstyles().get(name);
}

int TAVIAUTODRAW::refresh()
{
    MODULESCOPE scope(&app);
    app.refresh(1);
    return 1;
}

int TAVIAUTODRAW::addrootsheet()
{
    MODULESCOPE scope(&app);
    getdesign().addrootsheet();
    app.initsheetview(1);
    return 1;
}

int TAVIAUTODRAW::setsheetname(const char* name)
{
    SHEET* sheet = getdesign().getcurrentsheet();
    if (!sheet)
        return 0;
    // A null name clears the title.
    sheet->title = name ? name : "";
    return 1;
}

int TAVIAUTODRAW::selectsheet(const char* name)
{
    MODULESCOPE scope(&app);
    DESIGN& design = getdesign();
    if (!name) {
        // A null name selects the master sheet.
        design.initmastersheet(1);
        return 1;
    }
    std::vector<std::string> names;
    std::vector<SHEET*> sheets;
    int current = -1;
    design.getsheetlist(nullptr, names, sheets, current);
    // Names compare case-insensitively; a sheet already current is not selected again but still
    // gives 1.
    for (SHEET* sheet : sheets) {
        if (strcasecmp(design.getsheetname(sheet), name) != 0)
            continue;
        if (sheet != design.getcurrentsheet())
            design.selectsheet(sheet);
        return 1;
    }
    return 0;
}

int TAVIAUTODRAW::enterchildsheet(const char* reference)
{
    MODULESCOPE scope(&app);
    OBJECT* object = findref(reference);
    if (!object)
        return 0;
    if (object->ispart())
        object->setprop(nullptr, "CHILD", "", 3);
    // The current sheet is stored first so its edits survive the move to the child.
    getdesign().storesheet();
    getdesign().gotochildsheet(object);
    app.initsheetview(0);
    return 1;
}

int TAVIAUTODRAW::leavechildsheet()
{
    MODULESCOPE scope(&app);
    getdesign().gotoparentsheet();
    app.initsheetview(1);
    return 1;
}

uint32_t TAVIAUTODRAW::getelementid(const char* reference)
{
    MODULESCOPE scope(&app);
    OBJECT* object = findref(reference);
    return object ? object->getelementid() : 0;
}

int TAVIAUTODRAW::setelementproperty(uint32_t id, const char* name, const char* value)
{
    MODULESCOPE scope(&app);
    CDBCORE* core = getdesign().getcdb();
    // The element is looked up by id on the current sheet; no database or no element gives 0.
    ELEMENT* element = core ? core->getelement(id, getdesign().getcurrentsheet()) : nullptr;
    if (!element)
        return 0;
    // REF goes through rebindelement; every other name is set with flags 4.
    if (name && strcasecmp(name, "REF") == 0)
        core->rebindelement(element, value);
    else
        core->setelementproperty(element, name, value, 4);
    return 1;
}

int TAVIAUTODRAW::setsheetsize(int width, int height)
{
    MODULESCOPE scope(&app);
    // The sheet's box stands about the origin, so that a new size keeps its centre.
    SHEETSIZE& size = currentsheetsize();
    // A width of 1000 is below the minimum and ignored, keeping the old width while a valid height
    // still applies.
    if (width >= SHEETMINIMUM && width <= SHEETMAXIMUM)
        size.width = width;
    if (height >= SHEETMINIMUM && height <= SHEETMAXIMUM)
        size.height = height;
    // The current circuit's entry takes the sheet's size, both dimensions, changed or not.
    if (CCT_ENTRY* circuit = getdesign().getcurrentcircuit()) {
        circuit->width = size.width;
        circuit->height = size.height;
    }
    // The view is rescaled about the origin at the current scale, with the last argument set to 1.
    app.setscale(POINT(0, 0), app.editstatus.scale, 1);
    return 1;
}

int TAVIAUTODRAW::setdesignflag(int on)
{
    DESIGNHEADER& header = getdesign().header;
    // Only bit 0 of the net options is set or cleared.
    header.setnetoptions(on ? header.netoptions() | 1 : header.netoptions() & ~1);
    return 1;
}

int TAVIAUTODRAW::setmoduleflag(int on)
{
    SHEET* sheet = getdesign().getcurrentsheet();
    MODULE* module = sheet ? sheet->module : nullptr;
    if (!module)
        return 0;
    const SHEET* parent = module->parent;
    const bool inherited = parent && parent->module && parent->module->separate;
    // On a sheet without a parent the flag is always cleared; with one it is set when on or when
    // the parent's module is separate, so on=0 under a separate parent still gives 1.
    module->separate = (on || inherited) && parent ? 1 : 0;
    return 1;
}
