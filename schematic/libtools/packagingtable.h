#pragma once

// The operations on the packaging table: writing a packaging's pinout script from the table,
// filling the table from a compiled pinout, checking and committing a packaging, pasting scripts,
// and writing the packagings into the device's property text.
//
// The pinout script as written (the format every device tool reads; hulvane's PINOUT compiles it):
//
//   *PINOUT DIL14
//   {ELEMENTS=2}
//   {PIN "A" = 1,8}                  a pin of the symbol: its pads element by element
//   {PIN "D[0..3]" = 1,2,3,4}        a bus: member by member within each element
//   {PP (VCC) = 14}                  a pin of no element: its type's short name and its pads
//   {NC=5,6}
//   {PINSWAP=A,B}
//   {COMMON=VCC}
//   {GATESWAP=TRUE}
//
// An item is "*" when the pin is absent from that element, "?" when it has no pad yet, and pads
// of one pin in one element are joined by '/'. Braces in a quoted name are doubled.

#include "schematic/libtools/packagesession.h"

#include <string>

class PINOUT;

// The script of the table as the named packaging, each line ended by eol; prefix (may be null)
// comes first on a line of its own. Sets each entry's common field from its row. Rows of a bus
// that do not agree with its pin id are reported as internal errors (model faults) and written.
std::string writepinoutscript(PINTABLE& table, const char* name, const char* prefix, const char* eol);

// Appends the entry's row, its cells from the pinout (may be null: from the entry); its index.
int addpinrow(PINTABLE& table, const PINOUT* pinout, PACKAGING_PIN& entry);
// Rebuilds the table: the entries of no element dropped, those of the pinout (may be null)
// added, a row for every entry, and the pads not connected, swap groups and gate swapping taken
// from the pinout.
void fillpintable(PINTABLE& table, PINENTRIES& entries, const PINOUT* pinout, int elements);
// Adds or removes element columns; empty cells in range are filled from the pinout (may be null);
// with setrange every entry's range ends at the last element.
void setelementcount(PINTABLE& table, PINENTRIES& entries, int elements, int setrange, const PINOUT* pinout);

// Shows the packaging at index: the preview's answer (0 without one); the default name taken
// when it names no packaging; the element count of its pinout; the table refilled when it has a
// pinout or refill is set.
int showpackaging(PACKAGESESSION& session, int index, int setrange, int refill);
// Marks on the preview the pads the table and the pads not connected use, and draws it.
void showusedpads(PACKAGESESSION& session);
// 1 when the table may be saved as the packaging at index; else 0 after one error box naming
// every problem, the duplicated cells highlighted.
int checkpackaging(PACKAGESESSION& session, int index);
// Optionally checks, then compiles the table's script into the packaging at index: 1 when it took
// the new pinout; 0 when the check failed or the script did not compile (an extended box shows
// the script and the compiler's log).
int commitpackaging(PACKAGESESSION& session, int index, int check);
// Makes packagings of the pinout scripts at the start of text, one after another, asking before
// one replaces a packaging of the same name; a part that is no script ends the paste. The number
// of packagings made or replaced.
int pastepinoutscripts(PACKAGESESSION& session, const std::string& text);
// The device's property text with its packagings: the old text (may be null) without its pinout
// blocks and the packaging properties, the PACKAGE definition and default, then each packaging's
// script. With dropname the device's NAME lines go too.
std::string builddevicepackagings(
    const char* oldtext, const PACKAGINGS& packagings, const std::string& defaultname, int dropname);
