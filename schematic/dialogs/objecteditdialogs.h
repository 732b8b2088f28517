#pragma once

// The schematic's object edit dialogs on the dialog library's forms (resources/tavi/forms.rc):
// the label dialog shared by every label, with its page that keeps a net's wire labels in step;
// the text block dialog; the component, sub-circuit and loose pin dialogs. objectdialogforms
// hands them to the objects' edit (schematic/objects/objectdialogs.h).
// Callers: the schematic module, which installs them at its start; the objects' edit and assign.

#include <string>

class IOBJECTDIALOGS;
class LABEL;
class TEXTBLOCK;
class WIRE;

// Options of the label page, from the kind of the label.
constexpr int LABELOPT_UPPERCASE = 1; // the text in upper case only
constexpr int LABELOPT_NETNAMES = 2; // a combo box of the sheet's net names in place of the edit
constexpr int LABELOPT_NAMECHARS = 8; // only name characters, at most 50

// The label dialog (kind LABELKIND_*, objectdialogs.h): the text from text when given (and back
// into it), else the label's own; with a wire its form, whose page renames the net's synchronised
// labels. The form's end code; 0 when cancelled.
int editlabel(const char* title, int kind, LABEL* label, std::string* text, WIRE* wire);
// The text block dialog: text, orientation, justification, style and whether it shows. The form's
// end code; 0 when cancelled.
int editblock(const char* title, TEXTBLOCK* block);

// The module's dialogs, for the objects (objects/modelservices.h). The component dialog adds the
// libraries' default definitions while the preference (not owned; null: off) is on.
IOBJECTDIALOGS* objectdialogforms(const int* usedefaultdefs = nullptr);
