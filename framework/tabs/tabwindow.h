#pragma once

// ITABWINDOW: what the tab strip asks of the window a tab stands for, a module window of the frame
// (APPLNWINDOW), so that the strip names no class of the frame's.
// Callers: the tab strip.

#include "platform/win/handletypes.h"

class ITABWINDOW {
public:
    // The window's caption, the tab's text.
    virtual char* getcaption() = 0;
    // Whether the tab's close button may close the window.
    virtual int canbeclosed() = 0;
    // The window's small icon, asked with its module's context current; null when it has none.
    virtual HICON gettabicon() = 0;

protected:
    ~ITABWINDOW() = default;
};
