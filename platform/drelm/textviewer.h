#pragma once

// TEXTVIEWER: a window of read-only lines of text (a log, a report), in a fixed-pitch font as wide
// as the columns asked for. Closing the window hides it; the text stays until the viewer is
// deleted or replaced. Given a file selector, its context menu and Ctrl+S save the text through it.
// Callers: the error handler's internal-error log (framework), the schematic's report viewer.

#include <string>

#include "platform/tirsk/basewin.h"

class FILESELECTOR;
class QPlainTextEdit;
class QPoint;

class TEXTVIEWER : public BASEWIN {
public:
    // A hidden top-level window titled `title` (UTF-8), `columns` characters wide.
    TEXTVIEWER(const char* title, int columns);
    ~TEXTVIEWER() override;

    // Adds the text (UTF-8) as the last line and shows it.
    void append(const char* text);
    // Replaces the whole text (null: none) and the title.
    void settext(const char* text);
    void settitle(const char* title);
    // The selector a save asks through (borrowed; null: the text cannot be saved) and the name it
    // proposes.
    void setsaving(FILESELECTOR* selector, const char* savename);
    const std::string& getsavename() const { return savename; }
    // Asks for a name through the selector and writes the text there whole (the old file stays
    // when the write fails, which a box says); 1 when written.
    int save();
    // Shows the window and brings it up.
    void open();
    int isvisible() const;
    // The lines, joined by line feeds.
    std::string text() const;
    // Selects the first whole-word occurrence of the text (UTF-8, case counts) and scrolls it into
    // view; 0 when there is none. The selected text.
    int select(const char* text);
    std::string selection() const;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The text's own menu with Save added when there is a selector.
    void showmenu(const QPoint& at);

    QPlainTextEdit* lines = nullptr; // in the window's widget
    FILESELECTOR* selector = nullptr; // borrowed
    std::string savename;
};
