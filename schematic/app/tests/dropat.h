#pragma once

// A command run from the editor's view as the mouse gives it: the pointer rests at one point, and
// the loop the command starts ends with a click where the object is dropped.

#include "framework/input/tests/inputtest.h"
#include "framework/views/applnviewdvc.h"
#include "schematic/app/taviapp.h"

namespace tavitest {

inline void dropat(TAVIAPP& tavi, unsigned short command, POINT from, POINT drop)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    const tagPOINT at = view.world2client(drop);
    inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(from));
    inputtest::deliver();
    for (const inputtest::EVENT& event :
        { inputtest::move(at), inputtest::press(WM_LBUTTONDOWN, at), inputtest::press(WM_LBUTTONUP, at) })
        inputtest::queue(view, event);
    inputtest::WATCHDOG watchdog;
    tavi.docommand(command);
    inputtest::deliver();
}

} // namespace tavitest
