#pragma once

// The window placement of the pick dialogs: the 44-byte placement record stored as a binary value
// named after the dialog's form name under "Window Positions", written when a dialog closes and
// applied when it is shown, its restored rectangle pulled onto the available desktop area first.
// Callers: the device and package pick dialog and the symbol pick dialog.

#include "platform/win/geometry.h"

class QWidget;

// Moves rect onto area where it sticks out: past the bottom (right) it moves up (left) by the
// overflow, but not beyond the area's top (left), and is then cut at the area's bottom (right);
// above (left of) the area it moves down (right) onto it.
void pullontoarea(RECT& rect, const RECT& area);

// Stores the dialog's placement (restored rectangle and whether it is maximised) under its form
// name; 1 when stored.
int savepickplacement(const QWidget& dialog, const char* formname);
// Applies a stored placement when it is exactly 44 bytes with a length field of 44, pulled onto
// the default screen's available area; 1 when applied, 0 (the dialog left alone) otherwise.
int loadpickplacement(QWidget& dialog, const char* formname);
