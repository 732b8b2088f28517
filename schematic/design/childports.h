#pragma once

// What a sub-circuit's child sheet starts with: a terminal inside for each named port outside, so
// that the circuit drawn inside meets the ports by their names.

class SUBCIRCUIT;

// On the current sheet, when it holds nothing yet: an input terminal on the left for each named
// port of the sub-circuit's left edge and an output terminal on the right for each of its right
// edge, named as the ports and standing as they stand on the box. The number placed.
int placechildports(const SUBCIRCUIT& sub);
