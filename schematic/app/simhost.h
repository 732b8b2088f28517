#pragma once

// The simulation host's interfaces (module ZMVDEBUG) as the schematic module calls them. Interface
// 14 is one object that the main program sees as ISIMHOST and the schematic as ISIMULATIONHOST,
// which extends it; 15, 16 and the runner (17, asked of interface 14) are the host's too. The host
// calls back into the module through IDEBUGHOST and IDEBUGTARGET (taviinterfaces.h) and into a
// graph through IGRAPH.

#include <cstdint>

#include "platform/win/handletypes.h"
#include "shell/main/outsidemodules.h"

struct BOX;
class CMDINFOTABLE;
class IDEBUGTARGET;
class IGRAPH;
class KEYTRANSLATOR;
struct MSG;
class PARTITION;
template <class T> class GDPA;
struct UISTATE;

constexpr const char* SIMULATIONHOSTMODULE = "ZMVDEBUG";
constexpr unsigned IID_SIMULATIONHOST = 14;
constexpr unsigned IID_SIMDOCUMENT = 15;
constexpr unsigned IID_SIMVIEWER = 16;
constexpr unsigned IID_SIMRUNNER = 17;

// The menu context of the host's commands, which the schematic's menu bar shows as "&Debug".
constexpr unsigned short CTX_DEBUG = 279;
// The host's run control, which the schematic's Debug tool bar shows beside Run (ISIMHOST::CMD_RUN).
constexpr unsigned short DEBUGCMD_STOP = 585;
constexpr unsigned short DEBUGCMD_PAUSE = 588;
constexpr unsigned short DEBUGCMD_STEP = 589;
constexpr unsigned short RUNCONTROL[] = { ISIMHOST::CMD_RUN, DEBUGCMD_PAUSE, DEBUGCMD_STEP, DEBUGCMD_STOP };

// What a pop-up window of a model is made with (createwindow).
struct POPUPDESCRIPTOR {
    uint32_t id;
    uint32_t kind;
    uint32_t value;
    int32_t width;
    int32_t height;
    uint32_t flags;
};

// A window the host made for a model's pop-up; its first operation binds it to the editor's view.
class IPOPUPWINDOW {
public:
    virtual void attach(void* viewhost, uint32_t argument, const BOX& area) = 0;

protected:
    ~IPOPUPWINDOW() = default;
};

class ISIMULATIONHOST : public ISIMHOST {
public:
    // Adds the host's commands and the Debug menu's items (context CTX_DEBUG) to the module's
    // table and keys.
    virtual void loadcmdinfo(CMDINFOTABLE& table, KEYTRANSLATOR& keys) = 0;
    // The host's resources: the menu "DEBUGMENU" is loaded from them.
    virtual HINSTANCE getresourceinstance() = 0;
    // The Debug menu (context CTX_DEBUG) as it opens, its items already brought up to date: the
    // host adds the entries of its own that the command table does not hold.
    virtual void initdebugmenu(HMENU popup) = 0;
    // A command of the Debug menu; 0 when the id is not the host's.
    virtual int docommand(unsigned short id) = 0;
    // The state of a Debug menu command; 0 when the id is not the host's.
    virtual int getuistate(unsigned short id, UISTATE* state) = 0;
    // Non-zero while a simulation runs (editing is refused then).
    virtual int issimulating() = 0;
    // Non-zero while an interactive simulation runs unpaused.
    virtual int isrunning() = 0;
    // The time the running simulation has reached, in seconds (0 when none runs).
    virtual double getsimtime() = 0;
    // Sets the state of an element of the running simulation (a user's click on an instrument).
    virtual void setelementstate(uint32_t element, uint32_t state) = 0;
    // The value of the named probe in the running simulation as text; null when none.
    virtual const char* getvalue(const char* name) = 0;
    // Hands an interactive graph to the host's interactive run; 1 when taken.
    virtual int runinteractive(IGRAPH* graph) = 0;
    // A window of the kind for a model's pop-up; null when the host makes none.
    virtual IPOPUPWINDOW* createwindow(int kind, unsigned id, const POPUPDESCRIPTOR& descriptor) = 0;
    // Appends the host's items for the simulator element to an object's context menu.
    virtual void appendpopupitems(HMENU menu, uint32_t element) = 0;
    // A key pressed in the schematic while a simulation runs; non-zero when the host took it.
    virtual int takekey(unsigned long key, MSG* message) = 0;

protected:
    ~ISIMULATIONHOST() = default;
};

// Interface 15: told of every document reset.
class ISIMDOCUMENT : public IMODULE {
public:
    // The design is about to be reset, made anew or loaded: a run going ends while the objects it
    // animates still stand.
    virtual void documentreset() = 0;

protected:
    ~ISIMDOCUMENT() = default;
};

// Interface 16: reports and logs that belong to the debugger.
class ISIMVIEWER : public IMODULE {
public:
    // Shows a text report under the title; 1 when shown. No text (null) opens the last report
    // again (with the flag set), 0 when there is none yet.
    virtual int showreport(const char* title, const char* text, int flag) = 0;
    // Shows a graph's simulation log under the title; 1 when shown, 0 when the graph holds none.
    virtual int showlog(const char* title, IGRAPH* graph, int flag) = 0;

protected:
    ~ISIMVIEWER() = default;
};

// The runner (17): one batch simulation, called in this order: setmode, setgraph, attachtarget,
// attachdesign, then keeprunning and either runkept or run and finish; release always.
class ISIMRUNNER : public IMODULE {
public:
    // 0 simulates the graph given next, 1 the design without a graph.
    virtual void setmode(int mode) = 0;
    // The graph whose analysis runs and which fetches the results; null for none.
    virtual void setgraph(IGRAPH* graph) = 0;
    // The module whose sheets are animated and whose models are bound; non-zero when taken.
    virtual int attachtarget(IDEBUGTARGET* target) = 0;
    // The module that compiles the design's netlist (its netlist server); non-zero when taken.
    virtual int attachdesign(IDEBUGTARGET* target) = 0;
    // Non-zero when the run goes on from results the module keeps (an interactive run is paused).
    virtual int keeprunning(int flag) = 0;
    // Runs into the module's kept results; the run's result code.
    virtual int runkept(GDPA<PARTITION>& kept, int flag) = 0;
    // Runs: the netlist compiled, the simulator run, the graph's results fetched from the
    // partitions, which the list holds afterwards (flag 1: a conformance check, whose failure is
    // the result). The run's result code (0 or 1 success, 2 not completed, 3 failed).
    virtual int run(GDPA<PARTITION>& partitions, int flag) = 0;
    // Ends the run's display: the status line and the views.
    virtual void finish() = 0;
    // The runner is done with; it deletes itself.
    virtual void release() = 0;

protected:
    ~ISIMRUNNER() = default;
};
