/*
 * Reads and writes unsigned little-endian 8-, 16- and 32-bit fields and 32-bit coordinates on a
 * VFILE, with the value before the file in every signature. Readers assign their output only after
 * every byte arrived. vfgetcoord reads a raw 32-bit field, takes it as signed and scales it
 * through scalecoord by the process-wide fileunit, clamped to 32 bits.
 */
#include "core/files/vfvalues.h"

#include <limits>

#include "core/files/littleendian.h"
#include "core/files/vfile.h"

// Starts at 1, so coordinates read back unchanged until a file header sets another unit.
int32_t fileunit = 1;

int vfputu8(uint8_t value, VFILE& f)
{
    return f.write(&value, 1) == 1;
}

int vfputu16(uint16_t value, VFILE& f)
{
    unsigned char bytes[2];
    writele16(bytes, value);
    return f.write(bytes, 2) == 2;
}

int vfputu32(uint32_t value, VFILE& f)
{
    unsigned char bytes[4];
    writele32(bytes, value);
    return f.write(bytes, 4) == 4;
}

int vfgetu8(uint8_t& value, VFILE& f)
{
    int c = f.getc();
    // A negative getc result means no byte was read, and value is left untouched.
    if (c < 0)
        return 0;
    value = static_cast<uint8_t>(c);
    return 1;
}

int vfgetu16(uint16_t& value, VFILE& f)
{
    unsigned char bytes[2];
    if (f.read(bytes, 2) != 2)
        return 0;
    value = readle16(bytes);
    return 1;
}

int vfgetu32(uint32_t& value, VFILE& f)
{
    unsigned char bytes[4];
    if (f.read(bytes, 4) != 4)
        return 0;
    value = readle32(bytes);
    return 1;
}

int vfputcoord(int32_t value, VFILE& f)
{
    // The cast keeps the two's-complement bits: -1 is written as 0xFFFFFFFF.
    return vfputu32(static_cast<uint32_t>(value), f);
}

int32_t scalecoord(int32_t stored)
{
    // The product is taken in 64 bits, so it cannot overflow before the clamp: -2000000000 with
    // unit 2 clamps to -2147483648.
    int64_t value = static_cast<int64_t>(stored) * fileunit;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int vfgetcoord(int32_t& value, VFILE& f)
{
    uint32_t stored;
    if (!vfgetu32(stored, f))
        return 0;
    // 0xFFFFFFFF reads back as -1 before scaling; on a short read, value is not assigned.
    value = scalecoord(static_cast<int32_t>(stored));
    return 1;
}

long vfremaining(VFILE& f)
{
    long here = f.tell();
    f.seek(0, 2);
    long end = f.tell();
    f.seek(here, 0);
    // A position past the end gives 0 rather than a negative count.
    return end > here ? end - here : 0;
}
