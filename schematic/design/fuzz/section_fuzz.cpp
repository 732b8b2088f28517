// Feeds arbitrary bytes to the readers of the smaller formats: a section file, a project clip
// (read and its objects placed), the sheet records of older designs and the defaults section, each
// from a memory file exactly as long as the input. Message boxes are answered at once.
// Run: build-fuzz/bin/section_fuzz on a copy of schematic/design/tests/damaged.
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/clipfile.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/sectionfile.h"
#include "schematic/design/sheetrecords.h"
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
        importsection(design, file, [](const BOX&, POINT& offset) { return offset = POINT(10, 10), true; });
    }
    {
        RAMFILE file(bytes.data(), static_cast<int>(bytes.size()));
        BOX area;
        RAMFILE rest;
        MOVEDOBJECTS objects;
        if (readclip(design, file, area, rest) && readclipobjects(design, rest, objects))
            objects.place(POINT(0, 0));
    }
    for (int version : { 409, 502, 700 }) {
        RAMFILE file(bytes.data(), static_cast<int>(bytes.size()));
        CDBCORE database;
        CCT_INDEX circuits;
        std::string fault;
        readsheetrecords(database, circuits, file, version, fault);
        circuits.zap();
    }
    for (int version : { 700, 800, -1 }) {
        RAMFILE file(bytes.data(), static_cast<int>(bytes.size()));
        file.version = version;
        DESIGNDEFAULTS defaults;
        std::string fault;
        readdefaults(file, defaults, &fault);
    }
    resetstyles();
    design.reset();
    return 0;
}
