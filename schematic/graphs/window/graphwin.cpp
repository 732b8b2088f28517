#include "schematic/graphs/window/graphwin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmodule.h"
#include "framework/views/applnviewdvc.h"
#include "framework/xml/xmlelement.h"
#include "schematic/graphs/axismath.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/window/graphstatusbar.h"

namespace {

constexpr int INSET = 4;
constexpr int SCREENDPI = 96; // view pixels to the inch

std::map<const GRAPH*, GRAPHWIN*>& windows()
{
    static std::map<const GRAPH*, GRAPHWIN*> shown;
    return shown;
}

} // namespace

GRAPHWIN::GRAPHWIN(APPLNMODULE* module, GRAPH* shown)
    : graph(shown)
{
    setowner(module);
    windows()[graph] = this;
}

GRAPHWIN::~GRAPHWIN()
{
    destroywindow();
    windows().erase(graph);
}

GRAPHWIN* findwindow(const GRAPH* graph)
{
    auto it = windows().find(graph);
    return it == windows().end() ? nullptr : it->second;
}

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
    if (window->getdevice())
        graph->setbox(window->getdevice()->getvisiblearea());
    return window;
}

char* GRAPHWIN::getcaption()
{
    std::snprintf(caption, sizeof caption, "%s", graph->gettitle());
    return caption;
}

void GRAPHWIN::createstatusbar()
{
    statusbar = new GRAPHSTATUSBAR(this, STATUSBARID);
    addctrlbar(statusbar, 1, -1);
}

void GRAPHWIN::oncreatewindow()
{
    RECT client {};
    GetClientRect(hwnd, &client);
    const BOX area(INSET, INSET, std::max<int>(INSET, client.right - INSET), std::max<int>(INSET, client.bottom - INSET));
    device = std::make_unique<APPLNVIEWDVC>(this, hwnd, WS_VISIBLE, area, int(GRAPHVIEWID), SHEETUNITS);
    device->setbackground(graphcolours().background);
    device->setmapping(SCREENDPI, SCREENDPI, SHEETUNITS);
    device->setorigin(POINT(0, 0));
    SetWindowTextA(hwnd, graph->gettitle());
}

void GRAPHWIN::ondestroywindow()
{
    device.reset();
}

void GRAPHWIN::onresize(int width, int height)
{
    if (!device)
        return;
    MoveWindow(device->gethwnd(), INSET, INSET, std::max(1, width - 2 * INSET), std::max(1, height - 2 * INSET), TRUE);
    device->setorigin(POINT(0, 0));
    if (graph->iswindowmode())
        graph->setbox(device->getvisiblearea());
}

void GRAPHWIN::onclose()
{
    graph->restorebox();
    delete this;
}

void GRAPHWIN::savesettings(XML::ELEMENT& element)
{
    const auto& graphs = graphlist();
    const auto it = std::find(graphs.begin(), graphs.end(), graph);
    element.setattribute("binding", std::to_string(it - graphs.begin()).c_str());
}

void GRAPHWIN::todevice(POINT world, int& dx, int& dy) const
{
    const PLOTMAP& map = graph->getplotmap();
    dx = int(std::lround(double(world.x - map.box.x1) * map.scale / SHEETUNITS));
    dy = int(std::lround(double(map.box.y2 - world.y) * map.scale / SHEETUNITS));
}

void GRAPHWIN::redraw()
{
    if (!device)
        return;
    InvalidateRect(device->gethwnd(), nullptr, FALSE);
    UpdateWindow(device->gethwnd());
    if (statusbar) {
        InvalidateRect(statusbar->gethwnd(), nullptr, FALSE);
        UpdateWindow(statusbar->gethwnd());
    }
}

void GRAPHWIN::onrepaint(APPLNVIEWDVC* view, BOX& area)
{
    graph->drawgraph(view, 0);
}

int GRAPHWIN::onleftclick(APPLNVIEWDVC* view)
{
    int dx;
    int dy;
    graph->layout();
    todevice(view->getpointerpos(), dx, dy);
    const PLOTMAP& map = graph->getplotmap();
    if (dx < map.plotleft || dx > map.plotright || dy < map.plottop || dy > map.xaxisy)
        return 0;
    graph->placecursor(view->isctrlkeydown() ? 1 : 0, dx, dy);
    redraw();
    return 1;
}

int GRAPHWIN::onmousewheel(APPLNVIEWDVC* view, int delta, unsigned keys)
{
    if (delta < 0) {
        graph->zoomout();
    } else {
        int dx;
        int dy;
        graph->layout();
        todevice(view->getpointerpos(), dx, dy);
        graph->zoomin(dx);
    }
    redraw();
    return 1;
}

void GRAPHWIN::oncommand(unsigned short id)
{
    const int cursor = id >= GRAPHCMD_CURSOR1 && id < GRAPHCMD_CURSOR1 + 6 ? 1 : 0;
    const unsigned short step = cursor ? id - (GRAPHCMD_CURSOR1 - GRAPHCMD_CURSORRIGHT) : id;
    switch (step) {
    case GRAPHCMD_CLOSE:
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return;
    case GRAPHCMD_ZOOMIN:
        graph->zoomto(graph->getviewstart(), graph->getviewstop());
        break;
    case GRAPHCMD_ZOOMOUT:
        graph->zoomout();
        break;
    case GRAPHCMD_ZOOMALL:
        graph->zoomall();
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
    redraw();
}
