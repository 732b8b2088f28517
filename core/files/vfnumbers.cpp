/*
 * Reads and writes unsigned 8-, 16- and 32-bit little-endian fields on a VFILE through the
 * littleendian.h helpers, so the byte order is the same on any host. Readers assign their output
 * only after every byte arrived. scalecoord multiplies a stored coordinate by the process-wide
 * fileunit and clamps the product to 32 bits.
 */
#include "core/files/vfnumbers.h"

#include <limits>

#include "core/files/littleendian.h"

// Starts at 1, so coordinates pass through unchanged until a file header sets another unit.
int32_t fileunit = 1;

int vfputu8(uint8_t value, VFILE& f)
{
    // putc answering -1 counts as a failed write.
    return f.putc(value) != -1;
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

int vfgetu8(VFILE& f, uint8_t& value)
{
    // A negative getc result means no byte was read, and value is left untouched.
    const int c = f.getc();
    if (c < 0)
        return 0;
    value = static_cast<uint8_t>(c);
    return 1;
}

int vfgetu16(VFILE& f, uint16_t& value)
{
    unsigned char bytes[2];
    if (f.read(bytes, 2) != 2)
        return 0;
    value = readle16(bytes);
    return 1;
}

int vfgetu32(VFILE& f, uint32_t& value)
{
    unsigned char bytes[4];
    if (f.read(bytes, 4) != 4)
        return 0;
    value = readle32(bytes);
    return 1;
}

int32_t scalecoord(int32_t stored)
{
    // The product is taken in 64 bits so it cannot overflow before the clamp: 2000000000 with unit
    // 2 gives 4000000000, clamped to 2147483647.
    const int64_t value = static_cast<int64_t>(stored) * fileunit;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

long vfremaining(VFILE& f)
{
    const long here = f.tell();
    // The end offset is read by seeking there, and then the saved position is restored.
    f.seek(0, 2);
    const long end = f.tell();
    f.seek(here, 0);
    // A position past the end gives 0 rather than a negative count.
    return end > here ? end - here : 0;
}
