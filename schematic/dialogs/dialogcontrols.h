#pragma once

// The module's own form controls as its form factory makes them: the package selector (type 1),
// the probe selector (type 2) and the script editor (type 5). Types 3 and 4 are the generator
// pages' (schematic/simdialogs).

#include "platform/win/handletypes.h"

class CONTROL;
class FORM;

// The control of the type over the placeholder window, its window text the control's template
// text; null for another type.
CONTROL* makedialogcontrol(FORM& form, int type, HWND window);
// The type's name; null for another type.
const char* dialogcontroltypename(int type);
