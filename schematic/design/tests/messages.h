#pragma once

// Collects the texts of the faults the model reports while it lives and no collector of the code
// under test takes them.

#include <string>
#include <vector>

#include "schematic/objects/modelfaults.h"

struct MESSAGES {
    MESSAGES()
    {
        current = this;
        previous = setfaulthandler([](const MODELFAULT& fault) { current->texts.push_back(fault.text); });
    }
    ~MESSAGES() { setfaulthandler(previous); }
    std::vector<std::string> texts;
    static inline MESSAGES* current = nullptr;
    FAULTHANDLER previous;
};
