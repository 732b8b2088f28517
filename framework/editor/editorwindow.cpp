// The editor window's parts: the coordinate box, the toolbox with the overview, the console under
// the view with its sizing bar and the main view; their layout as the window and its bars are
// resized; the console's output, and the bars the user shows or hides.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/text/strutil.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/bars/coordbox.h"
#include "framework/bars/ctrlbar.h"
#include "framework/bars/modebar.h"
#include "framework/bars/sizingbar.h"
#include "framework/editor/applnconsole.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/objselector.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/pathboundary.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr long UNITSPERINCH = 2540000;
constexpr unsigned VIEWID = 5;
constexpr unsigned OVERVIEWID = 6;
constexpr unsigned CONSOLEBARID = 8;
constexpr unsigned TOOLBOXID = 11;
constexpr unsigned CONSOLEID = 12;
// The gap is left empty by the parts and holds the console's sizing bar, so calcsizes keeps GAP
// pixels between the view and the console.
constexpr int GAP = 4; // between the parts, where the sizing bars lie
// The console's sizing bar is created under this name, and ondestroywindow saves its position
// under the same name.
constexpr const char* CONSOLEHEIGHT = "Console Height";

// BOX corners here are inclusive (calcsizes ends boxes at client.right - 1), so one is added to
// each size to cover both edge pixels. A null window is skipped.
void place(HWND window, const BOX& box)
{
    if (window)
        MoveWindow(window, box.x1, box.y1, int(box.width()) + 1, int(box.height()) + 1, TRUE);
}

// The bars of a window as the toolbars form offers them: a check box BAR1, BAR2... for each, with
// its title, checked while it is shown; the user's choices taken back when the form ends with OK.
class BARCHOICES final : public IFORMHANDLER {
public:
    // Only the first MAXBARS bars of the window are offered, and any further bars are left as they
    // are.
    static constexpr int MAXBARS = 12;

    explicit BARCHOICES(APPLNWINDOW& window)
    {
        count = std::min(window.numctrlbars(), MAXBARS);
        for (int i = 0; i < count; ++i) {
            CTRLBAR* bar = window.getctrlbar(i);
            // A title longer than 31 characters is cut to fit its buffer with the terminator.
            GetWindowTextA(bar->hwnd, titles[i], sizeof titles[i]);
            shown[i] = bar->isVisible();
        }
    }

    // At DLGM_START the boxes past count are hidden. When the form closes with OK, the check
    // states are read back into shown. Any other end leaves shown as it was captured at
    // construction.
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        for (int i = 0; i < MAXBARS; ++i) {
            // A form without a given BARn control just offers fewer boxes.
            CONTROL* box = form.getctrl(controlname(i).c_str());
            if (!box)
                continue;
            if (msg == DLGM_START) {
                box->show(i < count);
                if (i < count) {
                    box->settext(titles[i]);
                    box->check(shown[i]);
                }
            } else if (msg == DLGM_CLOSING && wparam == IDOK && i < count) {
                shown[i] = box->ischecked();
            }
        }
        return DLG_DEFAULT;
    }

    int count = 0;
    char titles[MAXBARS][32] = {};
    int shown[MAXBARS] = {};

private:
    // Control names count from 1, so bar 0 is "BAR1".
    static std::string controlname(int i) { return "BAR" + std::to_string(i + 1); }
};

} // namespace

// The parts that calcsizes reads (toolbox, console, console bar) are made before it runs, because
// the main device is created at the viewarea that calcsizes works out.
void APPLNEDITOR::oncreatewindow()
{
    coordbox = new COORDBOX(this, getnextctrlbarid());
    coordbox->setunitwidth(unsigned(std::max(coordbox->gettextwidth("(mm)"), coordbox->gettextwidth("(th)"))));
    addctrlbar(coordbox, 1, 0);
    toolbox = std::make_unique<APPLNTOOLBOX>(this, TOOLBOXID, "TB_MODES");
    console = std::make_unique<APPLNCONSOLE>(this, CONSOLEID);
    // The bar's position is a negated height: -80 gives an 80-pixel console, since calcsizes
    // negates getpos. The bar stays hidden until showconsole.
    consolebar = std::make_unique<SIZINGBAR>(hwnd, CONSOLEBARID, CONSOLEHEIGHT, -80, 0);
    ShowWindow(consolebar->gethwnd(), SW_HIDE);
    calcsizes();
    maindevice = std::make_unique<APPLNVIEWDVC>(this, hwnd, WS_VISIBLE, viewarea, int(VIEWID), UNITSPERINCH);
    maindevice->setmapping(status.minscale, status.minscale, UNITSPERINCH, status.flip);
    overviewdevice = toolbox->createoverview(OVERVIEWID, 0, UNITSPERINCH);
    overviewdevice->setmapping(UNITSPERINCH, UNITSPERINCH, UNITSPERINCH, status.flip);
    toolbox->relocate(0);
    choosegraphicsmode();
}

// The overview pointer is dropped before the toolbox is reset because the toolbox owns it. The
// console height is saved while the sizing bar still exists.
void APPLNEDITOR::ondestroywindow()
{
    ShowWindow(hwnd, SW_HIDE);
    console.reset();
    menubar.reset();
    overviewdevice = nullptr; // goes with the toolbox
    toolbox.reset();
    if (consolebar)
        consolebar->save(CONSOLEHEIGHT);
    consolebar.reset();
    maindevice.reset();
    modebar = nullptr;
    orntbar = nullptr;
    objselector = nullptr;
    coordbox = nullptr;
    status.preview = 0;
}

void APPLNEDITOR::calcsizes()
{
    RECT client {};
    GetClientRect(hwnd, &client);
    if (toolbox) {
        BOX box = toolbox->calcsizes(BOX(0, 0, client.right - 1, client.bottom - 1), GAP);
        // The toolbox reports its own box. If it starts in the right half, the view lies to its
        // left; otherwise to its right. For example, in an 800-wide client with the toolbox at x
        // 600..799, the view gets x 0..599.
        if (box.x1 >= client.right / 2)
            viewarea = BOX(0, box.y1, box.x1 - 1, box.y2);
        else
            viewarea = BOX(box.x2 + 1, box.y1, client.right - 1, box.y2);
    } else {
        viewarea = BOX(GAP, GAP, client.right - GAP, client.bottom - GAP);
    }
    consolearea = VOIDBOX;
    if (console && console->isopen()) {
        // The console takes the bottom of the view area. With y2 = 599 and a height of 80, the
        // console spans 520..599 and the view ends at 515, leaving GAP rows between them.
        const int height = consolebar ? -consolebar->getpos() : 80;
        consolearea = BOX(viewarea.x1, viewarea.y2 - height + 1, viewarea.x2, viewarea.y2);
        viewarea.y2 = consolearea.y1 - GAP - 1;
    }
}

void APPLNEDITOR::placeparts()
{
    if (console && console->isopen()) {
        place(console->gethwnd(), consolearea);
        // The bar is centred in the gap: (515 + 520 + 1) / 2 = 518.
        if (consolebar)
            consolebar->locate(viewarea.x1, viewarea.x2, (viewarea.y2 + consolearea.y1 + 1) / 2, SWP_NOZORDER);
    }
    if (maindevice)
        place(maindevice->gethwnd(), viewarea);
}

void APPLNEDITOR::onresize(int width, int height)
{
    // The visible area is taken before the re-layout. After setscale with a void box, the old area
    // is restored only if it still fits entirely in the new view and no mode is pending.
    BOX remembered = maindevice ? maindevice->getvisiblearea() : VOIDBOX;
    calcsizes();
    placeparts();
    if (toolbox)
        toolbox->relocate(0);
    if (!maindevice)
        return;
    setscale(VOIDBOX, 0);
    if (!status.modepending && remembered.isvalid() && maindevice->getvisiblearea().contains(remembered))
        setscale(remembered, 0);
}

void APPLNEDITOR::redrawparts(bool toolboxtoo)
{
    constexpr UINT everything = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
    if (maindevice)
        RedrawWindow(maindevice->gethwnd(), nullptr, nullptr, everything);
    if (toolbox && toolboxtoo)
        RedrawWindow(toolbox->gethwnd(), nullptr, nullptr, everything);
    if (console)
        RedrawWindow(console->gethwnd(), nullptr, nullptr, everything);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The console accepts heights of 51 to 299 pixels, given as -51 to -299. Any other bar or size is
// refused with 0, and 1 means the move was handled.
LRESULT APPLNEDITOR::onbarmoved(unsigned bar, int size)
{
    if (bar == TOOLBOXID && toolbox) {
        calcsizes();
        placeparts();
        toolbox->relocate(0);
        redrawparts(true);
        return 1;
    }
    if (bar != CONSOLEBARID || !consolebar || size < -299 || size > -51)
        return 0;
    consolebar->setpos(size);
    calcsizes();
    placeparts();
    redrawparts(false);
    return 1;
}

void APPLNEDITOR::onactivate(int state, int minimized)
{
    // Nothing is done on deactivation.
    if (!state)
        return;
    if (toolbox)
        ShowWindow(toolbox->gethwnd(), SW_SHOW);
    if (maindevice) {
        ShowWindow(maindevice->gethwnd(), SW_SHOW);
        maindevice->enablehcursor(1);
    }
}

void APPLNEDITOR::onframesetcursor(HWND over)
{
    APPLNWINDOW::onframesetcursor(over);
    // When the pointer is over the frame it is over neither view, so both flags are cleared and
    // the coordinate box is emptied.
    status.overmainview = status.overoverview = 0;
    if (coordbox)
        coordbox->clear();
}

void APPLNEDITOR::showconsole(int show)
{
    // Asking for the state the console is already in does nothing.
    if (!console || (console->isopen() != 0) == (show != 0))
        return;
    for (HWND part : { console->gethwnd(), consolebar ? consolebar->gethwnd() : nullptr }) {
        ShowWindow(part, show ? SW_SHOW : SW_HIDE);
        EnableWindow(part, show);
    }
    RECT client {};
    GetClientRect(hwnd, &client);
    // The layout is redone at the current client size, so calcsizes adds or removes the console
    // area.
    onresize(client.right, client.bottom);
    if (maindevice)
        maindevice->invalidate(VOIDBOX, REPAINT_ALL);
    // Focus goes to the console when it opens, and back to the main view when it closes.
    if (show)
        console->waitforinput();
    else if (maindevice)
        SetFocus(maindevice->gethwnd());
}

// The printf-style arguments are passed on as a va_list. Without a console the text is dropped.
void APPLNEDITOR::writeconsole(const char* prefix, COLORREF colour, const char* format, ...)
{
    if (!console)
        return;
    va_list arguments;
    va_start(arguments, format);
    console->vmessage(prefix, colour, format, arguments);
    va_end(arguments);
}

void APPLNEDITOR::clearconsole()
{
    if (console)
        console->clear();
}

int APPLNEDITOR::view_toolbars()
{
    BARCHOICES choices(*this);
    FORM form(hwnd, "DISP_TBARS", &choices);
    const int result = form.open(DLG_MODAL, LT_NONE);
    // Any result other than OK is returned without touching the bars.
    if (result != IDOK)
        return result;
    for (int i = 0; i < choices.count; ++i) {
        CTRLBAR* bar = getctrlbar(i);
        // Only bars whose visibility differs from the user's choice are shown or hidden.
        if ((bar->isVisible() != 0) != (choices.shown[i] != 0))
            bar->show(choices.shown[i]);
    }
    return result;
}

int APPLNEDITOR::getmodeimage(int mode)
{
    // A mode's image is the mode bar's bitmap for command MODEBAR_FIRSTCOMMAND + mode, or -1 when
    // there is no mode bar.
    return modebar ? modebar->getbitmap(MODEBAR_FIRSTCOMMAND + unsigned(mode)) : -1;
}

void APPLNEDITOR::initdocpath(FILESELECTOR& selector)
{
    std::error_code failed;
    std::string folder = towindowspath(std::filesystem::current_path(failed).string());
    // The folder is cut to 516 characters. If the current directory cannot be read, the selector
    // gets no initial folder.
    if (folder.size() > 516)
        folder.resize(516);
    selector.setinitial(failed ? nullptr : folder.c_str());
}
