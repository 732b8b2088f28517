/*
 * Shows one graph in a view device set INSET pixels inside the window, and turns mouse, wheel,
 * tool bar and menu input into the graph's zooms, pans, cursor moves, label drops and edit forms.
 * The window and the graph point at each other through setwindow. That link is how findwindow
 * finds an open window, and the destructor and graphgone break it. Cursor marks and the label
 * outline are drawn by exclusive-or over the picture. The marked flag and the saved marks keep
 * each erase paired with the draw before it. Because of this, redraw erases before repainting and
 * draws again after.
 */
#include "schematic/graphs/window/graphwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnmodule.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/toolbar.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/editor/applneditor.h"
#include "framework/input/contextmenuloop.h"
#include "framework/input/shapeloops.h"
#include "framework/views/applnviewdvc.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "schematic/graphs/axismath.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/window/grapheditdialog.h"
#include "schematic/graphs/window/graphstatusbar.h"
#include "schematic/graphs/window/yscaledialog.h"
#include "schematic/objects/editcmdinfo.h"

namespace {

// The gap in pixels left between the client edge and the view on every side, both at creation and
// on resize.
constexpr int INSET = 4;
constexpr int SCREENDPI = 96; // view pixels to the inch
// Ids a context menu keeps to itself (its own requests), never posted on.
constexpr unsigned short CONTEXTMENUFIRST = 384;
constexpr unsigned short CONTEXTMENULAST = 447;

// Every tool button starts enabled as a plain push button. The image is its index in the tool
// bar's bitmap.
constexpr TBBUTTON button(int image, int command)
{
    return { image, command, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 };
}

constexpr TBBUTTON toolbuttons[] = {
    button(0, GRAPHCMD_EDIT),
    button(1, 81), // Add Traces
    button(2, GRAPHCMD_SIMULATE),
    button(9, GRAPHCMD_VIEWLOG),
    button(3, GRAPHCMD_ZOOMIN),
    button(4, GRAPHCMD_ZOOMOUT),
    button(5, GRAPHCMD_ZOOMALL),
    button(6, GRAPHCMD_ZOOMAREA),
    button(7, GRAPHCMD_PANLEFT),
    button(8, GRAPHCMD_PANRIGHT),
};

// A cursor following the pointer while the button that placed it is held.
class CURSORDRAG : public INPUTLOOP {
public:
    CURSORDRAG(GRAPHWIN& window, int index)
        : window(window)
        , index(index)
    {
    }

    // Only the device x of the pointer goes to the graph, with 0 meaning still dragging. The marks
    // are redrawn only when the graph reports that the cursor moved.
    void onmovecursor(POINT from, POINT to) override
    {
        INPUTLOOP::onmovecursor(from, to);
        int dx;
        int dy;
        window.todevice(to, dx, dy);
        if (window.getgraph()->dragcursor(index, dx, 0))
            window.showcursors();
    }

private:
    GRAPHWIN& window;
    int index;
};

// A trace's label following the pointer while the button is held, as an outline on the overlay;
// dropped, it takes its new place in the graph.
class LABELDRAG : public INPUTLOOP {
public:
    // The grab offset keeps the grabbed point of the label under the pointer. A label at left 100
    // grabbed at 110 gives grabx 10, so the pointer at 150 puts the left edge at 140.
    LABELDRAG(GRAPHWIN& window, const TRACE& trace, int dx, int dy)
        : window(window)
        , area(trace.labelarea())
        , grabx(dx - area.left)
        , graby(dy - area.top)
    {
    }
    // Whether the drag is dropped or cancelled, an outline still showing is taken off, so no stray
    // box stays on the view.
    ~LABELDRAG() override
    {
        if (shown)
            toggle();
    }

    void onmovecursor(POINT from, POINT to) override
    {
        INPUTLOOP::onmovecursor(from, to);
        // The old outline is erased before the area moves, because only the same box drawn again
        // cancels it.
        if (shown)
            toggle();
        int dx;
        int dy;
        window.todevice(to, dx, dy);
        area.left = dx - grabx;
        area.top = dy - graby;
        toggle();
    }

private:
    // The outline drawn by exclusive-or: drawn again, it is taken off.
    void toggle()
    {
        const PLOTMAP& map = window.getgraph()->getplotmap();
        // The device corners go back to world units: the lower left (top plus height) and the
        // upper right.
        window.xorbox(BOX(map.toworld(area.left, area.top + area.height), map.toworld(area.left + area.width, area.top)));
        shown = !shown;
    }

    GRAPHWIN& window;
    TRACE::LABELAREA area;
    int grabx;
    int graby;
    bool shown = false;
};

} // namespace

// The graph must not be null. It is told of this window at once, so findwindow returns it.
GRAPHWIN::GRAPHWIN(APPLNMODULE* module, GRAPH* shown)
    : graph(shown)
{
    setowner(module);
    graph->setwindow(this);
}

// The graph is told only while it is still attached. graphgone clears it first, so a graph that is
// going gets no call back.
GRAPHWIN::~GRAPHWIN()
{
    destroywindow();
    if (graph)
        graph->setwindow(nullptr);
}

GRAPHWIN* findwindow(const GRAPH* graph)
{
    return graph ? static_cast<GRAPHWIN*>(graph->getwindow()) : nullptr;
}

// An open window is reused. A new one that fails to create is deleted and null is returned. Each
// opening puts the graph into window mode, clears its tagged and changed flags and fits its box to
// the view.
GRAPHWIN* openwindow(GRAPH* graph, APPLNMODULE* module, APPLNFRAME* frame)
{
    GRAPHWIN* window = findwindow(graph);
    if (!window) {
        window = new GRAPHWIN(module, graph);
        if (!window->createwindow(frame)) {
            delete window;
            return nullptr;
        }
    }
    graph->setwindowmode(1);
    graph->clearflags(OBJ_TAGGED | OBJ_CHANGED);
    if (window->getdevice())
        graph->setbox(window->getdevice()->getvisiblearea());
    return window;
}

// The binding is the graph's index in graphlist, as savesettings writes it. It must be a whole
// decimal number in range. With three graphs, "2" opens the third, while "", "2x", "-1" and "3"
// each return null.
GRAPHWIN* restoregraphwindow(APPLNMODULE* module, APPLNFRAME* frame, XML::ELEMENT& element)
{
    if (std::string(element.getattribute("type", "")) != "GRAPH")
        return nullptr;
    const char* binding = element.getattribute("binding", "");
    char* end = nullptr;
    const long index = std::strtol(binding, &end, 10);
    const auto& graphs = graphlist();
    if (!*binding || *end || index < 0 || index >= long(graphs.size()))
        return nullptr;
    return openwindow(graphs[size_t(index)], module, frame);
}

// The graph is cleared before deleting so the destructor does not call back into it. Nothing may
// touch this object after the call.
void GRAPHWIN::graphgone()
{
    graph = nullptr;
    delete this;
}

// Screens narrower than 1024 or lower than 768 give 'd' and all others give 'x'. For example, 800
// by 600 gives 'd', and only 'x' turns on Direct2D.
char graphviewmode(int screenwidth, int screenheight)
{
    return screenwidth < 1024 || screenheight < 768 ? 'd' : 'x';
}

BOX GRAPHWIN::windowbox()
{
    return device ? device->getvisiblearea() : graph->getcurrentbox();
}

int GRAPHWIN::isactivewindow()
{
    return isvisible() && frame && GetActiveWindow() == frame->hwnd;
}

char* GRAPHWIN::getcaption()
{
    // The title is cut to the size of the caption buffer, and is empty once the graph is gone.
    std::snprintf(caption, sizeof caption, "%s", graph ? graph->gettitle() : "");
    return caption;
}

void GRAPHWIN::activate(APPLNWINDOW* previous)
{
    APPLNVIEWWIN::activate(previous);
    if (graph)
        currentgraph() = graph;
}

void GRAPHWIN::createstatusbar()
{
    statusbar = new GRAPHSTATUSBAR(this, STATUSBARID);
    addctrlbar(statusbar, 1, -1);
}

// The view's far corner is clamped to INSET, so on a tiny client its box never turns inside out.
// GDI double buffering is used only when Direct2D did not come on.
void GRAPHWIN::oncreatewindow()
{
    if (menubar && getcmdinfotable())
        menubar->loadmenus("GRAPHMENU", owner->getmoduleinstance(), *getcmdinfotable(), static_cast<APPLNWINDOW*>(this));
    setcmdctx(GRAPHCTX);
    seticon("GRAPHICON");
    addtoolbar(GRAPHTOOLBARID, "Graph Toolbar", "itb_graph", toolbuttons, int(std::size(toolbuttons)));
    RECT client {};
    GetClientRect(hwnd, &client);
    const BOX area(INSET, INSET, std::max<int>(INSET, client.right - INSET), std::max<int>(INSET, client.bottom - INSET));
    device = std::make_unique<APPLNVIEWDVC>(this, hwnd, WS_VISIBLE, area, int(GRAPHVIEWID), SHEETUNITS);
    device->setbackground(graphcolours().background[0]);
    if (graphviewmode(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) == 'x')
        device->enabledirect2d();
    device->setgdidoublebuffer(!device->isdirect2d());
    device->setmapping(SCREENDPI, SCREENDPI, SHEETUNITS);
    device->setorigin(POINT(0, 0));
    SetWindowTextA(hwnd, graph->gettitle());
}

void GRAPHWIN::ondestroywindow()
{
    // The marks die with the device. If marked were left set, drawcursors on a later device would
    // return without drawing.
    marked = false;
    device.reset();
}

void GRAPHWIN::onresize(int width, int height)
{
    if (!device)
        return;
    // Each side keeps at least one pixel. The graph's box follows only in window mode, and a
    // repaint happens only when setbox reports a change.
    MoveWindow(device->gethwnd(), INSET, INSET, std::max(1, width - 2 * INSET), std::max(1, height - 2 * INSET), TRUE);
    device->setorigin(POINT(0, 0));
    if (graph && graph->iswindowmode() && graph->setbox(device->getvisiblearea()))
        redraw();
}

void GRAPHWIN::onclose()
{
    // The owner is read before delete this, because no member may be used after it.
    APPLNEDITOR* sheeteditor = dynamic_cast<APPLNEDITOR*>(owner);
    if (graph) {
        graph->restorebox(0);
        graph->setflags(OBJ_CHANGED);
    }
    delete this;
    // The sheet shows the graph in its box again, without a new layout.
    if (sheeteditor)
        sheeteditor->refresh(0);
}

LRESULT GRAPHWIN::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Focus goes on to the view so keyboard input reaches the graph.
    if (message == WM_SETFOCUS && device) {
        SetFocus(device->gethwnd());
        return 0;
    }
    return APPLNVIEWWIN::msghlr(window, message, wParam, lParam);
}

// A graph no longer in the list writes no binding, and restoring such a window then returns null.
void GRAPHWIN::savesettings(XML::ELEMENT& element)
{
    const auto& graphs = graphlist();
    const auto it = std::find(graphs.begin(), graphs.end(), graph);
    if (it != graphs.end())
        element.setattribute("binding", std::to_string(it - graphs.begin()).c_str());
}

void GRAPHWIN::todevice(POINT world, int& dx, int& dy) const
{
    graph->getplotmap().todevice(world, dx, dy);
}

// The saved marks are drawn again, not the graph's current ones, so exactly what was drawn is
// removed even if the cursors have moved since.
void GRAPHWIN::erasecursors()
{
    if (!marked || !device)
        return;
    device->beginanimate();
    device->setdrawmode(DRAWMODE_XOR);
    drawcursormarks(marks, device.get());
    device->setdrawmode(DRAWMODE_COPY);
    device->endanimate();
    marked = false;
}

void GRAPHWIN::drawcursors()
{
    // Drawing marks that are already showing would erase them, so a second call does nothing.
    if (marked || !device || !graph)
        return;
    marks = graph->cursormarks();
    device->beginanimate();
    device->setdrawmode(DRAWMODE_XOR);
    drawcursormarks(marks, device.get());
    device->setdrawmode(DRAWMODE_COPY);
    device->endanimate();
    marked = true;
}

void GRAPHWIN::xorbox(const BOX& box)
{
    if (!device)
        return;
    device->beginanimate();
    device->setdrawmode(DRAWMODE_XOR);
    device->drawbox(box, GSTYLE(RGB(192, 192, 192), PENSTYLE_SOLID));
    device->setdrawmode(DRAWMODE_COPY);
    device->endanimate();
}

void GRAPHWIN::repaintstatus()
{
    if (!statusbar)
        return;
    InvalidateRect(statusbar->gethwnd(), nullptr, FALSE);
    UpdateWindow(statusbar->gethwnd());
}

void GRAPHWIN::redraw()
{
    if (!device || !graph)
        return;
    // The marks are erased before the repaint, and UpdateWindow paints at once. The marks drawn
    // next then land on the new picture and not under it.
    erasecursors();
    InvalidateRect(device->gethwnd(), nullptr, FALSE);
    UpdateWindow(device->gethwnd());
    drawcursors();
    repaintstatus();
}

// This is cheaper than redraw: only the marks, the graph's values and the status bar are
// refreshed, not the whole picture.
void GRAPHWIN::showcursors()
{
    erasecursors();
    drawcursors();
    if (graph && device)
        graph->drawvalues(device.get(), 0);
    repaintstatus();
}

void GRAPHWIN::onrepaint(APPLNVIEWDVC* view, BOX& area)
{
    if (graph)
        graph->drawgraph(view, 0, 0);
}

int GRAPHWIN::snapfunc(APPLNVIEWDVC* view, unsigned short* snapped, POINT* points, unsigned long* shape)
{
    APPLNVIEWWIN::snapfunc(view, snapped, points, shape);
    if (!graph)
        return 0;
    int dx;
    int dy;
    todevice(points[0], dx, dy);
    const PLOTMAP& map = graph->getplotmap();
    // The cross pointer shows only inside the plot, from plotleft to plotright and from plottop
    // down to the x axis.
    if (dx >= map.plotleft && dx <= map.plotright && dy >= map.plottop && dy <= map.xaxisy && shape)
        *shape = reinterpret_cast<uintptr_t>(IDC_CROSS);
    return 0;
}

int GRAPHWIN::onleftclick(APPLNVIEWDVC* view)
{
    if (!graph)
        return 0;
    int dx;
    int dy;
    // Layout comes first so the plot map is current before the pointer is converted. Clicks
    // outside the plot and off every label return 0 and are left to the base.
    graph->layout();
    todevice(view->getpointerpos(), dx, dy);
    const PLOTMAP& map = graph->getplotmap();
    const bool inplot = dx >= map.plotleft && dx <= map.plotright && dy >= map.plottop && dy <= map.xaxisy;
    if (!inplot && !graph->tracelabelat(dx, dy))
        return 0;
    // A double click opens the module's forms.
    MODULESCOPE scope(getparentmodule());
    press(view, dx, dy);
    return 1;
}

void GRAPHWIN::press(APPLNVIEWDVC* view, int dx, int dy)
{
    if (view->isdoubleclick()) {
        // A double click on a trace's label edits the trace, anywhere else the graph.
        if (TRACE* trace = graph->tracelabelat(dx, dy)) {
            if (graph->edittrace(trace))
                redraw();
            return;
        }
        editgraph();
        return;
    }
    if (TRACE* trace = graph->tracelabelat(dx, dy)) {
        LABELDRAG drag(*this, *trace, dx, dy);
        // A cancelled label drag drops nothing, and the graph's answer decides whether to repaint.
        if (!drag.run(view, INPUTLOOP::LEFTDRAG))
            return;
        int ex;
        int ey;
        todevice(drag.getp2(), ex, ey);
        if (graph->droplabel(trace, ex, ey))
            redraw();
        return;
    }
    // Ctrl picks cursor 1, otherwise cursor 0. The cursor is placed on the press and follows the
    // drag. On release, the final position is passed with 1. A cancelled drag leaves it where it
    // was placed.
    const int index = view->isctrlkeydown() ? 1 : 0;
    graph->placecursor(index, dx, dy);
    showcursors();
    CURSORDRAG drag(*this, index);
    if (drag.run(view, INPUTLOOP::LEFTDRAG)) {
        int ex;
        int ey;
        todevice(drag.getp2(), ex, ey);
        graph->dragcursor(index, ex, 1);
        showcursors();
    }
}

void GRAPHWIN::editgraph()
{
    if (graph && graph->edit(graph->getplacement().offset(), nullptr))
        redraw();
}

int GRAPHWIN::onrightclick(APPLNVIEWDVC* view)
{
    CMDINFOTABLE* table = getcmdinfotable();
    if (!graph || !table)
        return 0;
    // A trace's commands open the module's forms.
    MODULESCOPE scope(getparentmodule());
    int dx;
    int dy;
    graph->layout();
    todevice(view->getpointerpos(), dx, dy);
    // A trace's label offers the trace's own commands.
    TRACE* trace = graph->tracelabelat(dx, dy);
    GSLIST<unsigned short> contexts;
    if (trace) {
        contexts.append(CTXMENU_TRACE);
    } else {
        contexts.append(GRAPHCTX_GRAPHMENU);
        contexts.append(GRAPHCTX_VIEWMENU);
    }
    HMENU popup = CreatePopupMenu();
    table->appendcontextmenus(popup, contexts);
    // Items the window reports as disabled are greyed. Ids 0 and -1 are passed over.
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        const UINT id = GetMenuItemID(popup, i);
        UISTATE state { 1, 0 };
        if (id && id != UINT(-1) && getuistate(static_cast<unsigned short>(id), &state) && !state.enabled)
            EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
    }
    CONTEXTMENULOOP loop(this, contexts);
    const unsigned short chosen = loop.run(view, popup);
    DestroyMenu(popup);
    // A trace gets the first chance at the choice. Otherwise a non-zero id outside the menu loop's
    // own range is posted to this window as a command.
    if (trace && graph->tracecommand(trace, chosen))
        redraw();
    else if (chosen && (chosen < CONTEXTMENUFIRST || chosen > CONTEXTMENULAST))
        PostMessageA(hwnd, WM_COMMAND, chosen, 0);
    return 1;
}

int GRAPHWIN::onmousewheel(APPLNVIEWDVC* view, int delta, unsigned keys)
{
    if (!graph)
        return 0;
    // Wheeling down zooms out. Wheeling up zooms in about the pointer's device x, then recentres
    // the pointer.
    if (delta < 0) {
        graph->zoomout();
        redraw();
        return 1;
    }
    int dx;
    int dy;
    graph->layout();
    todevice(view->getpointerpos(), dx, dy);
    graph->zoomin(dx);
    redraw();
    view->centrecursor();
    return 1;
}

void GRAPHWIN::autopan(APPLNVIEWDVC* view, int dx, int dy)
{
    // Panning is only sideways. The pointer is moved back by the amount the graph reports it
    // panned, so it stays over the same point of the trace.
    if (!graph || !dx)
        return;
    const int moved = dx > 0 ? graph->panright() : graph->panleft();
    redraw();
    const POINT at = view->getpointerpos();
    view->movecursor(POINT(at.x - moved, at.y));
}

void GRAPHWIN::dragzoomarea()
{
    SELECTIONINPUTLOOP loop;
    const int done = loop.run(device.get(), "BOXENTER", INPUTLOOP::LEFTDRAG);
    clearstatusmsg();
    if (!done)
        return;
    // Only the x extent of the dragged box matters, and its y is not set.
    BOX area;
    area.x1 = loop.getp1().x;
    area.x2 = loop.getp2().x;
    zoomarea(area);
}

void GRAPHWIN::zoomarea(BOX& area)
{
    if (!graph)
        return;
    graph->layout();
    int x1;
    int x2;
    int y;
    // World x goes to device x through the plot map, and then to axis values, so the zoom covers
    // what the user dragged over.
    todevice(POINT(area.x1, 0), x1, y);
    todevice(POINT(area.x2, 0), x2, y);
    graph->zoomto(graph->devicetox(x1), graph->devicetox(x2));
}

int GRAPHWIN::getuistate(unsigned short id, UISTATE* state)
{
    if (graph && state && graph->uistate(id, *state))
        return 1;
    return APPLNVIEWWIN::getuistate(id, state);
}

void GRAPHWIN::oncommand(unsigned short id)
{
    if (!graph) {
        APPLNVIEWWIN::oncommand(id);
        return;
    }
    // The tool bar's and menus' commands come from the frame with no module's context current;
    // the forms and texts they open are the module's.
    MODULESCOPE scope(getparentmodule());
    // The six ids from GRAPHCMD_CURSOR1 are the second cursor's commands. Each is shifted onto the
    // matching id from GRAPHCMD_CURSORRIGHT, so one switch serves both cursors. For example,
    // GRAPHCMD_CURSOR1 + 2 becomes GRAPHCMD_CURSORRIGHT + 2, with cursor 1.
    const int cursor = id >= GRAPHCMD_CURSOR1 && id < GRAPHCMD_CURSOR1 + 6 ? 1 : 0;
    const unsigned short step = cursor ? id - (GRAPHCMD_CURSOR1 - GRAPHCMD_CURSORRIGHT) : id;
    // The view range is kept so that afterwards the cheaper mark refresh can be chosen when the
    // range did not change.
    const double viewstart = graph->getviewstart();
    const double viewstop = graph->getviewstop();
    switch (step) {
    case GRAPHCMD_EDIT:
    case GRAPHCMD_EDITOBJECT:
        editgraph();
        return;
    case GRAPHCMD_CLOSE:
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return;
    case GRAPHCMD_YSCALES:
        if (edityscales(*graph))
            redraw();
        return;
    case GRAPHCMD_SIMOPTIONS:
        editgraphoptions(*graph, 1);
        return;
    case GRAPHCMD_ZOOMIN:
        graph->zoomto(viewstart, viewstop);
        break;
    case GRAPHCMD_ZOOMOUT:
        graph->zoomout();
        break;
    case GRAPHCMD_ZOOMALL:
        graph->zoomall();
        break;
    case GRAPHCMD_ZOOMAREA:
        dragzoomarea();
        break;
    case GRAPHCMD_PANLEFT:
        graph->panleft();
        break;
    case GRAPHCMD_PANRIGHT:
        graph->panright();
        break;
    case GRAPHCMD_CURSORRIGHT:
    case GRAPHCMD_CURSOREND:
        graph->stepcursor(cursor, step == GRAPHCMD_CURSOREND);
        break;
    case GRAPHCMD_CURSORLEFT:
    case GRAPHCMD_CURSORSTART:
        graph->stepcursorback(cursor, step == GRAPHCMD_CURSORSTART);
        break;
    case GRAPHCMD_CURSORPREVTRACE:
    case GRAPHCMD_CURSORNEXTTRACE:
        graph->cursortrace(cursor, step == GRAPHCMD_CURSORNEXTTRACE);
        break;
    default:
        APPLNVIEWWIN::oncommand(id);
        return;
    }
    // A cursor that stayed in the view moves over the picture; anything else draws it again.
    if (graph->getviewstart() == viewstart && graph->getviewstop() == viewstop)
        showcursors();
    else
        redraw();
}
