#pragma once

// A newcomer's own device, made as a user makes one: a body and four pins drawn on the sheet,
// tagged by a box dragged about them, offered Make Device in the Library menu and on the tool bar,
// made into a device of the user's library through the Make Device dialog filled in as a user
// fills it, then picked and placed on the sheet, and the Package Tool opened on it.

#include <ostream>

class TAVIAPP;

namespace e2e {

class SHEETUSER;

// Reports "tagged" (the drawing's objects the box tagged), "menu.CMD" and "toolbar.CMD" (whether
// Make Device, Decompose and the Package Tool are offered there), "dialog" (the Make Device dialog
// filled in and confirmed), "storedin" (the libraries holding the device), "placed" and "pins"
// (the placed part's pins), "menu.packagingtool.placed" and "toolbar.packagingtool.placed" (the
// Package Tool offered for the placed part tagged), "packagetooltip" (its tip shown first) and
// "packagetool" (its dialog opened).
void makeowndevice(TAVIAPP& editor, SHEETUSER& user, std::ostream& out);

} // namespace e2e
