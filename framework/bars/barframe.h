#pragma once

// IBARFRAME: what a bar and a rebar ask of the frame they dock in (APPLNFRAME), so that the bars
// name no class of the frame's.
// Callers: CTRLBAR (docking at its default place), REBAR (its parent window, and the bars of the
// saved bands).

#include "platform/win/handletypes.h"

class CTRLBAR;

class IBARFRAME {
public:
    // The frame's window, the parent of its rebars.
    virtual HWND getbarparent() = 0;
    // The bar bound to the child window with that id of the frame, else of the active window;
    // null when none.
    virtual CTRLBAR* getctrlbar(unsigned id) = 0;
    // The bar docks itself in the rebar of that side (0 top, 1 bottom, 2 left, 3 right) at that
    // position.
    virtual void attach(CTRLBAR* bar, int side, int position) = 0;

protected:
    ~IBARFRAME() = default;
};
