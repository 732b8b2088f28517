#pragma once

// Collects the texts of the faults the model reports while it lives and no collector of the code
// under test takes them.

#include <string>
#include <vector>

#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

struct MESSAGES {
    MESSAGES()
    {
        current = this;
        installed->faulthandler = [](const MODELFAULT& fault) { current->texts.push_back(fault.text); };
    }
    std::vector<std::string> texts;
    static inline MESSAGES* current = nullptr;
    MODELSERVICESCOPE installed;
};
