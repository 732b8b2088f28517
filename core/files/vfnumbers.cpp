#include "core/files/vfnumbers.h"

#include "core/files/littleendian.h"

int vfputu8(uint8_t value, VFILE& f)
{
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
