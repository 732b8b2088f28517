#pragma once

// Junction dots made by the object operations (a dot at a pin whose node is taken, at the ends of a
// wire that lands on a wire, at a pin placed on a wire).

#include "schematic/objects/object.h"

// A new junction dot at the point, on no list: the installed factory's (objects/modelservices.h;
// the tests' dots of another class), else a DOT.
OBJECT* newjunctiondot(POINT at);

class WIRE;

// Whether the point lies on the wire away from its ends (its test there at distance 0 gives
// HIT_WIRE).
int liesonwire(WIRE* wire, POINT at);
// Pin i of the object is joined into the wire that passes over its node: a junction dot at the pin
// (OBJECT::adddot), the wire split at the dot. 1 when split.
int splitwireatpin(OBJECT* object, int i, WIRE* wire);
