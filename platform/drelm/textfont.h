#pragma once

// The font of the multi-line edits of every form (the text editor of text blocks, notes and
// definitions): a setting of the dialog library, chosen with the toolkit's font dialog and kept in
// the registry of the context current when it is chosen (value "Text Editor Font" of the key
// "Dialogs", the toolkit's own description of a font). Without one the edits keep the form's font.
// Callers: dlg_init (read), the form builder (applied), a module's Set Text Editor command (chosen).

#include "platform/win/handletypes.h"

class QWidget;

constexpr const char* TEXTFONTKEY = "Dialogs";
constexpr const char* TEXTFONTVALUE = "Text Editor Font";

// Reads the font from the current context's registry; a value that describes no font is ignored.
void dlg_loadtextfont();
// The font dialog over the window, on the current font; 1 when one was chosen (then stored), 0
// when cancelled.
int dlg_choosetextfont(HWND owner);
// The chosen font given to a multi-line edit; nothing without one.
void dlg_applytextfont(QWidget& edit);
