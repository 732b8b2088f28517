#pragma once

// World geometry in the design file's records: a coordinate is an i32; a POINT its x then y; a CTS
// x, y, then the i16 angle and the i16 mirror word; a BOX x1, y1, x2, y2. Little-endian. Writers
// answer 1 when every byte was written; readers answer 1 with the value, or 0 (the value
// untouched) when the file ends first. Coordinates read are scaled by the file unit (fileunit,
// core/files/vfnumbers.h).
// Callers: the schematic's object and wire records (TAVI).

#include <cstdint>

#include "core/files/vfile.h"
#include "platform/ombrel/box.h"
#include "platform/ombrel/cts.h"

int vfputcoord(int32_t value, VFILE& f);
int vfgetcoord(VFILE& f, int32_t& value);

int vfwrite(const POINT& point, VFILE& f);
int vfwrite(const CTS& cts, VFILE& f);
int vfwrite(const BOX& box, VFILE& f);
int vfread(POINT& point, VFILE& f);
int vfread(CTS& cts, VFILE& f);
int vfread(BOX& box, VFILE& f);
