#pragma once

// A graph: a schematic object that defines one simulation analysis (its kind), holds the traces
// that show its results and draws them in its box on the sheet or maximised in its own window.
// GRAPH is the common base of the kinds (graphkinds.h); every graph is in the module-wide list of
// graphs (graphlist()) while it exists.
//
// Traces are kept in a fixed order: the digital traces, then the analog traces of the left axis,
// then those of the right axis. The x range shown (view start..stop) lies in the analysis range
// (start..stop); zoom and pan change only the view, with a history of the views left.

#include <memory>
#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "platform/kelmar/label.h"
#include "schematic/graphs/plotmap.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/object.h"

class VFILE;
class VGDVC;

// Class bytes of the graph kinds in design files.
constexpr int GRAPH_TRANSIENT = 40;
constexpr int GRAPH_FREQUENCY = 41;
constexpr int GRAPH_DCSWEEP = 42;
constexpr int GRAPH_ACSWEEP = 43;
constexpr int GRAPH_NOISE = 44;
constexpr int GRAPH_FOURIER = 45;
constexpr int GRAPH_AUDIO = 46;
constexpr int GRAPH_TRANSFER = 128;
constexpr int GRAPH_DISTORTION = 129;
constexpr int GRAPH_INTERACTIVE = 130;
constexpr int GRAPH_CONFORMANCE = 131;

// Box limits in sheet units (0.8 x 0.6 inch up to 12 x 10 inch).
constexpr int GRAPH_MINWIDTH = 2032000;
constexpr int GRAPH_MAXWIDTH = 30480000;
constexpr int GRAPH_MINHEIGHT = 1524000;
constexpr int GRAPH_MAXHEIGHT = 25400000;
constexpr int GRAPHTITLEMAX = 30;
constexpr int XNAMEMAX = 55;

// Axes of addtrace: left, right, and (frequency kinds) the reference generator.
constexpr int AXIS_LEFT = 0;
constexpr int AXIS_RIGHT = 1;
constexpr int AXIS_REFERENCE = 2;

// Trace types of the Add Trace dialog and their bits in the allowed mask.
constexpr int TRACETYPE_ANALOG = 0;
constexpr int TRACETYPE_DIGITAL = 1;
constexpr int TRACETYPE_PHASOR = 2;
constexpr int TRACETYPE_NOISE = 3;

struct ADDTRACEINFO {
    const char* title;
    int type; // default trace type
    int allowed; // bit mask: 1 analog, 2 digital, 4 phasor, 8 noise
    int axis;
};

struct GRAPHCURSOR {
    double x = 0;
    TRACE* trace = nullptr; // the trace it sits on; not owned
    int run = 0;
};

// What the cursors put on a drawing, in device units of the map they were laid out with: each
// shown cursor's line and, on a trace, the cross at the trace's value. A window keeps the marks it
// drew by exclusive-or so that drawing them again takes them off.
struct CURSORMARKS {
    PLOTMAP map;
    bool line[2] = { false, false };
    int x[2] = { 0, 0 };
    bool cross[2] = { false, false };
    int y[2] = { 0, 0 };
};
void drawcursormarks(const CURSORMARKS& marks, VGDVC* device);

// What the graph window's status bar shows of the two cursors.
struct READOUT {
    std::string xname; // the x-axis text
    bool set[2] = { false, false };
    std::string x[2]; // cursor x texts
    std::string dx; // empty unless both are set
    std::string value[2]; // value of the trace under each cursor ("" when none)
    std::string trace[2]; // the name of that trace
    std::string dy; // empty unless both values are numbers
};

// What is known of an object dropped on a graph: its properties by name (null when absent).
class DROPPED {
public:
    virtual ~DROPPED() = default;
    virtual const char* property(const char* name) const = 0;
};

// The window a graph is shown maximised in (the window layer's GRAPHWIN), as the graph sees it.
class GRAPHWINDOW {
public:
    // The graph is being deleted: the window lets go of it and closes.
    virtual void graphgone() = 0;
    // Draws the graph again with both cursors, and the readout.
    virtual void redrawgraph() = 0;
    // The window is the active window of the active frame.
    virtual int isactivewindow() = 0;
    // The box the window shows the graph in.
    virtual BOX windowbox() = 0;

protected:
    ~GRAPHWINDOW() = default;
};

// Commands whose state a graph reports: of the Graph menu, and of the object's context menu.
constexpr unsigned short GRAPHCMD_SIMULATE = 83;
constexpr unsigned short GRAPHCMD_VIEWLOG = 85;
constexpr unsigned short GRAPHCMD_EXPORTDATA = 86;
constexpr unsigned short GRAPHCMD_CLEARDATA = 93;
constexpr unsigned short GRAPHCMD_OPENWINDOW = 432;
constexpr unsigned short GRAPHCMD_CLOSEWINDOW = 433;
constexpr unsigned short GRAPHCMD_OBJECTDATA = 435;

class GRAPH : public OBJECT {
public:
    ~GRAPH() override;

    // The box about its centre within the limits.
    static BOX limitbox(const BOX& box);

    // The class byte, and the base kind's class byte (0 for the two base kinds).
    virtual int classbyte() const = 0;
    virtual int baseclassbyte() const { return 0; }
    virtual int isfrequency() const { return 0; }
    virtual int isconformance(int asked) const { return 0; }

    // Object operations.
    BOX getarea(AREACODES code) override;
    int describe(int index, std::string& text) override;
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    int resize(DRAGHANDLE* handle) override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    void untag() override;
    // A graph the user picks on the sheet becomes the Graph menu's current graph.
    int tag() override;
    // The kind's edit dialog (graphdialogs.h); 1 when confirmed, 0 when cancelled or when the
    // module installed no dialogs.
    int edit(POINT at, LABEL* label) override;
    int read(VFILE* file) override;
    int write(VFILE* file) override;

    // Settings.
    const char* gettitle() const { return title.c_str(); }
    void settitle(const char* text);
    const char* getxname() const { return xname.c_str(); }
    void setxname(const char* text);
    double getstart() const { return start; }
    double getstop() const { return stop; }
    // Sets the analysis range; the view follows and the zoom history empties.
    void setrange(double from, double to);
    double getviewstart() const { return viewstart; }
    double getviewstop() const { return viewstop; }
    const BOX& getbox() const { return schematicbox; }
    const BOX& getcurrentbox() const { return currentbox; }
    PROPTEXT& properties() { return props; }
    LABEL& axislabel(int axis) { return axislabels[axis & 1]; }

    // Traces.
    int numtraces() const { return int(traces.size()); }
    TRACE* gettrace(int i) const { return i >= 0 && i < numtraces() ? traces[size_t(i)].get() : nullptr; }
    int digitalcount() const { return ndigital; }
    int leftcount() const { return nleft; }
    int rightcount() const { return nright; }
    // Inserts the trace at the end of its group (digital, left or right axis) and marks the graph;
    // the index it took.
    int inserttrace(std::unique_ptr<TRACE> trace);
    // Deletes a trace (cursors on it leave it).
    void deletetrace(TRACE* trace);
    // The trace's edit dialog (graphdialogs.h), its rules applied when confirmed; whether it was
    // (traceedit.cpp).
    int edittrace(TRACE* trace);
    // A context command of a trace's label: edit, highlight on and off, delete. Whether done.
    int tracecommand(TRACE* trace, unsigned short id);
    // The trace whose name label it is; null for another label.
    TRACE* traceoflabel(const LABEL* label) const;
    // On the sheet: the name label of the trace under the sheet point; null when none, and in
    // window mode, where the window takes the clicks.
    LABEL* findlabel(int x, int y, int distance) override;
    // On the sheet a trace's label takes the context commands aimed at it (editcmdinfo.h); the
    // rest are the object's.
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    // Makes and inserts a trace of the kind's choice; null when the kind makes none.
    virtual TRACE* addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis) = 0;
    virtual ADDTRACEINFO getaddtraceinfo() const = 0;
    // A probe dropped on the graph (nothing in window mode).
    void droptrace(const DROPPED& object, int type, int axis);
    // Where a dropped object goes; the text of a message for the user, or empty.
    virtual std::string ondrop(const DROPPED& object, int dx, int dy);
    // The name of one run of a trace.
    virtual std::string runlabel(const char* name, int run) const { return name; }
    // Deletes every trace's results and the log.
    virtual void cleardata();
    // The state of a command of the graph's menus; 0 for a command whose state the graph leaves
    // to the editor.
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;
    // The kind-specific fields of a fresh copy (traces and results excluded).
    virtual std::unique_ptr<GRAPH> makecopy() const = 0;
    // A graph of the same kind and settings with fresh traces of the same definitions, on no list.
    std::unique_ptr<GRAPH> duplicate() const;
    // What a confirmed edit dialog does with the range it showed: a start or stop that changed
    // becomes the range (the zoom history goes); the graph is marked changed. The kinds add their
    // own steps. The text of a warning for the user, or empty.
    virtual std::string confirmedit(double from, double to);
    // Graph property queries of the traces ("USEDBS", "GRAPHTITLE"); null when no answer.
    virtual const char* query(const char* name) const;

    // The y ranges of both axes from the traces over the view, unless locked.
    void autoscale();
    double ymin(int axis) const { return ymins[axis & 1]; }
    double ymax(int axis) const { return ymaxs[axis & 1]; }
    void setyrange(int axis, double min, double max, int locked);
    int islocked(int axis) const { return locks[axis & 1]; }
    // The fitted axis as the last layout showed it.
    const YAXIS& getyaxis(int axis) const { return yaxes[axis & 1]; }
    // The y-scale dialog's OK: a locked axis whose minimum lies above its maximum is refused with
    // its message (the dialog stays open); else both axes take the values. Empty when taken.
    std::string applyyscales(const int locked[2], const double min[2], const double max[2]);

    // x grid stepping.
    virtual double nextstep(double x) const;
    virtual double prevstep(double x) const;
    int xtodevice(double x) const { return plotmap.xtodevice(x); }
    double devicetox(int d) const { return plotmap.devicetox(d); }

    // Zoom and pan of the view; each autoscales. zoomto ignores an interval of relative width
    // 1e-10 or less and shows the whole range for one given backwards.
    void zoomto(double left, double right);
    void zoomin(int deviceX);
    void zoomout();
    void zoomall();
    int zoomdepth() const { return int(zoomhistory.size()); }
    // The plot's shift in sheet units.
    int panleft();
    int panright();

    // Cursors 0 and 1.
    const GRAPHCURSOR* getcursor(int i) const { return cursors[i & 1].get(); }
    void setcursor(int i, double x, TRACE* trace, int run);
    void clearcursor(int i);
    // One step right (left), to the end (start) with toend; creates a missing cursor. Pans when the
    // cursor leaves the view.
    void stepcursor(int i, int toend);
    void stepcursorback(int i, int tostart);
    // Moves the cursor to the next (previous) trace of the list, cyclically.
    void cursortrace(int i, int forward);
    // Places a cursor at a device point (a click in window mode): on the digital row under it or
    // on the analog trace passing closest.
    void placecursor(int i, int dx, int dy);
    // A cursor dragged to device x; at the end of the drag (done) a cursor outside the plot's
    // left and right edges is deleted. 0 when the cursor does not exist.
    int dragcursor(int i, int dx, int done);
    // The trace whose name label lies under the device point; null when none.
    TRACE* tracelabelat(int dx, int dy) const;
    // A trace's label dropped at a device point: an analog trace takes the axis of that half of
    // the plot, and every trace the place among its group's labels (or rows) that the point lies
    // at. Whether the order or the axis changed.
    int droplabel(TRACE* trace, int dx, int dy);
    READOUT getreadout();

    // Layout and drawing (graphplot.cpp).
    void setdpifactor(double factor) { dpifactor = factor; }
    double getdpifactor() const { return dpifactor; }
    // Lays out the graph in its current box (when dirty) at the plotting scale.
    void layout();
    const PLOTMAP& getplotmap() const { return plotmap; }
    // Frame, axes, traces and (unless the caller draws them itself) the cursors.
    void drawgraph(VGDVC* device, int mode, int withcursors = 1);
    void drawcursors(VGDVC* device);
    // Every trace shows its value at cursor 0 (or that there is none); force after a new drawing.
    void drawvalues(VGDVC* device, int force);
    CURSORMARKS cursormarks();
    void setlayoutdirty() { layoutdirty = 1; }

    // Window mode: the graph shown maximised with the given box as its current box.
    int setbox(const BOX& box);
    // Back from a drawing in another box: with fromwindow and a window open, the window's box;
    // otherwise the schematic box, out of window mode. The layout is redone either way.
    void restorebox(int fromwindow);
    int iswindowmode() const { return windowmode; }
    void setwindowmode(int on) { windowmode = on; }
    // The window showing the graph (null when none); the window sets and clears it.
    GRAPHWINDOW* getwindow() const { return window; }
    void setwindow(GRAPHWINDOW* shown) { window = shown; }
    // Shown in its own window, and that window active in the active frame.
    int isactivegraphwindow() const;
    // The window draws the graph and its cursors again; nothing without a window.
    void redrawinwindow();

    const std::string& getlog() const { return log; }
    void setlog(const std::string& text) { log = text; }
    int alwayssimulate = 1;
    int lognetlists = 0;

protected:
    GRAPH(const BOX& box, const char* title, const char* xname, double start, double stop);
    OBJECT* copy() const override;
    // A trace of the same definition, results left behind.
    TRACE* clonetrace(const TRACE& trace);
    // Gives a new trace its name, expression, operands and axis and inserts it; the trace.
    TRACE* placetrace(std::unique_ptr<TRACE> trace, const char* name, const char* expression,
        const OPERAND* operands, int axis);

    // Kind fields of the record, after the base (graphrecord.cpp).
    virtual int readfields(VFILE& file) = 0;
    virtual int writefields(VFILE& file) const = 0;
    // Whether a frequency kind steps its x axis linearly whatever the range.
    virtual int linearinterval() const { return 0; }
    // Empties the live trace list (the cursors leave their traces).
    void takeouttraces();
    // Takes the settings of another graph of the same kind.
    void takesettings(const GRAPH& other);

    friend int readgraphbase(GRAPH& graph, VFILE& file);
    friend int writegraphbase(const GRAPH& graph, VFILE& file);

    std::string title;
    PROPTEXT props;
    std::string xname;
    double start;
    double stop;
    double viewstart;
    double viewstop;
    BOX schematicbox;
    BOX currentbox;
    LABEL axislabels[2] = { LABEL("", nullptr), LABEL("", nullptr) };
    std::vector<std::unique_ptr<TRACE>> traces;
    int ndigital = 0;
    int nleft = 0;
    int nright = 0;
    int locks[2] = { 0, 0 };
    double ymins[2] = { 0, 0 };
    double ymaxs[2] = { 1, 1 };
    std::unique_ptr<GRAPHCURSOR> cursors[2];
    int windowmode = 0;
    GRAPHWINDOW* window = nullptr; // not owned
    int layoutdirty = 1;
    std::string log;
    std::vector<std::pair<double, double>> zoomhistory;
    double dpifactor = 1;
    PLOTMAP plotmap;
    XAXIS xaxis;
    YAXIS yaxes[2];
    int axisused[2] = { 0, 0 };
    int primaryaxis = 0;
    double laidoutbase = 0; // the plot scale's base the layout was made for (sheet or window)

private:
    // Moves the view by three divisions (or by the cube of the division factor).
    int pan(int direction);
    // The trace list as the cursors see it.
    int traceindex(const TRACE* trace) const;
};

// The module's list of graphs, in order of making.
std::vector<GRAPH*>& graphlist();
// The graph the Graph commands act on (null when none); a graph leaves it when deleted.
GRAPH*& currentgraph();
// The simulator option lines a new graph's "OPTIONS" section starts from.
std::string& defaultgraphoptions();
