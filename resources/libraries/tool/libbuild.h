#pragma once

// Turns library sources into the entries the program loads: symbols of kelmar and devices of the
// schematic's model, drawn from the commands of resources/libraries/README.md, and checks each
// device: its pins stand on its body, on the wiring grid, drawn by pin symbols the system library
// holds, under names that are not repeated; it names a simulation model and the keywords of the
// pick dialog; its active symbols exist. Every fault is a LIBSOURCEERROR naming its source line.
// While a builder lives it is the process's symbol finder: instances and pins find the system
// symbols it has built.
// Callers: the library compiler and its tests.

#include "resources/libraries/tool/libsource.h"

#include <memory>
#include <string>
#include <vector>

class DEVICE;
class SYMBOL;

class LIBBUILDER {
public:
    LIBBUILDER();
    LIBBUILDER(const LIBBUILDER&) = delete;
    LIBBUILDER& operator=(const LIBBUILDER&) = delete;
    ~LIBBUILDER();

    // The symbols of the system library's source, built and kept (in source order) for the finder.
    void addsystem(const LIBSOURCE& source);
    const std::vector<std::unique_ptr<SYMBOL>>& systemsymbols() const { return system; }
    // A system symbol by name (case ignored); null when there is none.
    SYMBOL* find(const char* name) const;

    // The devices of a device library's source, in source order, each checked.
    std::vector<std::unique_ptr<DEVICE>> makedevices(const LIBSOURCE& source) const;

private:
    std::vector<std::unique_ptr<SYMBOL>> system;
};
