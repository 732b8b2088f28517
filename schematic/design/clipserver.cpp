/*
 * Serves the project's clips from the design. loadclipentry fills the clip's section through
 * readclip; cliparea and readclipobjects read that section back. insertclip places the objects
 * read, annotates them and empties the sections of sibling clips. removeclipobjects deletes a
 * clip's objects by area. Each edit is bracketed by an UNDO_VIEW frame and an UNDO_EDIT frame, so
 * it is undone as one step.
 */
#include "schematic/design/clipserver.h"

#include <vector>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/documents/applnarchive.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/clipfile.h"
#include "schematic/design/design.h"
#include "schematic/design/designundo.h"
#include "schematic/design/movedobjects.h"
#include "schematic/objects/object.h"

namespace {

// Resetting length and position makes the section read as holding nothing.
void empty(RAMFILE& file)
{
    file.length = 0;
    file.position = 0;
}

} // namespace

int tagclipelements(DESIGN& design, CDBCORE& cdb)
{
    OBJECTLIST* list = getobjectlist();
    int tagged = 0;
    for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        if (!object || !object->istagged())
            continue;
        // Any tagged object counts, even one whose element id is 0 and so is not tagged in the
        // database.
        tagged = 1;
        if (uint32_t id = object->getelementid())
            cdb.tagelement(id);
    }
    return tagged;
}

int saveclipentry(DESIGN& design, APPLNARCHIVE& archive, const char* entry, SNIPPET& clip)
{
    BOX area = VOIDBOX;
    // With no current list the area stays void, and writeclip then takes the library entries of
    // all objects.
    if (OBJECTLIST* list = getobjectlist())
        list->getarea(1, &area);
    clip.area = area;
    VFILE& file = archive.openfile(entry, nullptr);
    int written = writeclip(design, file, area);
    // closefile receives whether writing failed. The result is 1 only when both the write and the
    // close succeed.
    return archive.closefile(file, !written) && written;
}

int loadclipentry(DESIGN& design, APPLNARCHIVE& archive, const char* entry, SNIPPET& clip)
{
    if (!archive.exists(entry, nullptr))
        return 0;
    VFILE& file = archive.openfile(entry, nullptr);
    BOX area;
    // The section is emptied before the read and again after a failure, so no partial copy is
    // left.
    empty(clip.section);
    int read = readclip(design, file, area, clip.section);
    archive.closefile(file, 0);
    if (!read)
        empty(clip.section);
    return read;
}

BOX cliparea(SNIPPET& clip)
{
    // The section is rewound because its first 16 bytes are the area; an emptied section gives the
    // void box.
    clip.section.rewind();
    uint32_t corners[4];
    for (uint32_t& corner : corners)
        if (!vfgetu32(clip.section, corner))
            return VOIDBOX;
    return BOX(static_cast<int32_t>(corners[0]), static_cast<int32_t>(corners[1]), static_cast<int32_t>(corners[2]),
        static_cast<int32_t>(corners[3]));
}

int readclipobjects(DESIGN& design, SNIPPET& clip, MOVEDOBJECTS& objects)
{
    return readclipobjects(design, clip.section, objects);
}

void insertclip(
    DESIGN& design, DESIGNUNDO& undo, CDBCORE& cdb, SNIPPET& clip, MOVEDOBJECTS& objects, POINT offset)
{
    BOX area = cliparea(clip);
    undo.takeundoframe(UNDO_VIEW, nullptr);
    design.storesheet();
    // The objects are gathered before place, so annotateobjects gets just these and none already
    // on the sheet.
    std::vector<OBJECT*> placed;
    for (BASE* item = objects.getobjects().first(); item; item = item->getnext())
        if (auto* object = dynamic_cast<OBJECT*>(item))
            placed.push_back(object);
    // Its parts lose the identifiers and references they had where the clip was made.
    CDBRENUMBER renumber { 0, 0 };
    objects.place(offset, &renumber);
    design.initannotator(nullptr);
    design.syncsheet(4, nullptr);
    design.annotateobjects(placed, 2);
    undo.takeundoframe(UNDO_EDIT, nullptr);
    if (area.isvalid())
        clip.area = BOX(area.x1 + offset.x, area.y1 + offset.y, area.x2 + offset.x, area.y2 + offset.y);
    std::vector<SNIPPET*> siblings;
    cdb.getsiblings(&clip, siblings);
    for (SNIPPET* sibling : siblings)
        empty(sibling->section);
}

int removeclipobjects(DESIGN& design, DESIGNUNDO& undo, CDBCORE& cdb, SNIPPET& clip)
{
    if (!clip.sheet || clip.area.isvoid())
        return 0;
    design.selectsheet(clip.sheet);
    std::vector<ELEMENT*> elements;
    cdb.getsnippetelements(&clip, elements);
    // A single element lying outside the area cancels the whole removal, before any undo frame is
    // taken.
    for (ELEMENT* element : elements) {
        BOX at = VOIDBOX;
        if (element->object)
            element->object->getarea(at);
        if (at.isvalid() && !clip.area.contains(at))
            return 0;
    }
    OBJECTLIST* list = getobjectlist();
    // Every item lying wholly inside the area is taken, whether or not it came from the clip.
    // Items are gathered before any is unlinked, so the walk along getnext never starts from an
    // unlinked item.
    std::vector<BASE*> inside;
    for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext())
        if (clip.area.contains(item->getarea(AREACODES(AREA_ALL))))
            inside.push_back(item);
    undo.takeundoframe(UNDO_VIEW, nullptr);
    for (BASE* item : inside)
        item->unlink(0);
    undo.takeundoframe(UNDO_EDIT, nullptr);
    return 1;
}
