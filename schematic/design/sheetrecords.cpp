/*
 * Reads and writes the sheet hierarchy kept in older design files. Reading walks each root sheet's
 * record, then, from version 670, the master sheet's, and recurses into child sheets. It adds
 * elements, modules and sheets to the database and ties each sheet to a circuit found or made by
 * name. RECORDREADER checks counts and sizes against the file and keeps the fault. Writing
 * produces the same layout for the version given.
 */
#include "schematic/design/sheetrecords.h"

#include <cstring>
#include <vector>

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/recordreader.h"

namespace {

constexpr int TITLEKEPT = 255;
constexpr int NESTINGMAX = 64;
constexpr int OVERRIDESECOND = 55;
// The least bytes an element, a pin override and a child sheet take in the file.
constexpr long ELEMENTMIN = 2 + 4 + 1 + 2;
constexpr long OVERRIDEMIN = 2;
constexpr long CHILDMIN = 2 + 1 + 1 + 2 + 2 + 2 + 2 + 2 + 1;

int readsheet(CDBCORE& cdb, CCT_INDEX& circuits, RECORDREADER& in, SHEET* sheet, int depth);

int readoverride(RECORDREADER& in, PINOVERRIDE& entry)
{
    // Zeroed first, so bytes the file does not fill, and the ends of the strings, are NUL.
    std::memset(entry.bytes, 0, sizeof entry.bytes);
    // Old files hold raw bytes: 16 at offset 0 and 6 at offset 55.
    if (in.version < 503)
        return in.bytes(entry.bytes, 16) && in.bytes(entry.bytes + OVERRIDESECOND, 6);
    std::string first;
    std::string second;
    // Each string is capped one short of its field so its NUL fits: the first in offsets 0 to 54,
    // the second from 55 to the record's end.
    if (!in.string(first, OVERRIDESECOND - 1) || !in.string(second, PINOVERRIDESIZE - OVERRIDESECOND - 1))
        return 0;
    std::memcpy(entry.bytes, first.data(), first.size());
    std::memcpy(entry.bytes + OVERRIDESECOND, second.data(), second.size());
    return 1;
}

int readelement(CDBCORE& cdb, RECORDREADER& in, SHEET* sheet)
{
    uint16_t id;
    uint32_t value = 0;
    uint16_t overrideword;
    std::string name;
    // Before 410 the value's four bytes are skipped and the value stays 0.
    if (!in.u16(id) || (in.version >= 410 ? !in.u32(value) : !in.skip(4)) || !in.string(name, CDBNAMESIZE - 1)
        || !in.u16(overrideword))
        return 0;
    std::vector<PINOVERRIDE> overrides;
    // A nonzero override word means a count of overrides follows; zero means there are none.
    if (overrideword) {
        uint16_t count;
        if (!in.count(count, OVERRIDEMIN))
            return 0;
        overrides.resize(count);
        for (PINOVERRIDE& entry : overrides)
            if (!readoverride(in, entry))
                return 0;
    }
    std::vector<unsigned char> data;
    if (in.version >= 500) {
        uint32_t size;
        // The size is checked against the file before anything is allocated.
        if (!in.u32(size) || !in.fits(size, 1, "element data runs past the end of the file"))
            return 0;
        data.resize(size);
        if (!in.bytes(data.data(), static_cast<int>(size)))
            return 0;
    }
    cdb.addelement(sheet, id, value, name.c_str(), overrides.data(), static_cast<int>(overrides.size()), data.data(),
        static_cast<int>(data.size()));
    return 1;
}

int readsheet(CDBCORE& cdb, CCT_INDEX& circuits, RECORDREADER& in, SHEET* sheet, int depth)
{
    // Bounds the recursion when a damaged file nests child records without end.
    if (depth > NESTINGMAX)
        return in.fail("child sheets nest too deep");
    std::string name;
    std::string title;
    uint16_t moduleword;
    uint16_t sheetword;
    if (!in.string(name, CDBNAMESIZE - 1) || !in.string(title, TITLEKEPT) || !in.u16(moduleword) || !in.u16(sheetword)
        || !in.skip(2))
        return 0;
    // A root sheet may have no module; its name is then read and dropped.
    if (sheet->module)
        sheet->module->name = name;
    sheet->title = title;
    uint16_t count;
    if (!in.count(count, ELEMENTMIN))
        return 0;
    for (int i = 0; i < count; ++i)
        if (!readelement(cdb, in, sheet))
            return 0;
    if (!in.count(count, CHILDMIN))
        return 0;
    for (int i = 0; i < count; ++i) {
        uint16_t number;
        if (!in.u16(number))
            return 0;
        // The child's module starts unnamed, and reading its sheet record names it.
        MODULE* module = cdb.addmodule(sheet, number, "");
        if (!readsheet(cdb, circuits, in, cdb.addsheet(module, 0, nullptr, 0), depth + 1))
            return 0;
    }
    char circuit[CIRCUITNAMEMAX + 1];
    std::string stored;
    if (!in.string(stored, CIRCUITNAMEMAX))
        return 0;
    // The string read has at most CIRCUITNAMEMAX characters, so it fits the buffer with its NUL.
    std::memcpy(circuit, stored.c_str(), stored.size() + 1);
    CCT_ENTRY* entry = circuits[circuit];
    // A name not yet in the index gets a new circuit, and a circuit without a number gets the next
    // one, so every sheet ends up with a number.
    if (!entry)
        entry = circuits.newcircuit(nullptr, circuit);
    if (!entry->number)
        entry->number = circuits.nextnumber();
    sheet->circuit = entry->number;
    return 1;
}

int writesheet(CDBCORE& cdb, CCT_INDEX& circuits, VFILE& f, int version, SHEET* sheet)
{
    vfputstr(sheet->module ? sheet->module->name.c_str() : "", f);
    vfputstr(sheet->title.c_str(), f);
    // The module word, the sheet word and the two spare bytes are written as zeros, followed by
    // the element count.
    int ok = vfputu16(0, f) && vfputu16(0, f) && vfputu16(0, f) && vfputu16(static_cast<uint16_t>(sheet->elements.size()), f);
    for (ELEMENT* element : sheet->elements) {
        ok = ok && vfputu16(static_cast<uint16_t>(element->objectid), f) && vfputu32(version >= 410 ? element->value : 0, f);
        vfputstr(element->name.c_str(), f);
        ok = ok && vfputu16(element->overrides.empty() ? 0 : 1, f);
        if (!element->overrides.empty()) {
            ok = ok && vfputu16(static_cast<uint16_t>(element->overrides.size()), f);
            for (const PINOVERRIDE& entry : element->overrides) {
                // The same split as readoverride: raw bytes before 503, otherwise each part up to
                // its first NUL, capped as the reader caps it.
                if (version < 503) {
                    ok = ok && f.write(entry.bytes, 16) == 16 && f.write(entry.bytes + OVERRIDESECOND, 6) == 6;
                } else {
                    std::string first(entry.bytes, strnlen(entry.bytes, OVERRIDESECOND - 1));
                    std::string second(entry.bytes + OVERRIDESECOND,
                        strnlen(entry.bytes + OVERRIDESECOND, PINOVERRIDESIZE - OVERRIDESECOND - 1));
                    vfputstr(first.c_str(), f);
                    vfputstr(second.c_str(), f);
                }
            }
        }
        if (version >= 500) {
            int size = static_cast<int>(element->moddata.size());
            ok = ok && vfputu32(static_cast<uint32_t>(size), f) && f.write(element->moddata.data(), size) == size;
        }
    }
    std::vector<MODULE*> children;
    // Modules with no sheet are left out; for the others, only the first sheet is written.
    for (MODULE* module : sheet->children)
        if (!module->sheets.empty())
            children.push_back(module);
    ok = ok && vfputu16(static_cast<uint16_t>(children.size()), f);
    for (MODULE* module : children)
        ok = ok && vfputu16(static_cast<uint16_t>(module->objectid), f) && writesheet(cdb, circuits, f, version, module->sheets.front());
    CCT_ENTRY* circuit = circuits.find(sheet->circuit);
    vfputstr(circuit ? circuit->name : "", f);
    return ok;
}

} // namespace

int readsheetrecords(CDBCORE& cdb, CCT_INDEX& circuits, VFILE& file, int version, std::string& fault)
{
    RECORDREADER in(file, version, fault);
    uint16_t count;
    if (!in.count(count, CHILDMIN))
        return 0;
    for (int i = 0; i < count; ++i)
        if (!readsheet(cdb, circuits, in, cdb.addrootsheet(0, nullptr, 0), 0))
            return 0;
    // The master sheet's record follows the roots from version 670.
    if (version >= 670 && !readsheet(cdb, circuits, in, cdb.addsheet(nullptr, 0, MASTERSHEETNAME, 0), 0))
        return 0;
    return 1;
}

int writesheetrecords(CDBCORE& cdb, CCT_INDEX& circuits, VFILE& file, int version)
{
    std::vector<SHEET*> roots;
    cdb.getchildsheets(nullptr, roots);
    int ok = vfputu16(static_cast<uint16_t>(roots.size()), file);
    for (SHEET* sheet : roots)
        ok = ok && writesheet(cdb, circuits, file, version, sheet);
    if (version >= 670 && cdb.getmastersheet())
        ok = ok && writesheet(cdb, circuits, file, version, cdb.getmastersheet());
    return ok;
}
