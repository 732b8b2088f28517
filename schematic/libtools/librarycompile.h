#pragma once

// Placed parts compiled into a device library, and sub-circuits with a "MODFILE" property compiled
// into model files (platform/hulvane/modelfile.h).
//
// Each object of a sheet, in list order, gathers its pieces: a bounding box every object whose
// selection area lies inside it, any other object only itself. Pieces with drawing and pins make a
// device named by the "NAME" of their "DEVICE" block (none: nothing made), its origin the
// "$MKRORIGIN" marker (none: its first pin's node); text alone whose first line is "*PINOUT NAME"
// compiles to the pinout entry "[NAME]". A pinout that does not compile ends the walk.
// Callers: the schematic module's Compile To Library command and its command line.

#include <set>
#include <string>
#include <vector>

class DESIGN;
class DLIB;

struct LIBRARYCOMPILEOPTIONS {
    int allsheets = 1; // every sheet of the design, else the current one
    int hideproperties = 1; // every "COMPONENT" property hidden on the devices
    int hidepins = 0; // no pin shows its number
};

struct LIBRARYCOMPILE {
    int devices = 0; // entries stored, each name once
    int scripts = 0;
    // Devices made again under a name stored earlier in the same compile (each placed component of
    // one device makes it anew): the library keeps the last.
    int repeated = 0;
    // The compiler's log of the pinout script that ended the walk; empty when none failed.
    std::string pinoutlog;
    // The library's refusals, one text each (the entry was not stored).
    std::vector<std::string> libraryerrors;
    std::set<std::string> stored; // the device names stored, upper-cased
    bool failed() const { return !pinoutlog.empty() || !libraryerrors.empty(); }
};

// The current sheet is current again afterwards.
LIBRARYCOMPILE compiletolibrary(DESIGN& design, DLIB& library, const LIBRARYCOMPILEOPTIONS& options);

// One model file the compile could not write, or one whose netlist had errors (the log).
struct MODELCOMPILEFAULT {
    std::string reference; // the sub-circuit's "REF"
    std::string path; // the model file (a Windows path)
    std::string netlistlog; // the compiler's log when the netlist had errors; else empty
};

struct MODELCOMPILE {
    int written = 0;
    std::vector<MODELCOMPILEFAULT> faults;
};

// Into folder (a Windows path; empty: "MODELS" below the working folder when it exists, else the
// first model folder). A "MODFILE" that names a folder is refused: models stay in the folder given.
MODELCOMPILE compilemodels(DESIGN& design, const char* folder, int allsheets);
