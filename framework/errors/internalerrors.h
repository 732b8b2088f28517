#pragma once

// The process's internal errors (faults of the program itself, a missing resource): collected in
// one text viewer for the whole process ("Internal Errors", 78 columns), or in the log of a run
// nobody watches (the exception handler's silent mode). APPLNERRORHANDLER::showierror formats into
// it; the menus' look reports a missing bitmap here.

#include <string>

// Appends the line to the internal errors and shows them.
void showinternalerror(const std::string& line);
// The internal errors shown so far, one per line; "" when none.
std::string internalerrors();
// Closes the viewer of the internal errors, forgetting them (the process, when it ends).
void closeinternalerrors();
