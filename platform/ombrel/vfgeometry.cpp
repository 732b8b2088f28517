/*
 * Writes and reads POINT, BOX and CTS records through the coordinate and 16-bit helpers of
 * vfvalues.h, whose getters take the destination before the file. Each writer chains its fields
 * with &&, so it stops at the first field not written. Each reader fills a local value and copies
 * it out only when every field was read, so a short file leaves the target as it was.
 */
#include "platform/ombrel/vfgeometry.h"

#include "core/files/vfvalues.h"

int vfwrite(const POINT& point, VFILE& f)
{
    return vfputcoord(point.x, f) && vfputcoord(point.y, f);
}

int vfread(POINT& point, VFILE& f)
{
    POINT read;
    if (!vfgetcoord(read.x, f) || !vfgetcoord(read.y, f))
        return 0;
    point = read;
    return 1;
}

int vfwrite(const BOX& box, VFILE& f)
{
    return vfputcoord(box.x1, f) && vfputcoord(box.y1, f) && vfputcoord(box.x2, f) && vfputcoord(box.y2, f);
}

int vfread(BOX& box, VFILE& f)
{
    BOX read;
    if (!vfgetcoord(read.x1, f) || !vfgetcoord(read.y1, f) || !vfgetcoord(read.x2, f) || !vfgetcoord(read.y2, f))
        return 0;
    box = read;
    return 1;
}

int vfwrite(const CTS& cts, VFILE& f)
{
    // Layout: x, y, then angle and mirror word as 16-bit words, each cast to its unsigned bit
    // pattern.
    return vfputcoord(cts.x, f) && vfputcoord(cts.y, f) && vfputu16(static_cast<uint16_t>(cts.angle), f)
        && vfputu16(static_cast<uint16_t>(cts.mirror_word), f);
}

int vfread(CTS& cts, VFILE& f)
{
    CTS read;
    // angle and mirror are used only after every getter has succeeded.
    uint16_t angle;
    uint16_t mirror;
    if (!vfgetcoord(read.x, f) || !vfgetcoord(read.y, f) || !vfgetu16(angle, f) || !vfgetu16(mirror, f))
        return 0;
    // Turning the unsigned words back to int16_t restores negative values, such as 0xFFFF as -1.
    read.angle = static_cast<int16_t>(angle);
    read.mirror_word = static_cast<int16_t>(mirror);
    cts = read;
    return 1;
}
