// The component's class record (classrecords.h) and the older forms it is read from.

#include <cstring>
#include <vector>

#include "core/files/vfnumbers.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/objectmessages.h"

namespace {

// Files before these versions: no MODULE label; u16 identifiers with gaps; no stored no-primitive
// and no-package flags; no variant mask (it is stored after 812).
constexpr int MODULELABELVERSION = 505;
constexpr int WIDEIDVERSION = 800;
constexpr int IDGAPVERSION = 410;
constexpr int DERIVEDFLAGSVERSION = 690;
constexpr int VARIANTMASKVERSION = 812;
// In undo snapshots the byte before the override table: the table follows, or none does.
constexpr uint8_t OVERRIDESFOLLOW = 255;
constexpr uint8_t STOREDFLAGS = 0x3F;

int skip(VFILE& file, int bytes)
{
    std::vector<unsigned char> gap(size_t(bytes), 0);
    return file.read(gap.data(), bytes) == bytes;
}

// A file without a version yet is one of this system's.
int versionof(const VFILE& file)
{
    return file.version < 0 ? DESIGNVERSION : file.version;
}

// The identifiers in the form of the file's version: the older u16 fields keep the low words.
int writeids(VFILE& file, int version, uint32_t element, uint32_t module)
{
    if (version >= WIDEIDVERSION)
        return vfputu32(element, file) && vfputu32(module, file);
    return vfputu16(uint16_t(element), file) && vfputu16(0, file) && vfputu16(uint16_t(module), file)
        && (version < IDGAPVERSION || vfputu32(0, file));
}

} // namespace

int COMPONENT::write(VFILE* file)
{
    // An older version is written for the fixtures of the readers of older files.
    const int version = versionof(*file);
    const uint8_t classbyte = device && device->isactive() ? CLASS_ACTIVECOMPONENT : CLASS_COMPONENT;
    if (!vfputu8(classbyte, *file) || !ref.write(*file) || !value.write(*file)
        || (version >= MODULELABELVERSION && !module.write(*file)) || !props.write(*file)
        || !vfputu16(uint16_t(numpins()), *file))
        return 0;
    vfputstr(device ? device->name : "", *file);
    if (!vfwrite(placement, *file) || !writeids(*file, version, elementid, moduleid)
        || !vfputu8(compflags & STOREDFLAGS, *file))
        return 0;
    if (!file->testflags(FILE_CLIP) && version > VARIANTMASKVERSION && !vfputu32(variantmask, *file))
        return 0;
    for (PINCONN& pin : pins)
        if (!pin.write(*file))
            return 0;
    if (!file->testflags(FILE_UNDO))
        return 1;
    if (overrides.empty() || overrides.size() != pins.size())
        return vfputu8(0, *file);
    const int bytes = int(overrides.size() * sizeof(PINOVERRIDES));
    return vfputu8(OVERRIDESFOLLOW, *file) && file->write(overrides.data(), bytes) == bytes;
}

int COMPONENT::read(VFILE* file)
{
    const int version = versionof(*file);
    LABEL readref, readvalue, readmodule;
    TEXTBLOCK readprops;
    if (!readref.read(*file) || !readvalue.read(*file))
        return 0;
    if (version >= MODULELABELVERSION) {
        if (!readmodule.read(*file))
            return 0;
    } else {
        readmodule = readvalue;
        readmodule.setvisible(0);
    }
    if (!readprops.read(*file, textblocknamemax(version)))
        return 0;
    uint16_t stored = 0;
    char name[256] = "";
    if (!vfgetu16(*file, stored))
        return 0;
    vfgetstr(name, *file);
    CTS at;
    uint32_t element = 0, moduleword = 0, mask = 0;
    if (!vfread(at, *file))
        return 0;
    if (version >= WIDEIDVERSION) {
        if (!vfgetu32(*file, element) || !vfgetu32(*file, moduleword))
            return 0;
    } else {
        uint16_t shortelement = 0, shortmodule = 0;
        if (!vfgetu16(*file, shortelement) || !skip(*file, 2) || !vfgetu16(*file, shortmodule)
            || (version >= IDGAPVERSION && !skip(*file, 4)))
            return 0;
        element = shortelement;
        moduleword = shortmodule;
    }
    uint8_t flags = 0;
    if (!vfgetu8(*file, flags))
        return 0;
    if (!file->testflags(FILE_CLIP) && version > VARIANTMASKVERSION && !vfgetu32(*file, mask))
        return 0;

    // The pin fields: at the pins of the device, or read and let go (the wires they name are
    // dropped when their records are read) when the device is missing or has fewer pins.
    DEVICE* found = finddevice(name);
    const int wired = found && found->numpins() >= stored;
    placement = at;
    device = found;
    pins.assign(found ? size_t(found->numpins()) : 0, PINCONN());
    for (int i = 0; i < stored; ++i) {
        if (!wired) {
            PINCONN dropped;
            if (!dropped.read(*file, nullptr, 0, 0))
                return 0;
            continue;
        }
        POINT node;
        getpinpos(&node, i);
        if (!pins[size_t(i)].read(*file, this, node.x, node.y))
            return 0;
    }
    std::vector<PINOVERRIDES> table;
    if (file->testflags(FILE_UNDO)) {
        uint8_t follows = 0;
        if (!vfgetu8(*file, follows))
            return 0;
        if (follows) {
            const long bytes = long(stored) * long(sizeof(PINOVERRIDES));
            if (bytes > vfremaining(*file))
                return 0;
            table.resize(stored);
            if (bytes && file->read(table.data(), int(bytes)) != int(bytes))
                return 0;
            for (PINOVERRIDES& entry : table) {
                entry.name[PINNAMEMAX] = 0;
                entry.number[PINNUMBERMAX] = 0;
            }
        }
    }

    ref = readref;
    value = readvalue;
    module = readmodule;
    props = readprops;
    elementid = element;
    moduleid = moduleword;
    compflags = flags & STOREDFLAGS;
    variantmask = mask;
    overrides.clear();
    if (!found)
        reportfault(MSG_DEVICENOTINLIBRARY.id, MSG_DEVICENOTINLIBRARY.text, name);
    else if (!wired)
        reportfault(MSG_PINOUTMISMATCH.id, MSG_PINOUTMISMATCH.text, name);
    if (found && wired && table.size() == pins.size())
        overrides = std::move(table);
    if (found)
        readolder(version);
    changed();
    return 1;
}

void COMPONENT::readolder(int version)
{
    if (version < MODULELABELVERSION) {
        const std::string child = ::getprop(device->getproperties(), "DEVICE", "MODULE");
        module.settext(child.empty() ? device->getbasename().c_str() : child.c_str());
        module.setvisible(0);
    }
    if (version < DERIVEDFLAGSVERSION) {
        setcompflags(COMP_NOPRIMITIVE, prop("PRIMITIVE") == "NULL" || device->isnosimulation());
        const std::string package = prop("PACKAGE");
        setcompflags(COMP_NOPACKAGE,
            (ref.isempty() || device->isnoboardpart()) && props.getproptext()["PACKAGE"] && package != "NULL");
    }
    if (version < WIDEIDVERSION)
        unannotate();
}
