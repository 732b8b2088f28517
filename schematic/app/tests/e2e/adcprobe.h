#pragma once

// A sine generator wired to a one-bit converter's input, as a user draws it, and a voltage probe
// dropped on that wire.

#include <ostream>

namespace e2e {

class SHEETUSER;

// Reports "placed", the probe's name as its label shows it ("probe") and as a trace list asks for
// it ("probe.listed"), and the generator's ("source", "source.listed").
void drawadcprobe(SHEETUSER& user, std::ostream& out);

} // namespace e2e
