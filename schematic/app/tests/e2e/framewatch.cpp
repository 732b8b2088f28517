/*
 * Finds the run's real-time window beside the frame and subclasses it, so that `watch` sees each
 * of its messages. Only outermost timer messages are timed: the simulated time is read before and
 * after, with the wall clock around the default handling, and `seen` is called only when the
 * simulated time moved. `attach` must succeed before anything is seen, and the destructor undoes
 * the subclass.
 */
#include "schematic/app/tests/e2e/framewatch.h"

#include <strings.h>

#include "host/zmvdebug/zmvdebug.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace e2e {

FRAMEWATCH::FRAMEWATCH(ISIMULATIONHOST& host, SEEN seen)
    : host(host)
    , seen(std::move(seen))
{
}

FRAMEWATCH::~FRAMEWATCH()
{
    if (window)
        RemoveWindowSubclass(window, watch, 1);
}

bool FRAMEWATCH::attach(HWND frame)
{
    // Walks the windows on the frame's own level, stopping at the first of the real-time class
    // that takes the subclass.
    for (HWND found = GetWindow(frame, GW_HWNDFIRST); found && !window;
         found = GetWindow(found, GW_HWNDNEXT)) {
        char name[64] = {};
        if (GetClassNameA(found, name, sizeof name) && strcasecmp(name, ZMVDEBUG::REALTIMECLASS) == 0
            && SetWindowSubclass(found, watch, 1, reinterpret_cast<DWORD_PTR>(this)))
            window = found;
    }
    return window != nullptr;
}

LRESULT FRAMEWATCH::watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& self = *reinterpret_cast<FRAMEWATCH*>(data);
    // A timer message nested inside a tick's modal loop passes straight through, so its time is
    // counted once, within the outer frame.
    if (message != WM_TIMER || self.depth > 0)
        return DefSubclassProc(window, message, wParam, lParam);
    ++self.depth;
    const double before = self.host.getsimtime();
    const auto start = std::chrono::steady_clock::now();
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    const auto end = std::chrono::steady_clock::now();
    --self.depth;
    if (const double after = self.host.getsimtime(); after > before)
        self.seen(before, after, start, std::chrono::duration<double, std::milli>(end - start).count());
    return result;
}

} // namespace e2e
