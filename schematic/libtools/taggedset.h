#pragma once

// Whether the tagged objects of the current sheet are a set a library tool works on, so that the
// tool is offered exactly then: Make Device needs pieces with both a drawing and a pin, Make
// Symbol a drawing, Decompose one object that comes apart, the Package Tool components only.
// Callers: the schematic module's command states; Decompose, Make Symbol and the Package Tool.

#include <vector>

class BASE;
class DESIGN;
class OBJECT;

// The tagged objects of the current sheet, as the user tagged them: without what came along with
// a tagged object (taggedalong).
std::vector<OBJECT*> taggedobjects();
// The tagged objects, then the tagged wires, of the current sheet, as the user tagged them.
std::vector<BASE*> taggeditems();

// For the context commands Make Device, Make Symbol, Decompose and Package Tool; any other: 1.
int taggedsetfits(DESIGN& design, unsigned short command);
