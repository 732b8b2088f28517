/*
 * Keeps the bookkeeping that ties wire records to the pin fields of the objects in one block, in
 * two shared static lists: pending ends and a queue of wires. On saving, each pin field is written
 * as a zero placeholder and its position is reported to the wire. The second report queues the
 * wire, whose write then patches the record's offset into both fields. On loading, a field number
 * seen once waits as a pending end, and the second sighting builds the wire between the two ends
 * and queues it for its record to be read. Both lists persist across calls until resetwirerecords
 * clears them.
 */
#include "schematic/objects/wirerecords.h"

#include <deque>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/vfile.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/wire.h"

namespace {

// The file carries tag bytes (undo snapshots).
constexpr unsigned FILE_TAGS = 2;
// From this version on the label count is a u16; before it one byte meant "one label or none".
constexpr int LABELCOUNTVERSION = 402;

// A field read whose number no second field has matched yet: the owning object, the pin's point
// and the number from the file.
struct PENDINGEND {
    OBJECT* object; // null once the object was dropped
    POINT at;
    uint32_t number;
};

// Function-local static, built on first use and shared by every block until reset.
std::vector<PENDINGEND>& pendingends()
{
    static std::vector<PENDINGEND> ends;
    return ends;
}

std::deque<WIRE*>& wirequeue()
{
    static std::deque<WIRE*> queue;
    return queue;
}

// Returns 1 only when both bytes were written, little-endian whatever the host order.
int putle16(VFILE& file, uint16_t value)
{
    unsigned char bytes[2];
    writele16(bytes, value);
    return file.write(bytes, 2) == 2;
}

int putle32(VFILE& file, uint32_t value)
{
    unsigned char bytes[4];
    writele32(bytes, value);
    return file.write(bytes, 4) == 4;
}

int getle16(VFILE& file, uint16_t* value)
{
    unsigned char bytes[2];
    if (file.read(bytes, 2) != 2)
        return 0;
    *value = readle16(bytes);
    return 1;
}

int getle32(VFILE& file, uint32_t* value)
{
    unsigned char bytes[4];
    if (file.read(bytes, 4) != 4)
        return 0;
    *value = readle32(bytes);
    return 1;
}

// Disk and memory files answer seek differently: the position tells.
int seekto(VFILE& file, long position)
{
    file.seek(position, 0);
    return file.tell() == position;
}

} // namespace

// Queued wires already linked into a list stay with it. Only the unlinked ones are deleted here.
void resetwirerecords()
{
    pendingends().clear();
    for (WIRE* wire : wirequeue())
        if (!wire->getlist())
            delete wire;
    wirequeue().clear();
}

// The entry is kept with a null object, not erased, so its number still matches the second field.
// That wire is then built with a null start object.
void dropwireends(OBJECT* object)
{
    for (PENDINGEND& pending : pendingends())
        if (pending.object == object)
            pending.object = nullptr;
}

int pendingwireends()
{
    return int(pendingends().size());
}

void queuewire(WIRE* wire)
{
    wirequeue().push_back(wire);
}

// Each wire is popped before it is written, and writing goes on after a failure so the queue
// always empties. The result stays 1 only if every record succeeded.
int writequeuedwires(VFILE& file)
{
    int written = 1;
    while (!wirequeue().empty()) {
        WIRE* wire = wirequeue().front();
        wirequeue().pop_front();
        written &= wire->write(file);
    }
    return written;
}

// After the first damaged record, later records are no longer read, but their wires are still
// popped and deleted. A wire survives only when its record read whole, keep is set and connect(0)
// answers nonzero.
int readqueuedwires(VFILE& file, int keep)
{
    int whole = 1;
    while (!wirequeue().empty()) {
        WIRE* wire = wirequeue().front();
        wirequeue().pop_front();
        if (whole && !wire->read(file))
            whole = 0;
        if (whole && keep && wire->connect(0))
            continue;
        delete wire;
    }
    return whole;
}

// Reports the position before writing, so the wire can later overwrite these four zero bytes with
// its record's offset.
int PINCONN::write(VFILE& file)
{
    if (wire)
        wire->fieldwritten(this, file.tell());
    return putle32(file, 0);
}

// A zero number means no wire is attached. The return is 0 only on a short read.
int PINCONN::read(VFILE& file, OBJECT* owner, int x, int y)
{
    uint32_t number = 0;
    if (!getle32(file, &number))
        return 0;
    if (number == 0)
        return 1;
    std::vector<PENDINGEND>& ends = pendingends();
    for (size_t i = 0; i < ends.size(); ++i) {
        if (ends[i].number != number)
            continue;
        const PENDINGEND first = ends[i];
        // Erased so the number cannot match a third time. The wire runs from the end read first to
        // this one.
        ends.erase(ends.begin() + long(i));
        queuewire(new WIRE(first.object, first.at.x, first.at.y, owner, x, y, 0));
        return 1;
    }
    ends.push_back({ owner, POINT(x, y), number });
    return 1;
}

// Acts only while both end objects are being saved. The wire's own OBJ_SAVING flag counts the
// reports. For example, a start field at 100 sets startfield to 100 and sets the flag; an end
// field at 140 then sets endfield to 140, clears the flag and queues the wire.
void WIRE::fieldwritten(PINCONN* pin, long position)
{
    if (!startobject || !endobject || !(startobject->getflags() & OBJ_SAVING)
        || !(endobject->getflags() & OBJ_SAVING))
        return;
    (pin == startpin ? startfield : endfield) = position;
    const bool second = getflags() & OBJ_SAVING;
    if (second) {
        clearflags(OBJ_SAVING);
        queuewire(this);
    } else {
        setflags(OBJ_SAVING);
    }
}

// Layout: kind byte (1 for a bus), style, u16 label count, labels, a tag byte only in tagged
// files, u16 point count, then x and y as u32 each. With forwards false the points go out last
// first.
int WIRE::writerecord(VFILE& file, bool forwards)
{
    int ok = file.putc(kind == WIRE_BUS ? 1 : 0) != -1 && style.write(file);
    ok = ok && putle16(file, uint16_t(labels.size()));
    for (const LABEL& label : labels)
        ok = ok && label.write(file);
    if (ok && file.testflags(FILE_TAGS))
        ok = file.putc(istagged() ? 1 : 0) != -1;
    ok = ok && putle16(file, uint16_t(points.size()));
    for (size_t i = 0; ok && i < points.size(); ++i) {
        const POINT p = points[forwards ? i : points.size() - 1 - i];
        ok = putle32(file, uint32_t(p.x)) && putle32(file, uint32_t(p.y));
    }
    return ok;
}

// The points are written forwards when the start field comes first in the file. The reader builds
// the wire from the field it meets first, so otherwise the path is reversed to match.
int WIRE::write(VFILE& file)
{
    const long record = file.tell();
    int ok = writerecord(file, startfield < endfield);
    if (!ok)
        return 0;
    const long after = file.tell();
    // Both fields get the record's offset; a field still at -1 makes the result 0. Both are reset,
    // and the position returns to after the record so later writes append.
    for (long field : { startfield, endfield })
        ok = ok && field >= 0 && seekto(file, field) && putle32(file, uint32_t(record));
    startfield = endfield = -1;
    return seekto(file, after) && ok;
}

// The label count is a u16 from LABELCOUNTVERSION on, or for a negative version. Before that a
// single byte means one label when nonzero: version 401 with byte 3 reads one label.
int WIRE::read(VFILE& file)
{
    const int byte = file.getc();
    if (byte < 0)
        return 0;
    kind = byte;
    style = GSTYLE();
    if (!style.read(file))
        return 0;
    uint16_t count = 0;
    if (file.version >= LABELCOUNTVERSION || file.version < 0) {
        if (!getle16(file, &count))
            return 0;
    } else {
        const int flag = file.getc();
        if (flag < 0)
            return 0;
        count = flag != 0;
    }
    labels.assign(count, LABEL());
    for (LABEL& label : labels)
        if (!label.read(file))
            return 0;
    if (file.testflags(FILE_TAGS)) {
        const int tagged = file.getc();
        if (tagged < 0)
            return 0;
        if (tagged & 1)
            setflags(OBJ_TAGGED);
    }
    if (!getle16(file, &count))
        return 0;
    points.assign(count, POINT());
    for (POINT& p : points) {
        uint32_t x = 0, y = 0;
        if (!getle32(file, &x) || !getle32(file, &y))
            return 0;
        // Stored as u32 and cast back, so negative coordinates survive the round trip.
        p = POINT(int32_t(x), int32_t(y));
    }
    // The path's ends are forced to the wire's start and end. A single stored point becomes the
    // straight pair from start to end.
    if (count == 1)
        points = { start, end };
    else if (count >= 2) {
        points.front() = start;
        points.back() = end;
    }
    changed();
    return 1;
}
