#pragma once

// The property controls of the component dialog, one per property definition type (PROPDEF):
//
//   0 STRING     text edit of at most 1023 characters
//   1 CHECKBOX   check box ("TRUE"/"FALSE"); a combo "No"/"Yes" for the value's definition or an
//                advanced one
//   2, 3, 4      combo "Low"/"High", "No"/"Yes", "False"/"True" (stored in upper case)
//   5, 6         combo of the keyword values (6 editable)
//   7, 8         integer and floating-point edits within the definition's limits (a float may carry
//                an engineering letter: 4k7)
//   9 FILENAME   file-name edit with a browse button; "~" stands for the installation root
//   10 STATE     combo of the digital states
//   11 PACKAGE   package selector (PACKAGESEL) with the keyword packages
//   12 TRACE     combo of the trace modes (stored as 1 to 3)
//
// An absent property shows "(None)": the empty edit's hint, or the combos' first entry. A value
// a list does not offer is added to it, so that nothing read is lost. Labels are the definition's
// description (its name when empty) followed by ':', or '?' for a question (check boxes and Yes/No
// definitions), unless they already end in punctuation.
// Callers: the component dialog and the device maker's property page.

#include <string>
#include <vector>

#include "platform/win/handletypes.h"

class CONTROL;
struct PROPDEF;

constexpr const char* PROPNONETEXT = "(None)";
constexpr int PROPTEXTMAX = 1023;

std::string proplabel(const PROPDEF& def);
// The keyword values of a keyword or package definition, as shown and stored.
std::vector<std::string> keywordvalues(const PROPDEF& def);
// The control for the definition, a child of parent at the place and size; null for a type
// outside 0 to 12.
CONTROL* makepropctrl(HWND parent, const PROPDEF& def, int id, int x, int y, int width, int height);
// The value into the control ("" for absent), and back; storevalue gives "" for absent.
void loadvalue(CONTROL& control, const PROPDEF& def, const std::string& value);
std::string storevalue(const CONTROL& control, const PROPDEF& def);
// Whether the control holds a value the definition allows (a number within its limits); an absent
// value is allowed.
bool isvalidvalue(const CONTROL& control, const PROPDEF& def);
// "~" for the installation root at the start of a path, both ways.
std::string rootedpath(const std::string& path);
std::string expandedpath(const std::string& path);
