#pragma once

// LOGCTRL: the library's log control in a window of its own: lines of text, each part in a colour
// of its own, that scroll to the last line as lines are added, and in which the user may type.
// Lines never wrap, so a line of the text is a line of the control. It answers the edit messages
// below (character positions count characters; line lengths and copied lines are UTF-8 bytes).
// With LOGCTRL_KEYS set, Return and Escape are not typed but told to the parent as DLGM_KEY
// (0x649) (MAKEWPARAM(id, 13 or 27), 0). The parent gets WM_SETCURSOR (the control's window,
// MAKELONG(HTCLIENT, WM_MOUSEMOVE)) when the pointer comes over the control.
// Callers: the editor's console (framework).

#include "platform/drelm/control.h"

// EM_GETSEL: the selection's start and end into the DWORDs wParam and lParam point to (either may
// be null), answered as MAKELONG(start, end). EM_SETSEL: selects wParam to lParam, -1 or a
// position past the end meaning the end. EM_LINEFROMCHAR: the line of the position wParam (-1: of
// the caret). EM_LINELENGTH: the length of the line that holds position wParam. EM_REPLACESEL:
// the text lParam in place of the selection. EM_GETLINE: line wParam into the buffer lParam, whose
// first WORD gives its size, unterminated; the bytes copied.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;

// A flag of the control: Return and Escape go to the parent.
constexpr unsigned LOGCTRL_KEYS = 0x800;

class LOGCTRL : public CONTROL {
public:
    // A child of parent with the style and id (as CreateWindowExA's).
    LOGCTRL(HWND parent, DWORD style, int id);

    void setflags(unsigned flags) { this->flags = flags; }
    unsigned getflags() const { return flags; }
    // Adds the text (UTF-8, line feeds starting new lines) at the end in the colour; with newline
    // it starts on a line of its own unless the last line is empty.
    void append(const char* text, COLORREF colour, int newline);
    // The colour of what the user types from now on; -1: the control's text colour.
    void setcolour(COLORREF colour);

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    unsigned flags = 0;
};
