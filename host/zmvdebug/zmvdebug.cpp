/*
 * The simulation host: it hands out at most one runner while no run goes, turns Debug-menu
 * commands into actions on the batch run or the interactive run, and keeps the active window's
 * status line following the run. runbatch starts the worker, arms a repeating timer on a hidden
 * notify window and pumps messages until the worker finishes; the worker's notifications and the
 * timer ticks both reach onrunnotify, which rewrites the progress text. The Stop command, Escape
 * and document resets all go through stop. The results folder is chosen at construction and
 * removed at destruction only when this module made it.
 */
#include "host/zmvdebug/zmvdebug.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/statusbar.h"
#include "host/zmvdebug/logsummary.h"
#include "host/zmvdebug/messagewindow.h"
#include "host/zmvdebug/readablelog.h"
#include "host/zmvdebug/simrunner.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textviewer.h"
#include "platform/hulvane/results/partition.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/orphans.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/sim/igraph.h"

namespace {

// Messages and strings of the host (resources/zmvdebug/zmvdebug.rc).
constexpr unsigned long MSG_PROGRESS = 1001;
constexpr unsigned long MSG_RUNNING = 1002;
constexpr unsigned long MSG_STOPPING = 1003;
constexpr unsigned long MSG_COMPLETED = 1004;
constexpr unsigned long MSG_WARNINGS = 1005;
constexpr unsigned long MSG_STOPPED = 1006;
constexpr unsigned long MSG_FAILED = 1007;
constexpr unsigned long MSG_NOLOG = 1009;
constexpr unsigned long MSG_WARNINGSNAMED = 1010;
constexpr unsigned long STR_SIMULATIONLOG = 1101;

constexpr char NOTIFYCLASS[] = "ZmvdebugNotify";
// While a run goes, the notify window's timer looks at it a few times a second.
constexpr UINT_PTR RUNTIMER = 1;
// 200 ms, so the status line is refreshed about five times a second during a batch run.
constexpr UINT RUNTIMERMS = 200;
// How long the status line tells how a run ended.
constexpr int ENDMESSAGESECONDS = 10;
constexpr int VIEWERCOLUMNS = 100;

// A stop under way wins over the percentage; a negative percent means the run gives no progress
// figure, so the plain running message shows instead.
void showpercent(ZMVDEBUG& host, const BATCHRUN& run)
{
    char text[256];
    if (run.stopping())
        std::snprintf(text, sizeof text, "%s", getapplnmessage(MSG_STOPPING));
    else if (run.percent() >= 0)
        std::snprintf(text, sizeof text, getapplnmessage(MSG_PROGRESS), run.percent());
    else
        std::snprintf(text, sizeof text, "%s", getapplnmessage(MSG_RUNNING));
    host.status(text, 0);
}

LRESULT notifyprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host pointer is stored only after the window exists, so messages that arrive before that
    // find null and get the default handling.
    auto* host = reinterpret_cast<ZMVDEBUG*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The worker's notification and the timer tick are handled alike: both only refresh the run's
    // state.
    if (!host || (message != BATCHRUN::WM_RUNNOTIFY && message != WM_TIMER))
        return DefWindowProcA(window, message, wParam, lParam);
    host->onrunnotify();
    return 0;
}

} // namespace

ZMVDEBUG::ZMVDEBUG(APPLNPROCESS* process)
    : APPLNMODULE(process)
{
    setapplnname("ZMVDEBUG", "Simulation");
    // The runs' files stay in one folder: the one the environment names, else one of this
    // process's own, removed with the module.
    const char* named = std::getenv("RESULTS");
    // An empty RESULTS counts as unset.
    if (named && *named) {
        resultsfolder = named;
    } else {
        // Made fresh and private (mkdtemp): a name guessed beforehand in the shared temporary
        // folder could be another user's folder with links planted in it. The folders of runs
        // that were killed, which no module removed, go first.
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        removeorphans(temporary.string(), "vkt-simulation-");
        std::string pattern = (temporary / orphantemplate("vkt-simulation-")).string();
        // mkdtemp fills the pattern's trailing characters in place, hence the writable data(); if
        // it fails, resultsfolder stays empty and nothing is owned or removed.
        if (mkdtemp(pattern.data())) {
            resultsfolder = pattern;
            ownsfolder = true;
            // Exported so code reading RESULTS later, in this process or its children, uses the
            // same folder.
            setenv("RESULTS", resultsfolder.c_str(), 1);
        }
    }
}

// The order matters: the runs end and the worker is joined before the windows it notifies are
// destroyed, and the folder goes last because runs write into it.
ZMVDEBUG::~ZMVDEBUG()
{
    endrealtime();
    batch.stop();
    batch.wait();
    viewer.reset();
    endmessagewindow(notify, NOTIFYCLASS);
    endmessagewindow(realtimewindow, REALTIMECLASS);
    if (ownsfolder) {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(resultsfolder, error);
    }
}

IMODULE* ZMVDEBUG::queryinterface(unsigned id)
{
    switch (id) {
    case IID_SIMULATIONHOST:
        return static_cast<ISIMULATIONHOST*>(this);
    case IID_SIMDOCUMENT:
        return static_cast<ISIMDOCUMENT*>(this);
    case IID_SIMVIEWER:
        return static_cast<ISIMVIEWER*>(this);
    case IID_SIMRUNNER:
        // One run at a time: no runner while one runs.
        return simulating ? nullptr : new (std::nothrow) SIMRUNNER(*this);
    default:
        return APPLNMODULE::queryinterface(id);
    }
}

void ZMVDEBUG::sendcommand(unsigned short id)
{
    docommand(id);
}

void ZMVDEBUG::loadcmdinfo(CMDINFOTABLE& table, KEYTRANSLATOR& keys)
{
    table.load(CTX_DEBUG, getmoduleinstance());
    keys.rscload("DEBUGKEYS", getmoduleinstance());
}

int ZMVDEBUG::docommand(unsigned short id)
{
    switch (id) {
    case DEBUGCMD_RUN:
        // Run is the play button: a paused run goes on.
        if (realtime && realtime->paused()) {
            realtime->pause(false);
            return 1;
        }
        // The run goes as the schematic's own Simulate command, through the active frame.
        if (APPLNFRAME* frame = process ? process->getactiveframe() : nullptr; frame && !simulating)
            PostMessageA(frame->hwnd, WM_COMMAND, SCHEMATICCMD_SIMULATE, 0);
        return 1;
    case DEBUGCMD_STOP:
        stop();
        return 1;
    case DEBUGCMD_PAUSE:
        if (realtime)
            realtime->pause(!realtime->paused());
        return 1;
    case DEBUGCMD_STEP:
        if (realtime)
            realtime->step();
        return 1;
    case DEBUGCMD_LOG:
        pushcontext();
        if (lastlog.empty())
            infbox(getapplnmessage(MSG_NOLOG));
        else
            showreport(getapplnstring(STR_SIMULATIONLOG), lastlog.c_str(), 1);
        popcontext();
        return 1;
    case DEBUGCMD_DIAGNOSTICS: {
        IMODULE* found = process ? process->getmoduleinterface("TAVI", IID_DEBUGTARGET) : nullptr;
        if (found)
            static_cast<IDEBUGTARGET*>(found)->configurediagnostics();
        return 1;
    }
    default:
        return 0;
    }
}

int ZMVDEBUG::getuistate(unsigned short id, UISTATE* state)
{
    switch (id) {
    case DEBUGCMD_RUN:
        // Run also stays enabled for a paused interactive run, since it resumes it.
        state->enabled = !simulating || (realtime && realtime->paused());
        break;
    case DEBUGCMD_DIAGNOSTICS:
        state->enabled = !simulating;
        break;
    case DEBUGCMD_STOP:
        // Stop is disabled once asked: the interactive run is tracked by stopasked, the batch
        // worker by its own stopping state.
        state->enabled = simulating && (realtime ? !stopasked : !batch.stopping());
        break;
    case DEBUGCMD_PAUSE:
        state->enabled = realtime != nullptr;
        state->checked = realtime && realtime->paused();
        // Pause returns here to keep its checked state; every other case falls through to have
        // checked cleared.
        return 1;
    case DEBUGCMD_STEP:
        state->enabled = realtime != nullptr;
        break;
    case DEBUGCMD_LOG:
        state->enabled = !lastlog.empty();
        break;
    default:
        return 0;
    }
    state->checked = 0;
    return 1;
}

int ZMVDEBUG::runinteractive(IGRAPH* graph)
{
    IMODULE* found = process ? process->getmoduleinterface("TAVI", IID_DEBUGTARGET) : nullptr;
    auto* runner = static_cast<ISIMRUNNER*>(queryinterface(IID_SIMRUNNER));
    if (!runner)
        return 0;
    auto* target = static_cast<IDEBUGTARGET*>(found);
    runner->setmode(0);
    runner->setgraph(graph);
    if (runner->attachtarget(target) && runner->attachdesign(target)) {
        GDPA<PARTITION> partitions;
        // The run's partitions are not kept: they are freed once the runner has finished.
        runner->run(partitions, 0);
        runner->finish();
        partitions.zap();
    }
    runner->release();
    // 1 when the run left an interactive run going, 0 when it ended or never started.
    return isrealtime();
}

void ZMVDEBUG::documentreset()
{
    stop();
}

int ZMVDEBUG::showreport(const char* title, const char* text, int flag)
{
    // Null text reopens the viewer already made; there is nothing to open when none was made.
    if (!text) {
        if (!viewer)
            return 0;
        if (flag)
            viewer->open();
        return 1;
    }
    if (!*text)
        return 0;
    // Every new text replaces the previous viewer and its content.
    viewer = std::make_unique<TEXTVIEWER>(title ? title : "", VIEWERCOLUMNS);
    viewer->append(readablelog(text).c_str());
    if (flag)
        viewer->open();
    return 1;
}

int ZMVDEBUG::showlog(const char* title, IGRAPH* graph, int flag)
{
    // Without a graph this only reopens the last report.
    return showreport(title, graph ? graph->getlog() : nullptr, flag);
}

HWND ZMVDEBUG::notifywindow()
{
    // Made on first use and reused for every later run.
    if (notify)
        return notify;
    notify = makemessagewindow(NOTIFYCLASS, notifyprocedure);
    if (notify)
        SetWindowLongPtrA(notify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return notify;
}

void ZMVDEBUG::onrunnotify()
{
    // Notifications that come after the run has ended change nothing.
    if (!simulating)
        return;
    // A stop asked before the simulator signed on is asked again until the run ends.
    if (batch.stopping())
        batch.stop();
    pushcontext();
    showpercent(*this, batch);
    popcontext();
}

int ZMVDEBUG::runbatch(const std::string& netlist, std::string& log)
{
    const std::string logfile = resultsfolder + "/SIMULATION.LOG";
    std::string error;
    HWND window = notifywindow();
    if (simulating || !batch.start(netlist, logfile, window, error)) {
        // A refused start is reported in the log as an error line and with result 3, which endrun
        // treats as a failure and shows the log for.
        log += "#E:" + (error.empty() ? std::string("A simulation is running already.") : error) + "\n";
        return 3;
    }
    // Set before the loop so queryinterface refuses runners and the commands see the run while the
    // messages are pumped.
    simulating = 1;
    if (window)
        SetTimer(window, RUNTIMER, RUNTIMERMS, nullptr);
    onrunnotify();
    // The user interface goes on while the worker runs: editing is refused meanwhile.
    while (!batch.finished())
        if (!pumpmessages(nullptr, 1))
            usleep(10000);
    // Joins the worker and gives its result code.
    const int result = batch.wait();
    if (window)
        KillTimer(window, RUNTIMER);
    simulating = 0;
    // Read only after the worker has ended and closed the file; a missing file appends nothing.
    std::ifstream in(logfile);
    log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

int ZMVDEBUG::takekey(unsigned long key, MSG*)
{
    // Only the low byte of the key is compared, and only while a run goes.
    if (!simulating || (key & 0xFF) != VK_ESCAPE)
        return 0;
    stop();
    return 1;
}

void ZMVDEBUG::stop()
{
    if (realtime) {
        // stopasked also disables Stop in getuistate until the interactive run ends.
        stopasked = true;
        // Inside a tick the run ends after it, from the timer.
        if (!inframe)
            endrealtime();
    } else if (simulating) {
        batch.stop();
    }
    // Refreshes the status line at once; it does nothing when no batch run goes.
    onrunnotify();
}

void ZMVDEBUG::endrun(int result)
{
    pushcontext();
    const LOGSUMMARY summary = summariselog(lastlog);
    // Result 0 completed, 1 warnings, 2 stopped, any other code failed.
    const unsigned long message = result == 0 ? MSG_COMPLETED
        : result == 1                         ? MSG_WARNINGS
        : result == 2                         ? MSG_STOPPED
                                              : MSG_FAILED;
    char text[512];
    // With warnings, the named message gets the summary's first item and the count of warnings and
    // errors together.
    if (result == 1 && !summary.first.empty())
        std::snprintf(text, sizeof text, getapplnmessage(MSG_WARNINGSNAMED), summary.first.c_str(),
            summary.warnings + summary.errors);
    else
        std::snprintf(text, sizeof text, "%s", getapplnmessage(message));
    status(text, ENDMESSAGESECONDS);
    // The status line holds one line for a while; the log holds them all.
    if (result == 3 || summary.warnings + summary.errors > 0)
        showreport(getapplnstring(STR_SIMULATIONLOG), lastlog.c_str(), 1);
    popcontext();
}

void ZMVDEBUG::status(const char* text, int timeout)
{
    APPLNWINDOW* window = process ? process->getactivewindow() : nullptr;
    // Without an active window or status bar the message is dropped.
    if (STATUSBAR* bar = window ? window->getstatusbar() : nullptr)
        bar->message('S', text, 0, 0, STATUSBAR_KEEPCOLOUR, STATUSBAR_KEEPCOLOUR, timeout);
}
