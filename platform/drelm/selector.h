#pragma once

// SELECTOR: the library's list of names in a window of its own, for a window that is no form; its
// operations are CONTROL's (items, selection, focus) and the few below. With LBS_OWNERDRAWVARIABLE
// its parent draws the items (WM_MEASUREITEM, WM_DRAWITEM with the list's id).
//
// What it tells its parent window besides: the pointer entering it (WM_COMMANDHINT, wParam the
// list's window, lParam MAKELONG(id, 0)); the row under the pointer as it changes (SELM_ITEMTIP,
// wParam the list's window, lParam MAKELONG(0, row), row 0xFFFF when none); the user choosing
// another row (SELM_SELCHANGE, 0, 0), double-clicking a row or pressing Enter on it (SELM_DBLCLK,
// 0, 0), pressing a mouse button over it (SELM_MOUSE, the keys, the mouse message) and asking for
// a context menu (WM_CONTEXTMENU, the list's window, the pointer on the screen).
// Callers: the selector pages of an editor's toolbox (framework).

#include "platform/drelm/control.h"

// List styles the selector reads.
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

constexpr UINT SELM_COMMANDHINT = 0x503;
constexpr UINT SELM_ITEMTIP = 0x504;
constexpr UINT SELM_SELCHANGE = 0x610;
constexpr UINT SELM_DBLCLK = 0x611;
constexpr UINT SELM_MOUSE = 0x617;

class SELECTOR : public CONTROL {
public:
    // A child of parent with the style and id (as CreateWindowExA's).
    SELECTOR(HWND parent, DWORD style, int id);
    ~SELECTOR() override;

    // Inserts a row before index (past the end: appends); its index.
    int insertitem(int index, const char* text);
    // How wide the rows are for scrolling sideways, in pixels; 0: as wide as the list.
    void sethorizontalextent(int pixels);
    int gethorizontalextent() const { return extent; }
    // The width of a text in the list's font (the library's dialog font), in pixels.
    int textwidth(const char* text) const;
    // The row at a point of the screen; -1 when none is there.
    int itemat(tagPOINT screen) const;

private:
    int extent = 0;
};
