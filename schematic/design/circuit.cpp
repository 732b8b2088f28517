/*
 * Keeps each circuit's objects and wires and moves its record between the design file and a module
 * file of its own. read makes the circuit's lists current, tries the module file once for an
 * external circuit, and otherwise reads at the stored offset of the design file. write sends an
 * external circuit to its module file unless it is kept in the design; otherwise it records the
 * design file's position and writes there. readrecord and writerecord hold this circuit's lists
 * current for the span of the record through CURRENTLISTS and restore the previous pair after. The
 * current sheet size is one shared value: read overwrites it and getextents copies it back into
 * the circuit.
 */
#include "schematic/design/circuit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/files/diskfile.h"
#include "core/files/pathopen.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "core/text/strutil.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/ombrel/geomfile.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/design/designmessages.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/modelfaults.h"

SHEETSIZE& currentsheetsize()
{
    // Every caller shares this one value and may overwrite it. With 254000 units to a tenth of an
    // inch (childports.cpp), the starting size is 10 by 7 inches.
    static SHEETSIZE size { 25400000, 17780000 };
    return size;
}

namespace {

// The circuit's lists are the current ones while its record is written or read.
class CURRENTLISTS {
public:
    // The member initialisers save the lists that were current before. In the body, objects and
    // wires are the parameters, which shadow the members. The destructor puts the saved pair back,
    // so every return from the reader or writer restores them.
    CURRENTLISTS(OBJECTLIST* objects, OBJECTLIST* wires)
        : objects(getobjectlist())
        , wires(getwirelist())
    {
        setcurrentlists(objects, wires);
    }
    ~CURRENTLISTS() { setcurrentlists(objects, wires); }
    CURRENTLISTS(const CURRENTLISTS&) = delete;
    CURRENTLISTS& operator=(const CURRENTLISTS&) = delete;

private:
    OBJECTLIST* objects;
    OBJECTLIST* wires;
};

} // namespace

CCT_ENTRY::CCT_ENTRY() = default;

// loaded is the opposite of external: a circuit whose module file was found stays unloaded until
// read fetches its record.
CCT_ENTRY::CCT_ENTRY(uint32_t circuitnumber, const char* circuitname, int32_t sheetwidth, int32_t sheetheight)
    : store(1)
    , words { 1, 1, 1 }
    , width(sheetwidth)
    , height(sheetheight)
    , number(circuitnumber)
{
    strnzcpy(name, circuitname ? circuitname : "", sizeof name);
    char found[PATHBUFFER];
    external = modfileconfined() && pathfind(module_paths, modfilename().c_str(), found);
    loaded = !external;
}

std::string CCT_ENTRY::modfilename() const
{
    // At most 8 characters of the name are used: "AMPLIFIER1" gives "AMPLIFIE.MOD".
    return std::string(name, strnlen(name, 8)) + ".MOD";
}

int CCT_ENTRY::modfileconfined() const
{
    // An empty stem is refused, as is any slash, backslash, colon or "..". Both "..\X" and "A:B"
    // give 0.
    const std::string stem(name, strnlen(name, 8));
    return !stem.empty() && stem.find_first_of("/\\:") == std::string::npos
        && stem.find("..") == std::string::npos;
}

void CCT_ENTRY::zap()
{
    objects.clear();
    wires.clear();
}

void CCT_ENTRY::getsheetbox(BOX& box) const
{
    box = BOX(-width / 2, -height / 2, width / 2, height / 2);
}

void CCT_ENTRY::getextents(BOX& old, BOX& now)
{
    // The size being edited is taken into the circuit before the lists gather their changed areas.
    width = currentsheetsize().width;
    height = currentsheetsize().height;
    objects.update(old, now);
    wires.update(old, now);
}

void CCT_ENTRY::draw(const BOX& box, int all, VGDVC* device, int highlight, int taggedmode)
{
    wires.draw(box, all, device, highlight, taggedmode);
    objects.draw(box, all, device, highlight, taggedmode);
}

int CCT_ENTRY::readrecord(VFILE& file, std::string* fault)
{
    char magic[CIRCUITMAGICSIZE];
    int32_t w;
    int32_t h;
    uint16_t read[4];
    // fault must point at a string, because each failure here writes to it.
    if (file.read(magic, CIRCUITMAGICSIZE) != CIRCUITMAGICSIZE || std::memcmp(magic, CIRCUITMAGIC, CIRCUITMAGICSIZE) != 0) {
        *fault = "a circuit record without its mark";
        return 0;
    }
    // The header fields go into locals first. words, width and height in the entry change only
    // after the whole record, objects included, has been read.
    if (!vfgetu16(file, read[0]) || !vfgetu16(file, read[1]) || !vfgetu16(file, read[2]) || !vfgetcoord(file, w)
        || !vfgetcoord(file, h) || !vfgetu16(file, read[3])) {
        *fault = "a circuit record cut short";
        return 0;
    }
    CURRENTLISTS current(&objects, &wires);
    if (readobjects(objects, file, 0, 0, fault) < 0) {
        // Objects read before the failure are deleted, so a damaged record leaves the circuit
        // empty.
        zap();
        return 0;
    }
    // What was read is drawn where it lies: a view's first paint may come before any edit's update.
    BOX old = VOIDBOX;
    BOX now = VOIDBOX;
    objects.update(old, now);
    wires.update(old, now);
    // sizeof words is 6 bytes, so only read[0] to read[2] are copied; read[3] goes to word4.
    std::memcpy(words, read, sizeof words);
    word4 = read[3];
    width = w;
    height = h;
    return 1;
}

int CCT_ENTRY::writerecord(VFILE& file)
{
    CURRENTLISTS current(&objects, &wires);
    // The fields are written in the order readrecord reads them. && stops at the first failing
    // write and returns 0.
    return file.write(CIRCUITMAGIC, CIRCUITMAGICSIZE) == CIRCUITMAGICSIZE && vfputu16(words[0], file)
        && vfputu16(words[1], file) && vfputu16(words[2], file) && vfputcoord(width, file) && vfputcoord(height, file)
        && vfputu16(word4, file) && writeobjects(objects, file);
}

int CCT_ENTRY::readmodfile(int version)
{
    const std::string file = modfilename();
    char opening[PATHBUFFER + 64];
    // The refusal text, formatted with the module file's name, opens each report below.
    std::snprintf(opening, sizeof opening, MSG_NOEXTERNALFILE.text, file.c_str());
    // keptindesign is set before any check and cleared only after a good read. Every early return
    // therefore leaves the circuit kept in the design.
    keptindesign = 1;
    if (!modfileconfined()) {
        reportfault(MSG_NOEXTERNALFILE.id,
            "%s\n\nCircuit '%s' names a module file outside the design's folders, which is not read or "
            "written: the circuit is kept in the design.",
            opening, name);
        return 0;
    }
    FILE* stream = pathopen(module_paths, file.c_str(), "rb", 0);
    if (!stream) {
        reportfault(MSG_NOEXTERNALFILE.id,
            "%s\n\nCircuit '%s' is kept in the design until its module file is found.", opening, name);
        return 0;
    }
    // The path actually opened is taken from pathopen_filespec straight after the open, for the
    // damage report.
    const std::string found = toposixpath(pathopen_filespec);
    DISKFILE record(stream);
    // The module file is read as a record of the design's own version.
    record.version = version;
    std::string reason;
    const int read = readrecord(record, &reason);
    fclose(stream);
    if (!read) {
        reportfault(MSG_CIRCUITCORRUPT.id,
            "%s\n\nThe module file '%s' of circuit '%s' is damaged (%s): it is left as it is, and the "
            "circuit is "
            "kept in the design.",
            MSG_CIRCUITCORRUPT.text, found.c_str(), name, reason.c_str());
        return 0;
    }
    keptindesign = 0;
    return 1;
}

int CCT_ENTRY::read(VFILE& design, std::string* fault)
{
    // These lists stay current after read returns; nothing restores the previous ones.
    setcurrentlists(&objects, &wires);
    int ok = 1;
    // The module file is tried only while the circuit is unloaded. If it is refused, missing or
    // damaged, the code below reads the design file instead.
    if (!loaded && external && readmodfile(design.version))
        loaded = 1;
    if (!loaded) {
        std::string reason;
        if (storedoffset == 0) {
            loaded = 1;
        } else if (static_cast<long>(storedoffset) >= design.tell() + vfremaining(design)) {
            reason = "a circuit stored past the end of the file";
            ok = 0;
        } else {
            design.seek(storedoffset, 0);
            // On a damaged record loaded stays 0, so a later call tries again.
            loaded = ok = readrecord(design, &reason);
        }
        if (!ok && fault)
            *fault = "circuit '" + std::string(name) + "': " + reason;
    }
    // This runs on failure too: the shared sheet size becomes this circuit's size either way.
    currentsheetsize() = { width, height };
    return ok;
}

int CCT_ENTRY::writemodfile(const VFILE& design)
{
    // The whole record is first built in memory, with the design's version and flags.
    // replacefilewith then puts it over the module file in a single call.
    RAMFILE image;
    image.version = design.version;
    image.flags = design.flags;
    char path[PATHBUFFER];
    if (modfileconfined() && pathfind(module_paths, modfilename().c_str(), path) && writerecord(image)
        && replacefilewith(pathforwriting(path), image.buffer, static_cast<size_t>(image.length)))
        return 1;
    // Any failed step ends here: not confined, not found, record not written, or file not
    // replaced. The circuit then goes into the design file.
    keptindesign = 1;
    char opening[PATHBUFFER + 64];
    std::snprintf(opening, sizeof opening, MSG_NOEXTERNALFILE.text, modfilename().c_str());
    reportfault(MSG_NOEXTERNALFILE.id, "%s\n\nCircuit '%s' is kept in the design.", opening, name);
    return 0;
}

int CCT_ENTRY::write(VFILE& design)
{
    // An unloaded circuit has nothing in memory to write, so write returns 1.
    if (!loaded)
        return 1;
    if (external && !keptindesign && writemodfile(design)) {
        // A circuit written to its module file records no offset in the design.
        storedoffset = 0;
        return 1;
    }
    // The offset is taken before the record is written, so read can later seek straight to its
    // magic.
    storedoffset = static_cast<uint32_t>(design.tell());
    return writerecord(design);
}

CCT_INDEX::CCT_INDEX()
    : GDIDX<CCT_ENTRY>(100)
{
}

CCT_ENTRY* CCT_INDEX::find(uint32_t circuitnumber) const
{
    // The search is linear, and the first entry with that number wins.
    for (CCT_ENTRY* entry : *this)
        if (entry->number == circuitnumber)
            return entry;
    return nullptr;
}

uint32_t CCT_INDEX::nextnumber() const
{
    // An empty index gives 1. Numbers 1, 4 and 2 give 5, so gaps are never reused.
    uint32_t largest = 0;
    for (CCT_ENTRY* entry : *this)
        largest = std::max(largest, entry->number);
    return largest + 1;
}

CCT_ENTRY* CCT_INDEX::newcircuit(SHEET* context, char* name)
{
    CCT_ENTRY* fallback = (*this)[DEFAULTCIRCUIT];
    CCT_ENTRY* found = name[0] ? (*this)[name] : nullptr;
    if (found) {
        // The walk climbs from context through each module's parent and stops at a sheet with no
        // module, the root. Any sheet along the way that draws the found circuit clears the name,
        // so a new circuit is made instead.
        for (SHEET* sheet = context; sheet;) {
            if (sheet->circuit == found->number) {
                reportfault(MSG_RECURSIVECIRCUIT.id, MSG_RECURSIVECIRCUIT.text,
                    sheet->module ? sheet->module->name.c_str() : "", found->name);
                name[0] = 0;
                break;
            }
            if (!sheet->module)
                break;
            sheet = sheet->module->parent;
        }
        if (name[0])
            return found;
    }
    if (!name[0]) {
        // Counters start at 0: with "CCT000" and "CCT001" taken, the name becomes "CCT002".
        for (int counter = 0;; ++counter) {
            std::snprintf(name, CIRCUITNAMEMAX + 1, "CCT%03d", counter);
            if (!(*this)[name])
                break;
        }
    }
    // The size comes from the "__DEFAULT__" circuit when one exists; otherwise the shared current
    // size is used.
    SHEETSIZE size = fallback ? SHEETSIZE { fallback->width, fallback->height } : currentsheetsize();
    auto* entry = new CCT_ENTRY(nextnumber(), name, size.width, size.height);
    add(entry);
    return entry;
}
