#pragma once

// What the pick dialogs need of the library browser that opens them: where to place themselves,
// where to report a pick, and that a dialog closes. The library browser answers these; a test
// answers them with a recorder.
// Callers: the device and package pick dialog and the symbol pick dialog.

#include "platform/ombrel/box.h"
#include "platform/win/handletypes.h"

class DLIB;

class PICKBROWSER {
public:
    virtual ~PICKBROWSER() = default;
    // The screen area (left, top, right, bottom) a pick dialog covers.
    virtual BOX getpickwinarea() = 0;
    // Records the pick of the named object of library (view -1 from the dialogs) and reports it
    // to target, or to the window that opened the dialog when target is null.
    virtual void pickobject(const char* name, int view, DLIB* library, HWND target) = 0;
    // The device and package pick dialog closes (with or without a pick).
    virtual void onclosepickform() = 0;
};
