#pragma once

// A command run from the editor's view as the mouse gives it: the pointer rests at one point, and
// the loop the command starts ends with a click where the object is dropped; a context menu
// opened at a point and an item of it chosen.

#include <QTimer>

#include <vector>

#include "framework/input/tests/inputtest.h"
#include "framework/views/applnviewdvc.h"
#include "platform/win/menutracking.h"
#include "schematic/app/taviapp.h"

namespace tavitest {

// The pointer moved to the point of the sheet, the move delivered.
inline void pointat(TAVIAPP& tavi, POINT where, WPARAM keys = 0)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(where), keys);
    inputtest::deliver();
}

// With the pointer at from, the events queued for the loop the command starts, the command run.
inline void runat(
    TAVIAPP& tavi, unsigned short command, POINT from, const std::vector<inputtest::EVENT>& events)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    pointat(tavi, from);
    for (const inputtest::EVENT& event : events)
        inputtest::queue(view, event);
    inputtest::WATCHDOG watchdog;
    tavi.docommand(command);
    inputtest::deliver();
}

// A move to the point and a click there.
inline std::vector<inputtest::EVENT> clickat(TAVIAPP& tavi, POINT drop)
{
    const tagPOINT at = tavi.getmaindevice()->world2client(drop);
    return { inputtest::move(at), inputtest::press(WM_LBUTTONDOWN, at), inputtest::press(WM_LBUTTONUP, at) };
}

inline void dropat(TAVIAPP& tavi, unsigned short command, POINT from, POINT drop)
{
    runat(tavi, command, from, clickat(tavi, drop));
}

// The right button at the point opens the context menu there, whose item is chosen (0: the menu
// is dismissed).
inline void choosefrommenu(TAVIAPP& tavi, POINT at, unsigned short item)
{
    QTimer::singleShot(50, [item] {
        if (item)
            win::menuchosen(item);
        else
            win::menuclosed();
    });
    runat(tavi, EDITCMD_RIGHTCLICK, at, {});
}

} // namespace tavitest
