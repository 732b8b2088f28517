/*
 * Carries a block of objects through the clipboard. writedesignclip writes eight 32-bit header
 * words, then the library entries the objects use, then the objects; readdesignclip reads them
 * back in that order. Reading checks the version first, then the unit, area and whole-sheet word,
 * so a refused block never reaches the design's libraries. UNITSCOPE sets the shared fileunit
 * while the libraries and objects are read and puts the old one back on every return path.
 */
#include "schematic/design/designclip.h"

#include <cstdio>

#include "core/files/vfnumbers.h"
#include "schematic/design/clipfile.h"
#include "schematic/design/design.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// The unit in force while a block is read, put back afterwards whatever happens.
class UNITSCOPE {
public:
    // Keeps the unit in force before replacing it, so the destructor restores it even when a read
    // fails part-way.
    explicit UNITSCOPE(int32_t unit)
        : saved(fileunit)
    {
        fileunit = unit;
    }
    ~UNITSCOPE() { fileunit = saved; }

private:
    int32_t saved;
};

// Coordinates grow by the unit as they are read; a larger one scales any design off every sheet.
constexpr uint32_t FILEUNITMAX = 2540000;

} // namespace

int writedesignclip(DESIGN& design, VFILE& f, const DESIGNCLIPHEADER& header)
{
    // The version is stamped on f before anything goes out, so the whole block is written under
    // the current format's version.
    f.version = DESIGNVERSION;
    if (!header.wholesheet)
        f.setflags(f.flags | FILE_CLIPBOARD);
    OBJECTLIST* list = getobjectlist();
    // The area's signed coordinates go out as their 32-bit patterns; readdesignclip casts them
    // back to int32_t.
    const uint32_t words[8] = { uint32_t(header.area.x1), uint32_t(header.area.y1), uint32_t(header.area.x2),
        uint32_t(header.area.y2), header.wholesheet, header.version, header.fileunit, header.time };
    for (uint32_t word : words)
        if (!vfputu32(word, f))
            return 0;
    OBJECTLIST none;
    // With no current object list an empty one is written, so the block still ends with its object
    // section.
    return exportused(design, f, int(header.wholesheet)) && writeobjects(list ? *list : none, f);
}

DESIGNCLIPRESULT readdesignclip(DESIGN& design, VFILE& f, DESIGNCLIPHEADER& header, MOVEDOBJECTS& objects,
    std::string& fault)
{
    uint32_t words[8];
    for (uint32_t& word : words)
        if (!vfgetu32(f, word)) {
            fault = "Design clipboard data is damaged.";
            return CLIP_DAMAGED;
        }
    header.area = BOX(int32_t(words[0]), int32_t(words[1]), int32_t(words[2]), int32_t(words[3]));
    header.wholesheet = words[4];
    header.version = words[5];
    header.fileunit = words[6];
    header.time = words[7];
    f.version = int(header.version);
    // The version is shown split at the hundreds: 830 reads as 8.30.
    if (header.version != DESIGNVERSION) {
        char text[64];
        std::snprintf(text, sizeof text, "Design clipboard is version %u.%02u", header.version / 100, header.version % 100);
        fault = text;
        return CLIP_OTHERVERSION;
    }
    // Refuses a unit of 0 or above FILEUNITMAX, an empty area and a whole-sheet word other than 0
    // or 1, all before any library entry is read.
    if (header.fileunit < 1 || header.fileunit > FILEUNITMAX || header.area.isvoid() || header.wholesheet > 1) {
        fault = "Design clipboard data is damaged.";
        return CLIP_DAMAGED;
    }
    if (!header.wholesheet)
        f.setflags(f.flags | FILE_CLIPBOARD);
    UNITSCOPE unit(int32_t(header.fileunit));
    if (!design.symbols->read(f) || !design.devices->read(f) || !objects.read(f, design.ismastersheet())) {
        fault = "Design clipboard data is damaged.";
        return CLIP_DAMAGED;
    }
    // A block read cleanly but holding no objects gives CLIP_NOTREAD, not a fault.
    return objects.count() ? CLIP_READ : CLIP_NOTREAD;
}
