// Feeds arbitrary bytes to the design clipboard's reader, as a paste receives them from the system
// clipboard, and places what it reads on the sheet. Message boxes are answered at once.
// Run: build-fuzz/bin/designclip_fuzz on a copy of schematic/design/tests/damaged (its *.clip).
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "schematic/design/design.h"
#include "schematic/design/designclip.h"
#include "schematic/design/movedobjects.h"
#include "schematic/objects/device.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/styletables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MODELSERVICESCOPE quiet(MODELSERVICES { .faulthandler = [](const MODELFAULT&) {} });
    std::vector<uint8_t> bytes(data, data + size);
    DESIGN& design = getdesign();
    {
        RAMFILE file(bytes.data(), static_cast<int>(bytes.size()));
        DESIGNCLIPHEADER header;
        MOVEDOBJECTS objects;
        std::string fault;
        if (readdesignclip(design, file, header, objects, fault) == CLIP_READ)
            objects.place(POINT(header.area.x1, header.area.y1));
        design.symbols->reset();
        design.devices->reset();
    }
    resetstyles();
    design.reset();
    return 0;
}
