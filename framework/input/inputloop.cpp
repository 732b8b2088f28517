/*
 * run calls begin, loop and end in that order: begin replays the press the mode starts with, loop
 * pumps until DONE or CANCELLED, and end frees the pointer and detaches. The button handlers
 * change state through setstate, whose onstatechange takes the points. A press beyond the view is
 * kept by msghlr and posted again in end.
 */
#include "framework/input/inputloop.h"

#include <QAbstractEventDispatcher>

#include "framework/appln/applnprocess.h"
#include "framework/commands/keytranslator.h"
#include "framework/views/applnviewdvc.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/rc/cmdflags.h"
#include "platform/win/window.h"

namespace {

bool leftmode(INPUTLOOP::MODES mode)
{
    // Even modes are the left ones: LEFTDRAG is 4, and 4 % 2 == 0; RIGHTDRAG is 5, so it gives
    // false.
    return mode % 2 == 0;
}

} // namespace

long INPUTLOOP::wantkey(unsigned long key, MSG* message)
{
    KEYTRANSLATOR* translator = getapplnkeytranslator();
    if (translator && device && translator->translate_and_dispatch(device->gethwnd(), CMDCTX_INPUTLOOP, key, message))
        return 4;
    return 1;
}

void INPUTLOOP::setstate(STATES to)
{
    STATES from = state;
    state = to;
    if (to != from)
        onstatechange(from, to);
}

void INPUTLOOP::onstatechange(STATES from, STATES to)
{
    if (to == FIRST)
        p1 = cursorpos;
    if (to == SECOND) {
        p2 = cursorpos;
        // Set directly, not by setstate, so there is no onstatechange call for DONE, and loop
        // stops on its next check.
        state = DONE;
    }
}

void INPUTLOOP::onmovecursor(POINT from, POINT to)
{
    (state == IDLE ? p1 : p2) = to;
}

int INPUTLOOP::onlbuttondown()
{
    if (!leftmode(mode))
        setstate(CANCELLED);
    else if (state == IDLE)
        setstate(mode == LEFTDRAG ? TRACKING : FIRST);
    else if (state == TRACKING)
        setstate(SECOND);
    return 1;
}

int INPUTLOOP::onlbuttonup()
{
    // E.g. LEFTCLICK: begin's replayed press makes IDLE into FIRST with p1 at the cursor, this
    // release makes it TRACKING, and the next press takes p2 and ends DONE.
    if (mode == LEFTDRAG ? state == TRACKING : leftmode(mode) && state == FIRST)
        setstate(mode == LEFTDRAG ? SECOND : TRACKING);
    return 1;
}

int INPUTLOOP::onrbuttondown()
{
    if (leftmode(mode))
        setstate(CANCELLED);
    else if (state == IDLE) {
        // Taken here because onstatechange takes p1 only on FIRST, which a right drag never passes
        // through.
        p1 = cursorpos;
        setstate(mode == RIGHTDRAG ? TRACKING : FIRST);
    } else if (state == TRACKING) {
        p2 = cursorpos;
        setstate(SECOND);
    }
    return 1;
}

int INPUTLOOP::onrbuttonup()
{
    if (mode == RIGHTDRAG ? state == TRACKING : !leftmode(mode) && state == FIRST)
        setstate(mode == RIGHTDRAG ? SECOND : TRACKING);
    return 1;
}

int INPUTLOOP::onkeydown(unsigned long key)
{
    if (key != VK_ESCAPE)
        return 0;
    setstate(CANCELLED);
    return 1;
}

long INPUTLOOP::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    tagPOINT really {};
    // Kept with the pointer's real place, and answered 0 so the base handler never sees the press.
    if (press && win::pointerbeyondclip(&really)) {
        pressbeyond = MSG { window, message, wParam, 0, 0, really };
        setstate(CANCELLED);
        return 0;
    }
    return INPUTHANDLER::msghlr(window, message, wParam, lParam);
}

int INPUTLOOP::run(APPLNVIEWDVC* target, MODES how)
{
    begin(target, how);
    loop();
    end();
    return state == DONE ? 1 : 0;
}

void INPUTLOOP::begin(APPLNVIEWDVC* target, MODES how)
{
    mode = how;
    attach(target);
    if (!device)
        return;
    savedvisibility = device->showcursor(1);
    device->constrain();
    switch (mode) {
    case LEFTCLICK:
        onlbuttondown();
        onlbuttonup();
        break;
    case RIGHTCLICK:
        onrbuttondown();
        onrbuttonup();
        break;
    case LEFTCLICKS:
    case LEFTDRAG:
        // A button held at the start counts as the first press; otherwise the loop waits in IDLE.
        if (leftdown)
            onlbuttondown();
        break;
    case RIGHTCLICKS:
    case RIGHTDRAG:
        if (rightdown)
            onrbuttondown();
        break;
    }
}

bool INPUTLOOP::canpump() const
{
    APPLNPROCESS* process = getapplnprocess();
    return QAbstractEventDispatcher::instance() && device && IsWindow(device->gethwnd())
        && !(process && process->isquitpending());
}

void INPUTLOOP::loop()
{
    while (state != DONE && state != CANCELLED) {
        // Checked before each pump: a gone window or a pending quit cancels the loop rather than
        // letting it pump on.
        if (!canpump()) {
            setstate(CANCELLED);
            break;
        }
        getmessage(1);
    }
}

void INPUTLOOP::end()
{
    if (device) {
        device->release();
        device->showcursor(savedvisibility);
    }
    detach();
    // Posted once release has freed the pointer, so the window under it takes the press; cleared
    // so nothing is posted twice.
    if (pressbeyond.message) {
        win::postmouse(pressbeyond.message, pressbeyond.pt, pressbeyond.wParam, 0, nullptr);
        pressbeyond = MSG {};
    }
}
