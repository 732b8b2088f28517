#pragma once

// The forms of this folder behind the module's dialogs (installdialogs.cpp), each run modally.

#include <string>

#include "platform/drelm/formcallback.h"

struct COMPONENTEDIT;
class PINOBJ;

// "comp_edit": the end code (IDOK, COMPEDIT_FIRMWARE), 0 when cancelled. A row per property
// definition (componentrows.h), or the property text whole when the device defines none or the
// user asks for it; the hidden power pins (hiddenpins.h), help, data and notes behind buttons.
int editcomponentform(COMPONENTEDIT& values);
// "sckt_edit": 1 when confirmed.
int editsubcircuitform(std::string& name, std::string& circuit, std::string& properties);
// "pinobj_edit": 1 when confirmed or when a step to another pin stored this one's values.
int editpinform(PINOBJ& pin);

// The forms' procedures, for the module's table of form callbacks.
DLGCODES comp_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES pinproc(FORM& form, unsigned msg, unsigned wparam, long lparam);
