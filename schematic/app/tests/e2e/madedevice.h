#pragma once

// A newcomer's own device, made as a user makes one: a body and four pins drawn on the sheet,
// tagged by a box dragged about them, offered Make Device in the Library menu and on the tool bar,
// made into a device of the user's library through the Make Device dialog filled in as a user
// fills it, then picked and placed on the sheet.

#include <ostream>

class TAVIAPP;

namespace e2e {

class SHEETUSER;

// Reports "tagged" (the drawing's objects the box tagged), "menu.CMD" and "toolbar.CMD" (whether
// Make Device, Decompose and the Package Tool are offered there), "dialog" (the Make Device dialog
// filled in and confirmed), "stored" (the user's library holds the device), "placed" and "pins"
// (the placed part's pins).
void makeowndevice(TAVIAPP& editor, SHEETUSER& user, std::ostream& out);

} // namespace e2e
