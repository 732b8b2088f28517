// Feeds arbitrary bytes to the ASCII data import (the loader and both sections) on the tests' design
// of real components, whose references, values and pins the import may change.
// Run: build-fuzz/bin/adi_fuzz on a copy of schematic/design/tests/damaged (its *.adi files) and
// schematic/design/tests/fixtures/*.adi.
#include <cstdint>
#include <sstream>
#include <string>

#include "schematic/design/adiimport.h"
#include "schematic/design/design.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MODELSERVICESCOPE quiet(MODELSERVICES { .faulthandler = [](const MODELFAULT&) {} });
    DESIGN& design = realdesign::make();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream errors;
    adi_import(design, input, errors);
    design.reset();
    return 0;
}
