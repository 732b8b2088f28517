#pragma once

// The schematic module's window in a 1000 by 720 frame of a screenshot's process, settled as
// after the main loop's first pass, and the pointer moved and clicked on its view as a user's.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmodule.h"
#include "framework/input/tests/inputtest.h"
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

// Runs the body on the schematic's window shown as above, under Xvfb, with the module in scope.
template <typename BODY> void withshownschematic(BODY body)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    withtavi([&body](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        MODULESCOPE scope(&tavi);
        APPLNFRAME* frame = showschematic(process, tavi);
        ASSERT_NE(frame, nullptr);
        body(tavi, *frame);
    });
}

// Moves the pointer to the point on the view and delivers it.
inline void pointat(APPLNVIEWDVC& view, POINT at)
{
    inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(at));
    inputtest::deliver();
}

inline void click(APPLNVIEWDVC& view, POINT at)
{
    const tagPOINT client = view.world2client(at);
    inputtest::mouse(view, WM_MOUSEMOVE, client);
    inputtest::mouse(view, WM_LBUTTONDOWN, client, MK_LBUTTON);
    inputtest::mouse(view, WM_LBUTTONUP, client);
}

} // namespace tavitest
