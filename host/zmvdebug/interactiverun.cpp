/*
 * Drives an interactive kernel run one frame at a time against a wall clock. loadrtsexports
 * resolves the kernel's entry points once per process. start initialises the run. Each call to
 * frame then decides whether a tick is due, and tick sends queued element states, executes the
 * kernel and updates the reached time and result. A watchdog thread, living as long as the object,
 * waits on the shared lock and suspends any tick that outlasts one frame slot. Host messages add
 * to the log or pass event lists to the target, and finish (or the destructor) terminates the run.
 */
#include "host/zmvdebug/interactiverun.h"

#include <algorithm>
#include <cmath>

#include "core/containers/dpa.h"
#include "platform/win/modules.h"
#include "schematic/app/taviinterfaces.h"
#include "simulator/kernel/activeevent.h"
#include "simulator/kernel/hostlink.h"

// The loaded entry points are cached in a static. When a required entry is missing, nothing is
// cached and the next call tries to load the module again.
bool loadrtsexports(RTSEXPORTS& exports, std::string& error)
{
    // HELIXSIM stays loaded for the rest of the process, as for the batch runs.
    static RTSEXPORTS loaded;
    if (!loaded.execute) {
        HMODULE module = LoadLibraryA("HELIXSIM");
        if (!module) {
            error = std::string("The simulator cannot be loaded: ") + moduleloaderror();
            return false;
        }
        RTSEXPORTS found;
        found.initialize = reinterpret_cast<RTSINITIALIZEPROC>(GetProcAddress(module, "rts_initialize"));
        found.execute = reinterpret_cast<RTSEXECUTEPROC>(GetProcAddress(module, "rts_execute"));
        found.event = reinterpret_cast<RTSEVENTPROC>(GetProcAddress(module, "rts_event"));
        found.suspend = reinterpret_cast<RTSSUSPENDPROC>(GetProcAddress(module, "rts_suspend"));
        found.terminate = reinterpret_cast<RTSTERMINATEPROC>(GetProcAddress(module, "rts_terminate"));
        found.pausetest
            = reinterpret_cast<RTSEXPORTS::PAUSETESTPROC>(GetProcAddress(module, "rts_pausetest"));
        // pausetest is not required and may stay null.
        if (!found.initialize || !found.execute || !found.event || !found.suspend || !found.terminate) {
            error = "The simulator lacks its interactive run.";
            return false;
        }
        // Only a complete set is cached, so a partial lookup never counts as loaded.
        loaded = found;
    }
    exports = loaded;
    return true;
}

INTERACTIVERUN::INTERACTIVERUN(const RTSEXPORTS& kernel, IDEBUGTARGET& target, const RUNPACE& pace)
    : kernel(kernel)
    , target(target)
    , pace(pace)
{
    // The defaults chain: a rate of 0 becomes 20 frames per second, which gives a timestep of 1/20
    // = 0.05, which also becomes the single step. Writing !(x > 0) also catches NaN.
    if (this->pace.framespersecond <= 0)
        this->pace.framespersecond = 20;
    if (!(this->pace.timestep > 0))
        this->pace.timestep = 1.0 / this->pace.framespersecond;
    if (!(this->pace.singlestep > 0))
        this->pace.singlestep = this->pace.timestep;
    // The watchdog starts here and is joined only in the destructor.
    guard = std::thread(&INTERACTIVERUN::watchdog, this);
}

INTERACTIVERUN::~INTERACTIVERUN()
{
    if (started && !terminated)
        finish();
    {
        std::lock_guard<std::mutex> hold(lock);
        // quitting is set under the lock so the watchdog cannot miss it between its check and its
        // wait.
        quitting = true;
    }
    wake.notify_all();
    guard.join();
}

int INTERACTIVERUN::start(const char* netlist, intptr_t output, HWND window, const int32_t* given)
{
    // Exactly 32 flags are copied, so a non-null array must hold at least that many.
    if (given)
        std::copy(given, given + 32, flags);
    started = true;
    result = kernel.initialize(netlist, output, window);
    // A result of 3 or more means initialisation failed.
    if (result >= 3) {
        // Nothing was kept: there is no run to terminate.
        terminated = true;
        over = true;
    }
    return result;
}

bool INTERACTIVERUN::frame(double wallseconds)
{
    if (over)
        return false;
    // The first frame fixes the wall-clock origin and starts the run at time 0 without waiting.
    if (!begun) {
        begun = true;
        origin = wallseconds;
        tick(MODE_START, 0);
        return true;
    }
    // While held, every frame ticks. It either advances by one single step or repeats the reached
    // time as a pause or snapshot.
    if (holding) {
        if (stepping > 0) {
            --stepping;
            tick(MODE_ADVANCE, reached + pace.singlestep);
        } else {
            tick(snapshotasked ? MODE_SNAPSHOT : MODE_PAUSED, reached);
            snapshotasked = false;
        }
        // The origin is re-based so that the next tick falls one frame after now. For example,
        // with reached 0.5, timestep 0.05 and 20 fps, origin = wall - 0.5, so nextdue = wall +
        // 0.05.
        origin = wallseconds - reached / pace.timestep / pace.framespersecond;
        return true;
    }
    const double due = nextdue();
    // The tolerance keeps rounding from delaying a tick that is due exactly now.
    if (wallseconds + 1e-9 < due)
        return false;
    const int mode = snapshotasked ? MODE_SNAPSHOT : MODE_ADVANCE;
    snapshotasked = false;
    // A snapshot repeats the reached time instead of advancing it.
    tick(mode, mode == MODE_SNAPSHOT ? reached : reached + pace.timestep);
    // A run far behind starts again from now rather than racing to catch up.
    if (wallseconds - due > 1.0)
        origin = wallseconds - reached / pace.timestep / pace.framespersecond;
    return true;
}

// For example, origin 10, reached 0.1, timestep 0.05 and 20 fps give a due time of 10 +
// 0.15/0.05/20 = 10.15.
double INTERACTIVERUN::nextdue() const
{
    // The tick to time t is due when t / timestep frames have passed on the wall clock.
    return origin + (reached + pace.timestep) / pace.timestep / pace.framespersecond;
}

double INTERACTIVERUN::untilnext(double wallseconds) const
{
    // Before the first frame, or while held, the caller polls once per frame period.
    if (!begun || holding)
        return 1.0 / pace.framespersecond;
    return std::max(0.0, nextdue() - wallseconds);
}

void INTERACTIVERUN::pause(bool value)
{
    holding = value;
    // Resuming drops any step still pending.
    if (!value)
        stepping = 0;
}

void INTERACTIVERUN::step()
{
    holding = true;
    stepping = 1;
}

void INTERACTIVERUN::snapshot()
{
    snapshotasked = true;
}

void INTERACTIVERUN::setelementstate(uint32_t element, uint32_t state)
{
    // States set after the run is over are dropped.
    if (!over)
        queued.emplace_back(element, state);
}

void INTERACTIVERUN::sendevents()
{
    // A state set while the kernel sends events (from inside an animation) waits for the next tick.
    std::vector<std::pair<uint32_t, uint32_t>> events;
    events.swap(queued);
    // Each state is sent at the time already reached, not the time of the coming tick.
    for (const auto& [element, state] : events)
        kernel.event(static_cast<int>(element), reached, state);
}

int INTERACTIVERUN::tick(int mode, double time)
{
    sendevents();
    double at = time;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The deadline is one frame slot from now. armed and the notify wake the watchdog from its
        // untimed wait.
        deadline = std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / pace.framespersecond));
        armed = true;
    }
    wake.notify_all();
    // at goes in as the target time and comes back as the time the kernel reached.
    const int answer = kernel.execute(mode, &at, flags);
    {
        std::lock_guard<std::mutex> hold(lock);
        armed = false;
    }
    // Paused and snapshot ticks never move reached, nor does a non-finite time.
    if (mode != MODE_PAUSED && mode != MODE_SNAPSHOT && std::isfinite(at))
        reached = at;
    if (answer == RESULT_BREAK) {
        holding = true;
        log += "#I:The simulation paused at a breakpoint.\n";
        result = 0;
    } else if (answer == RESULT_ENDED) {
        over = true;
        result = 0;
    } else if (answer == 2 || answer == 3) {
        // The kernel has terminated the run itself.
        over = true;
        terminated = true;
        result = answer;
    } else if (answer == 1) {
        result = 1;
    }
    return answer;
}

void INTERACTIVERUN::watchdog()
{
    std::unique_lock<std::mutex> hold(lock);
    while (!quitting) {
        if (!armed) {
            wake.wait(hold);
            continue;
        }
        const auto until = deadline;
        // A tick that has ended, or a later tick with a new deadline, is left alone. A wake-up
        // before the deadline just loops again.
        if (wake.wait_until(hold, until) == std::cv_status::timeout && armed && deadline == until) {
            // The tick outlasts its slot: the kernel stops it at its next pause test and counts it.
            // Called under the lock, so that it reaches this tick and never the next.
            armed = false;
            kernel.suspend();
            ++late;
        }
    }
}

bool INTERACTIVERUN::onmessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HOSTTEXT:
        if (lParam)
            (log += reinterpret_cast<const char*>(lParam)) += '\n';
        return true;
    case WM_HOSTEVENTS:
        // wParam carries the data and lParam carries the event list.
        animate(reinterpret_cast<const DPA*>(lParam), reinterpret_cast<const DPA*>(wParam));
        return true;
    case WM_HOSTPOPUP:
    case WM_HOSTELEMENT:
    case WM_HOSTMESSAGE:
        // The host offers no pop-up windows yet: every request is answered 0.
        return true;
    default:
        return false;
    }
}

void INTERACTIVERUN::animate(const DPA* events, const DPA* data)
{
    // A message without an event list is ignored.
    if (!events)
        return;
    // The list, the records and the memory they name live only during the message: each record
    // goes at once.
    target.beginanimate();
    for (int i = 0; i < events->count; ++i)
        if (const auto* record = static_cast<const ACTIVEEVENT*>(events->items[i]))
            target.animate(record, data);
    target.endanimate();
}

int INTERACTIVERUN::finish()
{
    if (!started)
        return result;
    if (!terminated) {
        // The terminate code only raises the result, so a result of 0 followed by a terminate code
        // of 2 gives 2.
        const int ended = kernel.terminate();
        terminated = true;
        if (ended > result)
            result = ended;
    }
    over = true;
    started = false;
    queued.clear();
    // The target's animate is called once with no record and no data after the run has ended.
    target.animate(nullptr, nullptr);
    return result;
}
