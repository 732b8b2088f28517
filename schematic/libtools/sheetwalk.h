#pragma once

// The sheets a library tool works on, each current in turn: every sheet of the design, or the
// current one alone. visit's false ends the walk; the sheet current before is current again
// afterwards.
// Callers: the library compile, the model compile and the packaging check.

#include <functional>

class DESIGN;

void walksheets(DESIGN& design, int allsheets, const std::function<bool()>& visit);
