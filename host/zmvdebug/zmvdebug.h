#pragma once

// ZMVDEBUG, the simulation host: the module that runs HELIXSIM for the schematic. It serves
// interface 14 (ISIMULATIONHOST, which the main program sees as ISIMHOST) with the runner 17 that
// it hands out per run, 15 (told of document resets) and 16 (the log and report viewer), and adds
// the Debug menu to the schematic's. A batch run goes on a worker thread while the user interface
// stays responsive and shows its progress in the active window's status bar; the Debug menu's
// Stop ends it at the simulator's next pause test.

#include <memory>
#include <string>
#include <vector>

#include "framework/appln/applnmodule.h"
#include "host/zmvdebug/batchrun.h"
#include "host/zmvdebug/interactiverun.h"
#include "schematic/app/simhost.h"
#include "schematic/sim/active/modelhost.h"

class IDEBUGTARGET;
class NETLIST;
class OBJECT;
class TEXTVIEWER;

// The Debug menu's commands besides the run control of simhost.h.
constexpr unsigned short DEBUGCMD_RUN = ISIMHOST::CMD_RUN;
constexpr unsigned short DEBUGCMD_DIAGNOSTICS = 586;
constexpr unsigned short DEBUGCMD_LOG = 587;
// The schematic's command that simulates the design alone, whatever graph is current.
constexpr unsigned short SCHEMATICCMD_SIMULATE = 82;

class ZMVDEBUG : public APPLNMODULE,
                 public ISIMULATIONHOST,
                 public ISIMDOCUMENT,
                 public ISIMVIEWER,
                 public IMODELHOST {
public:
    explicit ZMVDEBUG(APPLNPROCESS* process);
    ~ZMVDEBUG() override;

    // The module (0), its interfaces 14, 15 and 16, and a new runner for 17.
    IMODULE* queryinterface(unsigned id) override;

    // ISIMHOST: the run command posted to the active window; no processors are simulated yet.
    void sendcommand(unsigned short id) override;
    std::vector<PROCESSORINSTANCE> processors() override { return {}; }
    void setproperty(void*, const char*, const char*, int, int) override { }
    void debugport(int) override { }

    // ISIMULATIONHOST.
    void loadcmdinfo(CMDINFOTABLE& table, KEYTRANSLATOR& keys) override;
    using APPLNMODULE::loadcmdinfo;
    HINSTANCE getresourceinstance() override { return getmoduleinstance(); }
    // Every item of the host's Debug menu is in its command table: nothing is added.
    void initdebugmenu(HMENU) override { }
    int docommand(unsigned short id) override;
    int getuistate(unsigned short id, UISTATE* state) override;
    int issimulating() override { return simulating; }
    int isrunning() override { return realtime && realtime->running(); }
    double getsimtime() override { return realtime ? realtime->gettime() : 0; }
    // Queued for the kernel's next tick; nothing when no interactive run goes.
    void setelementstate(uint32_t element, uint32_t state) override;
    const char* getvalue(const char*) override { return nullptr; }
    // The graph's interactive run on the schematic module's sheet; 1 when it goes on.
    int runinteractive(IGRAPH* graph) override;
    IPOPUPWINDOW* createwindow(int, unsigned, const POPUPDESCRIPTOR&) override { return nullptr; }
    // An element's items are its debug windows during an interactive run, which comes with the
    // active components: none yet.
    void appendpopupitems(HMENU, uint32_t) override { }
    // Escape ends the run going (batch or interactive); no other key is the host's.
    int takekey(unsigned long key, MSG* message) override;

    // ISIMDOCUMENT.
    void documentreset() override;

    // IMODELHOST: the active components' models during an interactive run. No pop-up windows are
    // offered yet (each request answers 0); a model's error goes into the run's log; values and
    // repaints need nothing of the host, which redraws what each frame changed.
    intptr_t modelmessage(unsigned, uint32_t, intptr_t) override { return 0; }
    void notifyvalue(double) override { }
    void notifyerror() override;
    void notifyrepaint() override { }

    // ISIMVIEWER.
    int showreport(const char* title, const char* text, int flag) override;
    int showlog(const char* title, IGRAPH* graph, int flag) override;

    // The folder the runs' netlists, logs and results files go to.
    const std::string& getresultsfolder() const { return resultsfolder; }
    // Runs the netlist file through the simulator on the worker thread, the user interface going
    // on meanwhile; the log text is appended to log. The run's result code.
    int runbatch(const std::string& netlist, std::string& log);
    // Starts the compiled netlist (written to the file) running interactively: the target's active
    // components get their models, its sheet the animation; the run goes on from the host's timer
    // until it ends or is stopped, then the graph (when given; it outlives the run) fetches the
    // run's results and the run tells its end as a batch run does. The result of the start; a run
    // that did not start appends its log to log.
    int runrealtime(const std::string& file, const NETLIST& netlist, IDEBUGTARGET& target, std::string& log,
        IGRAPH* graph);
    // The interactive run ended: the models unloaded, the sheet told, the log kept and its end told.
    void endrealtime();
    // An interactive run goes on.
    bool isrealtime() const { return realtime != nullptr; }
    // The interactive run's window: its timer and the kernel's messages.
    void onrealtimemessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Asks the running simulation to stop; nothing when none runs.
    void stop();
    // The last run's log, for the Debug menu's viewer.
    void setlastlog(const std::string& text) { lastlog = text; }
    // After a run: its end told on the status line; a run that failed shows its log.
    void endrun(int result);
    // The status line of the active window: a message, or (null) none.
    void status(const char* text, int timeout);
    // The worker's progress or end, or the run's timer: the status line follows the run.
    void onrunnotify();

    // The class of the interactive run's window.
    static constexpr char REALTIMECLASS[] = "ZmvdebugRealtime";

private:
    HWND notifywindow();

    int simulating = 0;
    BATCHRUN batch;
    std::string resultsfolder;
    bool ownsfolder = false;
    std::string lastlog;
    HWND notify = nullptr;
    std::unique_ptr<TEXTVIEWER> viewer;
    // The interactive run's log (its file closed), the run dropped.
    std::string takerealtimelog();
    // The run's timer set for its next frame.
    void armframe();

    std::unique_ptr<INTERACTIVERUN> realtime;
    HWND realtimewindow = nullptr;
    int realtimeoutput = -1; // the run's log file
    IDEBUGTARGET* realtimetarget = nullptr; // the module's, while the run goes
    IGRAPH* realtimegraph = nullptr; // the module's, fetching the run's results at its end
    std::vector<OBJECT*> activeparts; // the objects whose models the run loaded; the sheet's
    bool stopasked = false;
    bool inframe = false; // a tick is under way
};
