#pragma once

// A pin-information file applied to the packaging being edited: each assigned signal's pin takes
// its pad, what happened is logged a line each ("Error:" lines for a pin the device lacks and a pin
// left without a pad), and the packaging of the file's package (a pin script names one; else the
// one shown) is shown with the new pads. Meant for a device of one element, or of fixed elements.

#include "schematic/libtools/packagesession.h"
#include "schematic/libtools/pininfo.h"

#include <string>
#include <vector>

// Gives the pins of the table the pads of the assignments and writes them into their entries;
// the log lines. 1 when no line is an error.
int applypinassignments(PINTABLE& table, PINENTRIES& entries,
    const std::vector<PININFO::PINASSIGN>& assignments, std::vector<std::string>& log);

// Reads the file and applies it. A file that cannot be read is told in an error box and changes
// nothing; else the log is shown in one box, the packaging of the package is selected (made when
// absent, its old pinout dropped), filled from the entries and, when nothing went wrong, checked.
// 1 when the file was read and applied without an error line.
int loadpininfo(PACKAGESESSION& session, const char* path);
