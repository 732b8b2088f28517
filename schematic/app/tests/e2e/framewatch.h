#pragma once

// Watches the frames of the program's interactive run: every message of the run's window passes
// the watch first (the window subclassed), inside modal loops too, and each timer message that
// ticked the run is told.

#include <chrono>
#include <functional>

#include "platform/win/handletypes.h"
#include "platform/win/messageparams.h"

class ISIMULATIONHOST;

namespace e2e {

class FRAMEWATCH {
public:
    // The simulated times before and after a frame that ticked, seconds, the wall clock's time it
    // started at and how long it took, ms.
    using SEEN = std::function<void(
        double before, double after, std::chrono::steady_clock::time_point start, double milliseconds)>;

    FRAMEWATCH(ISIMULATIONHOST& host, SEEN seen);
    ~FRAMEWATCH();
    FRAMEWATCH(const FRAMEWATCH&) = delete;
    FRAMEWATCH& operator=(const FRAMEWATCH&) = delete;

    // Watches the run's window among the top-level windows of the program's frame; false when no
    // run goes.
    bool attach(HWND frame);

private:
    static LRESULT watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data);

    ISIMULATIONHOST& host;
    SEEN seen;
    HWND window = nullptr;
    int depth = 0; // timer messages nested in a frame (a modal loop inside the tick)
};

} // namespace e2e
