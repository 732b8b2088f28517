/*
 * Writes and reads the schematic section of a clip: the mark and version, the library entries its
 * objects use, the selection's area, then the objects. readclip loads the library entries straight
 * into the design's libraries and copies the area and objects into a RAMFILE. readclipobjects
 * later skips the area, reads the objects and then calls reset on the design's symbol and device
 * libraries.
 */
#include "schematic/design/clipfile.h"

#include <cstring>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "schematic/design/design.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// The area's four 4-byte corners, which readclipobjects skips.
constexpr int AREASIZE = 16;

int putarea(const BOX& area, VFILE& f)
{
    // Each corner is stored as its uint32 bit pattern, and readclip casts it back, so negative
    // coordinates survive.
    const int32_t corners[4] = { area.x1, area.y1, area.x2, area.y2 };
    for (int32_t corner : corners)
        if (!vfputu32(static_cast<uint32_t>(corner), f))
            return 0;
    return 1;
}

} // namespace

int exportused(DESIGN& design, VFILE& f, int all)
{
    OBJECTLIST* list = getobjectlist();
    // The names the objects use point into the entries and styles: the indexes own nothing.
    DIDX devices(0, DIDX::KEEPOLD);
    DIDX symbols(0, DIDX::KEEPOLD);
    DIDX gstyles(0, DIDX::KEEPOLD);
    DIDX tstyles(0, DIDX::KEEPOLD);
    for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext())
        if (auto* object = dynamic_cast<OBJECT*>(item); object && (all || item->istagged()))
            object->usedlist(devices, symbols, gstyles, tstyles);
    // Symbols go before devices, the order in which readclip reads them.
    return design.symbols->exportentries(f, symbols, DPKB_WORD32) && design.devices->exportentries(f, devices, DPKB_WORD32);
}

int writeclip(DESIGN& design, VFILE& f, const BOX& area)
{
    f.version = DESIGNVERSION;
    f.setflags(f.flags | FILE_CLIP);
    OBJECTLIST* list = getobjectlist();
    OBJECTLIST none;
    int ok = f.write(CLIPMAGIC, CLIPMAGICSIZE) == CLIPMAGICSIZE && vfputu16(DESIGNVERSION, f)
        && exportused(design, f, area.isvoid()) && putarea(area, f);
    return ok && writeobjects(list ? *list : none, f);
}

int readclip(DESIGN& design, VFILE& f, BOX& area, RAMFILE& rest)
{
    char magic[CLIPMAGICSIZE];
    uint16_t version;
    if (f.read(magic, CLIPMAGICSIZE) != CLIPMAGICSIZE || std::memcmp(magic, CLIPMAGIC, CLIPMAGICSIZE) != 0
        || !vfgetu16(f, version))
        return 0;
    f.version = version;
    f.setflags(f.flags | FILE_CLIP);
    if (!design.symbols->read(f) || !design.devices->read(f))
        return 0;
    // The area is read so it can be returned, then the file seeks back. The copied rest therefore
    // starts with the area, which cliparea reads and readclipobjects skips.
    long at = f.tell();
    int32_t corners[4];
    for (int32_t& corner : corners) {
        uint32_t stored;
        if (!vfgetu32(f, stored))
            return 0;
        corner = static_cast<int32_t>(stored);
    }
    area = BOX(corners[0], corners[1], corners[2], corners[3]);
    f.seek(at, 0);
    rest.version = version;
    rest.setflags(FILE_CLIP);
    vfcopy(f, rest);
    rest.rewind();
    return 1;
}

int readclipobjects(DESIGN& design, RAMFILE& rest, MOVEDOBJECTS& objects)
{
    rest.seek(AREASIZE, 0);
    int read = objects.read(rest, design.ismastersheet());
    design.symbols->reset();
    design.devices->reset();
    return read;
}
