/*
 * Drives the schematic editor the way a user would, for the end-to-end modules. Each SHEETUSER
 * action sets the editor's mode, posts mouse or key messages at world points turned into screen
 * coordinates, and then drains the queue with deliver, so the program's own handlers run before
 * the result is read back from the object or wire list, the current sheet or the graph. Gestures
 * that must wait for the program to react partway through, such as drawing a wire or dragging a
 * box, use Qt timers local to the call, so they can only act while its deliver runs. Whatever a
 * report needs is written as key=value lines to the stream given at construction.
 */
#include "schematic/app/tests/e2e/sheetuser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/kelmar/symbol.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/qt/tests/screenshot.h"
#include "platform/win/window.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodes.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/sim/probe.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace e2e {

namespace {

constexpr int GRID = 254000; // a tenth of an inch

// Keeps delivering until deliverqueued reports nothing left, so posted input and whatever its
// handling posts in turn has been handled before the caller reads a result.
void deliver()
{
    while (win::deliverqueued()) { }
}

// Maps a world point to the view's client pixels and then to screen pixels, which are the
// coordinates postmouse is given here.
tagPOINT onscreen(APPLNVIEWDVC& view, POINT at)
{
    tagPOINT client = view.world2client(at);
    ClientToScreen(view.gethwnd(), &client);
    return client;
}

void post(APPLNVIEWDVC& view, UINT message, POINT at, WPARAM keys)
{
    win::postmouse(message, onscreen(view, at), keys, 0, view.gethwnd());
}

// Picks the page's item whose name holds the text.
void pick(TAVIAPP& editor, int mode, const char* text)
{
    OBJSELECTOR* selector = editor.getselector(pageofmode(mode));
    for (int i = 0; selector && selector->inbounds(i); ++i)
        if (const char* name = selector->itemname(i); name && std::strstr(name, text)) {
            selector->select(i);
            return;
        }
}

} // namespace

// Move, press and release are only posted here, not delivered; delivery is left to a later deliver
// or pointat.
void click(APPLNVIEWDVC& view, POINT at)
{
    post(view, WM_MOUSEMOVE, at, 0);
    post(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
    post(view, WM_LBUTTONUP, at, 0);
}

// Unlike click, this delivers at once, so the view has seen the pointer at the point before the
// next posted input or command.
void pointat(APPLNVIEWDVC& view, POINT at)
{
    post(view, WM_MOUSEMOVE, at, 0);
    deliver();
}

// Takes the longest segment by x plus y length (the first one on ties) and returns its midpoint
// with integer halving: points (0,0), (10,0), (10,4) give lengths 10 and 4, so the result is
// (5,0). A wire of one point, or none, returns its start.
POINT middleof(const WIRE& wire)
{
    const std::vector<POINT>& points = wire.getpoints();
    POINT best = wire.getstart();
    long long longest = -1;
    for (size_t i = 1; i < points.size(); ++i) {
        const long long length
            = std::llabs(points[i].x - points[i - 1].x) + std::llabs(points[i].y - points[i - 1].y);
        if (length > longest) {
            longest = length;
            best = POINT((points[i].x + points[i - 1].x) / 2, (points[i].y + points[i - 1].y) / 2);
        }
    }
    return best;
}

SHEETUSER::SHEETUSER(TAVIAPP& editor, std::ostream& out)
    : editor(editor)
    , out(out)
{
    // Sent rather than posted, so the zoom is done when the constructor returns and every later
    // world-to-screen mapping uses it.
    SendMessageA(editor.gethwnd(), WM_ZOOMTOAREA, 0, 0);
}

APPLNVIEWDVC& SHEETUSER::view() const
{
    // Dereferenced without a check, so the editor must already have a main device.
    return *editor.getmaindevice();
}

void SHEETUSER::pickdevice(const char* name)
{
    // The lookup only feeds the report (device.NAME=1 or 0); the toolbox refresh and the selector
    // set happen either way.
    RLIB_ENTRY* entry = editor.getdevices().get(name, nullptr, 0);
    out << "device." << name << '=' << (entry ? 1 : 0) << '\n';
    editor.gettoolbox()->refresh(&editor.getdevices());
    editor.getdeviceselector()->set(name, 0);
}

OBJECT* SHEETUSER::placepart(const char* device, POINT at)
{
    editor.setmode(MODE_COMPONENT);
    editor.getdeviceselector()->set(device, 0);
    // The pointer first rests two grid steps off in both x and y, so the move onto the target
    // point is a real change of position.
    pointat(view(), at + POINT(-2 * GRID, -2 * GRID));
    click(view(), at);
    // placeobject runs right after the click is posted, before it is delivered; the new part is
    // taken to be the last entry of the object list.
    const int placed = editor.getplacement().placeobject(MODE_COMPONENT, nullptr, nullptr);
    deliver();
    return placed ? static_cast<OBJECT*>(getobjectlist()->last()) : nullptr;
}

OBJECT* SHEETUSER::dropon(OBJECT* made, POINT at)
{
    if (!made)
        return nullptr;
    editor.setmode(MODE_SELECTION);
    pointat(view(), at);
    click(view(), at);
    // The object must already be made at the point; on success the same pointer comes back,
    // otherwise null.
    const int placed = editor.getplacement().placemade(made);
    deliver();
    return placed ? made : nullptr;
}

tavi::VPROBE* SHEETUSER::clickprobe(POINT at)
{
    editor.setmode(MODE_PROBE);
    pick(editor, MODE_PROBE, "VOLTAGE");
    pointat(view(), at);
    click(view(), at);
    deliver();
    // Null when the list's last object is not a voltage probe.
    return dynamic_cast<tavi::VPROBE*>(getobjectlist()->last());
}

OBJECT* SHEETUSER::dropterminal(const char* symbol, unsigned type, POINT at)
{
    auto* found = static_cast<SYMBOL*>(getdesign().symbols->get(symbol, nullptr, 0));
    // Null, with nothing placed, when the design's symbols have no entry of that name; otherwise
    // the terminal is made at the point and goes through dropon.
    return found ? dropon(new TERMINAL(CTS(at), found, type), at) : nullptr;
}

WIRE* SHEETUSER::wire(OBJECT* from, int i, OBJECT* to, int j)
{
    // Ends at pin node j of the other object, so both overloads share the point form.
    return wire(from, i, to->pinnode(j));
}

WIRE* SHEETUSER::wire(OBJECT* from, int i, POINT b)
{
    editor.setmode(MODE_SELECTION);
    const POINT a = from->pinnode(i);
    pointat(view(), a);
    // Press and release at the first pin start the wire; nothing is delivered yet, so the timers
    // below only see that start inside the deliver call further down.
    post(view(), WM_LBUTTONDOWN, a, MK_LBUTTON);
    post(view(), WM_LBUTTONUP, a, 0);
    // Once the click has started the wire, the pointer moves on through a few places to the end,
    // the rubber band following it, and clicks there.
    QTimer moves;
    moves.setInterval(10);
    QObject::connect(&moves, &QTimer::timeout, [&] {
        // A nonzero nesting is taken to mean the wire is under way; until then the timer keeps
        // firing every 10 ms.
        if (!editor.geteditstatus().nesting)
            return;
        moves.stop();
        // Three moves at quarter steps, with each quarter rounded toward zero first: from x 0 to
        // 10 the moves land on 2, 4 and 6, and then the click lands exactly on b.
        for (int step = 1; step < 4; ++step)
            post(view(), WM_MOUSEMOVE, POINT(a.x + (b.x - a.x) / 4 * step, a.y + (b.y - a.y) / 4 * step), 0);
        click(view(), b);
    });
    moves.start();
    // A wire the end click did not finish is given up as a user gives it up: with Escape.
    QTimer watchdog;
    watchdog.setInterval(3000);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        // Every 3 s while a wire is still open, Escape is posted, so deliver can end even when the
        // end click did not finish the wire.
        if (editor.geteditstatus().nesting)
            win::postkey(WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0);
    });
    watchdog.start();
    deliver();
    // The wire is read back from the first pin, so a wire that was cancelled or not attached there
    // gives null.
    PINCONN* pin = from->getpin(i);
    return pin ? pin->getwire() : nullptr;
}

void SHEETUSER::tagbox(POINT from, POINT to)
{
    editor.setmode(MODE_SELECTION);
    pointat(view(), from);
    post(view(), WM_LBUTTONDOWN, from, MK_LBUTTON);
    // Once the press has started the box, the pointer moves on with the button held and lets go.
    QTimer moves;
    moves.setInterval(10);
    QObject::connect(&moves, &QTimer::timeout, [&] {
        // Taken by the box's loop once it runs.
        if (view().getinputhandler() == &editor.getinputhandler())
            return;
        moves.stop();
        // Four moves this time, with the button held; the last one reaches to exactly only when
        // the span is a multiple of four, and the release is posted at to either way.
        for (int step = 1; step <= 4; ++step)
            post(view(), WM_MOUSEMOVE,
                POINT(from.x + (to.x - from.x) / 4 * step, from.y + (to.y - from.y) / 4 * step), MK_LBUTTON);
        post(view(), WM_LBUTTONUP, to, 0);
    });
    moves.start();
    deliver();
}

GRAPH* SHEETUSER::placegraph(const char* kind, POINT from, POINT to)
{
    editor.setmode(MODE_GRAPH);
    pick(editor, MODE_GRAPH, kind);
    pointat(view(), from);
    click(view(), from);
    click(view(), to);
    // The result of placeobject is only reported as graphplaced; the graph returned is whatever
    // currentgraph gives.
    out << "graphplaced=" << editor.getplacement().placeobject(MODE_GRAPH, nullptr, nullptr) << '\n';
    deliver();
    return currentgraph();
}

SUBCIRCUIT* SHEETUSER::placesubcircuit(POINT from, POINT to)
{
    editor.setmode(MODE_SUBCIRCUIT);
    pointat(view(), from);
    click(view(), from);
    click(view(), to);
    const int placed = editor.getplacement().placeobject(MODE_SUBCIRCUIT, nullptr, nullptr);
    deliver();
    // Null when nothing was placed or when the last object is not a sub-circuit.
    return placed ? dynamic_cast<SUBCIRCUIT*>(getobjectlist()->last()) : nullptr;
}

TERMINAL* SHEETUSER::placeport(SUBCIRCUIT& sub, const char* kind, POINT at, const char* name)
{
    editor.setmode(MODE_SUBCIRCUIT);
    pick(editor, MODE_SUBCIRCUIT, kind);
    pointat(view(), at);
    // No click here: the port is placed from the pointer position onto the given sub-circuit.
    const int placed = editor.getplacement().placeobject(MODE_SUBCIRCUIT, &sub, nullptr);
    deliver();
    auto* port = placed ? dynamic_cast<TERMINAL*>(getobjectlist()->last()) : nullptr;
    // As the port's label dialog names it.
    if (port)
        port->getlabel().settext(name);
    return port;
}

int SHEETUSER::enterchild(POINT at)
{
    editor.setmode(MODE_SELECTION);
    const SHEET* before = getdesign().getcurrentsheet();
    pointat(view(), at);
    // The context command acts on what lies under the pointer, which is why pointat has delivered
    // first; the result compares the current sheet pointer before and after.
    editor.oneditcmd(CTXCMD_CHILDSHEET);
    deliver();
    return getdesign().getcurrentsheet() != before;
}

int SHEETUSER::leavechild()
{
    const SHEET* before = getdesign().getcurrentsheet();
    editor.docommand(CMD_EXITTOPARENT);
    deliver();
    // 0 when the command leaves the current sheet as it was.
    return getdesign().getcurrentsheet() != before;
}

int SHEETUSER::simulate(GRAPH& graph, int addtraces)
{
    editor.setmode(MODE_SELECTION);
    if (addtraces)
        out << "addtraces=" << editor.docommand(CMD_ADDTRACES) << '\n';
    // The posted key messages name no window, so focus is moved to the view first.
    SetFocus(view().gethwnd());
    win::postkey(WM_KEYDOWN, VK_SPACE, 0x00390001, ' ');
    win::postkey(WM_KEYUP, VK_SPACE, 0xC0390001, 0);
    deliver();
    // Success means only that the graph's log is non-empty once delivery is done.
    return !graph.getlog().empty();
}

int SHEETUSER::diagonals() const
{
    int count = 0;
    for (BASE* item = getwirelist()->first(); item; item = item->getnext()) {
        // Every entry of the wire list is treated as a WIRE.
        const std::vector<POINT>& points = static_cast<WIRE*>(item)->getpoints();
        for (size_t k = 1; k < points.size(); ++k)
            count += points[k].x != points[k - 1].x && points[k].y != points[k - 1].y;
    }
    return count;
}

void SHEETUSER::screenshot(const char* name)
{
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    // Without the variable nothing is grabbed and nothing is reported.
    if (!path)
        return;
    const std::string shared = path;
    editor.docommand(EDITCMD_REDRAW);
    QElapsedTimer shown;
    shown.start();
    // About 800 ms of event processing lets the redraw reach the window before the grab.
    while (shown.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    APPLNFRAME* frame = editor.getprocess()->getframe(0);
    if (name)
        setenv("VKT_SCREENSHOT_PATH", std::filesystem::path(shared).replace_filename(name).c_str(), 1);
    const bool saved = wintest::SCREENSHOT(frame->hwnd).saved;
    setenv("VKT_SCREENSHOT_PATH", shared.c_str(), 1);
    out << "screenshot" << (name ? std::string(".") + name : "") << '=' << (saved ? "saved" : "failed") << '\n';
}

} // namespace e2e
