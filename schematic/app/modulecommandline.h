#pragma once

// The schematic module's command line, read without side effects: switches separated by blanks,
// each "-X" or "/X" (the letter in either case).
//   -1 ... -4               accepted; nothing runs
//   -CL=LIBRARY[,FLAGS]     placed parts compiled into the device library (default extension LIB)
//   -CM[=FOLDER][,FLAGS]    sub-circuit models compiled into the folder (none: the default one)
//   -Cx=NAME                another letter after C with a name: accepted; nothing runs
// ':' may stand for '='. FLAGS (at most 9 characters) hold A (all sheets), H (component
// properties hidden) and 0 (pin numbers hidden); without them A and H are set and 0 is clear.
// Reading stops at the first token that is none of these.
// Callers: the module's run.

#include <string>
#include <vector>

struct MODULECOMPILE {
    char kind; // 'L' a library, 'M' models
    std::string name; // the library, or the models' folder (empty: the default)
    bool allsheets = true;
    bool hideproperties = true;
    bool hidepins = false;
};

struct MODULECOMMANDLINE {
    std::vector<MODULECOMPILE> compiles; // in order, those before a refused token
    // The rest of the line from the first refused token; empty when every token was read.
    std::string refused;
};

MODULECOMMANDLINE readmodulecommandline(const char* line);
