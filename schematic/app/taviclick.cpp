// Clicks on the sheet and the object context commands: the framework's handles first, then the
// chain of schematic/editing/contextchain.h, carried out on the editor's view, sheet, selectors,
// undo frames and messages.

#include "framework/bars/orntbar.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/applncontext.h"
#include "framework/libraries/objselector.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/editing/contextchain.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/hover.h"
#include "schematic/editing/placewire.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

class TAVICONTEXTHOST final : public CONTEXTHOST {
public:
    explicit TAVICONTEXTHOST(TAVIAPP& tavi)
        : tavi(tavi)
    {
    }

    APPLNVIEWDVC* getview() override { return tavi.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &tavi; }
    ORNTBAR* getorntbar() override { return tavi.getorntbar(); }
    APPLNEDITSTATUS& geteditstatus() override { return tavi.geteditstatus(); }
    CMDINFOTABLE* getcmdtable() override { return tavi.getcmdinfotable(); }
    int getmode() override { return tavi.getmode(); }
    void setmode(int mode) override { tavi.setmode(mode); }
    int isleftdown() override { return tavi.getinputhandler().islbuttondown() || (GetKeyState(VK_RETURN) & 0x8000); }
    int isrightdown() override { return tavi.getinputhandler().isrbuttondown(); }
    int isctrldown() override { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
    int issimulating() override { return tavi.issimulating(); }
    BOX getsheetbox() override { return getdesign().getsheetbox(); }
    PROPTOOL* getproptool() override { return tavi.getproptool().isarmed() ? &tavi.getproptool() : nullptr; }
    int iscommandvalid(unsigned short id) override { return tavi.iscommandvalid(id); }
    void refused() override { tavi.oncmderror(CMDERR_LOCKED); }
    void getuistate(unsigned short id, UISTATE& state) override { tavi.editor_getuistate(id, &state); }
    unsigned long getkey(unsigned short id) override
    {
        KEYTRANSLATOR* keys = tavi.getkeytranslator();
        return keys ? keys->getkey(CTX_FILE, id) : 0;
    }
    void refresh(int commit) override { tavi.refresh(commit); }
    void undoframe(int code) override { tavi.undoframectl(code); }
    void cleartags() override { tavi.cleartags(); }
    void setmodified() override { tavi.geteditstatus().modified = 1; }
    void message(unsigned long id) override { error(getapplnmessage(id)); }
    void statusmessage(unsigned long id) override { prompt(getapplnmessage(id)); }
    void postcommand(unsigned short id) override { PostMessageA(tavi.gethwnd(), WM_COMMAND, id, 0); }
    int placeobject(int mode, OBJECT* object, WIRE* wire) override { return tavi.placeobject(mode, object, wire); }
    int placewire(int bus) override { return tavi.startwire(bus); }
    int gotochild(OBJECT* object) override { return tavi.gotochild(object); }
    bool getselectoritems(int mode, std::vector<std::string>& names) override { return tavi.getselectoritems(mode, names); }
    void selectitem(int mode, int index) override { tavi.selectitem(mode, index); }
    bool getportsymbols(std::vector<std::string>& names) override { return tavi.getselectoritems(MODE_SUBCIRCUIT, names); }
    void selectport(int index) override { tavi.selectitem(MODE_SUBCIRCUIT, index); }
    void appendsheetmenu(HMENU menu, int position) override { tavi.appendsheetmenu(menu, position, 1); }
    void activategraphwindow() override
    {
        const std::vector<GRAPH*>& graphs = graphlist();
        for (size_t i = 0; i < graphs.size(); ++i)
            if (graphs[i] == currentgraph())
                tavi.activategraph(int(i));
    }

private:
    TAVIAPP& tavi;
};

} // namespace

int TAVIAPP::oneditcmd(unsigned short id)
{
    // A handle of the current object is the framework's.
    if (APPLNEDITOR::oneditcmd(id))
        return 1;
    if (!maindevice)
        return 0;
    TAVICONTEXTHOST host(*this);
    return runcontextchain(host, id);
}

namespace {

// The hovered item's answer to the command, asked as a click or a key would ask it.
EDITCMDINFO askhovered(CONTEXTHOST& host, BASE& item, unsigned short command, unsigned long key)
{
    EDITCMDINFO info;
    getcommandcontext(host, info, command);
    APPLNVIEWDVC* view = host.getview();
    info.pointer = view->getpointerpos();
    info.cursor = info.clickpoint = view->getcursorpos();
    if (key)
        info.key = key;
    item.editcmd(info, view);
    return info;
}

} // namespace

int TAVIAPP::snapfunc(APPLNVIEWDVC* device, unsigned short* snapped, POINT* points, unsigned long* shape)
{
    const int answer = APPLNEDITOR::snapfunc(device, snapped, points, shape);
    if (device != maindevice.get() || *shape || editstatus.nesting)
        return answer;
    const int tolerance = editstatus.hitdistance > 0 ? editstatus.hitdistance : 25400;
    const HOVERED hovered = findhovered(getobjectlist(), getwirelist(), points[1], tolerance, tolerance);
    if (!hovered.item)
        return answer;
    TAVICONTEXTHOST host(*this);
    const EDITCMDINFO info = askhovered(host, *hovered.item, CTXCMD_LEFTCLICK, 0);
    *shape = hovercursor(info.next, hovered.item == hovered.wire, *snapped);
    return answer;
}

int TAVIAPP::onwantkey(unsigned long key, MSG* message)
{
    KEYTRANSLATOR* keys = getkeytranslator();
    if (maindevice && keys && !editstatus.nesting) {
        const int tolerance = editstatus.hitdistance > 0 ? editstatus.hitdistance : 25400;
        const HOVERED hovered
            = findhovered(getobjectlist(), getwirelist(), maindevice->getcursorpos(), tolerance, tolerance);
        if (hovered.item) {
            TAVICONTEXTHOST host(*this);
            EDITCMDINFO info = askhovered(host, *hovered.item, CTXCMD_MENU, key);
            if (info.next) {
                PostMessageA(hwnd, WM_COMMAND, info.next, 0);
                return 1;
            }
            for (unsigned short context : info.contexts) {
                const unsigned short command = keys->getcommand(context, key, 0);
                if (command && iscommandvalid(command)
                    && keys->translate_and_dispatch(hwnd, context, key, message))
                    return 1;
            }
        }
    }
    return APPLNEDITOR::onwantkey(key, message);
}

int TAVIAPP::taggedallow(unsigned short id)
{
    TAVICONTEXTHOST host(*this);
    return taggedobjectsallow(host, id);
}

int TAVIAPP::oneditsel(EDITCMDINFO& info, SELECTION* selection)
{
    return selection ? selectioncmd(info, *selection) : 0;
}

int TAVIAPP::startwire(int bus)
{
    const int tolerance = editstatus.hitdistance > 0 ? editstatus.hitdistance : 25400;
    wiring.autoroute = autorouter;
    wiring.tolerance = tolerance;
    ++editstatus.nesting;
    const unsigned long result = placewire(wiring, maindevice.get(), bus, [this] { undoframectl(1); });
    --editstatus.nesting;
    if (result == 1) {
        editstatus.modified = 1;
        return 1;
    }
    if (result)
        error(getapplnmessage(result));
    return 0;
}

int TAVIAPP::gotochild(OBJECT* object)
{
    DESIGN& design = getdesign();
    SHEET* before = design.getcurrentsheet();
    if (!object)
        return 0;
    design.gotochildsheet(object);
    if (design.getcurrentsheet() == before)
        return 0;
    initsheetview(1);
    return 1;
}

bool TAVIAPP::getselectoritems(int mode, std::vector<std::string>& names)
{
    OBJSELECTOR* selector = getselector(mode);
    if (!selector)
        return false;
    selector->refresh(nullptr);
    for (int i = 0; selector->inbounds(i); ++i) {
        const char* name = selector->itemname(i);
        names.emplace_back(name ? name : "");
    }
    return true;
}

void TAVIAPP::selectitem(int mode, int index)
{
    if (OBJSELECTOR* selector = getselector(mode))
        selector->select(index);
}
