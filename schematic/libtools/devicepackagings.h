#pragma once

// A device's pins as the pin entries of the package tool, and its property text's packaging
// properties (the default packaging and the swap groups), read for the tool.
// Callers: the package tool's entry from the make device pages; the packaging of tagged parts.

#include "schematic/libtools/packaging.h"

#include <string>
#include <utility>
#include <vector>

class PIN;

// The first and last element (0 to 25) holding each pin, in pin order.
using ELEMENTRANGES = std::vector<std::pair<int, int>>;

// One entry per pin, and per member of a bus pin ("D[0..7]" gives D0 shown as D[0] to D7), each
// physical and undecided about being common; ranges (may be null) give each pin's elements, else
// every element. A name met twice is reported as an internal error (a model fault) and skipped.
// False when a bus pin has more members than a bus may have: reported (a model fault naming the
// limit), and the entries are not to be used.
bool buildpinentries(const std::vector<const PIN*>& pins, const ELEMENTRANGES* ranges, PINENTRIES& entries);

// The members of a bus named with its range ("D[0..3]" gives D0 shown as D[0] ... D3), as key and
// name shown, in the range's order; none when the name holds no range, or a range of more members
// than a bus may have (bustoolong).
std::vector<std::pair<std::string, std::string>> busmembers(const std::string& pinid);
// Whether the name holds a range of more than BUSMOSTMEMBERS members.
bool bustoolong(const std::string& pinid);

// The device's default packaging (COMPONENT PACKAGE, at most 63 characters) and its swap groups
// (COMPONENT PINSWAP, at most 1023).
std::string defaultpackaging(const char* propertytext);
std::string pinswaptext(const char* propertytext);
// Swap groups of a PINSWAP text: groups separated by ';', names by ','; each group's names, at
// most 50 characters each, joined by ", ". Empty groups are left out.
std::vector<std::string> swapgroups(const std::string& text);
