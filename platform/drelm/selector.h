#pragma once

// SELECTOR: the library's list of names in a window of its own, for a window that is no form; its
// operations are CONTROL's (items, selection, focus).
// Callers: the selector pages of an editor's toolbox (framework).

#include "platform/drelm/control.h"

class SELECTOR : public CONTROL {
public:
    // A child of parent with the style and id (as CreateWindowExA's).
    SELECTOR(HWND parent, DWORD style, int id);
};
