#pragma once

// A component's PINNUMS property: the pad numbers of pins named on the schematic, for parts whose
// device gives its pins names only. Entries NAME:NUMBER separated by ',' or ';', blanks around
// either part ignored, names compared without regard to case; the last ':' of an entry divides it,
// so a name may hold ':' itself ("CLK:IN:7").
// Callers: the schematic's netlist compilation and the device tools.

#include <string>

// The number listed for the pin name: 1 with it in number, 0 when the list names no such pin.
int getpinnum(const char* list, const char* name, std::string& number);
