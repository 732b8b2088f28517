// The interactive real-time run's exports.
#include "engines/nerith/descriptor.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/exports.h"
#include "simulator/kernel/frontend.h"
#include "simulator/kernel/guard.h"
#include "simulator/kernel/interactive.h"
#include "simulator/kernel/kernelrun.h"
#include "simulator/kernel/runlimits.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/signon.h"
#include "simulator/kernel/simlog.h"
#include "simulator/kernel/stallwatch.h"
#include "simulator/models/spice/spiceerrors.h"

namespace {

// Result codes rts_execute returns instead of simstatus when the run meets a breakpoint or has
// ended.
constexpr int RESULT_BREAKPOINT = 4;
constexpr int RESULT_ENDED = 5;

// The run from rts_initialize to rts_terminate.
KERNELRUN run;

// The run's analysis as an INTERACTIVE; null while no analysis has been set up.
INTERACTIVE* interactive()
{
    return static_cast<INTERACTIVE*>(run.analysis);
}

// Every part of the circuit, in circuit order.
template <class Action> void eachpart(Action&& action)
{
    for (SDF_COMPONENT* part : run.circuit->parts)
        action(static_cast<COMPONENT*>(part));
}

// After a fatal message or a fault: the run is released all the same, so that the host's next run
// starts clean and no results file is left half-written.
int abandon()
{
    // If teardown itself faults, the run is forgotten rather than released, so that the next
    // rts_initialize does not meet it again.
    if (!guarded([] { run.teardown(); }))
        run.forget();
    simstatus = 3;
    return 3;
}

} // namespace

int rts_initialize(const char* netlist, intptr_t output, HWND host)
{
    // A second rts_initialize first ends the run still open.
    if (run.circuit)
        rts_terminate();
    setpausetest(rts_pausetest);
    simstatus = 0;
    // The stall limit is read again for each run.
    stallseconds = stalllimit();
    bool loaded = true;
    bool finished = guarded([&] {
        simsignon(output, host, 1);
        if (!run.load(netlist)) {
            loaded = false;
            return;
        }
        auto* analysis = new INTERACTIVE(run.circuit, run.task, run.options);
        run.analysis = analysis;
        analysis->setupresults(&run.moddata, &run.partitions);
        analysis->setup("");
        run.circuit->setsweepvalue("", 0);
        analysis->setoptions(0);
    });
    // A netlist that does not load returns 3 without abandon.
    if (!loaded)
        return 3;
    return finished ? simstatus : abandon();
}

int rts_execute(int mode, double* time, int* flags)
{
    INTERACTIVE* analysis = interactive();
    if (!run.circuit || !analysis)
        return simstatus;
    // tick always gets a time to write: when the caller passes no time pointer, it writes into
    // none.
    double none = 0;
    int result = 0;
    bool finished = guarded([&] {
        if (mode != 2 && flags)
            simlog()->setlevels(flags);
        eachpart([&](COMPONENT* part) { part->setrunmode(mode); });
        int tick = 0;
        {
            ABORTSCOPE stoppable(simabort);
            tick = analysis->tick(mode, time ? time : &none);
        }
        // An ended analysis reports RESULT_ENDED whatever tick returned, so this check comes
        // before the error codes.
        if (analysis->ended()) {
            result = RESULT_ENDED;
            return;
        }
        if (tick == E_BREAK) {
            result = RESULT_BREAKPOINT;
            return;
        }
        // Zero and E_PAUSE are normal ticks; any other code is reported and raises the status to 2
        // if the analysis had started, else to 3, and the run is ended here.
        if (tick != 0 && tick != E_PAUSE) {
            reportspiceerror(tick);
            raisestatus(analysis->started() ? 2 : 3);
            rts_terminate();
        }
        // Read after any rts_terminate above, so it carries the raised status.
        result = simstatus;
    });
    return finished ? result : abandon();
}

int rts_event(int id, double time, uint32_t argument)
{
    if (!run.circuit)
        return simstatus;
    bool finished = guarded([&] {
        eachpart([&](COMPONENT* part) { part->userevent(id, time, static_cast<int32_t>(argument)); });
    });
    return finished ? simstatus : abandon();
}

int rts_suspend()
{
    INTERACTIVE* analysis = interactive();
    if (!analysis)
        return 3;
    return analysis->suspend() ? 3 : 0;
}

int rts_pausetest()
{
    INTERACTIVE* analysis = interactive();
    // -1 asks for a pause when the analysis is paused or an abort is flagged; 0 without an
    // analysis.
    return analysis && (analysis->paused() || simabort) ? -1 : 0;
}

int rts_terminate()
{
    bool finished = guarded([] {
        if (INTERACTIVE* analysis = interactive()) {
            // A started run that has not ended gets its plot closed before finish.
            if (!analysis->started())
                simerror("Real Time Simulation failed to start.");
            else if (!analysis->ended())
                analysis->endplot();
            analysis->finish();
            if (analysis->started())
                run.reportparts();
            // After a fatal status the parts keep their run mode and no statistics are logged.
            if (simstatus != 3) {
                eachpart([](COMPONENT* part) { part->setrunmode(1); });
                run.logstatistics();
            }
        }
        // Reached even without an analysis, so a run whose load failed is released too.
        run.teardown();
    });
    return finished ? simstatus : abandon();
}
