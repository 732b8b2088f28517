// The editor's window: the framework's parts (the toolbox with the device selector, the console,
// the coordinate box, the editing view of the current sheet), the module's menus merged into the
// program's, and the View, Edit and Design tool bars.

#include "core/text/alnum.h"
#include "framework/appln/applnmenu.h"
#include "framework/bars/toolbar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/win/window.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/graphs/window/graphwin.h"

namespace {

// The toolbox's page of the devices, and the edit mode that places them.
constexpr unsigned DEVICEPAGE = 1;
constexpr int EDITMODE_COMPONENT = 1;

constexpr TBBUTTON button(int image, int command)
{
    return { image, command, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 };
}

constexpr TBBUTTON check(int image, int command)
{
    return { image, command, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0 };
}

constexpr TBBUTTON viewbuttons[] = {
    button(0, EDITCMD_REDRAW),
    check(1, EDITCMD_GRID),
    check(2, CMD_FALSEORIGIN),
    check(3, CMD_XCURSOR),
    button(4, EDITCMD_ZOOMCENTRE),
    button(5, EDITCMD_ZOOMIN),
    button(6, EDITCMD_ZOOMOUT),
    button(7, EDITCMD_ZOOMALL),
    button(8, EDITCMD_ZOOMAREA),
    button(9, CMD_OUTPUTAREA),
};

constexpr TBBUTTON editbuttons[] = {
    button(0, EDITCMD_UNDO),
    button(1, CMD_REDO),
    button(2, CMD_CUT),
    button(3, CMD_COPY),
    button(4, CMD_PASTE),
    button(5, CMD_BLOCKCOPY),
    button(6, CMD_BLOCKMOVE),
    button(7, CMD_BLOCKROTATE),
    button(8, CMD_BLOCKDELETE),
    button(9, CMD_PICKPARTS),
    button(10, CMD_MAKEDEVICE),
    button(11, CMD_PACKAGINGTOOL),
    button(12, CMD_DECOMPOSE),
    check(13, CMD_AUTOROUTER),
    button(14, CMD_SEARCHANDTAG),
    button(15, CMD_PROPERTYTOOL),
};

constexpr TBBUTTON designbuttons[] = {
    button(0, CMD_NEWSHEET),
    button(1, CMD_REMOVESHEET),
    button(2, CMD_PREVIOUSSHEET),
    button(3, CMD_NEXTSHEET),
    button(4, CMD_EXITTOPARENT),
    button(5, CMD_DESIGNNOTES),
    button(6, CMD_ANNOTATOR),
    button(7, CMD_ERC),
    button(8, CMD_NETLISTCOMPILER),
    button(9, CMD_VERIFYPACKAGINGS),
};

template <size_t N> int count(const TBBUTTON (&)[N])
{
    return static_cast<int>(N);
}

} // namespace

void TAVIAPP::oncreatewindow()
{
    APPLNEDITOR::oncreatewindow();
    if (APPLNMENU* menu = getmenubar())
        menu->loadmenus("APPLNMENU", getmoduleinstance(), *getcmdinfotable(), static_cast<APPLNWINDOW*>(this),
            { &editstatus.falseorigin, nullptr, &autorouter });
    setcmdctx(CTX_FILE);
    addtoolbar(TB_VIEW, "View Toolbar", "itb_view", viewbuttons, count(viewbuttons));
    addtoolbar(TB_EDIT, "Edit Toolbar", "itb_edit", editbuttons, count(editbuttons));
    addtoolbar(TB_DESIGN, "Design Toolbar", "itb_design", designbuttons, count(designbuttons));
    deviceselector = toolbox->createlibsel(
        EDITMODE_COMPONENT, "!PL", DEVICEPAGE, "Devices", nullptr, nullptr, &getdevices(), BROWSE_DEVICES, 0, alnumcmp);
    objselector = deviceselector;
    toolbox->showselector(deviceselector);
    maindevice->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    maindevice->setxcursor(XCURSOR_FULL);
    fitsheet();
}

void TAVIAPP::ondestroywindow()
{
    deviceselector = nullptr; // goes with the toolbox
    APPLNEDITOR::ondestroywindow();
}

void TAVIAPP::onresize(int width, int height)
{
    // The frame settles its bars in steps as it opens: a view still as the fit left it follows
    // each size, so that the sheet is whole once the window has its real size.
    const bool fitted = maindevice && editstatus.scale == fittedscale && editstatus.viewcentre == fittedcentre;
    APPLNEDITOR::onresize(width, height);
    if (fitted)
        fitsheet();
}

APPLNWINDOW* TAVIAPP::restorewindow(APPLNFRAME* frame, XML::ELEMENT& element)
{
    if (GRAPHWIN* window = restoregraphwindow(this, frame, element))
        return window;
    return APPLNEDITOR::restorewindow(frame, element);
}

void TAVIAPP::activategraph(int n)
{
    const auto& graphs = graphlist();
    if (n < 0 || n >= int(graphs.size()))
        return;
    currentgraph() = graphs[size_t(n)];
    if (GRAPHWIN* window = openwindow(graphs[size_t(n)], this, getparentframe()))
        window->activate();
    refresh(0);
}

void TAVIAPP::onselchange()
{
    if (!deviceselector || objselector != deviceselector || !overviewdevice)
        return;
    previewhandler = edithandler(&TAVIAPP::previewdevice);
    editstatus.preview = 1;
    overviewdevice->invalidate(VOIDBOX, REPAINT_ALL);
}

int TAVIAPP::previewdevice()
{
    RLIB_ENTRY* entry = deviceselector ? deviceselector->ptr() : nullptr;
    if (!entry || !overviewdevice)
        return 0;
    CTS placed;
    entry->preview(placed, static_cast<VGDVC*>(overviewdevice));
    return 1;
}

LRESULT TAVIAPP::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LIBRARYPICK && wParam && deviceselector
        && reinterpret_cast<LIBBROWSER*>(lParam) == deviceselector->getbrowser()) {
        if (RLIB_ENTRY* entry = deviceselector->getpickobject(0)) {
            deviceselector->add(entry, 1);
            deviceselector->set(entry->name, 0);
            onselchange();
        }
        return 0;
    }
    return APPLNEDITOR::msghlr(window, message, wParam, lParam);
}

void TAVIAPP::followdesign()
{
    editstatus.extent = getdesign().getsheetbox();
    if (deviceselector && deviceselector->getlibraries() != &getdevices())
        deviceselector->setlibraries(&getdevices());
    if (maindevice)
        fitsheet();
}

void TAVIAPP::fitsheet()
{
    setscale(VOIDBOX, 1);
    fittedscale = editstatus.scale;
    fittedcentre = editstatus.viewcentre;
}

// The sheet holds no objects yet: the editor base draws its grid and border.
void TAVIAPP::drawcontent(BOX area, int full, APPLNVIEWDVC* device, int mode) { }
