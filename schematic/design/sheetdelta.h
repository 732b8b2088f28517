#pragma once

// What an edit of one sheet changed, kept as the records of the objects and wires it touched, so
// that undoing it puts back those and leaves the rest of the sheet alone. A snapshot of the sheet
// before the edit is compared with one after it, item by item: an item that is still on the sheet,
// in the same order among the others and with the same record, is untouched; every other item is
// touched, and so is every wire that ends on a touched object (its connection is part of what the
// object's record cannot hold). Each side of the change holds the records of its touched items with
// their places in that side's lists, the lists' lengths and the places of its tagged items, so that
// either side can be put back over the other.
//
// An object's record is its class record with its pin connection fields left empty; a wire's is
// its own record (without the tag byte, points from the start) with the places of its two end
// objects and its two end points, from which it is made and connected again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ombrel/point.h"
#include "schematic/design/undoimage.h"

class BASE;
class OBJECT;
class OBJECTLIST;

// The places of the tagged items in the object list and in the wire list.
struct SHEETTAGS {
    std::vector<uint32_t> objects;
    std::vector<uint32_t> wires;
    bool operator==(const SHEETTAGS&) const = default;
};

struct SHEETSNAPSHOT {
    struct ITEM {
        BASE* item; // on the sheet when the snapshot was taken; compared, never followed
        std::string record;
    };
    struct STRAND {
        BASE* item;
        OBJECT* start; // its end objects, compared only
        OBJECT* end;
        POINT from;
        POINT to;
        std::string record;
    };
    std::vector<ITEM> objects;
    std::vector<STRAND> wires;
    SHEETTAGS tags;
    // Every item could be recorded (an object or wire that cannot leaves undo to whole images).
    bool complete = true;
};

// The records of every object and wire of the lists.
SHEETSNAPSHOT takesnapshot(OBJECTLIST& objects, OBJECTLIST& wires);

// The records are chunks of the undo store, shared with every other frame that holds the same.
struct SHEETSIDE {
    struct ITEM {
        uint32_t index;
        UNDOCHUNK record;
    };
    struct STRAND {
        uint32_t index;
        uint32_t start; // places of the end objects in this side's object list
        uint32_t end;
        POINT from;
        POINT to;
        UNDOCHUNK record;
    };
    std::vector<ITEM> objects; // by place
    std::vector<STRAND> wires; // by place
    uint32_t objectcount = 0;
    uint32_t wirecount = 0;
    SHEETTAGS tags;
};

struct SHEETDELTA {
    SHEETSIDE before;
    SHEETSIDE after;
};

// The change from one snapshot to the other, its records kept in the store; null when a snapshot
// is not complete.
std::unique_ptr<SHEETDELTA> diffsnapshots(
    const SHEETSNAPSHOT& before, const SHEETSNAPSHOT& after, UNDOCHUNKS& store);

enum class SIDEPUT {
    PUT, // the lists hold side to
    NOTHELD, // the lists do not hold side from (lengths or a touched item's record): nothing changed
    BROKEN, // a record of side to did not read back or connect: the lists are neither side
};

// Puts side to over side from in the lists; the objects made from records go to made, for the
// database to bind them, and the places of the items tagged before to was. Tags are set as side to
// has them on every item.
SIDEPUT putside(const SHEETSIDE& from, const SHEETSIDE& to, OBJECTLIST& objects, OBJECTLIST& wires,
    std::vector<OBJECT*>& made, SHEETTAGS& was);
// The records of the side's objects taken anew from the objects putside made for it, which
// binding them to the database may have filled in.
void rerecord(SHEETSIDE& side, const std::vector<OBJECT*>& made, UNDOCHUNKS& store);
