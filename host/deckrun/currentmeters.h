#pragma once

#include "host/deckrun/subcktparams.h"

#include <string_view>
#include <vector>

namespace deckrun {

// Whether a device card's expression reads the current of a device other than a voltage source,
// "i(r1)": such a deck is read whole, for currentmeters to meter it.
bool readsdevicecurrents(std::string_view card);

// The cards (lower case, subcircuits unnested) with each device whose current an expression of the
// same scope (the deck outside subcircuits, or one definition's body) reads as "i(name)" given a
// zero volt source "v_name" from its first node to a node "<node>_vmeas_<n>" in its place, the
// expression reading that source's current, as the reference meters them. Voltage sources, and
// linear voltage-controlled or current-controlled voltage sources, have a current of their own and
// are read as they are.
std::vector<LineText> currentmeters(std::vector<LineText> cards);

} // namespace deckrun
