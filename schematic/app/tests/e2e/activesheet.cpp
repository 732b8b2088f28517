/*
 * Helpers for end-to-end tests that drive the schematic editor the way a user would. They save the
 * project through a module interface, post the Run command to the frame and post key presses to
 * the view. They find run-control buttons on the tool bars, click them and read their states as a
 * string. They also report on placed parts, an active part's STATE and a wire's animation colour.
 * Several helpers answer fixed text such as "none" instead of failing, so a test's output can
 * still be compared.
 */
#include "schematic/app/tests/e2e/activesheet.h"

#include <cstdio>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/toolbar.h"
#include "framework/views/applnviewdvc.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/active/activecomponent.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

// The schematic's command that simulates the design alone, which the Debug menu's Run posts.
constexpr unsigned short CMD_RUN = 82;

} // namespace

bool saveproject(TAVIAPP& editor, const std::string& project)
{
    // False when the process offers no such interface or its save fails.
    auto* files = static_cast<IVKTPROJECT*>(editor.getprocess()->getmoduleinterface(nullptr, 2));
    return files && files->save(project.c_str());
}

void startrun(TAVIAPP& editor)
{
    // Posted rather than sent, so the run starts only once the frame's message queue is next
    // pumped.
    PostMessageA(editor.getprocess()->getframe(0)->hwnd, WM_COMMAND, CMD_RUN, 0);
}

void presskey(TAVIAPP& editor, int virtualkey)
{
    SetFocus(editor.getmaindevice()->gethwnd());
    // The lParam words follow the Win32 keystroke layout: a repeat count of 1, and for the release
    // the previous-state and transition bits are also set.
    win::postkey(WM_KEYDOWN, static_cast<WPARAM>(virtualkey), 0x00000001, 0);
    win::postkey(WM_KEYUP, static_cast<WPARAM>(virtualkey), 0xC0000001, 0);
}

namespace {

// The tool bar that holds the run control, with the index of the command's button; null when none.
TOOLBAR* runcontrolbar(TAVIAPP& editor, unsigned short command, int& index)
{
    // Every button of every tool bar is searched in order. On a match, index is left at that
    // button's position; without one, null is answered.
    for (int i = 0; i < editor.numtoolbars(); ++i) {
        TOOLBAR* bar = editor.gettoolbar(i);
        for (index = 0; index < bar->numbuttons(); ++index) {
            TBBUTTON button {};
            SendMessageA(bar->gettoolbar(), TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
            if (button.idCommand == command)
                return bar;
        }
    }
    return nullptr;
}

} // namespace

std::string runcontrol(TAVIAPP& editor)
{
    int index = 0;
    TOOLBAR* bar = runcontrolbar(editor, RUNCONTROL[0], index);
    if (!bar)
        return "none";
    std::string states;
    for (unsigned short command : RUNCONTROL) {
        const LRESULT state = SendMessageA(bar->gettoolbar(), TB_GETSTATE, command, 0);
        // One character per RUNCONTROL command, looked up on the bar that holds the first one. '?'
        // means TB_GETSTATE failed, '0' disabled, 'X' enabled and checked, '1' enabled. For
        // example, enabled, checked, enabled, disabled reads "1X10".
        states += state < 0 ? '?' : !(state & TBSTATE_ENABLED) ? '0' : (state & TBSTATE_CHECKED) ? 'X' : '1';
    }
    return states;
}

bool clickrunbutton(TAVIAPP& editor, unsigned short command)
{
    int index = 0;
    TOOLBAR* bar = runcontrolbar(editor, command, index);
    if (!bar)
        return false;
    RECT place {};
    SendMessageA(bar->gettoolbar(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&place));
    // The button's centre in the tool bar's client coordinates. Down and up are sent straight to
    // the tool bar, so its own click handling issues the command.
    const LPARAM middle = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    SendMessageA(bar->gettoolbar(), WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageA(bar->gettoolbar(), WM_LBUTTONUP, 0, middle);
    return true;
}

bool stopped(ISIMULATIONHOST& host, int waited, std::ostream& out)
{
    // Answers false while the host still simulates and patience remains. Once it stops, or
    // PATIENCE is reached, it writes ended=1 or ended=0 and answers true, so a timeout is reported
    // as ended=0 instead of waiting forever.
    if (host.issimulating() && waited < PATIENCE)
        return false;
    out << "ended=" << !host.issimulating() << '\n';
    return true;
}

COMPONENT* placedpart(const char* device)
{
    // The first component whose device has the given name; components without a device are
    // skipped.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<COMPONENT*>(item);
            found && found->getdevice() && std::string(found->getdevice()->name) == device)
            return found;
    return nullptr;
}

ACTIVECOMPONENT* activepart(const char* device)
{
    // Null when no such part is placed or the part found is not active.
    return dynamic_cast<ACTIVECOMPONENT*>(placedpart(device));
}

std::string stateof(ACTIVECOMPONENT* part)
{
    const char* value = part ? part->getprop("STATE") : nullptr;
    return value ? value : "none";
}

std::string colourof(const WIRE* wire)
{
    char text[16];
    // A null wire prints FFFFFFFF, which still fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "%06X", wire ? unsigned(wire->getanimcolour()) : 0xFFFFFFFFu);
    return text;
}

WIRE* wireon(OBJECT* object, int pin)
{
    PINCONN* connection = object ? object->getpin(pin) : nullptr;
    return connection ? connection->getwire() : nullptr;
}

void clicktoggle(TAVIAPP& editor, ACTIVECOMPONENT& part)
{
    const BOX marker = part.markerbox(MARKER_TOGGLE);
    const POINT middle((marker.x1 + marker.x2) / 2, (marker.y1 + marker.y2) / 2);
    // The pointer moves to the toggle marker's centre before the click there.
    pointat(*editor.getmaindevice(), middle);
    click(*editor.getmaindevice(), middle);
}

} // namespace e2e
