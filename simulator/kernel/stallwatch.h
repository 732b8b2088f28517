#pragma once

#include <atomic>
#include <cstdint>

// The watch on a run that stops making progress: a model that loops for ever, an engine step that
// never returns. While it watches, a timer looks at the thread it was started on a few times a
// second; once the run has made no progress for the limit, the timer's signal handler calls
// `onstall` on that thread with the instruction it interrupted, and the owner jumps out of the run
// from there. Not while the thread runs inside the system's libraries (faults.h), where a jump
// could leave one of their locks held, unless the run has been stuck for twice the limit.
//
// Progress is every data point the engines give, and the time the host takes to answer a message
// (its user may keep it waiting).
//
// A stop the host asks for is answered by the engines' pause test between steps; a model looping
// inside a step never gets there. While an ABORTSCOPE lives, the watch also ends a run that has
// made no progress for half a second once the stop was asked, so that a stop answers within a
// second whatever the models do.

// Counts a step of progress; cheap enough for every data point.
void noteprogress();

// While one lives, the run waits for the host: the time counts as progress.
struct HOSTWAIT {
    HOSTWAIT();
    ~HOSTWAIT();
    HOSTWAIT(const HOSTWAIT&) = delete;
    HOSTWAIT& operator=(const HOSTWAIT&) = delete;
};

// While one lives, a nonzero `stop` ends the run as said above (onstall with `stopped` set).
struct ABORTSCOPE {
    explicit ABORTSCOPE(const std::atomic<int>& stop);
    ~ABORTSCOPE();
    ABORTSCOPE(const ABORTSCOPE&) = delete;
    ABORTSCOPE& operator=(const ABORTSCOPE&) = delete;
};

// Watches the calling thread: `seconds` without progress call onstall, and again each time the
// same span passes without progress after it (0: only for a stop). Nothing when a watch is running.
void startstallwatch(uint32_t seconds, void (*onstall)(uintptr_t where, int stopped));
// Ends the watch and puts the host's handling of the watch's signal back; nothing without a watch.
void stopstallwatch();
