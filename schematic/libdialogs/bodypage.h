#pragma once

// The body editor's page ("edit_body", "Pins Configuration") of the Make Device dialog: the pin
// table to order, name and type, gaps and element separators, the layout and which pins to hide;
// leaving the page makes every element's body through the device maker. The form's arguments:
// the BODYEDITOR, the IBODYMAKER, the list of pins placed (std::vector<BODYPLACED>) and the
// device's property text (PROPTEXT). Alone (in the tests) the page's OK leaves it; in the Make
// Device dialog its OK and Cancel are hidden and the page is left as the tabs turn, and by the
// dialog's OK while it is shown.
// Apply renames the selected rows only when the name was edited, and types them only when a type
// was chosen, so that typing rows of different names keeps their names.
// Callers: the module's table of form callbacks; the Make Device dialog.

#include "platform/drelm/formcallback.h"

DLGCODES edit_body_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
// The page is left: options taken, elements numbered, the maker reset and given the pins, every
// element's body made in the chosen layout and the property text written. The maker's result.
int leavebodypage(FORM& form);
