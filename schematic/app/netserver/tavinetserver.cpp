// The netlist server: other modules compile the design through it and show what a netlist names
// on the schematic.

#include "schematic/app/netserver/tavinetserver.h"

#include <cstdio>
#include <string>

#include "platform/hulvane/netcache.h"
#include "platform/hulvane/netlist.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/messagequeue.h"
#include "framework/editor/applneditor.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/taviwindowmessages.h"
#include "schematic/design/design.h"
#include "schematic/objects/namequery.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// What is shown is framed by an inch on every side.
constexpr int32_t SHOWMARGIN = 2540000;

// A netlist name without the module path its instance put in front.
std::string localname(const std::string& name, const NET_MODULE* module)
{
    // The module path is stripped from the front of the name. For path "U1", "U1.R3" becomes "R3".
    // The '.' in the comparison keeps "U10.R3" whole.
    if (module && !module->path.empty() && name.size() > module->path.size()
        && name.compare(0, module->path.size() + 1, module->path + '.') == 0)
        return name.substr(module->path.size() + 1);
    return name;
}

// Whether the instance's module holds the sheet (an instance of no module: the top level, shown
// on any sheet).
int onsheet(const NET_MODULE* module, const SHEET* sheet)
{
    return !module || !module->module || module->module == sheet->module;
}

// The tagged objects and wires of the current sheet: 1 when any.
int taggedarea(BOX& area)
{
    BOX wires;
    area = VOIDBOX;
    // Wires are merged into the area only when their list reports a tagged area.
    getobjectlist()->getarea(1, &area);
    if (getwirelist()->getarea(1, &wires))
        area |= wires;
    // When nothing is tagged the area stays void, and the caller shows the sheet without zooming.
    return area.isvalid();
}

} // namespace

TAVINETSERVER::TAVINETSERVER(ITAVIMODULE& module)
    : module(module)
{
}

TAVINETSERVER::~TAVINETSERVER()
{
    NETCACHE::invalidate(this);
}

IMODULE* TAVINETSERVER::queryinterface(unsigned id)
{
    // Interfaces are looked up through the module's editor, not through this object.
    return module.editor().queryinterface(id);
}

int TAVINETSERVER::isavailable()
{
    // The server is available only while the design has a project.
    return getdesign().getproject() != nullptr;
}

void TAVINETSERVER::validate()
{
    NETCACHE::validate(this);
}

void TAVINETSERVER::invalidate()
{
    NETCACHE::invalidate(this);
}

int TAVINETSERVER::compile(NETLIST* netlist, int kind, int options, int nets, int finish)
{
    APPLNEDITOR& editor = module.editor();
    // The compile and the refresh are bracketed by pushcontext and popcontext so that they run in
    // the module's context.
    editor.pushcontext();
    getdesign().compilenetlist(netlist, kind, options, nets, finish);
    editor.editor_refresh();
    editor.popcontext();
    // Success means the netlist reports no errors after the compile.
    return netlist->errors() <= 0;
}

int TAVINETSERVER::showsheet(SHEET* sheet, const BOX* area, int raise)
{
    APPLNEDITOR& editor = module.editor();
    if (raise)
        editor.showprimarywindow();
    HWND window = editor.gethwnd();
    // When there is no main device or window, nothing is shown and the result is 0, although the
    // window may already have been raised.
    if (!editor.getmaindevice() || !window)
        return 0;
    SendMessageA(window, WM_SHOWOBJECT, reinterpret_cast<WPARAM>(sheet), 0);
    SendMessageA(window, WM_ZOOMTOAREA, 0, reinterpret_cast<LPARAM>(area));
    return 1;
}

int TAVINETSERVER::showitem(SHEET* sheet, const NET_MODULE* instance, const NET_PART* part, const NET* net, int raise,
    int keeptags)
{
    APPLNEDITOR& editor = module.editor();
    editor.pushcontext();
    DESIGN& design = getdesign();
    SHEET* remembered = design.getcurrentsheet();
    int found = 0;
    // A null sheet selects the remembered sheet again and finds nothing.
    if (!sheet) {
        design.selectsheet(remembered);
        editor.popcontext();
        return 0;
    }
    design.selectsheet(sheet);
    OBJECTLIST* objects = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    // With keeptags set, earlier tags stay in place, so the framed area covers the items of
    // several calls.
    if (!keeptags) {
        objects->untagall();
        wires->untagall();
    }
    const char* sheetname = design.getsheetname(sheet);
    std::string shown;
    const char* what = nullptr;
    if (instance) {
        found = objects->findbyname(NAME_PART, instance->name.c_str(), 1) > 0;
        if (!found)
            errorbox("Cannot find module '%s' on the schematic.", instance->name.c_str());
        shown = instance->name;
        what = "module";
    } else if (part) {
        // Part names in the netlist carry their instance's module path, but the schematic names
        // the part without it.
        const std::string name = localname(part->name, part->module);
        if (!name.empty()) {
            found = objects->findbyname(NAME_PART, name.c_str(), 1) > 0;
        } else {
            // An unnamed part is matched by element id. A part id of 0 matches nothing.
            for (BASE* item = objects->first(); item && !found; item = item->getnext())
                if (auto* object = static_cast<OBJECT*>(item); part->id && object->getelementid() == part->id) {
                    object->tag();
                    found = 1;
                }
        }
        if (!found) {
            errorbox("Cannot find part '%s' on the schematic.", part->name.c_str());
            // On failure the sheet that was current before the call is selected again.
            design.selectsheet(remembered);
        }
        shown = part->name;
        what = "part";
    } else if (net) {
        for (const NET_PIN& pin : net->pins) {
            // Pins of parts in a module instance that does not hold this sheet are skipped,
            // because their names cannot be on it.
            if (!pin.part || !onsheet(pin.part->module, sheet))
                continue;
            // The pin is searched as part-pin: part "U1.R3" with pin "2" gives "R3-2".
            const std::string name = localname(pin.part->name, pin.part->module) + '-' + pin.name;
            // The results are OR-ed, so a single pin or label found is enough.
            found |= objects->findbyname(NAME_PIN, name.c_str(), 1) > 0;
        }
        for (const NET_LABEL& label : net->labels)
            if (!label.text.empty() && onsheet(label.scope ? label.scope : net->module, sheet))
                found |= wires->findbyname(NAME_NET, label.text.c_str(), 1) > 0;
        const std::string first = firstname(net->name.c_str());
        char number[16];
        // An unnamed net is shown by its number: net 42 gives "#00042".
        std::snprintf(number, sizeof number, "#%05d", net->number);
        shown = first.empty() ? number : first;
        if (!found) {
            errorbox("Cannot find net '%s' on the schematic.", shown.c_str());
            design.selectsheet(remembered);
        }
        what = "net";
    } else {
        // With no item, the sheet alone is shown. what stays null, so there is no zoom and no
        // status line.
        if (raise)
            editor.showprimarywindow();
        if (editor.getmaindevice() && editor.gethwnd())
            SendMessageA(editor.gethwnd(), WM_SHOWOBJECT, reinterpret_cast<WPARAM>(sheet), 0);
        found = 1;
    }
    if (found && what) {
        BOX area;
        if (taggedarea(area)) {
            // The tagged area grows by SHOWMARGIN on every side before it is shown.
            area.grow(SHOWMARGIN);
            showsheet(sheet, &area, raise);
        } else {
            showsheet(sheet, nullptr, raise);
        }
        char line[512];
        // snprintf cuts the status text at 511 characters, for example "Showing part: 'U1.R3' on
        // sheet 'Main'".
        std::snprintf(line, sizeof line, "Showing %s: '%s' on sheet '%s'", what, shown.c_str(), sheetname);
        ::status(line);
    }
    if (SHEET* current = design.getcurrentsheet())
        design.selectrootof(current);
    editor.popcontext();
    return found;
}
