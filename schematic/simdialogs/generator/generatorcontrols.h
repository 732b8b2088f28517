#pragma once

// The generator pages' own controls as the module's form factory makes them: the point editor for
// form control type 3 and the bit editor for type 4.

#include "platform/win/handletypes.h"

class CONTROL;
class FORM;

// The control of the type over the placeholder window (its text the control's argument text); null
// for a type that is not these.
CONTROL* makegeneratorcontrol(FORM& form, int type, HWND window);
// The name of the type; null for a type that is not these.
const char* generatorcontroltypename(int type);
