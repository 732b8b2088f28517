#pragma once

// The component dialog's state and its property rows: one row per definition of the device
// (label, value control and visibility on the sheet) for the normal, read-only and index
// definitions; the value's definition in place of the value edit; the advanced definitions in one
// list with the value and visibility of the chosen one. The rows take their properties out of the
// property text and give them back (proptransfer.h), so nothing the text holds is lost.
// Callers: the component dialog.

#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/areawindow.h"
#include "schematic/dialogs/proptransfer.h"
#include "schematic/objects/objectdialogs.h"

class FORM;

// The visibility choices, in the order of the brace forms.
constexpr const char* PROPVISIBILITY[] = { "Show All", "Hide Name", "Hide Value", "Hide All" };

struct PROPROW {
    PROPDEF def;
    std::unique_ptr<CONTROL> label, value, visibility;
    std::string shown; // what the value control gave when it was filled
    int shownvisibility = 0;
};

// An advanced property's value while another is chosen.
struct ADVANCEDVALUE {
    PROPDEF def;
    std::string value;
    int visibility = 0;
};

struct COMPDIALOG {
    explicit COMPDIALOG(COMPONENTEDIT& values)
        : values(values)
    {
    }
    COMPONENTEDIT& values;
    std::unique_ptr<AREAWINDOW> rowsarea, valuearea;
    std::vector<PROPROW> rows;
    std::unique_ptr<PROPROW> valuerow; // the value's definition; null: the value edit
    std::vector<ADVANCEDVALUE> advanced;
    PROPROW advancedrow; // the chosen advanced definition's controls
    std::unique_ptr<CONTROL> advancedlabel, advancednames;
    int advancedchoice = -1;
    std::vector<ADVANCEDVALUE> advancedshown; // what the text gave them
    PROPSPLIT split;
    std::vector<HPPASSIGNMENT> hiddenpins; // the working list
    int labelwidth = 0, rowheight = 0, advancedy = 0; // the rows' geometry in pixels
};

// The control id of the advanced definitions' list.
constexpr int ID_ADVANCEDNAMES = 0x81;

// Makes the rows for the device's definitions.
void layoutprops(FORM& form, COMPDIALOG& dialog);
// The rows take their properties from text; the rest shows under "Other Properties".
void writeprops(FORM& form, COMPDIALOG& dialog, const std::string& text);
// The whole property text from the rows and the rest.
std::string readprops(FORM& form, COMPDIALOG& dialog);
// Another advanced definition chosen: the shown one's value kept, the new one's shown. False, the
// old choice kept, when the shown one's value is not valid.
bool chooseadvanced(FORM& form, COMPDIALOG& dialog, int choice);
// The value's row stores its choice; the value edit's text otherwise.
std::string valueof(FORM& form, const COMPDIALOG& dialog);
void showrows(FORM& form, int on);
// Empties the rows (the form goes).
void droprows(COMPDIALOG& dialog);
