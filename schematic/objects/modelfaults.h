#pragma once

// What the schematic's model met and would not take: a damaged or refused file, a record dropped
// while reading, a step it refused. The model never shows a fault itself; it reports it, and the
// code that called the model decides how the user hears of it (the module in its error box, a tool
// on standard error, a test by reading it), so that no batch run, tool or test waits on a modal box.
//
// A caller that wants the faults of a piece of work opens a FAULTCOLLECTOR around it and takes them
// when the work is done. A fault reported while no collector is open goes to the fault handler the
// module installed (objects/modelservices.h), else to standard error. Faults are reported on the
// user-interface thread.

#include <string>
#include <vector>

// A message of the module's message table that the model reports: its id and its text, a format
// for the arguments given with it.
struct MODELMESSAGE {
    unsigned id;
    const char* text;
};

struct MODELFAULT {
    unsigned id; // of the module's message table; 0 for a text of its own
    std::string text;
};
using MODELFAULTS = std::vector<MODELFAULT>;

// Reports a fault, its text formatted as printf formats (cut to 4095 characters).
void reportfault(unsigned id, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Collects the faults reported on this thread while it is the innermost one open.
class FAULTCOLLECTOR {
public:
    FAULTCOLLECTOR();
    // Faults not taken go on to the collector that was open before, else to the handler.
    ~FAULTCOLLECTOR();
    FAULTCOLLECTOR(const FAULTCOLLECTOR&) = delete;
    FAULTCOLLECTOR& operator=(const FAULTCOLLECTOR&) = delete;

    const MODELFAULTS& faults() const { return collected; }
    // The faults collected so far, the collector left empty.
    MODELFAULTS take();

private:
    friend void reportfault(unsigned, const char*, ...);
    MODELFAULTS collected;
    FAULTCOLLECTOR* outer;
};
