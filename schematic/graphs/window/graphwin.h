#pragma once

// GRAPHWIN: a graph shown maximised in a module window of its own, an editing view whose device
// covers the client area inset by 4 pixels, with its own menus ("GRAPHMENU"), tool bar, key
// context and the status bar (GRAPHSTATUSBAR) that reads out the two cursors. A press in the plot
// places cursor 0 (cursor 1 with Ctrl) and drags it while the button is held; a trace's label
// dragged elsewhere re-orders the trace or moves it to the other axis; a double click edits the
// trace whose label it hits, else the graph; the wheel zooms about the pointer; the right button
// opens the context menu (on a trace's label, the trace's commands); the window's commands zoom,
// pan and step the cursors. The cursors lie on the view's exclusive-or overlay, so that moving one
// does not draw the graph again. A graph has at most one window (openwindow); closing it puts the
// graph back into its box on the sheet, and deleting the graph closes it.

#include "framework/views/applnviewwin.h"
#include "schematic/graphs/graph.h"

class APPLNVIEWDVC;

// The window's command context (its keys) and the contexts of its menus.
constexpr unsigned short GRAPHCTX = 4608;
constexpr unsigned short GRAPHCTX_VIEWMENU = 4610;
constexpr unsigned short GRAPHCTX_GRAPHMENU = 4611;

// Command ids of the graph window.
constexpr unsigned short GRAPHCMD_EDIT = 80;
constexpr unsigned short GRAPHCMD_EDITOBJECT = 36;
constexpr unsigned short GRAPHCMD_CLOSE = 88;
constexpr unsigned short GRAPHCMD_YSCALES = 92;
constexpr unsigned short GRAPHCMD_SIMOPTIONS = 104;
constexpr unsigned short GRAPHCMD_ZOOMIN = 329;
constexpr unsigned short GRAPHCMD_ZOOMOUT = 330;
constexpr unsigned short GRAPHCMD_ZOOMALL = 331;
constexpr unsigned short GRAPHCMD_ZOOMAREA = 332;
constexpr unsigned short GRAPHCMD_PANLEFT = 333;
constexpr unsigned short GRAPHCMD_PANRIGHT = 334;
// Cursor 0: right, left, to the start, to the end, previous and next trace; cursor 1 from 774.
constexpr unsigned short GRAPHCMD_CURSORRIGHT = 768;
constexpr unsigned short GRAPHCMD_CURSORLEFT = 769;
constexpr unsigned short GRAPHCMD_CURSORSTART = 770;
constexpr unsigned short GRAPHCMD_CURSOREND = 771;
constexpr unsigned short GRAPHCMD_CURSORPREVTRACE = 772;
constexpr unsigned short GRAPHCMD_CURSORNEXTTRACE = 773;
constexpr unsigned short GRAPHCMD_CURSOR1 = 774;
constexpr unsigned short GRAPHVIEWID = 1280; // child id of the view
constexpr unsigned GRAPHTOOLBARID = 0x2100;

// The view's graphics mode on a screen of that size: 'd' (double buffering) below 1024 by 768,
// else 'x' (an accelerated mode where the screen device has one, double buffering where not).
char graphviewmode(int screenwidth, int screenheight);

class GRAPHWIN : public APPLNVIEWWIN, public GRAPHWINDOW {
public:
    GRAPHWIN(APPLNMODULE* module, GRAPH* graph);
    ~GRAPHWIN() override;

    GRAPH* getgraph() const { return graph; }
    APPLNVIEWDVC* getdevice() const { return device.get(); }

    const char* getwindowtype() override { return "GRAPH"; }
    char* getcaption() override;
    using APPLNVIEWWIN::activate;
    void activate(APPLNWINDOW* previous) override;
    void createstatusbar() override;
    void oncreatewindow() override;
    void ondestroywindow() override;
    void onresize(int width, int height) override;
    void oncommand(unsigned short id) override;
    int getuistate(unsigned short id, UISTATE* state) override;
    void onclose() override;
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The workspace finds the graph again by its place in the module's list.
    void savesettings(XML::ELEMENT& element) override;

    using APPLNVIEWWIN::onrepaint;
    void onrepaint(APPLNVIEWDVC* view, BOX& area) override;
    int onleftclick(APPLNVIEWDVC* view) override;
    int onrightclick(APPLNVIEWDVC* view) override;
    int onmousewheel(APPLNVIEWDVC* view, int delta, unsigned keys) override;
    // The pointer held at the view's edge while a cursor is dragged: the graph pans that way and
    // the pointer moves with the plot, staying over the x it was at.
    void autopan(APPLNVIEWDVC* view, int dx, int dy) override;
    // The graph shows the x range of the world area (from its left to its right edge as given, so
    // that an area dragged backwards shows the whole range).
    void zoomarea(BOX& area) override;
    // Over the plot the pointer asks for a cursor to be placed.
    int snapfunc(APPLNVIEWDVC* view, unsigned short* snapped, POINT* points, unsigned long* shape) override;

    // The graph's window.
    void graphgone() override;
    void redrawgraph() override { redraw(); }
    int isactivewindow() override;
    BOX windowbox() override;

    // Draws the graph again with its cursors, and the readout.
    void redraw();
    // The cursors moved: their marks and the readout follow, the graph stays as it is drawn.
    void showcursors();
    // The device point of a world point of the view.
    void todevice(POINT world, int& dx, int& dy) const;
    // Draws the outline of a world box on the overlay by exclusive-or (again to take it off).
    void xorbox(const BOX& box);

private:
    // Takes the cursors' marks off the overlay (drawn again by exclusive-or), or lays new ones.
    void erasecursors();
    void drawcursors();
    void repaintstatus();
    // Zoom To Area: a box dragged over the plot.
    void dragzoomarea();
    // A press in the plot or on a trace's label: a double click edits the trace under it or the
    // graph; a label follows the pointer to its new place; otherwise a cursor is placed and follows
    // the pointer while the button is held.
    void press(APPLNVIEWDVC* view, int dx, int dy);
    void editgraph();

    GRAPH* graph; // shown here; not owned
    std::unique_ptr<APPLNVIEWDVC> device;
    CURSORMARKS marks; // what lies on the overlay now
    bool marked = false;
};

// The graph's window: made and created in the frame on first use, the graph put into window mode.
GRAPHWIN* openwindow(GRAPH* graph, APPLNMODULE* module, APPLNFRAME* frame);
// The window showing the graph; null when none.
GRAPHWIN* findwindow(const GRAPH* graph);
// A graph window of a saved workspace: the graph its "binding" names in the module's list of
// graphs, opened in the frame; null when the element is no graph window or names no graph.
GRAPHWIN* restoregraphwindow(APPLNMODULE* module, APPLNFRAME* frame, XML::ELEMENT& element);
