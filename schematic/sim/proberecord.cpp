// The probes' and generators' records in design files (layouts in probe.h and generator.h), and
// their class bytes registered with the OBJECT DATA block.

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/kelmar/symbol.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/styletables.h"
#include "schematic/sim/generator.h"

namespace tavi {

namespace {

// Bits of the flags word written after the placement.
constexpr uint16_t FLAG_ISOLATE = 0x01;
constexpr uint16_t FLAG_MANUALNAME = 0x02;
// Generators carry their script text from this version; before 423 a current source is RINT=0.
constexpr int SCRIPTVERSION = 730;
constexpr int CURRENTSOURCEVERSION = 423;

// Any class byte other than the three probe kinds makes a generator that keeps that byte as its
// kind.
OBJECT* makeprobe(int kind)
{
    switch (kind) {
    case CLASS_VPROBE:
        return new VPROBE();
    case CLASS_IPROBE:
        return new IPROBE();
    case CLASS_TAPE:
        return new TAPE();
    default:
        return new GENERATOR(kind);
    }
}

// Runs once during static initialisation and registers the same maker for every listed class byte,
// so reading a design needs no other call.
[[maybe_unused]] const int registered = [] {
    for (int classbyte : { CLASS_VPROBE, CLASS_IPROBE, CLASS_TAPE, 192 })
        setobjectmaker(classbyte, makeprobe);
    for (int code = 56; code <= 65; ++code)
        setobjectmaker(code, makeprobe);
    for (int code = 184; code <= 189; ++code)
        setobjectmaker(code, makeprobe);
    return 1;
}();

} // namespace

int PROBE::write(VFILE* file)
{
    // Record order: class byte, placement, flags, element id, instance, symbol name, name,
    // properties, tape mode, a zero byte, then both pins. `read` expects the same order from the
    // placement on.
    const uint16_t flags = (isolate ? FLAG_ISOLATE : 0) | (manualname ? FLAG_MANUALNAME : 0);
    if (!vfputu8(uint8_t(type), *file) || !vfwrite(placement, *file) || !vfputu16(flags, *file)
        || !vfputu32(elementid, *file))
        return 0;
    vfputstr(instance.c_str(), *file);
    // An object without a symbol writes an empty name.
    vfputstr(symbol ? symbol->name : "", *file);
    return name_.write(*file) && props.write(*file) && vfputu8(uint8_t(tapemode), *file) && vfputu8(0, *file)
        && pins[0].write(*file) && pins[1].write(*file);
}

int PROBE::read(VFILE* file)
{
    uint16_t flags = 0;
    uint32_t id = 0;
    char text[256] = "";
    char symbolname[256] = "";
    uint8_t mode = 0, spare = 0;
    // Reading starts at the placement: the class byte written first is not read here. Any failing
    // read returns 0 before a field of the object is changed.
    if (!vfread(placement, *file) || !vfgetu16(*file, flags) || !vfgetu32(*file, id) || !vfgetstr(text, *file)
        || !vfgetstr(symbolname, *file) || !name_.read(*file) || !props.read(*file, textblocknamemax(file->version))
        || !vfgetu8(*file, mode) || !vfgetu8(*file, spare))
        return 0;
    elementid = id;
    instance = text;
    isolate = (flags & FLAG_ISOLATE) != 0;
    manualname = (flags & FLAG_MANUALNAME) != 0;
    tapemode = mode;
    // The symbol is looked up by the saved name; a name that is not found leaves it null.
    symbol = findsymbol(symbolname);
    name_.setstyle(textstyle(labelstyle()));
    const POINT at = placement.offset();
    // Pins are read relative to the placement's offset, which is why the placement is read first.
    if (!pins[0].read(*file, this, at.x, at.y) || !pins[1].read(*file, this, at.x, at.y))
        return 0;
    changed();
    return 1;
}

int GENERATOR::write(VFILE* file)
{
    // A generator appends its current-source byte and its script to the probe record.
    return PROBE::write(file) && vfputu8(uint8_t(currentsource ? 1 : 0), *file) && script.write(*file);
}

int GENERATOR::read(VFILE* file)
{
    uint8_t source = 0;
    if (!PROBE::read(file) || !vfgetu8(*file, source))
        return 0;
    currentsource = source != 0;
    // For versions 0 to 422 the byte read is overridden by whether RINT is "0". A negative version
    // counts as current, like any version from 423.
    if (file->version >= 0 && file->version < CURRENTSOURCEVERSION)
        currentsource = props.getproptext().test("RINT", "0", 0);
    // The script is only present from version 730, or with a negative version.
    if ((file->version < 0 || file->version >= SCRIPTVERSION) && !script.read(*file))
        return 0;
    // A generator whose saved symbol was not found picks one itself.
    if (!symbol)
        choosesymbol();
    return 1;
}

} // namespace tavi
