#pragma once

// Points, boxes and placements in the schematic's binary files: each coordinate 32-bit
// little-endian (core/files/vfvalues.h), a placement's angle and mirror word 16-bit after its
// offset. The readers scale coordinates by the file unit and answer 1 when the whole value was
// there, else 0 with the value untouched.

#include "platform/ombrel/box.h"
#include "platform/ombrel/cts.h"

class VFILE;

int vfwrite(const POINT& point, VFILE& f);
int vfread(POINT& point, VFILE& f);
// x1, y1, x2, y2.
int vfwrite(const BOX& box, VFILE& f);
int vfread(BOX& box, VFILE& f);
// x, y, angle, mirror word.
int vfwrite(const CTS& cts, VFILE& f);
int vfread(CTS& cts, VFILE& f);
