#pragma once

// The interactive real-time run of a compiled netlist, tick by tick on the user-interface thread
// that owns the host window, so that the kernel's messages (0x570 texts, 0x571 event lists) reach
// the host at once during a tick. Ticks come at the design's frames per second, each advancing the
// simulation by the timestep per frame, and start when the wall clock reaches their time (at once
// when the run is behind). Between ticks the user's element states queue up and go to the kernel,
// in order and at the time reached, before the next tick. A watchdog thread suspends a tick that
// outlasts its slot, so that the kernel counts the run as late.
//
// Modes of rts_execute: 0 the first tick, 3 advancing, 2 while paused (the instruments report, the
// time stands), 10 a snapshot. Results: 4 pauses the run, 5 ends it (the analysis reached its
// end), 2 or 3 end it failed (the kernel has terminated the run already).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/handletypes.h"
#include "platform/win/messageparams.h"
#include "simulator/kernel/exports.h"

class IDEBUGTARGET;
class DPA;

// The six exports of HELIXSIM's interactive run.
struct RTSEXPORTS {
    RTSINITIALIZEPROC initialize = nullptr;
    RTSEXECUTEPROC execute = nullptr;
    RTSEVENTPROC event = nullptr;
    RTSSUSPENDPROC suspend = nullptr;
    RTSTERMINATEPROC terminate = nullptr;
    using PAUSETESTPROC = int (*)();
    PAUSETESTPROC pausetest = nullptr;
};

// The exports of the loaded HELIXSIM (loaded once, kept for the process); false with the reason.
bool loadrtsexports(RTSEXPORTS& exports, std::string& error);

// How the run's ticks are paced: from the design's animation settings.
struct RUNPACE {
    int framespersecond = 20;
    double timestep = 0.05; // simulated seconds per frame
    double singlestep = 0.05; // a single step while paused
    int steprate = 4; // frames per second of a single step
};

class INTERACTIVERUN {
public:
    static constexpr int MODE_START = 0;
    static constexpr int MODE_PAUSED = 2;
    static constexpr int MODE_ADVANCE = 3;
    static constexpr int MODE_SNAPSHOT = 10;
    static constexpr int RESULT_BREAK = 4;
    static constexpr int RESULT_ENDED = 5;

    // The target gets the animation (borrowed; it outlives the run).
    INTERACTIVERUN(const RTSEXPORTS& kernel, IDEBUGTARGET& target, const RUNPACE& pace);
    // Terminates a run still going.
    ~INTERACTIVERUN();
    INTERACTIVERUN(const INTERACTIVERUN&) = delete;
    INTERACTIVERUN& operator=(const INTERACTIVERUN&) = delete;

    // rts_initialize with the netlist, the log handle, the host window and the 32 flag words (null:
    // none); its result, the run ended when it failed.
    int start(const char* netlist, intptr_t output, HWND window, const int32_t* flags);
    // A frame at the wall clock's time (seconds): the first one starts the simulation (mode 0, whose
    // events show the circuit at its start), later ones tick when their time has come. Whether a
    // tick ran.
    bool frame(double wallseconds);
    // Seconds from the wall clock's time until the next frame is due: the host's timer is set anew
    // for it after every frame, since a timer of a frame's period comes a little late each time and
    // the run would fall behind the wall clock. 0 when a tick is overdue; a frame while paused.
    double untilnext(double wallseconds) const;
    // Pausing holds the simulated time (ticks go on in mode 2 so that the instruments report);
    // resuming takes the wall clock up from where it stands.
    void pause(bool paused);
    // While paused: the next frames advance one single step.
    void step();
    // A snapshot of the present state at the next frame.
    void snapshot();
    // The user's state for an element, sent to the kernel before the next tick.
    void setelementstate(uint32_t element, uint32_t state);
    // A message of the kernel to the host window; 0 when it is not the run's.
    bool onmessage(UINT message, WPARAM wParam, LPARAM lParam);
    // rts_terminate (unless the kernel ended the run itself), then the end of the animation; the
    // run's result (0 or 1 success, 2 not completed, 3 failed).
    int finish();

    bool ended() const { return over; }
    bool paused() const { return holding; }
    // Running and not paused.
    bool running() const { return !over && !holding; }
    // The time the simulation has reached, seconds.
    double gettime() const { return reached; }
    // The run's messages (0x570 texts) and what the host said of its end.
    const std::string& getlog() const { return log; }
    // A line of the host's for the log.
    void note(const std::string& line) { (log += line) += '\n'; }
    // Ticks the watchdog suspended.
    unsigned latecount() const { return late; }

private:
    // The wall clock's time the next advancing tick is due at, seconds.
    double nextdue() const;
    // One tick in the mode to the time; its result, the run ended on 2 to 5.
    int tick(int mode, double target);
    // The queued element states as kernel events at the time reached.
    void sendevents();
    // The event list of a tick to the target, inside one animation frame, with the tick's table
    // of the memory its records name.
    void animate(const DPA* events, const DPA* data);
    void watchdog();

    RTSEXPORTS kernel;
    IDEBUGTARGET& target;
    RUNPACE pace;
    int32_t flags[32] = {};
    bool started = false;
    bool begun = false; // the first tick ran
    bool over = false;
    bool holding = false;
    bool terminated = false;
    int stepping = 0; // frames left of a single step
    bool snapshotasked = false;
    int result = 0;
    double reached = 0;
    double origin = 0; // the wall clock's time of simulated time 0, seconds
    std::atomic<unsigned> late { 0 };
    std::vector<std::pair<uint32_t, uint32_t>> queued;
    std::string log;

    // The watchdog: a tick's deadline on the steady clock, none between ticks.
    std::thread guard;
    std::mutex lock;
    std::condition_variable wake;
    bool armed = false;
    bool quitting = false;
    std::chrono::steady_clock::time_point deadline;
};
