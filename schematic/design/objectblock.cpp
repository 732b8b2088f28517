/*
 * Writes and reads OBJECT DATA blocks, choosing each record's class through a 256-entry table of
 * makers indexed by class byte. The table is built once, with the graph maker on bytes 40 to 46
 * and 128 to 131, and setobjectmaker changes it. Writing first marks the items to save with
 * OBJ_SAVING, then writes each marked object followed by the wires it queued. Reading makes an
 * object per class byte, reads its record, keeps or deletes it, then reads the wire records it
 * completed; pending wire ends are cleared on entry and on every return.
 */
#include "schematic/design/objectblock.h"

#include <array>
#include <cstring>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "schematic/design/designmessages.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wirerecords.h"

namespace {

// Class bytes of the objects a graphics-only read keeps (scripts, graphics, images).
constexpr int SCRIPTCLASS = 2;
constexpr int GRAPHICCLASS = 32;
constexpr int IMAGECLASS = 33;

// Makers receive the generator kind, not the byte: this one passes it to makegraph and gives up
// ownership of the result to the caller.
OBJECT* graph(int classbyte)
{
    return makegraph(classbyte).release();
}

// The classes of the model, by class byte; the simulation front end's others register.
std::array<OBJECTMAKER, 256> classtable()
{
    std::array<OBJECTMAKER, 256> table {};
    for (int classbyte = 40; classbyte <= 46; ++classbyte)
        table[classbyte] = graph;
    for (int classbyte = 128; classbyte <= 131; ++classbyte)
        table[classbyte] = graph;
    return table;
}

std::array<OBJECTMAKER, 256>& makers()
{
    // Built on first use, and shared by makeobject and setobjectmaker.
    static std::array<OBJECTMAKER, 256> table = classtable();
    return table;
}

int isgraphic(int classbyte)
{
    return classbyte == SCRIPTCLASS || classbyte == GRAPHICCLASS || classbyte == IMAGECLASS;
}

// No pending wire end outlives the block it was read in (it would name objects of another block).
struct WIRERECORDS {
    WIRERECORDS() { resetwirerecords(); }
    ~WIRERECORDS() { resetwirerecords(); }
};

// Returns -1 so callers can return it directly. The reason only ever goes to fault; without fault,
// the same fixed message is shown whatever the reason.
int failed(std::string* fault, const char* reason)
{
    if (fault)
        *fault = reason;
    else
        reportfault(MSG_BADOBJECTRECORD.id, "%s", MSG_BADOBJECTRECORD.text);
    return -1;
}

} // namespace

OBJECTMAKER setobjectmaker(int classbyte, OBJECTMAKER maker)
{
    // Out-of-range bytes are refused with null and nothing changes; 255, the end mark, is out of
    // range too.
    if (classbyte < 0 || classbyte >= OBJECTBLOCKEND)
        return nullptr;
    OBJECTMAKER previous = makers()[classbyte];
    makers()[classbyte] = maker;
    return previous;
}

int generatorkind(int classbyte)
{
    switch (classbyte) {
    case 60:
        return 188;
    case 192:
        return 189;
    default:
        return classbyte;
    }
}

OBJECT* makeobject(int classbyte)
{
    // Only the low byte picks the maker. A maker on byte 60 is called with 188, while a byte
    // without a maker goes to the model's own class unchanged.
    OBJECTMAKER make = makers()[classbyte & 0xFF];
    return make ? make(generatorkind(classbyte)) : makeclassobject(classbyte);
}

int writeobjects(OBJECTLIST& list, VFILE& file)
{
    file.write(OBJECTBLOCKMAGIC, sizeof OBJECTBLOCKMAGIC);
    // Clip and clipboard files save only tagged items, other files all. Every item's OBJ_SAVING is
    // set or cleared here, and every wire's cleared, before any object is written.
    int taggedonly = file.testflags(FILE_CLIP | FILE_CLIPBOARD);
    for (BASE* item = list.first(); item; item = item->getnext()) {
        if (!taggedonly || item->istagged())
            item->setflags(OBJ_SAVING);
        else
            item->clearflags(OBJ_SAVING);
    }
    if (OBJECTLIST* wires = getwirelist())
        for (BASE* wire = wires->first(); wire; wire = wire->getnext())
            wire->clearflags(OBJ_SAVING);
    // Items that are not OBJECTs are never written. Under FILE_UNDO, a byte of 1 or 0 follows each
    // record to carry its tag.
    for (BASE* item = list.first(); item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        if (!object || !(item->getflags() & OBJ_SAVING))
            continue;
        object->write(&file);
        if (file.testflags(FILE_UNDO))
            vfputu8(item->istagged() ? 1 : 0, file);
        writequeuedwires(file);
    }
    // The answer is vfputu8's result for the end byte.
    return vfputu8(OBJECTBLOCKEND, file);
}

int readobjects(OBJECTLIST& list, VFILE& file, int mark, int graphicsonly, std::string* fault)
{
    char magic[sizeof OBJECTBLOCKMAGIC];
    // A short read or different bytes answer 0, unlike a damaged body, which answers -1.
    if (file.read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, OBJECTBLOCKMAGIC, sizeof magic) != 0)
        return 0;
    // Marks already in the list are cleared, so afterwards OBJ_SAVING sits only on objects this
    // read kept, and only when mark is set.
    for (BASE* item = list.first(); item; item = item->getnext())
        item->clearflags(OBJ_SAVING);
    // Lives for the whole loop, so every return path, success or failure, clears the pending wire
    // ends.
    WIRERECORDS records;
    int added = 0;
    for (;;) {
        uint8_t classbyte;
        if (!vfgetu8(file, classbyte))
            return failed(fault, "the object data ends before its end mark");
        if (classbyte == OBJECTBLOCKEND)
            return added;
        OBJECT* object = makeobject(classbyte);
        if (!object)
            return failed(fault, "an object record of an unknown class");
        uint8_t tag = 0;
        // A record that fails, or an undo record missing its tag byte, is deleted before the
        // failure returns.
        if (!object->read(&file) || (file.testflags(FILE_UNDO) && !vfgetu8(file, tag))) {
            delete object;
            return failed(fault, "a damaged object record");
        }
        if (file.testflags(FILE_UNDO)) {
            if (tag & 1)
                object->setflags(OBJ_TAGGED);
            else
                object->clearflags(OBJ_TAGGED);
        }
        // Invalid objects, and under graphicsonly anything but class bytes 2, 32 and 33, are
        // dropped after their record has been read.
        int keep = object->isvalid() && (!graphicsonly || isgraphic(classbyte));
        if (keep) {
            if (mark)
                object->setflags(OBJ_SAVING);
            else
                object->clearflags(OBJ_SAVING);
            list.add(object, 1);
            ++added;
        }
        // The wires the record completed are read before a dropped object goes: they name it. Its
        // ends still waiting for their second field are read and dropped with their wires.
        int wiresread = readqueuedwires(file, keep);
        if (!keep) {
            dropwireends(object);
            delete object;
        }
        // A failure here returns after the object was already added and counted, so it stays in
        // the list.
        if (!wiresread)
            return failed(fault, "a damaged wire record");
    }
}

void zapdlist(OBJECTLIST& list)
{
    list.clear();
}
