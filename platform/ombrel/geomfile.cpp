/*
 * Writes and reads coordinates and the POINT, CTS and BOX records through the 32-bit and 16-bit
 * helpers of vfnumbers.h. Each writer chains its fields with &&, so it stops at the first failed
 * field. Each reader fills a local value and copies it out only when every field was read, so a
 * short file leaves the target unchanged. Coordinates are scaled by scalecoord on reading only.
 */
#include "platform/ombrel/geomfile.h"

#include "core/files/vfnumbers.h"

int vfputcoord(int32_t value, VFILE& f)
{
    // The signed coordinate is stored as its two's-complement bit pattern, so -1 is written as
    // 0xFFFFFFFF.
    return vfputu32(static_cast<uint32_t>(value), f);
}

int vfgetcoord(VFILE& f, int32_t& value)
{
    uint32_t word = 0;
    if (!vfgetu32(f, word))
        return 0;
    // The bit pattern is turned back into the signed value before scaling; with the file unit at
    // 10, 8 is read as 80.
    value = scalecoord(static_cast<int32_t>(word));
    return 1;
}

int vfwrite(const POINT& point, VFILE& f)
{
    return vfputcoord(point.x, f) && vfputcoord(point.y, f);
}

int vfwrite(const CTS& cts, VFILE& f)
{
    // Two coordinates and two 16-bit words make 12 bytes; angle and mirror word are written as
    // they are, unscaled.
    return vfputcoord(cts.x, f) && vfputcoord(cts.y, f) && vfputu16(static_cast<uint16_t>(cts.angle), f)
        && vfputu16(static_cast<uint16_t>(cts.mirror_word), f);
}

int vfwrite(const BOX& box, VFILE& f)
{
    return vfputcoord(box.x1, f) && vfputcoord(box.y1, f) && vfputcoord(box.x2, f) && vfputcoord(box.y2, f);
}

int vfread(POINT& point, VFILE& f)
{
    POINT read;
    if (!vfgetcoord(f, read.x) || !vfgetcoord(f, read.y))
        return 0;
    point = read;
    return 1;
}

int vfread(CTS& cts, VFILE& f)
{
    CTS read;
    uint16_t angle = 0, mirror = 0;
    if (!vfgetcoord(f, read.x) || !vfgetcoord(f, read.y) || !vfgetu16(f, angle) || !vfgetu16(f, mirror))
        return 0;
    // Turning the unsigned word back to int16_t restores negative values: 0xFFFF becomes -1.
    read.angle = static_cast<int16_t>(angle);
    read.mirror_word = static_cast<int16_t>(mirror);
    cts = read;
    return 1;
}

int vfread(BOX& box, VFILE& f)
{
    BOX read;
    if (!vfgetcoord(f, read.x1) || !vfgetcoord(f, read.y1) || !vfgetcoord(f, read.x2) || !vfgetcoord(f, read.y2))
        return 0;
    box = read;
    return 1;
}
