#pragma once

// GRAPHWIN: a graph shown maximised in a module window of its own, an editing view whose device
// covers the client area inset by 4 pixels, with the status bar (GRAPHSTATUSBAR) that reads out
// the two cursors. Clicks place cursor 0 (cursor 1 with Ctrl), the wheel zooms about the pointer,
// and the window's commands zoom, pan and step the cursors. A graph has at most one window
// (openwindow); closing it puts the graph back into its box on the sheet.

#include <memory>

#include "framework/views/applnviewwin.h"

class APPLNVIEWDVC;
class GRAPH;

// Command ids of the graph window.
constexpr unsigned short GRAPHCMD_CLOSE = 88;
constexpr unsigned short GRAPHCMD_ZOOMIN = 329;
constexpr unsigned short GRAPHCMD_ZOOMOUT = 330;
constexpr unsigned short GRAPHCMD_ZOOMALL = 331;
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

class GRAPHWIN : public APPLNVIEWWIN {
public:
    GRAPHWIN(APPLNMODULE* module, GRAPH* graph);
    ~GRAPHWIN() override;

    GRAPH* getgraph() const { return graph; }
    APPLNVIEWDVC* getdevice() const { return device.get(); }

    const char* getwindowtype() override { return "GRAPH"; }
    char* getcaption() override;
    void createstatusbar() override;
    void oncreatewindow() override;
    void ondestroywindow() override;
    void onresize(int width, int height) override;
    void oncommand(unsigned short id) override;
    void onclose() override;
    // The workspace finds the graph again by its place in the module's list.
    void savesettings(XML::ELEMENT& element) override;

    using APPLNVIEWWIN::onrepaint;
    void onrepaint(APPLNVIEWDVC* view, BOX& area) override;
    int onleftclick(APPLNVIEWDVC* view) override;
    int onmousewheel(APPLNVIEWDVC* view, int delta, unsigned keys) override;

    // Draws the graph again with its cursors, and the readout.
    void redraw();

private:
    // The device point of a world point of the view.
    void todevice(POINT world, int& dx, int& dy) const;

    GRAPH* graph; // shown here; not owned
    std::unique_ptr<APPLNVIEWDVC> device;
};

// The graph's window: made and created in the frame on first use, the graph put into window mode.
GRAPHWIN* openwindow(GRAPH* graph, APPLNMODULE* module, APPLNFRAME* frame);
// The window showing the graph; null when none.
GRAPHWIN* findwindow(const GRAPH* graph);
