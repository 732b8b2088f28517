#pragma once

// The design notes form ("dsn_notes", "Edit Design Notes"): its argument is the project that keeps
// the design's notes blocks; "SCRIPT" chooses the block "TEXT" shows: "Design Notes" the block
// "DSNNOTES.TXT", "Procurement Notes" "BOMNOTES.TXT" (the blocks older design files carry their
// notes in). Another choice, or OK, stores the edited text into the block shown; an empty text
// removes it. The form may be resized down to 400 by 200.

#include "platform/drelm/formcallback.h"

DLGCODES dsn_notes_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
