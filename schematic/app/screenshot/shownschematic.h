#pragma once

// The schematic module's window in a 1000 by 720 frame of a screenshot's process, settled as
// after the main loop's first pass.

#include "framework/appln/applnframe.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/tests/withtavi.h"

namespace tavitest {

// Null when the process has no frame.
inline APPLNFRAME* showschematic(appltest::TESTPROCESS& process, TAVIAPP& tavi)
{
    APPLNFRAME* frame = process.getframe(0);
    if (!frame)
        return nullptr;
    MoveWindow(frame->hwnd, 0, 0, 1000, 720, FALSE);
    ShowWindow(frame->hwnd, SW_SHOW);
    frame->loadwindow(tavi.getprimarywindow(frame, 0));
    frame->onresize();
    // As the main loop's first pass: the edit mode is established, and the views draw from then on.
    tavi.editor_preamble();
    tavi.geteditstatus().modepending = 0;
    wintest::turnuntil([] { return false; }, 300);
    return frame;
}

} // namespace tavitest
