// The class records of the objects without wires (classrecords.h): scripts, sub-circuits, loose
// pins, bounding boxes, graphics, images and animation regions' (activeregion.cpp); the block
// reader's empty object of each class.

#include <memory>
#include <vector>


#include "core/containers/dpkb.h"
#include "core/files/vfnumbers.h"
#include "platform/kelmar/primitive.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/activeregion.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/component.h"
#include "schematic/objects/deflatedblock.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/image.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"

namespace {

// Pin objects of files before this version hold the old fixed pin block.
constexpr int PINRECORDVERSION = 503;
// Bitmap bytes are read in pieces of this size, so that a damaged size asks for no more memory
// than the file holds.
constexpr size_t READPIECE = 1 << 20;

// Reads n bytes into bytes; 0 when the file ends first.
int readbytes(VFILE& file, uint32_t n, std::vector<unsigned char>& bytes)
{
    // Clears the vector, then grows it by at most READPIECE per round, so a damaged size word only
    // asks for memory as far as the file really holds. For example, n = 2,500,000 reads pieces of
    // 1,048,576, 1,048,576 and 402,848 bytes.
    bytes.clear();
    while (bytes.size() < n) {
        const size_t piece = std::min<size_t>(READPIECE, n - bytes.size());
        const size_t at = bytes.size();
        bytes.resize(at + piece);
        // Each piece must come back whole. A short read returns 0 and leaves bytes resized with
        // partly unread data, which the caller must drop.
        if (file.read(bytes.data() + at, int(piece)) != int(piece))
            return 0;
    }
    return 1;
}

// A packed buffer of one record, its length word reserved.
std::unique_ptr<DPKB> newrecord()
{
    // The first alloc takes one word of the 32-bit buffer, so whatever callers pack lands after
    // the reserved length word.
    auto buffer = std::make_unique<DPKB>(0u, DPKB_WORD32);
    buffer->alloc(buffer->wordsize());
    return buffer;
}

// The packed buffer read from the file, its cursor past the length word; null when damaged.
std::unique_ptr<DPKB> readrecord(VFILE& file)
{
    auto buffer = std::make_unique<DPKB>(0u, DPKB_WORD32);
    // Both reading the buffer and stepping past its length word must succeed. Otherwise null is
    // returned, and callers treat that as a damaged record.
    if (!buffer->read(file) || !buffer->get(buffer->wordsize()))
        return nullptr;
    return buffer;
}

} // namespace

// Designs of version 690 and up allow 50, 504 to 689 allow 30, and older ones 15. For example,
// version 600 gives 30.
int textblocknamemax(int version)
{
    if (version >= 690)
        return 50;
    return version >= 504 ? 30 : 15;
}

// An empty object for each known class byte, which the object's read then fills. An unknown byte
// gives null. The loose pin starts with a cleared pin and no pin symbol.
OBJECT* makeclassobject(int classbyte)
{
    switch (classbyte) {
    case CLASS_COMPONENT:
        return new COMPONENT();
    case CLASS_ACTIVECOMPONENT:
        return newactivecomponent();
    case CLASS_DOT:
        return new DOT();
    case CLASS_SCRIPT:
        return new SCRIPT();
    case CLASS_SUBCIRCUIT:
        return new SUBCIRCUIT();
    case CLASS_PINOBJ:
        return new PINOBJ(nullptr);
    case CLASS_BOUNDBOX:
        return new BOUNDBOX();
    case CLASS_GRAPHIC:
        return new GRAPHIC();
    case CLASS_IMAGE:
        return new IMAGE();
    case CLASS_ACTIVEREGION:
        return new ACTIVEREGION();
    case CLASS_TERMINAL:
        return new TERMINAL();
    default:
        return nullptr;
    }
}

int SCRIPT::write(VFILE* file)
{
    // The class byte goes first. Each && stops at the first failed write and returns 0, leaving
    // the rest unwritten. read begins after the class byte.
    return vfputu8(CLASS_SCRIPT, *file) && vfwrite(placement, *file) && block.write(*file);
}

int SCRIPT::read(VFILE* file)
{
    CTS at;
    TEXTBLOCK read;
    // Placement and block are read into locals and handed to setblock only when both succeed, so a
    // failed read leaves the script as it was.
    if (!vfread(at, *file) || !read.read(*file, textblocknamemax(file->version)))
        return 0;
    setblock(at, read);
    return 1;
}

int SUBCIRCUIT::write(VFILE* file)
{
    // binding is stored in 16 bits.
    return vfputu8(CLASS_SUBCIRCUIT, *file) && vfwrite(box, *file) && vfputu16(uint16_t(binding), *file)
        && name.write(*file) && circuit.write(*file) && props.write(*file);
}

int SUBCIRCUIT::read(VFILE* file)
{
    uint16_t word = 0;
    // These are read straight into the members, so a failure part-way leaves the object partly
    // overwritten. binding is set only after every field has been read.
    if (!vfread(box, *file) || !vfgetu16(*file, word) || !name.read(*file) || !circuit.read(*file)
        || !props.read(*file, textblocknamemax(file->version)))
        return 0;
    // The box's corners are put in order after reading.
    box.normalize();
    binding = word;
    centre();
    changed();
    return 1;
}

int PINOBJ::write(VFILE* file)
{
    std::unique_ptr<DPKB> buffer = newrecord();
    // Four bytes are reserved after the length word and before the pin record. read skips exactly
    // these with get(4), so the two must stay the same.
    buffer->alloc(4);
    return vfputu8(CLASS_PINOBJ, *file) && pin.write(*buffer) && buffer->write(*file);
}

int PINOBJ::read(VFILE* file)
{
    std::unique_ptr<DPKB> buffer = readrecord(*file);
    PIN read(nullptr);
    if (!buffer || !buffer->get(4))
        return 0;
    // Files of version 503 and later hold the packed record. Older ones take readold.
    if (!(file->version < PINRECORDVERSION ? read.readold(*buffer) : read.read(*buffer)))
        return 0;
    // With no point given, setpin takes the object's placement from the pin's own.
    setpin(read, nullptr);
    return 1;
}

int BOUNDBOX::write(VFILE* file)
{
    return vfputu8(CLASS_BOUNDBOX, *file) && vfwrite(box, *file);
}

int BOUNDBOX::read(VFILE* file)
{
    BOX read;
    if (!vfread(read, *file))
        return 0;
    // The read box is put in order before setbox takes it.
    read.normalize();
    setbox(read);
    return 1;
}

int GRAPHIC::write(VFILE* file)
{
    std::unique_ptr<DPKB> buffer = newrecord();
    // The primitive is packed into a fresh record, after the reserved length word.
    return vfputu8(CLASS_GRAPHIC, *file) && vfwrite(placement, *file) && primitive->pack(*buffer)
        && buffer->write(*file);
}

int GRAPHIC::read(VFILE* file)
{
    CTS at;
    if (!vfread(at, *file))
        return 0;
    std::unique_ptr<DPKB> buffer = readrecord(*file);
    // A damaged record or an unknown primitive returns 0 before primitive is replaced, so the old
    // one stays.
    PRIMITIVE* made = buffer ? PRIMITIVE::make(*buffer) : nullptr;
    if (!made)
        return 0;
    // A file unit other than 1 scales the new primitive before it is taken.
    if (fileunit != 1)
        made->scale(fileunit);
    primitive.reset(made);
    placement = at;
    changed();
    return 1;
}

int IMAGE::write(VFILE* file)
{
    if (!vfputu8(CLASS_IMAGE, *file) || !vfwrite(placement, *file) || !vfputcoord(width, *file)
        || !vfputcoord(height, *file) || !vfputu32(uint32_t(data.size()), *file))
        return 0;
    // The size word always holds the unpacked byte count. Undo files store the bytes deflated, and
    // others store them raw. read chooses by the same flag.
    if (!file->testflags(FILE_UNDO))
        return file->write(data.data(), int(data.size())) == int(data.size());
    return vfputdeflated(data.data(), data.size(), *file);
}

int IMAGE::read(VFILE* file)
{
    CTS at;
    int32_t w = 0, h = 0;
    uint32_t size = 0;
    if (!vfread(at, *file) || !vfgetcoord(*file, w) || !vfgetcoord(*file, h) || !vfgetu32(*file, size))
        return 0;
    std::vector<unsigned char> bytes;
    // The size word drives either read. A raw read goes piece by piece through readbytes. Nothing
    // is committed unless all bytes arrive.
    if (!(file->testflags(FILE_UNDO) ? vfgetdeflated(*file, size, bytes) : readbytes(*file, size, bytes)))
        return 0;
    setimage(at, w, h, std::move(bytes));
    return 1;
}
