/*
 * Records the objects and wires of one sheet and turns two such recordings into an undo step that
 * holds only what changed. takesnapshot writes each item of the two lists into a byte record, with
 * OBJ_SAVING cleared first so pin connections are left out. diffsnapshots pairs the items of two
 * snapshots and interns the records of the unpaired ones into the undo store. putside checks that
 * the lists still match one side, takes that side's items off, rebuilds the other side's items
 * from their records, slots them between the untouched items and restores the tags. rerecord
 * refreshes those records after the caller has bound the made objects.
 */
#include "schematic/design/sheetdelta.h"

#include <unordered_map>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

// Records are written as an undo image writes them; a wire's without its tag byte (tags are kept
// apart, the editor clearing them before a step is undone).
struct RECORDFILE : RAMFILE {
    // Flags and version are the ones the object and wire readers and writers test, so a record
    // written here reads back through a file built the same way over it.
    explicit RECORDFILE(unsigned fileflags)
    {
        flags = fileflags;
        version = DESIGNVERSION;
    }
    // Over a record, to read it.
    RECORDFILE(unsigned fileflags, const std::string& record)
        : RAMFILE(const_cast<char*>(record.data()), static_cast<int>(record.size()))
    {
        flags = fileflags;
        version = DESIGNVERSION;
    }
    // Hands out what was written and rewinds, so one file can record item after item; an empty
    // file gives an empty string.
    std::string take()
    {
        std::string bytes = length > 0
            ? std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length))
            : "";
        // Without this reset, the next record would be appended to this one.
        length = 0;
        position = 0;
        return bytes;
    }
};

constexpr unsigned WIREFLAGS = 0;

// One file per kind of item, reused for every record; each write is followed by take, so no record
// carries bytes of the one before.
struct RECORDER {
    RECORDFILE objectfile { FILE_UNDO };
    RECORDFILE wirefile { WIREFLAGS };

    // Empty when the item is no object or its record could not be written.
    std::string object(BASE* item)
    {
        auto* object = dynamic_cast<OBJECT*>(item);
        // A failed write may leave partial bytes, and take throws them away. The empty return then
        // marks the snapshot incomplete.
        if (!object || !object->write(&objectfile)) {
            objectfile.take();
            return "";
        }
        return objectfile.take();
    }
    std::string wire(WIRE* wire)
    {
        if (!wire->writerecord(wirefile, true)) {
            wirefile.take();
            return "";
        }
        return wirefile.take();
    }
};

// The list flattened in link order; tagged, when given, gets the places of the tagged items in
// rising order. Example: A, B (tagged), C gives items A, B, C and tagged 1.
std::vector<BASE*> itemsof(OBJECTLIST& list, std::vector<uint32_t>* tagged = nullptr)
{
    std::vector<BASE*> items;
    items.reserve(static_cast<size_t>(list.count()));
    for (BASE* item = list.first(); item; item = item->getnext()) {
        if (tagged && item->istagged())
            tagged->push_back(static_cast<uint32_t>(items.size()));
        items.push_back(item);
    }
    return items;
}

// A pin's connection field is written empty unless both ends of its wire are being saved.
void clearsaving(const std::vector<BASE*>& objects)
{
    // Must run before any object is recorded, so a record does not depend on which wires happen to
    // be saved with it.
    for (BASE* item : objects)
        item->clearflags(OBJ_SAVING);
}

// Only the items tagged before and those to be tagged are visited, not the whole sheet.
void settags(const std::vector<BASE*>& was, const std::vector<uint32_t>& wastagged,
    const std::vector<BASE*>& now, const std::vector<uint32_t>& places)
{
    // Old tags are cleared first, so an item tagged in both keeps its tag; places past the end of
    // now are ignored.
    for (uint32_t place : wastagged)
        was[place]->clearflags(OBJ_TAGGED);
    for (uint32_t place : places)
        if (place < now.size())
            now[place]->setflags(OBJ_TAGGED);
}

// Maps each item's address to its place; a repeated address keeps its first place.
template <class ENTRY> std::unordered_map<const BASE*, uint32_t> placesof(const std::vector<ENTRY>& entries)
{
    std::unordered_map<const BASE*, uint32_t> places;
    places.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        places.emplace(entries[i].item, static_cast<uint32_t>(i));
    return places;
}

// Marks in kept the pairs of entries that are the same item with the same record, in the same
// order among themselves (an item moved past others counts as touched).
template <class ENTRY, class SAME>
void matchitems(const std::vector<ENTRY>& before, const std::vector<ENTRY>& after,
    std::vector<char>& keptbefore, std::vector<char>& keptafter, SAME same)
{
    const auto places = placesof(before);
    keptbefore.assign(before.size(), 0);
    keptafter.assign(after.size(), 0);
    // last is the place in before of the latest pair kept, and a new pair is kept only above it.
    // Example: before A, B, C and after B, A, C with equal records: B pairs (last 1), A at 0 is
    // not above 1 and so is touched on both sides, and C pairs.
    int64_t last = -1;
    for (size_t i = 0; i < after.size(); ++i) {
        const auto at = places.find(after[i].item);
        if (at == places.end() || at->second <= last || !same(before[at->second], after[i]))
            continue;
        keptbefore[at->second] = 1;
        keptafter[i] = 1;
        last = at->second;
    }
}

UNDOCHUNK intern(UNDOCHUNKS& store, const std::string& record)
{
    return store.intern(reinterpret_cast<const unsigned char*>(record.data()), record.size());
}

// The touched items of one snapshot as a side of the change; false when a wire ends on an object
// that is not on the sheet.
bool makeside(const SHEETSNAPSHOT& shot, const std::vector<char>& keptobjects,
    const std::vector<char>& keptwires, UNDOCHUNKS& store, SHEETSIDE& side)
{
    // Lengths and tags are kept whole so that the other side can be checked and put back; only the
    // records of untouched items are left out.
    side.objectcount = static_cast<uint32_t>(shot.objects.size());
    side.wirecount = static_cast<uint32_t>(shot.wires.size());
    side.tags = shot.tags;
    for (size_t i = 0; i < shot.objects.size(); ++i)
        if (!keptobjects[i])
            side.objects.push_back({ static_cast<uint32_t>(i), intern(store, shot.objects[i].record) });
    // Wire ends are stored as places in this snapshot's object list, because the objects they
    // point at are replaced when the side is put back.
    const auto places = placesof(shot.objects);
    for (size_t i = 0; i < shot.wires.size(); ++i) {
        if (keptwires[i])
            continue;
        const SHEETSNAPSHOT::STRAND& wire = shot.wires[i];
        const auto start = places.find(static_cast<const BASE*>(wire.start));
        const auto end = places.find(static_cast<const BASE*>(wire.end));
        if (start == places.end() || end == places.end())
            return false;
        side.wires.push_back({ static_cast<uint32_t>(i), start->second, end->second, wire.from, wire.to,
            intern(store, wire.record) });
    }
    return true;
}

// Off the sheet: the touched wires first, so that the touched objects leave with free pins.
void takeoff(const SHEETSIDE& side, const std::vector<BASE*>& items, const std::vector<BASE*>& strands,
    OBJECTLIST& objects)
{
    // The places come from vectors taken before any change, so they stay right while items leave
    // the lists.
    for (const SHEETSIDE::STRAND& wire : side.wires)
        strands[wire.index]->unlink(0);
    for (const SHEETSIDE::ITEM& object : side.objects)
        objects.remove(items[object.index]);
}

// The list the side holds: its own items at their places, the untouched ones in order between.
// Empty when the untouched ones do not fill the other places.
template <class ENTRY>
std::vector<BASE*> mergeinto(uint32_t count, const std::vector<ENTRY>& entries,
    const std::vector<BASE*>& made, const std::vector<BASE*>& old, const std::vector<char>& leaving)
{
    // Example: count 4, entries at 1 and 3, old P, Q, R with Q leaving. The made items go to
    // places 1 and 3, P to 0 and R to 2, and Q is skipped. Too few or too many staying items give
    // an empty result.
    std::vector<BASE*> merged(count, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].index >= count)
            return {};
        merged[entries[i].index] = made[i];
    }
    size_t next = 0;
    for (BASE*& slot : merged) {
        if (slot)
            continue;
        while (next < old.size() && leaving[next])
            ++next;
        if (next == old.size())
            return {};
        slot = old[next++];
    }
    while (next < old.size() && leaving[next])
        ++next;
    return next == old.size() ? merged : std::vector<BASE*> {};
}

template <class ENTRY> std::vector<char> leavingof(size_t count, const std::vector<ENTRY>& entries)
{
    std::vector<char> leaving(count, 0);
    for (const ENTRY& entry : entries)
        leaving[entry.index] = 1;
    return leaving;
}

// The items made for the side linked at their places, from the tail, so that each one's follower
// is linked already.
void linkinorder(const std::vector<BASE*>& merged, const std::vector<char>& fresh, OBJECTLIST& list)
{
    // Only fresh items are inserted. The untouched ones are already in the list, so each fresh
    // item's follower is either untouched or was linked earlier in this walk from the tail.
    for (size_t i = merged.size(); i-- > 0;)
        if (fresh[i])
            list.insert(merged[i], i + 1 < merged.size() ? merged[i + 1] : nullptr);
}

bool holds(const SHEETSIDE& side, const std::vector<BASE*>& items, const std::vector<BASE*>& strands,
    RECORDER& recorder)
{
    // Lengths first, then each touched object's current record and each touched wire's ends, end
    // points and record, so a side is put only over the lists it was taken from.
    if (items.size() != side.objectcount || strands.size() != side.wirecount)
        return false;
    for (const SHEETSIDE::ITEM& object : side.objects)
        if (object.index >= items.size() || recorder.object(items[object.index]) != *object.record)
            return false;
    for (const SHEETSIDE::STRAND& strand : side.wires) {
        if (strand.index >= strands.size() || strand.start >= items.size() || strand.end >= items.size())
            return false;
        auto* wire = dynamic_cast<WIRE*>(strands[strand.index]);
        if (!wire || wire->getstartobject() != items[strand.start]
            || wire->getendobject() != items[strand.end] || wire->getstart() != strand.from
            || wire->getend() != strand.to || recorder.wire(wire) != *strand.record)
            return false;
    }
    return true;
}

// A record starts with the class byte. Null when that byte is missing, when makeobject gives
// nothing, or when the read fails; a half-read object is deleted.
OBJECT* readobject(const std::string& record)
{
    RECORDFILE file(FILE_UNDO, record);
    uint8_t classbyte = 0;
    if (!vfgetu8(file, classbyte))
        return nullptr;
    OBJECT* object = makeobject(classbyte);
    if (object && !object->read(&file)) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace

SHEETSNAPSHOT takesnapshot(OBJECTLIST& objects, OBJECTLIST& wires)
{
    SHEETSNAPSHOT shot;
    RECORDER recorder;
    const std::vector<BASE*> items = itemsof(objects, &shot.tags.objects);
    clearsaving(items);
    shot.objects.reserve(items.size());
    for (BASE* item : items) {
        shot.objects.push_back({ item, recorder.object(item) });
        // One empty record marks the whole snapshot incomplete, but recording goes on.
        shot.complete = shot.complete && !shot.objects.back().record.empty();
    }
    const std::vector<BASE*> strands = itemsof(wires, &shot.tags.wires);
    shot.wires.reserve(strands.size());
    for (BASE* item : strands) {
        // An item of the wire list that is not a WIRE cannot be recorded, and it makes the
        // snapshot incomplete.
        auto* wire = dynamic_cast<WIRE*>(item);
        if (!wire) {
            shot.complete = false;
            continue;
        }
        shot.wires.push_back({ item, wire->getstartobject(), wire->getendobject(), wire->getstart(),
            wire->getend(), recorder.wire(wire) });
        shot.complete = shot.complete && !shot.wires.back().record.empty();
    }
    return shot;
}

std::unique_ptr<SHEETDELTA> diffsnapshots(
    const SHEETSNAPSHOT& before, const SHEETSNAPSHOT& after, UNDOCHUNKS& store)
{
    // An incomplete snapshot gives no delta, which leaves that step to whole images.
    if (!before.complete || !after.complete)
        return nullptr;
    std::vector<char> keptbefore, keptafter;
    matchitems(before.objects, after.objects, keptbefore, keptafter,
        [](const SHEETSNAPSHOT::ITEM& a, const SHEETSNAPSHOT::ITEM& b) { return a.record == b.record; });
    // A wire is untouched only between untouched objects: both sides hold the same end objects.
    const auto kept = placesof(before.objects);
    auto untouched = [&](const OBJECT* object) {
        const auto at = kept.find(static_cast<const BASE*>(object));
        return at != kept.end() && keptbefore[at->second];
    };
    std::vector<char> wiresbefore, wiresafter;
    // Wires compare the addresses of their end objects, which are equal only for the same object
    // in both snapshots.
    matchitems(before.wires, after.wires, wiresbefore, wiresafter,
        [&](const SHEETSNAPSHOT::STRAND& a, const SHEETSNAPSHOT::STRAND& b) {
            return a.start == b.start && a.end == b.end && a.from == b.from && a.to == b.to
                && a.record == b.record && untouched(a.start) && untouched(a.end);
        });
    auto delta = std::make_unique<SHEETDELTA>();
    // Fails when a touched wire ends on an object missing from its snapshot; the delta is then
    // dropped.
    if (!makeside(before, keptbefore, wiresbefore, store, delta->before)
        || !makeside(after, keptafter, wiresafter, store, delta->after))
        return nullptr;
    return delta;
}

SIDEPUT putside(const SHEETSIDE& from, const SHEETSIDE& to, OBJECTLIST& objects, OBJECTLIST& wires,
    std::vector<OBJECT*>& made, SHEETTAGS& was)
{
    // was is filled even when nothing is put, with the tags the lists hold now.
    was = {};
    const std::vector<BASE*> items = itemsof(objects, &was.objects);
    const std::vector<BASE*> strands = itemsof(wires, &was.wires);
    // Done as in takesnapshot, so the records compared in holds are written the same way.
    clearsaving(items);
    RECORDER recorder;
    // Returned before any change, so the caller can fall back on other undo data.
    if (!holds(from, items, strands, recorder))
        return SIDEPUT::NOTHELD;
    // From here on the lists are changed, and any later failure leaves them between the two sides
    // as BROKEN.
    takeoff(from, items, strands, objects);

    // Held by unique_ptr until linked, so a record that fails to read frees the ones read before
    // it.
    std::vector<std::unique_ptr<OBJECT>> read;
    for (const SHEETSIDE::ITEM& entry : to.objects) {
        read.emplace_back(readobject(*entry.record));
        if (!read.back())
            return SIDEPUT::BROKEN;
    }
    std::vector<BASE*> madeobjects;
    for (const std::unique_ptr<OBJECT>& object : read)
        madeobjects.push_back(object.get());
    const std::vector<BASE*> placed
        = mergeinto(to.objectcount, to.objects, madeobjects, items, leavingof(items.size(), from.objects));
    // An empty result is correct only when side to has no objects.
    if (placed.empty() && to.objectcount)
        return SIDEPUT::BROKEN;
    // The list owns them from here.
    for (std::unique_ptr<OBJECT>& object : read)
        made.push_back(object.release());
    linkinorder(placed, leavingof(placed.size(), to.objects), objects);

    std::vector<BASE*> madewires;
    for (const SHEETSIDE::STRAND& entry : to.wires) {
        // The wire is made on the objects now at its end places, and its own record then fills in
        // the rest.
        auto* wire = new WIRE(static_cast<OBJECT*>(placed[entry.start]), entry.from.x, entry.from.y,
            static_cast<OBJECT*>(placed[entry.end]), entry.to.x, entry.to.y, 0);
        RECORDFILE file(WIREFLAGS, *entry.record);
        // A wire that does not read or connect is deleted and the put stops.
        if (!wire->read(file) || !wire->connect(0)) {
            delete wire;
            return SIDEPUT::BROKEN;
        }
        madewires.push_back(wire);
    }
    const std::vector<BASE*> joined
        = mergeinto(to.wirecount, to.wires, madewires, strands, leavingof(strands.size(), from.wires));
    if (joined.empty() && to.wirecount)
        return SIDEPUT::BROKEN;
    linkinorder(joined, leavingof(joined.size(), to.wires), wires);

    // Tag places are applied to the merged vectors, which are in the lists' new order.
    settags(items, was.objects, placed, to.tags.objects);
    settags(strands, was.wires, joined, to.tags.wires);
    return SIDEPUT::PUT;
}

void rerecord(SHEETSIDE& side, const std::vector<OBJECT*>& made, UNDOCHUNKS& store)
{
    RECORDER recorder;
    // made holds the objects in the order of side to's entries, as putside pushed them, so this is
    // called with that side; the shorter of the two sets the count. Pins are cleared as in
    // takesnapshot, so the new record matches one a later snapshot would write.
    for (size_t i = 0; i < side.objects.size() && i < made.size(); ++i) {
        made[i]->clearflags(OBJ_SAVING);
        side.objects[i].record = intern(store, recorder.object(made[i]));
    }
}
