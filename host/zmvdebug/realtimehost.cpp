// The host's side of an interactive run: the window its ticks and the kernel's messages arrive at,
// the models of the active components loaded for the run and unloaded after it, and the run's
// loop, which pumps the user interface until the run ends or is stopped.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/containers/proplist.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/applnwindow.h"
#include "host/zmvdebug/messagewindow.h"
#include "host/zmvdebug/runresults.h"
#include "host/zmvdebug/zmvdebug.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/results/partition.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/replacefile.h"
#include "platform/win/window.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/sim/igraph.h"

namespace {

constexpr UINT_PTR FRAMETIMER = 1;

// The kernel's trace channels in the order of its flag words: the diagnostics keys of the design's
// interactive option list, each a level plus 4 when the run is to break on it.
constexpr const char* CHANNELKEYS[] = { "TRACE_SPICELINK", "TRACE_OPTIONS", "TRACE_DCPATHS", "TRACE_NETTYPES",
    "TRACE_ITFMODS", "TRACE_CONTENTIONS", "TRACE_PERFORMANCE", "TRACE_CONVERGENCE" };

LRESULT realtimeprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* host = reinterpret_cast<ZMVDEBUG*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!host)
        return DefWindowProcA(window, message, wParam, lParam);
    host->onrealtimemessage(message, wParam, lParam);
    return 0;
}

double wallclock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The elements of active components: the objects the target binds models to.
template <class VISIT> void activeobjects(const NETLIST& netlist, VISIT visit)
{
    for (const auto& part : netlist.elements())
        if (part->object && part->props["ACTIVE"])
            // The schematic enters its objects as elements: the pointer is an OBJECT's.
            visit(static_cast<OBJECT*>(part->object));
}

// The message of the status line while the run goes (resources/zmvdebug/zmvdebug.rc).
constexpr unsigned long MSG_REALTIME = 1011;

void diagnosticflags(const PROPLIST* options, int32_t* flags)
{
    std::fill(flags, flags + 32, 0);
    for (size_t i = 0; i < std::size(CHANNELKEYS); ++i) {
        const char* value = options ? (*options)[CHANNELKEYS[i]] : nullptr;
        flags[i] = value ? std::atoi(value) : 1;
    }
}

} // namespace

void ZMVDEBUG::setelementstate(uint32_t element, uint32_t state)
{
    if (realtime)
        realtime->setelementstate(element, state);
}

void ZMVDEBUG::notifyerror()
{
    if (realtime)
        realtime->note("#E:An active component's model reported an error.");
}

void ZMVDEBUG::onrealtimemessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!realtime)
        return;
    if (message == WM_TIMER) {
        inframe = true;
        realtime->frame(wallclock());
        inframe = false;
        if (realtime->ended() || stopasked)
            endrealtime();
        else
            armframe();
        return;
    }
    realtime->onmessage(message, wParam, lParam);
}

int ZMVDEBUG::runrealtime(
    const std::string& file, const NETLIST& netlist, IDEBUGTARGET& target, std::string& log, IGRAPH* graph)
{
    RTSEXPORTS exports;
    std::string error;
    if (simulating || !loadrtsexports(exports, error)) {
        log += "#E:" + (error.empty() ? std::string("A simulation is running already.") : error) + "\n";
        return 3;
    }
    if (!realtimewindow) {
        realtimewindow = makemessagewindow(REALTIMECLASS, realtimeprocedure);
        if (!realtimewindow) {
            log += "#E:The simulation's window cannot be made.\n";
            return 3;
        }
        SetWindowLongPtrA(realtimewindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    const std::string logfile = resultsfolder + "/SIMULATION.LOG";
    // The run's own file: a link or a pipe at its name is replaced, never written through.
    const int output = clearownfileplace(logfile)
        ? open(logfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)
        : -1;
    if (output < 0) {
        log += "#E:The simulation log '" + logfile + "' cannot be written.\n";
        return 3;
    }
    RUNPACE pace;
    pace.framespersecond = target.getframerate();
    pace.timestep = target.getframestep();
    pace.singlestep = target.getsinglestep();
    pace.steprate = target.getsteprate();
    int32_t flags[32];
    diagnosticflags(target.getoptions(), flags);

    realtime = std::make_unique<INTERACTIVERUN>(exports, target, pace);
    simulating = 1;
    stopasked = false;
    realtimeoutput = output;
    const int result = realtime->start(file.c_str(), output, realtimewindow, flags);
    if (realtime->ended()) {
        log += takerealtimelog();
        return result;
    }
    realtimetarget = &target;
    realtimegraph = graph;
    // The sheet's start of animation comes first: it ends what a run before left, models too.
    target.simstate(1);
    activeparts.clear();
    activeobjects(netlist, [&](OBJECT* object) { activeparts.push_back(object); });
    for (OBJECT* object : activeparts)
        target.loadmodel(object, this);
    pushcontext();
    status(getapplnmessage(MSG_REALTIME), 0);
    popcontext();
    // The run goes on from the window's timer while the program's own loop serves the user:
    // clicks on the sheet actuate, Stop ends it.
    inframe = true;
    realtime->frame(wallclock());
    inframe = false;
    armframe();
    return result;
}

void ZMVDEBUG::armframe()
{
    const double seconds = realtime->untilnext(wallclock());
    SetTimer(realtimewindow, FRAMETIMER, UINT(std::ceil(seconds * 1000)), nullptr);
}

std::string ZMVDEBUG::takerealtimelog()
{
    close(realtimeoutput);
    realtimeoutput = -1;
    std::ifstream in(resultsfolder + "/SIMULATION.LOG");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    log += realtime->getlog();
    realtime.reset();
    simulating = 0;
    return log;
}

void ZMVDEBUG::endrealtime()
{
    if (!realtime || !realtimetarget)
        return;
    KillTimer(realtimewindow, FRAMETIMER);
    const int result = realtime->finish();
    for (OBJECT* object : activeparts)
        realtimetarget->unloadmodel(object);
    activeparts.clear();
    IDEBUGTARGET* target = realtimetarget;
    IGRAPH* graph = realtimegraph;
    realtimetarget = nullptr;
    realtimegraph = nullptr;
    lastlog += takerealtimelog();
    if (graph) {
        GDPA<PARTITION> partitions;
        openresults(lastlog, partitions);
        std::istringstream stream(lastlog);
        graph->fetchresults(std::span<PARTITION* const>(partitions.begin(), partitions.end()), &stream);
        partitions.zap();
        if (const char* kept = graph->getlog())
            lastlog = kept;
    }
    target->simstate(0);
    endrun(result);
}
