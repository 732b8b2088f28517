#pragma once

// How the module tells the user what the schematic's model reported (objects/modelfaults.h): in
// the error box, after the work that met the faults is done, so that no box opens half-way through
// reading a file.

#include "schematic/objects/modelfaults.h"

// Shows the faults in one error box: each text once, with how many times it came when more than
// once, as many as the box holds and then how many more there were. Nothing when there are none.
void showfaults(const MODELFAULTS& faults);

// Collects the faults reported while it lives and shows them when it goes.
class SHOWNFAULTS : public FAULTCOLLECTOR {
public:
    SHOWNFAULTS() = default;
    ~SHOWNFAULTS() { showfaults(take()); }
    SHOWNFAULTS(const SHOWNFAULTS&) = delete;
    SHOWNFAULTS& operator=(const SHOWNFAULTS&) = delete;
};

// The module's handler of the faults reported outside any collector: each shown as it comes.
void showfault(const MODELFAULT& fault);
