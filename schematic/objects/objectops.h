#pragma once

// Junction dots made by the object operations (a dot at a pin whose node is taken, at the ends of a
// wire that lands on a wire).

#include "schematic/objects/object.h"

using DOTFACTORY = OBJECT* (*)(POINT at);

// The class that makes junction dots registers itself here.
void setdotfactory(DOTFACTORY factory);
// A new junction dot at the point, on no list; null when no class makes dots.
OBJECT* newjunctiondot(POINT at);
