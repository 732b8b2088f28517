#pragma once

// The circuits of a design: each holds the objects and wires drawn once and shown on every sheet
// that names its number. CCT_INDEX keeps them by name; a circuit lives in the design file, or in
// a module file of its own ("<first 8 characters of its name>.MOD" along the module folders).
//
// The circuit record (in the design file or a module file), little-endian: the 19 bytes "TAVI
// CIRCUIT FILE", 0x1A and a NUL; the three words (u16 each); width and height (coordinates); the
// fourth word (u16); the OBJECT DATA block of its objects with their wires (objectblock.h).

#include <cstdint>
#include <string>

#include "core/containers/didx.h"
#include "platform/ombrel/box.h"
#include "schematic/objects/objectlist.h"

class VFILE;
class VGDVC;
struct SHEET;

constexpr char CIRCUITMAGIC[] = "TAVI CIRCUIT FILE\x1A";
constexpr int CIRCUITMAGICSIZE = 19;
constexpr int CIRCUITNAMEMAX = 50;
constexpr const char* DEFAULTCIRCUIT = "__DEFAULT__";

// The sheet size of the circuit being edited, in design units; copied into the circuit when its
// sheet is put away.
struct SHEETSIZE {
    int32_t width;
    int32_t height;
};
SHEETSIZE& currentsheetsize();

class CCT_ENTRY {
public:
    // The empty entry the design reader fills: number 0, size 1 by 1, words 1, 0, 1, nothing
    // stored, not loaded.
    CCT_ENTRY();
    // A circuit made by name: words 1, 1, 1, store flag set; external when its module file is
    // found along the module folders, else loaded (empty).
    CCT_ENTRY(uint32_t number, const char* name, int32_t width, int32_t height);
    CCT_ENTRY(const CCT_ENTRY&) = delete;
    CCT_ENTRY& operator=(const CCT_ENTRY&) = delete;

    // "<first 8 characters of the name>.MOD".
    std::string modfilename() const;
    // Whether that name keeps the module file in the folder it is looked up in: no folder part,
    // drive, root or "..". A module file named otherwise is never looked up, read or written.
    int modfileconfined() const;
    // Deletes the objects and wires.
    void zap();
    // The sheet centred on the origin.
    void getsheetbox(BOX& box) const;
    // Takes the current sheet size, then collects what changed in the objects and the wires.
    void getextents(BOX& old, BOX& now);
    // A box of the size of size in free room on the sheet (freespace.h), every object's body an
    // obstacle; the void box when there is none.
    BOX& findroom(BOX& result, const BOX& size, int grid);
    // The wires, then the objects.
    void draw(const BOX& box, int all, VGDVC* device, int highlight, int taggedmode);
    // Makes the lists current and, once, reads the record: an external circuit from its module
    // file, else at the stored offset of the design file (none stored: left empty). An external
    // circuit whose module file is refused, missing or damaged is reported by name and kept in the
    // design, read from the design file as an embedded one is. 0 with the reason in fault when the
    // record in the design file is damaged: the circuit then stays empty and not loaded. The
    // circuit's size becomes the current sheet size.
    int read(VFILE& design, std::string* fault);
    // Writes the record of a loaded circuit: an external one over its module file, else (or when
    // that file is gone or cannot be written, which is reported: the circuit is then kept in the
    // design) at the design file's position, which it records. 0 when the design file took less
    // than all.
    int write(VFILE& design);
    // The record alone at the file's position; 0 when damaged, with the reason.
    int readrecord(VFILE& file, std::string* fault);
    int writerecord(VFILE& file);

    char name[CIRCUITNAMEMAX + 1] = ""; // the key of CCT_INDEX
    int32_t external = 0;
    // External, but its module file was refused, missing or unreadable: kept in the design file.
    int32_t keptindesign = 0;
    int32_t store = 0;
    uint32_t storedoffset = 0; // of its record in the design file; 0 when none
    int32_t inuse = 0;
    int32_t loaded = 0;
    uint16_t words[3] = { 1, 0, 1 };
    int32_t width = 1;
    int32_t height = 1;
    uint16_t word4 = 0;
    uint32_t number = 0;
    OBJECTLIST objects;
    OBJECTLIST wires;

private:
    // The record from the module file; 0, reported, when the file is refused, missing or damaged.
    int readmodfile(int version);
    // The record over the module file found; 0, reported, when it is refused, gone or not written.
    int writemodfile(const VFILE& design);
};

template <> struct GDIDXKEY<CCT_ENTRY> {
    static char* key(const CCT_ENTRY* entry) { return const_cast<char*>(entry->name); }
};

class CCT_INDEX : public GDIDX<CCT_ENTRY> {
public:
    CCT_INDEX();

    // The circuit for a child sheet named name (a buffer of CIRCUITNAMEMAX + 1 bytes, rewritten
    // with the name made): the circuit of that name, unless a sheet on the path from context up
    // to its root already draws it (reported: the circuit would contain itself); then, or for an
    // empty name, a new circuit named "CCT%03d" with the lowest free counter. A new circuit takes
    // the size of "__DEFAULT__", else the current sheet size.
    CCT_ENTRY* newcircuit(SHEET* context, char* name);
    // The first circuit of that number; null when none.
    CCT_ENTRY* find(uint32_t number) const;
    // One more than the largest number, at least 1.
    uint32_t nextnumber() const;
};
