#pragma once

// Decompose and Make Symbol over the tagged objects of the current sheet.
//
// Decompose takes every tagged object that has pieces off the sheet and puts its pieces in its
// place: a graphic for each primitive (markers among them, so that the part can be made again), a
// loose pin for each pin and a script for each text block; a symbol the design's symbols lack
// joins them. Make Symbol draws the tagged objects' primitives into one symbol whose origin is the
// tagged "$MKRORIGIN" marker, else the centre of the tagged objects.
// Callers: the schematic module's Decompose and Make Symbol commands.

#include <memory>

#include "core/containers/dpa.h"

class DESIGN;
class OBJECT;
class PRIMITIVE;
class SYMBOL;

// The number of objects taken apart.
int decomposetagged(DESIGN& design);

// The kinds of symbol Make Symbol makes, in its form's order, with the prefix of their names.
enum SYMBOLKIND { SYMBOLKIND_GRAPHIC, SYMBOLKIND_TERMINAL, SYMBOLKIND_PORT, SYMBOLKIND_PIN };
const char* symbolprefix(int kind);

// The primitives the object gives a symbol: its drawing (a pin's is its symbol's).
void symbolprimitives(OBJECT& object, GDPA<PRIMITIVE>& primitives);

// Null when no tagged object gave a primitive.
std::unique_ptr<SYMBOL> makesymbol(const char* name);
