// The object context commands of every class: what a click on the object means (the next command
// of the editor's chain), the context menus it offers, the commands carried out on the object
// itself, and the menu state of the commands it decides.

#include <string>
#include <vector>

#include "framework/context/interfaces.h"
#include "platform/hulvane/propdef.h"
#include "platform/kelmar/label.h"
#include "platform/kelmar/primitive.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace {

// The editor modes compared with info.mode below: bus mode decides between starting a bus and a
// wire, and wire-label mode widens the label search on wires.
constexpr int MODE_SELECTION = 0;
constexpr int MODE_DOT = 2;
constexpr int MODE_WIRELABEL = 3;
constexpr int MODE_BUS = 5;
constexpr int MODE_SUBCIRCUIT = 6;
constexpr int MODE_DEVICEPIN = 17;
constexpr int MODE_GENERATOR = 20;
constexpr int MODE_PROBE = 21;
// A property definition of this type configures the simulation's diagnostics of the object.
constexpr int PROPDEF_DIAGNOSTICS = 12;

// Sets a menu state to enabled or disabled, never checked, and answers 1 so that the caller's
// return says the object decided the command; callers that leave a command undecided return 0
// instead of calling this.
int decide(UISTATE& state, int enabled)
{
    state.enabled = enabled ? 1 : 0;
    state.checked = 0;
    return 1;
}

// Adds a context menu at most once. Classes add CTXMENU_OBJECT and then call BASE::editcmd, which
// adds it only to an empty list, so the menu still appears once.
void addcontext(EDITCMDINFO& info, unsigned short context)
{
    if (!info.contexts.contains(context))
        info.contexts.append(context);
}

// The net the object stands on, for the design explorer: a wire's first label, an object's first pin.
std::string netname(BASE& item)
{
    // For a wire, the text of its first non-empty label; a wire whose labels are all empty gives
    // an empty name. For any other object, pin 0's net with bit -1, asked only when the object has
    // pins; a null net gives an empty name.
    if (auto* wire = dynamic_cast<WIRE*>(&item)) {
        for (const LABEL& label : wire->getlabels())
            if (!label.isempty())
                return label.gettext();
        return {};
    }
    if (auto* object = dynamic_cast<OBJECT*>(&item))
        if (const char* net = object->numpins() > 0 ? object->getpinnet(0, -1) : nullptr)
            return net;
    return {};
}

// Nonzero only when services exist, the name is non-empty and the selection succeeds, so an empty
// net never reaches the services.
int selectnet(EDITCMDINFO& info, const std::string& net)
{
    return info.services && !net.empty() && info.services->selectnet(net.c_str());
}

} // namespace

int BASE::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    // The label under the pointer is sought once per info, so a chain of commands on one click
    // reuses the same hit. WIRE::editcmd fills it first with its wider search, and this test then
    // skips the search.
    if (!info.labelsought) {
        info.hitlabel = findlabel(info.pointer.x, info.pointer.y, info.tolerance);
        info.labelsought = 1;
    }
    // Only the low 12 bits of the command choose the case.
    switch (info.command & 0xFFF) {
    case CTXCMD_LEFTCLICK: {
        // Priority runs: ctrl toggles the tag; a tagged object drags; then assigning, simulating
        // and graphics placing; otherwise tag. The answer is 0 because the click only names the
        // next command and carries nothing out.
        if (info.ctrl)
            info.next = istagged() ? CTXCMD_UNTAG : CTXCMD_TAG;
        else if (istagged())
            info.next = CTXCMD_DRAG;
        else if (info.assigning)
            info.next = CTXCMD_ASSIGN;
        else if (info.simulating)
            info.next = CTXCMD_OPERATINGPOINT;
        else if (isgraphicsplacing(info.mode))
            info.next = CTXCMD_PLACE;
        else
            info.next = CTXCMD_TAG;
        // Where the cursor is says more than the object's state: a free pin starts a wire.
        int distance = info.tolerance;
        // The hit test starts from the tolerance as the best distance, and a pin hit overrides the
        // choice above. For example, ctrl-clicking a free pin gives CTXCMD_STARTWIRE, not
        // CTXCMD_TAG.
        switch (int(test(info.cursor, &distance))) {
        case HIT_CONNECTEDPIN:
        case HIT_FREEPIN:
            info.next = CTXCMD_STARTWIRE;
            break;
        case HIT_FREEBUSPIN:
            info.next = CTXCMD_STARTBUS;
            break;
        case HIT_FREEBUSDOTPIN:
            // A free pin of a bus dot starts a bus only in bus mode; in every other mode it starts
            // a wire.
            info.next = info.mode == MODE_BUS ? CTXCMD_STARTBUS : CTXCMD_STARTWIRE;
            break;
        case HIT_MODULEMARKER:
            info.next = CTXCMD_CHILDSHEET;
            break;
        default:
            break;
        }
        return 0;
    }
    case CTXCMD_RIGHTCLICK:
        info.next = CTXCMD_MENU;
        return 0;
    case CTXCMD_MENU:
        // The object menu is added only when no class has added contexts before, while the label
        // menu is added whenever a label was hit.
        if (info.contexts.empty())
            addcontext(info, CTXMENU_OBJECT);
        if (info.hitlabel)
            addcontext(info, CTXMENU_WIRELABEL);
        return 0;
    case CTXCMD_DRAG: {
        // A label moves only when pressed on its own text; a press beside it moves the object.
        int away = 0;
        // The label test starts from a distance of 0, so no tolerance applies. A null draglabel
        // makes the drag move the whole object.
        info.draglabel = info.hitlabel && info.hitlabel->test(info.pointer, &away) ? info.hitlabel : nullptr;
        return 1;
    }
    case CTXCMD_DRAGTAGGED:
        // A drag of the tagged group never moves a single label.
        info.draglabel = nullptr;
        return 1;
    case CTXCMD_EDIT:
        return edit(info.clickpoint, nullptr);
    case CTXCMD_EDITLABEL:
        // Without a label hit there is nothing to edit, and the answer is 0.
        return info.hitlabel ? edit(info.clickpoint, info.hitlabel) : 0;
    case CTXCMD_DELETE:
        // With ctrl the flags are 3 rather than 1; bit 0, which makes the pins' wires leave too,
        // is set either way.
        unlink(info.ctrl ? 3 : 1);
        return 1;
    case CTXCMD_EXPLORERPART:
        // The part is selected by its REF first; when there is no REF or the selection fails, the
        // object's net is tried instead.
        if (!info.services)
            return 0;
        if (const char* reference = getprop("REF"); reference && info.services->selectpart(reference))
            return 1;
        return selectnet(info, netname(*this));
    case CTXCMD_LAYOUTPART: {
        // Unlike the explorer case, a missing REF gives 0 with no net fallback.
        const char* reference = getprop("REF");
        return info.services && reference && info.services->selectpart(reference);
    }
    case CTXCMD_SCHEMATICNET:
    case CTXCMD_LAYOUTNET:
        return selectnet(info, netname(*this));
    default:
        return 0;
    }
}

// Every object disables these commands unless its class decides otherwise; any other command
// answers 0, undecided.
int BASE::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_MAKEDEVICE:
    case CTXCMD_MAKESYMBOL:
    case CTXCMD_DECOMPOSE:
    case CTXCMD_PACKAGINGTOOL:
    case CTXCMD_DELETELABEL:
    case CTXCMD_CHILDSHEET:
    case CTXCMD_EXPLORERPART:
    case CTXCMD_LAYOUTPART:
    case CTXCMD_SCHEMATICNET:
    case CTXCMD_LAYOUTNET:
        return decide(state, 0);
    default:
        return 0;
    }
}

int COMPONENT::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    // The device may be null; each case below checks it before use.
    DEVICE* const part = getdevice();
    switch (info.command & 0xFFF) {
    case CTXCMD_MENU:
        addcontext(info, CTXMENU_OBJECT);
        addcontext(info, CTXMENU_CROSSPROBE);
        addcontext(info, CTXMENU_COMPONENT);
        // The processor menu appears only for a component with a program.
        if (hasprogram())
            addcontext(info, CTXMENU_PROCESSOR);
        // Base runs after the component's contexts are added, so it skips CTXMENU_OBJECT but still
        // adds the wire label menu on a label hit.
        return BASE::editcmd(info, device);
    case CTXCMD_MODELHELP: {
        std::string file;
        int context = 0;
        // When the device or services are missing, or the help file is not found, the user is
        // alerted (when services exist) and the answer is 0.
        if (part && info.services && part->gethelpfile(file, context, info.services->gethelppath()))
            return info.services->showhelp(file, context);
        if (info.services)
            info.services->alert("Model Help is not available for this component.");
        return 0;
    }
    case CTXCMD_DATASHEET: {
        std::string file;
        if (part && info.services && part->getdatafile(file))
            return info.services->showdatasheet(file);
        if (info.services)
            info.services->alert("No datasheet is available for this component.");
        return 0;
    }
    case CTXCMD_EXPLORERPART:
        if (!info.services)
            return 0;
        // A bound element is selected by its id; an unbound component falls back to its REF, with
        // no net fallback as BASE has.
        if (getelementid())
            return info.services->selectelement(getelementid());
        return info.services->selectpart(getprop("REF"));
    default:
        return BASE::editcmd(info, device);
    }
}

int COMPONENT::uistate(unsigned short id, UISTATE& state)
{
    DEVICE* const part = getdevice();
    switch (id) {
    case CTXCMD_DECOMPOSE:
    case CTXCMD_SOURCECODE:
    case CTXCMD_EXPLORERPART:
    case CTXCMD_LAYOUTPART:
        return decide(state, 1);
    case CTXCMD_MAKEDEVICE:
    case CTXCMD_PACKAGINGTOOL:
        // Answering 0 here leaves these commands undecided for components instead of taking the
        // base's disabled state.
        return 0;
    case CTXCMD_CHILDSHEET:
        // Enabled only when the component's flags carry COMP_CHILDMODULE.
        return decide(state, getcompflags() & COMP_CHILDMODULE);
    case CTXCMD_MODELHELP:
        // Enabled by the presence of a DEVICE HELP property; the command itself still needs
        // gethelpfile to succeed.
        return decide(state, part && part->getproperties().exists("DEVICE", "HELP"));
    case CTXCMD_DATASHEET: {
        std::string file;
        return decide(state, part && part->getdatafile(file));
    }
    case CTXCMD_PACKAGES:
        // The part is bound on the current sheet, whose module may be netlisted on its own.
        return decide(state,
            part && !part->getpackagings().empty() && !sheetmoduleflag(bound.element ? bound.element->sheet : nullptr));
    // Enabled when any of the device's property definitions is of the diagnostics type; with no
    // definitions it is disabled.
    case CTXCMD_DIAGNOSTICS: {
        std::vector<PROPDEF> definitions;
        getpropdefs(definitions);
        for (const PROPDEF& definition : definitions)
            if (definition.type == PROPDEF_DIAGNOSTICS)
                return decide(state, 1);
        return decide(state, 0);
    }
    default:
        return BASE::uistate(id, state);
    }
}

int COMPONENT::uistate(unsigned short id, EDITCMDINFO& info, UISTATE& state)
{
    // The operating point is enabled only while simulating; every other id goes to the
    // two-argument form, which subclasses may override.
    if (id == CTXCMD_OPERATINGPOINT)
        return decide(state, info.simulating);
    return uistate(id, state);
}

int DOT::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    // The dot adds the object and cross-probe menus before base, so base does not add the object
    // menu a second time.
    if ((info.command & 0xFFF) == CTXCMD_MENU) {
        addcontext(info, CTXMENU_OBJECT);
        addcontext(info, CTXMENU_CROSSPROBE);
    }
    return BASE::editcmd(info, device);
}

int DOT::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_EXPLORERPART:
    case CTXCMD_SCHEMATICNET:
    case CTXCMD_LAYOUTNET:
        // A bus dot disables the net and explorer commands.
        return decide(state, !isbus());
    case CTXCMD_LAYOUTPART:
        return decide(state, 0);
    default:
        return BASE::uistate(id, state);
    }
}

int TERMINAL::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    switch (info.command & 0xFFF) {
    case CTXCMD_MENU:
        addcontext(info, CTXMENU_OBJECT);
        addcontext(info, CTXMENU_CROSSPROBE);
        return BASE::editcmd(info, device);
    case CTXCMD_EXPLORERPART:
        // The explorer selects the net named by the terminal's label; empty label text gives 0.
        return selectnet(info, getlabel().gettext());
    default:
        return BASE::editcmd(info, device);
    }
}

int TERMINAL::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_DECOMPOSE:
        return decide(state, 1);
    case CTXCMD_EDIT:
    case CTXCMD_EDITLABEL:
        // An implicit terminal disables both edits; any other terminal leaves them undecided.
        return isimplicit() ? decide(state, 0) : 0;
    case CTXCMD_EXPLORERPART:
    case CTXCMD_SCHEMATICNET:
    case CTXCMD_LAYOUTNET:
        // Net commands need a terminal that is neither a bus nor implicit.
        return decide(state, !isbus() && !isimplicit());
    case CTXCMD_LAYOUTPART:
        // Only a terminal the design database knows stands on the layout.
        return decide(state, getelementid() != 0);
    default:
        return BASE::uistate(id, state);
    }
}

int GRAPHIC::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    switch (info.command & 0xFFF) {
    case CTXCMD_LEFTCLICK:
        // A click in a graphics mode places a new graphic rather than selecting this one.
        if (info.mode == MODE_DEVICEPIN || isgraphicsplacing(info.mode)) {
            info.next = CTXCMD_PLACE;
            return 0;
        }
        return BASE::editcmd(info, device);
    case CTXCMD_MENU: {
        // Base runs first, so an empty context list gets CTXMENU_OBJECT before CTXMENU_GRAPHIC.
        const int answer = BASE::editcmd(info, device);
        addcontext(info, CTXMENU_GRAPHIC);
        return answer;
    }
    default:
        return BASE::editcmd(info, device);
    }
}

int GRAPHIC::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_DECOMPOSE: {
        // Decompose is enabled only for primitive kinds 6 and 8; a graphic without a primitive
        // gives -1 and is disabled.
        const int kind = getprimitive() ? getprimitive()->kind() : -1;
        return decide(state, kind == 6 || kind == 8);
    }
    case CTXCMD_MAKEDEVICE:
    case CTXCMD_MAKESYMBOL:
        return 0;
    default:
        return BASE::uistate(id, state);
    }
}

int PINOBJ::uistate(unsigned short id, UISTATE& state)
{
    // A loose pin may always be decomposed, and making a device from it is left undecided.
    if (id == CTXCMD_DECOMPOSE)
        return decide(state, 1);
    if (id == CTXCMD_MAKEDEVICE)
        return 0;
    return BASE::uistate(id, state);
}

int SCRIPT::uistate(unsigned short id, UISTATE& state)
{
    // Scripts leave these two commands undecided instead of taking the base's disabled state.
    if (id == CTXCMD_MAKEDEVICE || id == CTXCMD_PACKAGINGTOOL)
        return 0;
    return BASE::uistate(id, state);
}

int SUBCIRCUIT::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    switch (info.command & 0xFFF) {
    case CTXCMD_LEFTCLICK:
        // In the sub-circuit mode a click on a side places a port there.
        if (info.mode == MODE_SUBCIRCUIT && isonedge(info.cursor)) {
            info.next = CTXCMD_ADDPORT;
            return 0;
        }
        return BASE::editcmd(info, device);
    case CTXCMD_MENU:
        addcontext(info, CTXMENU_OBJECT);
        addcontext(info, CTXMENU_CROSSPROBE);
        addcontext(info, CTXMENU_SUBCIRCUIT);
        return BASE::editcmd(info, device);
    case CTXCMD_EXPLORERPART:
        // An element id of 0 gives 0, with no fallback by REF or net.
        return info.services && getelementid() && info.services->selectelement(getelementid());
    default:
        return BASE::editcmd(info, device);
    }
}

int SUBCIRCUIT::uistate(unsigned short id, UISTATE& state)
{
    // A sub-circuit always enables the child sheet and explorer commands.
    if (id == CTXCMD_CHILDSHEET || id == CTXCMD_EXPLORERPART)
        return decide(state, 1);
    return BASE::uistate(id, state);
}

int WIRE::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    if (!info.labelsought) {
        info.hitlabel = findlabel(info.pointer.x, info.pointer.y, info.tolerance);
        // In wire-label mode a miss at the pointer is retried at the cursor, widened by half the
        // pen width. With tolerance 4 and pen width 10, the second search uses 9.
        if (!info.hitlabel && info.mode == MODE_WIRELABEL)
            info.hitlabel = findlabel(info.cursor.x, info.cursor.y, info.tolerance + style.penwidth / 2);
        info.labelsought = 1;
    }
    switch (info.command & 0xFFF) {
    case CTXCMD_LEFTCLICK: {
        // In selection mode, or on a tagged wire, the base's click rules apply: tag, untag or
        // drag.
        if (info.mode == MODE_SELECTION || istagged())
            return BASE::editcmd(info, device);
        // In the dot, generator and probe modes, a click puts a new object onto the wire.
        if (info.mode == MODE_DOT || info.mode == MODE_GENERATOR || info.mode == MODE_PROBE) {
            info.next = CTXCMD_PLACEONWIRE;
            return 0;
        }
        if (info.mode == MODE_WIRELABEL) {
            // A hit label is tagged; otherwise a new label is placed at the click.
            info.next = info.hitlabel ? CTXCMD_TAG : CTXCMD_PLACELABEL;
            return 0;
        }
        int distance = info.tolerance;
        const int code = int(test(info.cursor, &distance));
        // A hit on the wire line or on a connected pin starts a route, a bus only for a bus wire
        // in bus mode; any other hit places.
        if (code != HIT_WIRE && code != HIT_CONNECTEDPIN)
            info.next = CTXCMD_PLACE;
        else if (isbus() && info.mode == MODE_BUS)
            info.next = CTXCMD_STARTBUS;
        else
            info.next = CTXCMD_STARTWIRE;
        return 0;
    }
    case CTXCMD_MENU:
        // The wire's own menu comes first, so base does not add CTXMENU_OBJECT; cross-probe is
        // offered only for a wire that is not a bus.
        addcontext(info, CTXMENU_WIRE);
        if (!isbus())
            addcontext(info, CTXMENU_CROSSPROBE);
        return BASE::editcmd(info, device);
    case CTXCMD_DELETELABEL:
        if (!info.hitlabel)
            return 0;
        removelabel(info.hitlabel);
        // The hit is cleared so that later commands in the chain do not use the removed label.
        info.hitlabel = nullptr;
        return 1;
    case CTXCMD_SHOWLABELS:
    case CTXCMD_HIDELABELS:
        // One call serves both commands: true shows the labels, false hides them.
        return showlabels((info.command & 0xFFF) == CTXCMD_SHOWLABELS);
    default:
        return BASE::editcmd(info, device);
    }
}

int WIRE::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_DELETELABEL:
        // Always enabled, though the command answers 0 when no label was hit.
        return decide(state, 1);
    case CTXCMD_SHOWLABELS:
    case CTXCMD_HIDELABELS:
        // Show and hide are enabled only when the wire has labels.
        return decide(state, !labels.empty());
    case CTXCMD_EXPLORERPART:
    case CTXCMD_LAYOUTNET:
    case CTXCMD_SCHEMATICNET:
        return decide(state, !isbus());
    default:
        return BASE::uistate(id, state);
    }
}
