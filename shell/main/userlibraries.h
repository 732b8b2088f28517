#pragma once

// The user's own library folder: the one place a user's devices, symbols and property definitions
// can be stored, since the libraries the program ships are read-only. It leads the library path,
// so that its entries are found before the shipped ones of the same name.
// Callers: the main program's start-up.

#include <string>

// Makes folder (a Windows path) with an empty device library "USERDVC.LIB" and symbol library
// "USERSYM.LIB" where they are missing, and a copy of the property definitions "PROPDEFS.INI" the
// other library folders hold where it has none (the user's own, which Set Property Definitions
// writes), and puts the folder first in paths (a ';'-separated list of pathsize bytes) unless it
// leads it already. False, with the reason in problem, when the folder, a library or the copy
// cannot be made; the path is set all the same.
bool adduserlibraries(const char* folder, char* paths, int pathsize, std::string& problem);
