/*
 * Reads a section file into the design. After the magic come a version, a unit and a bounding
 * area; an optional placer then chooses the offset. For versions above 449 the symbol and device
 * libraries follow, then the objects, which are moved by that offset. The path overload adds the
 * extension, opens the file and reports one that won't open.
 */
#include "schematic/design/sectionfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/diskfile.h"
#include "core/files/paths.h"
#include "core/files/vfnumbers.h"
#include "platform/win/files.h"
#include "schematic/design/design.h"
#include "schematic/design/designmessages.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/recordreader.h"
#include "schematic/objects/device.h"

int importsection(DESIGN& design, VFILE& file, const SECTIONPLACER& placer)
{
    char magic[SECTIONMAGICSIZE];
    if (file.read(magic, SECTIONMAGICSIZE) != SECTIONMAGICSIZE || std::memcmp(magic, SECTIONMAGIC, SECTIONMAGICSIZE) != 0)
        return 0;
    std::string fault;
    RECORDREADER in(file, -1, fault);
    uint16_t version;
    uint32_t unit;
    int32_t area[4];
    // A zero unit is refused before it becomes `fileunit`.
    if (!in.u16(version) || !in.u32(unit) || !in.bytes(area, sizeof area) || unit == 0)
        return 0;
    int32_t previousunit = fileunit;
    // `fileunit` is replaced for this file and restored on every path that follows.
    fileunit = static_cast<int32_t>(unit);
    file.version = version;
    BOX box(scalecoord(area[0]), scalecoord(area[1]), scalecoord(area[2]), scalecoord(area[3]));
    POINT offset;
    // An empty area, or no placer, needs no placement choice; otherwise the placer's answer
    // decides and sets `offset`.
    int placed = box.isvoid() || !placer || placer(box, offset);
    MOVEDOBJECTS objects;
    int read = placed && (version <= 449 || (design.symbols->read(file) && design.devices->read(file)))
        && objects.read(file, design.ismastersheet());
    // Both libraries are reset whether or not the read succeeded.
    design.symbols->reset();
    design.devices->reset();
    fileunit = previousunit;
    if (!read)
        return 0;
    objects.place(offset);
    return 1;
}

int importsection(DESIGN& design, const char* path, const SECTIONPLACER& placer)
{
    char name[PATHBUFFER];
    // SEC is added as the default extension; an empty name is never opened.
    adddefext(name, path ? path : "", "SEC");
    FILE* stream = name[0] ? fopenpath(name, "rb") : nullptr;
    if (!stream) {
        reportfault(MSG_NOSECTION.id, MSG_NOSECTION.text, name);
        return 0;
    }
    DISKFILE file(stream);
    int placed = importsection(design, file, placer);
    fclose(stream);
    return placed;
}
