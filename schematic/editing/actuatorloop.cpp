#include "schematic/editing/actuatorloop.h"

#include <cstdlib>

#include "framework/views/applnviewdvc.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/objects/base.h"

namespace {

// A number of the whole text in the base; false when the text is absent or holds anything else.
bool parse(const char* text, int base, long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtol(text, &end, base);
    return end && *end == 0;
}

} // namespace

int ACTUATORLOOP::run(APPLNVIEWDVC* view, unsigned short id, const std::vector<BASE*>& list)
{
    command = id;
    objects = list;
    going = 1;
    wasrunning = host.issimulating();
    begin(view, LEFTDRAG);
    // A click already released (a key, or a click replayed) makes one step.
    if (step(true) && device && leftdown) {
        SetTimer(device->gethwnd(), REPEATTIMER, REPEATMS, nullptr);
        loop();
        KillTimer(device->gethwnd(), REPEATTIMER);
    }
    end();
    return state == CANCELLED ? 0 : 1;
}

void ACTUATORLOOP::loop()
{
    while (going && state != DONE && state != CANCELLED) {
        if (!device || !IsWindow(device->gethwnd()) || (wasrunning && !host.issimulating())) {
            setstate(CANCELLED);
            break;
        }
        // Waits for any message: the view's repeat timer, the simulation's ticks, the release.
        if (!getmessage(1))
            setstate(CANCELLED);
    }
}

int ACTUATORLOOP::step(bool first)
{
    repeat = first ? 0 : repeat + 1;
    if (repeat == FASTAFTER + 1 && device)
        SetTimer(device->gethwnd(), REPEATTIMER, FASTREPEATMS, nullptr);
    int answer = 0;
    if (device)
        device->beginanimate();
    for (BASE* object : objects) {
        answer |= object->actuate(command, repeat, device);
        long element = 0;
        long value = 0;
        if (parse(object->getprop("EID"), 16, element) && element != 0
            && parse(object->getprop("STATE"), 10, value))
            host.setelementstate(uint32_t(element), uint32_t(value));
    }
    if (device)
        device->endanimate();
    host.refresh();
    steppedat = host.getsimtime();
    going = going && answer;
    return answer;
}

long ACTUATORLOOP::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_KEYDOWN && message <= WM_KEYLAST && device)
        KillTimer(device->gethwnd(), REPEATTIMER);
    if (message == WM_TIMER && wParam == REPEATTIMER) {
        // A repeat keeps pace with the simulation: it waits until the simulated time moved on.
        if (!host.isadvancing() && host.issimulating())
            return 0;
        if (host.issimulating() && host.getsimtime() == steppedat)
            return 0;
        step(false);
        return 0;
    }
    // The loop's own end lets the pointer go too: a release that ended it stays a release.
    if (message == WM_CAPTURECHANGED && state != DONE)
        setstate(CANCELLED);
    return INPUTLOOP::msghlr(window, message, wParam, lParam);
}
