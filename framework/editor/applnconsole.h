#pragma once

// APPLNCONSOLE: the command line an editor may show under its view: a log of coloured lines (the
// editor's messages) in which the user types a line and sends it to the editor with Enter
// (WM_CONSOLELINE, posted with the console's copy of the line) or cancels with Escape
// (WM_CONSOLECANCEL). A line of 255 bytes or more, or an empty one, is not sent.

#include <cstdarg>
#include <memory>

#include "platform/tirsk/basewin.h"
#include "platform/win/colour.h"

class APPLNEDITOR;
class LOGCTRL;

class APPLNCONSOLE : public BASEWIN {
public:
    // A hidden child of the editor's window with the id.
    APPLNCONSOLE(APPLNEDITOR* editor, unsigned id);
    ~APPLNCONSOLE() override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Formats the text (at most 1023 bytes) and appends it in the colour as a new line; with a
    // prefix, the prefix starts the line and the text follows on it.
    void message(const char* prefix, COLORREF colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void vmessage(const char* prefix, COLORREF colour, const char* format, va_list arguments)
        __attribute__((format(printf, 4, 0)));
    void clear();
    // The caret at the end on a line of its own, typing in the log's colour, and the focus.
    void waitforinput();
    int hasfocus() const;
    int isopen() const;
    // Escape (a key-down) cancels the input: WM_CONSOLECANCEL; 1 when taken.
    int onwantkey(unsigned long key, MSG* message);
    LOGCTRL* getlog() const { return log.get(); }

private:
    // The log's report of Enter (13) or Escape (27).
    void onkey(int key);

    APPLNEDITOR* editor; // not owned
    std::unique_ptr<LOGCTRL> log;
    char line[256] = {}; // the line last sent
};
