/*
 * Copies the tagged block of the current sheet, or the whole sheet, into a design clip in a RAM
 * file, and pastes such a clip back onto the sheet. copyblock settles the area first and then
 * writes a header with the design through writedesignclip. pasteblock reads the clip into a set of
 * moved objects. It asks about, or lets the user drag, where they go, then places them, lets wires
 * follow, checks placements and annotates them. PASTESCOPE lives through each paste, so every
 * return, refused or not, refreshes the selector and resets the design's symbols and devices.
 */
#include "schematic/editing/clipboardops.h"

#include <ctime>
#include <vector>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/context/applncontext.h"
#include "framework/editor/editstatus.h"
#include "schematic/design/design.h"
#include "schematic/design/designclip.h"
#include "schematic/design/movedobjects.h"
#include "schematic/editing/blockops.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// Whatever a paste read into the libraries stays only as far as objects use it.
class PASTESCOPE {
public:
    explicit PASTESCOPE(BLOCKHOST& host)
        : host(host)
    {
    }
    // Runs on every return of pasteblock, including a refused clip, a declined confirmation and a
    // cancelled drag.
    ~PASTESCOPE()
    {
        host.refreshselector();
        getdesign().symbols->reset();
        getdesign().devices->reset();
    }

private:
    BLOCKHOST& host;
};

} // namespace

int copyblock(BLOCKHOST& host, RAMFILE& file, BOX& area)
{
    APPLNEDITSTATUS& status = host.getstatus();
    // The tags' box comes first; only when it is void are the tagged objects and tagged wires
    // gathered instead.
    area = status.tags.getarea(AREACODES(0));
    if (area.isvoid()) {
        BOX objects;
        BOX wires;
        // A missing list, or one with nothing tagged, adds a void box, so the union is void only
        // when nothing at all is tagged.
        if (OBJECTLIST* list = getobjectlist(); !list || !list->getarea(1, &objects))
            objects = VOIDBOX;
        if (OBJECTLIST* list = getwirelist(); !list || !list->getarea(1, &wires))
            wires = VOIDBOX;
        area = objects;
        area |= wires;
        // A union that cannot be snapped is treated as nothing tagged, which turns the copy into a
        // whole sheet.
        if (area.isvalid() && !area.snap(snaporigin(status), snapstep(status)))
            area = VOIDBOX;
    }
    DESIGNCLIPHEADER header;
    // A void area means a whole sheet: the header then carries the sheet's extent, while the
    // caller is handed a void area.
    header.wholesheet = area.isvoid();
    header.area = header.wholesheet ? status.extent : area;
    header.version = DESIGNVERSION;
    header.fileunit = uint32_t(fileunit);
    header.time = uint32_t(std::time(nullptr));
    if (header.wholesheet)
        area = VOIDBOX;
    return writedesignclip(getdesign(), file, header);
}

int pasteblock(BLOCKHOST& host, const void* bytes, size_t size)
{
    // RAMFILE takes an int size, so anything beyond INT32_MAX bytes is refused before copying.
    if (size > size_t(INT32_MAX))
        return 0;
    // A copy: the reader may not write through the caller's bytes.
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size);
    RAMFILE file(copy.data(), int(copy.size()));
    DESIGN& design = getdesign();
    APPLNEDITSTATUS& status = host.getstatus();
    PASTESCOPE scope(host);
    DESIGNCLIPHEADER header;
    MOVEDOBJECTS objects;
    std::string fault;
    switch (readdesignclip(design, file, header, objects, fault)) {
    case CLIP_OTHERVERSION:
    case CLIP_DAMAGED:
        host.error(fault.c_str());
        return 0;
    case CLIP_NOTREAD:
        // An empty read is reported differently on a master sheet than on any other sheet.
        host.error(host.message(design.ismastersheet() ? MSG_NOTHINGFORMASTER : MSG_CLIPBOARDEMPTY));
        return 0;
    case CLIP_READ:
        break;
    }
    OBJECTLIST* sheet = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    if (!sheet || !wires)
        return 0;
    POINT offset;
    if (header.wholesheet) {
        // A whole sheet is not dragged; it is confirmed only when the sheet already holds objects.
        if (sheet->count() && !host.confirm(host.message(MSG_PASTEWHOLESHEET)))
            return 0;
    } else {
        POINT target;
        if (!host.getinvocation(target))
            target = host.getviewcentre();
        // The block is centred on the target and then snapped. For example, target (100,50) with a
        // block 40 wide and 20 high gives x2=120, y2=60, x1=80, y1=40; with the area starting at
        // (0,0), the offset is (80,40). Each coordinate is clamped.
        const int64_t w = header.area.width();
        const int64_t h = header.area.height();
        BOX box;
        box.x2 = clampcoord(target.x + w / 2);
        box.y2 = clampcoord(target.y + h / 2);
        box.x1 = clampcoord(box.x2 - w);
        box.y1 = clampcoord(box.y2 - h);
        box.snap(snaporigin(status), snapstep(status));
        offset = POINT(clampcoord(int64_t(box.x1) - header.area.x1), clampcoord(int64_t(box.y1) - header.area.y1));
        // The drag is shown with the clip's area and its objects, starting from the offset just
        // computed.
        SELECTION block(header.area);
        for (BASE* item = objects.getobjects().first(); item; item = item->getnext())
            block.addobject(item);
        if (!dragblock(host, &block, offset))
            return 0;
    }
    sheet->untagall();
    // Only the OBJECT items are kept, gathered before placing, for the checks and the annotation
    // that follow.
    std::vector<OBJECT*> pasted;
    for (BASE* item = objects.getobjects().first(); item; item = item->getnext())
        if (auto* object = dynamic_cast<OBJECT*>(item))
            pasted.push_back(object);
    objects.place(offset);
    // Wires anywhere on the sheet's extent follow the placed objects.
    wires->followwires(nullptr, nullptr, status.extent);
    for (OBJECT* object : pasted)
        object->checkplacement(1);
    design.initannotator(nullptr);
    design.syncsheet(4, nullptr);
    design.annotateobjects(pasted, 2);
    host.refresh(1);
    return 1;
}
