// Feeds arbitrary bytes to the design reader, as a design file and as a template, from a memory
// file exactly as long as the input; a design read is saved again, and the editor's view state
// after it read. Message boxes are answered at once.
// Run: build-fuzz/bin/design_fuzz on a copy of schematic/design/tests/damaged (with
// schematic/design/tests/fixtures beside it as a starting corpus).
#include <cstdint>
#include <vector>

#include "core/files/ramfile.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"
#include "schematic/design/editorstate.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MODELSERVICESCOPE quiet(MODELSERVICES { .faulthandler = [](const MODELFAULT&) {} });
    std::vector<uint8_t> bytes(data, data + size);
    DESIGN& design = getdesign();
    for (const char* name : { "FUZZ.DSN", "FUZZ.DTF" }) {
        RAMFILE file(bytes.data(), static_cast<int>(bytes.size()));
        if (loaddesign(design, file, nullptr, name) == LOAD_DONE) {
            EDITORSTATE state;
            findeditorstate(file, state);
            RAMFILE again;
            savedesign(design, again, 1, DESIGNVERSION);
        }
    }
    design.reset();
    return 0;
}
