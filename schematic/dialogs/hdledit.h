#pragma once

// HDLEDIT, the script editor: a plain-text editor whose text is coloured as the firmware IDE's
// syntax file classes it (platform/istrel, through SCRIPTHIGHLIGHTER): comments, strings,
// constants, keywords, registers and macros in the colours of the module's settings
// "Popup\Styles\Source", the rest in the text colour. Without the syntax file (the IDE is not
// installed) the text stays uncoloured, and so does a disabled editor's. The template text "T"
// binds the form's next argument (a std::string): shown when made, stored when the form ends with
// OK.
// Callers: the module's form factory (form control type 5).

#include <memory>
#include <string>

#include "platform/drelm/control.h"

class HOSTEDCONTROL;
class SCRIPTHIGHLIGHTER;

constexpr int CTRLTYPE_HDLEDIT = 5;

// Where the syntax file lies below the application's data folder.
constexpr const char* HDLSYNTAXFILE = "ZMV Studio\\SYNTAX\\TRIVOLA.SYN";

class HDLEDIT : public CONTROL {
public:
    HDLEDIT(FORM& form, HWND window, const char* text);
    ~HDLEDIT() override;

    std::string gettext() const;
    void settext(const char* text);
    // Another syntax file (a Windows path); coloured again.
    void setsyntaxfile(const char* path);
    // The text's editor (a QPlainTextEdit).
    CONTROL& geteditor() const;
    void update(int direction) override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<HOSTEDCONTROL> editor;
    SCRIPTHIGHLIGHTER* highlighter = nullptr; // owned by the editor's document
    std::string* bound = nullptr;
};
