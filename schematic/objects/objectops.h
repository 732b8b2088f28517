#pragma once

// Junction dots made by the object operations (a dot at a pin whose node is taken, at the ends of a
// wire that lands on a wire).

#include "schematic/objects/object.h"

using DOTFACTORY = OBJECT* (*)(POINT at);

// Junction dots of another class (the tests'); null: DOT again.
void setdotfactory(DOTFACTORY factory);
// A new junction dot at the point, on no list.
OBJECT* newjunctiondot(POINT at);
