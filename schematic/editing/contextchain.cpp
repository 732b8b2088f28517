/*
 * Runs a context command (click, menu, drag, place, edit and the like) against what the pointer is
 * over, letting each step name a next command. CHAIN's constructor gathers the command context and
 * finds the object and wire under the cursor, from a stored hover or by hit tests. It also decides
 * whether the pointer means the whole tagged set. run then executes each step in its own undo
 * guard and follows info.next while it stays in the chain's range or is the menu, posting any
 * other. The free functions tag and untag objects, keeping the selection's box or list in step
 * with the tagged flags. They also rubber-band areas and route the selection's own clicks to a
 * block drag or the menu.
 */
#include "schematic/editing/contextchain.h"

#include <strings.h>

#include "framework/commands/keytranslator.h"
#include "framework/editor/dragloops.h"
#include "framework/context/interfaces.h"
#include "framework/editor/editstatus.h"
#include "framework/input/contextmenuloop.h"
#include "framework/input/shapeloops.h"
#include "framework/views/applnviewdvc.h"
#include "platform/win/menu.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/editorpopup.h"
#include "schematic/editing/hover.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/taggedalong.h"
#include "schematic/objects/wire.h"

namespace {

// The commands the chain runs in place; any other next command is posted.
constexpr unsigned short CHAINFIRST = 384;
// Inclusive range, compared against the low 12 bits of a next command; CTXCMD_MENU also runs in
// place.
constexpr unsigned short CHAINLAST = 447;

// The tagged areas of the sheet's objects and wires.
BOX taggedarea()
{
    // Void when neither list has anything tagged, or when both lists are missing.
    BOX gathered = VOIDBOX;
    for (OBJECTLIST* list : { getobjectlist(), getwirelist() }) {
        BOX box = VOIDBOX;
        if (list && list->getarea(1, &box))
            gathered |= box;
    }
    return gathered;
}

// The selection's area becomes the box snapped to the grid, everything inside tagged and held by
// the selection: a box holding nothing is dropped by the next refresh, which would leave its
// objects tagged with every command on the tagged set greyed.
void selectbox(CONTEXTHOST& host, const BOX& box)
{
    // The box is snapped from origin (0,0) by the view's x step; with no view, or no positive
    // step, it stays as given.
    SELECTION& tags = host.geteditstatus().tags;
    tags.reset();
    tags.setarea(box);
    int stepx = 0;
    int stepy = 0;
    if (APPLNVIEWDVC* view = host.getview())
        view->getsnap(stepx, stepy);
    if (stepx > 0)
        tags.snaparea(POINT(), stepx);
    for (OBJECTLIST* list : { getobjectlist(), getwirelist() })
        if (list) {
            // Everything inside is tagged first, so the selection then holds those objects.
            list->tagwithin(tags);
            list->selecttagged(tags);
        }
    host.geteditstatus().nextctxobject = &tags;
}

} // namespace

// Fills the command's context from the editor's status and host; key stays 0 when the host has no
// key translator.
void getcommandcontext(CONTEXTHOST& host, EDITCMDINFO& info, unsigned short command)
{
    const APPLNEDITSTATUS& status = host.geteditstatus();
    info.command = command;
    info.mode = host.getmode();
    info.tolerance = viewhitdistance(status, false);
    info.grid = status.gridkind;
    info.snap = status.snapvalue;
    info.falseorigin = status.falseorigin;
    info.dragging = status.dragging > 0;
    info.proptool = host.getproptool();
    info.assigning = info.proptool != nullptr;
    info.ctrl = host.isctrldown();
    info.leftheld = host.isleftdown();
    info.simulating = host.issimulating();
    info.realtime = host.isrealtime();
    info.services = host.getservices();
    KEYTRANSLATOR* keys = host.getkeytranslator();
    info.key = keys ? keys->getkey(EDITORKEYCONTEXT, command) : 0;
}

// 0 as soon as a tagged item that is not tagged along reports the command disabled. Items that do
// not answer uistate, or tagged-along ones, never veto, and with nothing tagged the answer is 1.
int taggedobjectsallow(CONTEXTHOST& host, unsigned short id)
{
    EDITCMDINFO info;
    getcommandcontext(host, info, id);
    for (OBJECTLIST* list : { getobjectlist(), getwirelist() })
        for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext()) {
            UISTATE state { 1, 0 };
            if (item->istagged() && !taggedalong(*item) && item->uistate(id, info, state) && !state.enabled)
                return 0;
        }
    return 1;
}

namespace {

// One chain of context commands, run from a single pointer position. It holds what was found under
// the pointer and the context passed to each step.
class CHAIN {
public:
    CHAIN(CONTEXTHOST& host, unsigned short command)
        : host(host)
        , view(host.getview())
        , status(host.geteditstatus())
    {
        // Only the low 12 bits name a command; higher bits carry a sub-item, as CTXCMD_ADDPORT
        // reads them.
        getcommandcontext(host, info, command);
        info.pointer = view->getpointerpos();
        info.cursor = view->getcursorpos();
        info.clickpoint = info.cursor;
        info.doubleclick = (command & 0xFFF) == CTXCMD_LEFTCLICK && view->isdoubleclick();
        // Tags that are not valid are reset before being tested against the pointer.
        if (!status.tags.isvalid())
            status.tags.reset();
        const POINT at = info.cursor;
        BASE* under = nullptr;
        // A stored hover wins; otherwise objects and wires are hit-tested separately and an object
        // under the pointer is preferred over a wire.
        if (const HOVERED* stored = host.gethovered()) {
            object = stored->object;
            wire = stored->wire;
            under = stored->item;
            click = stored->click;
        } else {
            OBJECTLIST* objects = getobjectlist();
            OBJECTLIST* wires = getwirelist();
            object = objects ? dynamic_cast<OBJECT*>(objects->hittest(at.x, at.y, info.tolerance)) : nullptr;
            wire = wires ? dynamic_cast<WIRE*>(wires->hittest(at.x, at.y, info.tolerance)) : nullptr;
            under = object ? static_cast<BASE*>(object) : wire;
        }
        // A copy, since the test is handed its address.
        int tolerance = info.tolerance;
        // Over a tagged area, or over one of several tagged objects, the pointer means them all.
        if (status.tags.isboxed() && status.tags.test(at, &tolerance) != TEST_MISS)
            hovered = &status.tags;
        else if (status.tags.ismultiple() && under && under->istagged())
            hovered = &status.tags;
        else
            hovered = under;
        // The target always stays the single item under the pointer, even when hovered stands for
        // the tagged set.
        target = under;
    }

    int run();

private:
    // One step as one edit: its frame ends with it, as done (the view refreshed) or as failed.
    int edit(unsigned short id);
    int step(unsigned short id);
    int leftclick();
    int drag(unsigned short id);
    int crossprobe(unsigned short id);
    int actuate(unsigned short id);
    int objectmenu();
    void dropplaced();

    CONTEXTHOST& host;
    APPLNVIEWDVC* view;
    APPLNEDITSTATUS& status;
    EDITCMDINFO info;
    OBJECT* object = nullptr;
    WIRE* wire = nullptr;
    // Either the item under the pointer or the tagged set standing for it; target is the single
    // item.
    APPLNOBJECT* hovered = nullptr;
    BASE* target = nullptr;
    unsigned short click = 0; // what the hovered item's cursor announced a click runs
    int pressdrag = 0; // the drag follows the press that tagged the object
};

int CHAIN::run()
{
    int changed = 0;
    // Each pass runs one step; a step that sets no next command ends the chain.
    for (unsigned short id = info.command; id;) {
        info.command = id;
        info.next = 0;
        changed |= edit(id);
        const unsigned short next = info.next;
        if (!next)
            break;
        // For example, a next command whose low bits fall outside 384..447 and are not the menu is
        // posted to the host and the chain ends here.
        const unsigned short command = next & 0xFFF;
        if ((command < CHAINFIRST || command > CHAINLAST) && command != CTXCMD_MENU) {
            host.postcommand(next);
            break;
        }
        if (!host.iscommandvalid(next)) {
            host.refused();
            break;
        }
        // A command run in place becomes the status's command before its step, just as the first
        // one was.
        status.command = next;
        id = next;
    }
    // Menu contexts gathered by the steps are dropped once the chain ends.
    info.contexts.clear();
    return changed;
}

int CHAIN::edit(unsigned short id)
{
    UNDOGUARD edit(host, UNDO_NONE);
    // A step that succeeds closes its frame as done and refreshes the view; a failed step's frame
    // is ended instead.
    if (edit.done(step(id))) {
        host.refresh(1);
        return 1;
    }
    // What the step changed was put back: the objects the chain knew may be gone with it.
    if (edit.end())
        info.next = 0;
    return 0;
}

int CHAIN::step(unsigned short id)
{
    const int mode = info.mode;
    // Dispatch is on the low 12 bits; CTXCMD_ADDPORT and actuate still read the full id.
    switch (id & 0xFFF) {
    case CTXCMD_LEFTCLICK:
        return leftclick();
    case CTXCMD_RIGHTCLICK:
        // Right click: the hovered item handles it; otherwise a right-drag rubber band selects an
        // area; otherwise the editor's popup runs.
        if (hovered)
            return hovered->editcmd(info, view);
        if (selectarea(host, INPUTLOOP::RIGHTDRAG))
            return 1;
        return runeditorpopup(host, info);
    case CTXCMD_MENU:
        return objectmenu();
    case CTXCMD_PLACE:
    case CTXCMD_PLACEONWIRE:
        // In bus mode a place draws a bus rather than placing an object.
        if (mode == MODE_BUS)
            return host.placewire(1);
        return host.placeobject(mode, object, wire);
    case CTXCMD_PLACELABEL:
        view->movecursor(info.clickpoint);
        return host.placeobject(MODE_WIRELABEL, object, wire);
    case CTXCMD_ADDPORT: {
        // The menu's sub-item n picks the n-th port symbol; a click on a box's side places the one
        // the selector holds.
        const int n = id >> 12;
        // For example, a sub-item of 3 selects port symbol index 2; a sub-item of 0 keeps the
        // selector's current port.
        host.cleartags();
        host.setmode(MODE_SUBCIRCUIT);
        if (n)
            host.selectport(n - 1);
        view->movecursor(info.clickpoint);
        return host.placeobject(MODE_SUBCIRCUIT, object, wire);
    }
    case CTXCMD_STARTWIRE:
    case CTXCMD_STARTBUS:
        return host.placewire((id & 0xFFF) == CTXCMD_STARTBUS);
    case CTXCMD_ASSIGN:
        if (!target || !info.proptool)
            return 0;
        // An assignment the target refuses is reported and changes nothing.
        if (!target->assign(*info.proptool, &info.clickpoint)) {
            host.message(MSG_NOTAPPLICABLE);
            return 0;
        }
        target->changed();
        return 1;
    case CTXCMD_EDIT:
    case CTXCMD_EDITLABEL: {
        if (!target)
            return 0;
        // Nesting is raised for the duration of the target's own edit.
        ++status.nesting;
        const int edited = target->editcmd(info, view);
        --status.nesting;
        // An object just placed and then edited is the one the user works on next.
        if (edited && target == host.getplaced())
            status.nextctxobject = target;
        return edited;
    }
    case CTXCMD_TAG:
        if (!target)
            return 0;
        // The target handles the tag command itself first; only when it declines is it tagged
        // here, adding to the tags when ctrl is down.
        if (!target->editcmd(info, view)) {
            tagobject(host, target, info.ctrl);
            // A press still held on the object drags it at once: a press and drag moves it.
            if (!info.ctrl && host.isleftdown()) {
                info.next = CTXCMD_DRAG;
                pressdrag = 1;
            }
        }
        return 1;
    case CTXCMD_UNTAG:
    case CTXCMD_GRAPHWINDOW:
        if (target)
            untagobject(host, target);
        if ((id & 0xFFF) == CTXCMD_GRAPHWINDOW)
            host.activategraphwindow();
        return 1;
    case CTXCMD_DELETE:
    case CTXCMD_DELETELABEL:
        // When the user declines deleting project clip objects, nothing is deleted.
        if (!target || !host.checksnippets())
            return 0;
        // The status and the host stop referring to the target before it deletes itself.
        if (status.ctxobject == target)
            status.ctxobject = nullptr;
        if (host.getplaced() == target)
            host.setplaced(nullptr);
        // The sheet as it was, with the wires that go with the object, is what an undo brings back.
        host.undoframectl(UNDO_VIEW);
        return target->editcmd(info, view);
    case CTXCMD_DRAG:
    case CTXCMD_DRAGTAGGED:
        return drag(id & 0xFFF);
    case CTXCMD_SOURCECODE: {
        auto* element = dynamic_cast<OBJECT*>(target);
        // An element id of 0 means nothing to open.
        return element && element->getelementid() && host.opensourcecode(element->getelementid());
    }
    case CTXCMD_CHILDSHEET: {
        auto* element = dynamic_cast<OBJECT*>(target);
        return element && host.gotochild(element->getprimary());
    }
    case CTXCMD_OPERATINGPOINT:
        // An operating point is shown only while a simulation runs and is not running in real
        // time.
        if (!host.issimulating() || host.isrealtime()) {
            host.message(MSG_PAUSETOMEASURE);
            return 0;
        }
        if (!target || !host.showoperatingpoint(target)) {
            host.message(MSG_NOOPERATINGPOINT);
            return 0;
        }
        return 1;
    case CTXCMD_EXPLORERPART:
    case CTXCMD_LAYOUTPART:
    case CTXCMD_SCHEMATICNET:
    case CTXCMD_LAYOUTNET:
        return crossprobe(id & 0xFFF);
    case CTXCMD_PACKAGES:
        return target && host.showpackages(target);
    case CTXCMD_INCREMENT:
    case CTXCMD_DECREMENT:
    case CTXCMD_TOGGLE:
    case CTXCMD_ACTUATE429:
        return actuate(id);
    case CTXCMD_DIAGNOSTICS:
        return target && host.diagnostics(target);
    default:
        return target ? target->editcmd(info, view) : 0;
    }
}

// A click the hovered item's cursor announced runs as the next command, but only when the pointer
// means that item rather than the tagged set.
int CHAIN::leftclick()
{
    if (click && hovered == target) {
        info.next = click;
        return 0;
    }
    if (hovered)
        return hovered->editcmd(info, view);
    const int mode = info.mode;
    // Read before the tags are cleared, so a click that only clears a selection still counts as a
    // change.
    const bool wastagged = status.tags.isvalid() || taggedarea().isvalid();
    host.cleartags();
    status.tags.reset();
    // In these placing modes a click on empty space places, unless it only cleared a selection.
    if (mode == MODE_SUBCIRCUIT || mode == MODE_GRAPH || mode == MODE_ACTIVEPOPUP || isgraphicsplacing(mode)) {
        if (!wastagged)
            info.next = CTXCMD_PLACE;
        return wastagged;
    }
    // A rubber-band selection, or clearing one, is the click's whole effect.
    if (selectarea(host, INPUTLOOP::LEFTDRAG) || wastagged)
        return 1;
    if (mode == MODE_INSTRUMENT && host.issimulating())
        host.message(MSG_NOTHINGTOMEASURE);
    // Any mode other than selection falls through to placing at the click.
    if (mode != MODE_SELECTION)
        info.next = CTXCMD_PLACE;
    return 0;
}

int CHAIN::drag(unsigned short id)
{
    // Several tagged objects, or a tagged box, move as a block; a single target must first accept
    // the drag command itself.
    if (id == CTXCMD_DRAGTAGGED && (status.tags.isboxed() || status.tags.ismultiple()))
        return host.blockmove();
    if (!target || !target->editcmd(info, view))
        return 0;
    // The placed object is forgotten before the undo frame opens.
    dropplaced();
    host.undoframectl(UNDO_VIEW);
    DRAGOBJECTLOOP loop(host.getviewhost(), host.getorntbar());
    // With the left button held the loop drags; otherwise it runs as a click.
    const int result = loop.run(view, target, info.draglabel, info.leftheld ? INPUTLOOP::LEFTDRAG : INPUTLOOP::LEFTCLICK);
    switch (result) {
    case DRAG_MOVED:
        target->checkplacement(1);
        break;
    case DRAG_CLICK:
        // A double click edits the object, or the label it was on; a single click on a tagged
        // object's label edits the label, but not the press that only tagged it.
        if (info.doubleclick)
            info.next = info.draglabel ? CTXCMD_EDITLABEL : CTXCMD_EDIT;
        else if (info.draglabel && !pressdrag)
            info.next = CTXCMD_EDITLABEL;
        return 0;
    default:
        return 0;
    }
    // Wires stay on the pins of a moved object: their paths follow it.
    if (auto* moved = dynamic_cast<OBJECT*>(target); moved && !info.draglabel) {
        // The offset the drag applied moves the wires that ended in the object's block area.
        const BOX area = moved->getarea(AREACODES(AREA_BLOCK));
        const POINT offset = loop.getmapcts().offset();
        if (OBJECTLIST* wires = getwirelist())
            wires->followwires(&area, &offset, host.getsheetbox());
    }
    // Only a drag that actually moved something marks the sheet modified.
    host.setmodified();
    return 1;
}

void CHAIN::dropplaced()
{
    // Only its address is used: it may have gone since (a block delete).
    if (OBJECT* placed = host.getplaced()) {
        status.tags.removeobject(placed);
        host.setplaced(nullptr);
    }
}

// 0 when the explorer does not take the command. When the target does not answer it, a message
// says the target is not in the explorer.
int CHAIN::crossprobe(unsigned short id)
{
    if (!host.explorertakes(id))
        return 0;
    if (target && target->editcmd(info, view)) {
        host.explorershow(id);
        return 1;
    }
    host.message(MSG_NOTINEXPLORER);
    return 0;
}

// Ganged actuators move together. Every object whose GANG matches the target's, ignoring case, and
// that has a STATE is given the target's STATE and joins the list. For example, with target GANG
// "S1" and STATE "1", an object with GANG "s1" takes STATE "1". Without a gang, or with no match,
// the target acts alone.
int CHAIN::actuate(unsigned short id)
{
    if (!target)
        return 0;
    std::vector<BASE*> actuators;
    const char* gang = target->getprop("GANG");
    const char* state = target->getprop("STATE");
    if (gang && *gang && state) {
        // Copies, so the values survive setprop rewriting other objects' properties.
        const std::string group = gang;
        const std::string value = state;
        if (OBJECTLIST* objects = getobjectlist())
            for (BASE* item = objects->first(); item; item = item->getnext()) {
                const char* other = item->getprop("GANG");
                if (item->getprop("STATE") && other && strcasecmp(other, group.c_str()) == 0) {
                    if (item != target)
                        item->setprop(nullptr, "STATE", value.c_str(), 3);
                    actuators.push_back(item);
                }
            }
    }
    if (actuators.empty())
        actuators.push_back(target);
    return host.actuate(id, actuators);
}

// The object appends the menu contexts when it handles CTXCMD_MENU; the menu's choice becomes the
// next command, so the step itself always reports no change.
int CHAIN::objectmenu()
{
    CMDINFOTABLE* table = host.getcmdtable();
    APPLNOBJECT* about = hovered ? hovered : target;
    if (!about)
        return 0;
    // The object names its menus; an untagged target is tagged first.
    about->editcmd(info, view);
    // The menu then acts on the tagged set, which now holds the target.
    if (target && about == target && !target->istagged())
        tagobject(host, target, 0);
    if (!table || info.contexts.empty())
        return 0;
    HMENU menu = buildobjectmenu(host, *table, info, about, object ? object->getelementid() : 0);
    info.next = host.runmenu(menu, info.contexts);
    DestroyMenu(menu);
    return 0;
}

} // namespace

unsigned short CONTEXTHOST::runmenu(HMENU menu, GSLIST<unsigned short>& contexts)
{
    CONTEXTMENULOOP loop(getviewhost(), contexts);
    return loop.run(getview(), menu);
}

// Without a view nothing runs and nothing changes.
int runcontextchain(CONTEXTHOST& host, unsigned short command)
{
    if (!host.getview())
        return 0;
    CHAIN chain(host, command);
    return chain.run();
}

void tagobject(CONTEXTHOST& host, BASE* object, int add)
{
    APPLNEDITSTATUS& status = host.geteditstatus();
    BOX gathered = VOIDBOX;
    // With add the existing tags are kept; otherwise all tags are cleared, so the object goes into
    // the list path below.
    if (add) {
        gathered = taggedarea();
    } else {
        host.cleartags();
        status.tags.reset();
    }
    // A boxed selection grows to cover the object as well. For example, tagged objects spanning
    // (0,0)-(10,10) and an object at (20,20)-(30,30) give a new box of (0,0)-(30,30), snapped and
    // re-tagged.
    if (status.tags.isboxed() && gathered.isvalid()) {
        gathered |= object->getarea(AREACODES(AREA_ALL));
        selectbox(host, gathered);
    } else {
        status.tags.addobject(object);
        status.nextctxobject = object;
        object->tag();
    }
    host.refresh(0);
    host.onselectionchanged();
}

void untagobject(CONTEXTHOST& host, BASE* object)
{
    APPLNEDITSTATUS& status = host.geteditstatus();
    object->untag();
    if (status.ctxobject == object)
        status.ctxobject = nullptr;
    if (status.nextctxobject == object)
        status.nextctxobject = nullptr;
    // A boxed selection is rebuilt from whatever is still tagged; when nothing is, the tags stay
    // reset.
    if (status.tags.isboxed()) {
        const BOX rest = taggedarea();
        status.tags.reset();
        if (rest.isvalid())
            selectbox(host, rest);
    } else {
        status.tags.removeobject(object);
    }
    host.refresh(0);
    host.onselectionchanged();
}

int selectarea(CONTEXTHOST& host, int mode)
{
    // Runs only while the button matching the mode is held.
    if (!(mode == INPUTLOOP::LEFTDRAG ? host.isleftdown() : host.isrightdown()))
        return 0;
    SELECTIONINPUTLOOP loop;
    if (!loop.run(host.getview(), "ARROWN", INPUTLOOP::MODES(mode)))
        return 0;
    const BOX box = loop.getbox();
    // A box of zero width or zero height selects nothing.
    if (box.x1 == box.x2 || box.y1 == box.y2)
        return 0;
    selectbox(host, box);
    host.refresh(0);
    return 1;
}

int selectioncmd(EDITCMDINFO& info, SELECTION& selection)
{
    // The selection does no work itself; each case names the next command: drag the block, open
    // the menu, or offer the menu's contexts.
    switch (info.command & 0xFFF) {
    case CTXCMD_LEFTCLICK:
        info.next = CTXCMD_DRAGTAGGED;
        return 0;
    case CTXCMD_RIGHTCLICK:
        info.next = CTXCMD_MENU;
        return 0;
    case CTXCMD_MENU:
        // Orientation is offered only when the selection reports one; block commands appear for a
        // boxed or multiple selection.
        if (selection.isboxed() || selection.ismultiple()) {
            CTS orientation;
            if (selection.getornt(&orientation))
                info.contexts.append(CTXMENU_ORIENTATION);
            info.contexts.append(CTXMENU_BLOCK);
        }
        return 0;
    default:
        return 0;
    }
}
