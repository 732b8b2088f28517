#pragma once

// HDLEDIT, the script editor: a rich-text editor whose text is coloured on every change as the
// firmware IDE's syntax file classes it (platform/istrel): comments, strings, constants, keywords,
// registers and macros in the colours of the module's settings "Popup\Styles\Source", the rest
// in the text colour. Without the syntax file (the IDE is not installed) the text stays
// uncoloured. Only runs whose colour changed are formatted again, and the colouring joins the
// edit that caused it, so one undo takes back both. The template text "T" binds the form's next
// argument (a std::string): shown when made, stored when the form ends with OK.
// Callers: the module's form factory (form control type 5).

#include <memory>
#include <string>

#include "platform/drelm/control.h"

class HOSTEDCONTROL;

constexpr int CTRLTYPE_HDLEDIT = 5;

// Where the syntax file lies below the application's data folder.
constexpr const char* HDLSYNTAXFILE = "ZMV Studio\\SYNTAX\\TRIVOLA.SYN";

class HDLEDIT : public CONTROL {
public:
    // The colours of the classes, in the settings' order, and their names and defaults.
    enum { COMMENT, STRING, CONSTANT, KEYWORD, REGISTER, MACRO, COLOURS };
    static const char* const COLOURNAMES[COLOURS];
    static const COLORREF DEFAULTCOLOURS[COLOURS];

    HDLEDIT(FORM& form, HWND window, const char* text);
    ~HDLEDIT() override;

    std::string gettext() const;
    void settext(const char* text);
    // Another syntax file (a Windows path); coloured again.
    void setsyntaxfile(const char* path);
    // Colours the text again; the number of runs whose format it set.
    int highlight();
    // The runs formatted by the last colouring.
    int getformatted() const { return formatted; }
    // The text's editor (a QPlainTextEdit).
    CONTROL& geteditor() const;
    void update(int direction) override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<HOSTEDCONTROL> editor;
    COLORREF colours[COLOURS] {};
    std::string syntaxfile;
    std::string* bound = nullptr;
    int formatted = 0;
    bool colouring = false;
};
