#pragma once

// Little-endian numbers and coordinates in the binary files of the schematic (design, circuit,
// section and clip files, object records), over any VFILE. A reader answers 1 when every byte was
// there and 0 otherwise, its value then untouched, so that the reader of a damaged file stops at
// the first short field.

#include <cstdint>

class VFILE;

int vfputu8(uint8_t value, VFILE& f);
int vfputu16(uint16_t value, VFILE& f);
int vfputu32(uint32_t value, VFILE& f);
int vfgetu8(uint8_t& value, VFILE& f);
int vfgetu16(uint16_t& value, VFILE& f);
int vfgetu32(uint32_t& value, VFILE& f);

// The scale of the coordinates in the file being read: its header sets it, the coordinate and
// geometry readers multiply by it. Files written here always have unit 1.
extern int32_t fileunit;

// A coordinate: 32 bits.
int vfputcoord(int32_t value, VFILE& f);
// The stored value times fileunit, held to the 32-bit range.
int vfgetcoord(int32_t& value, VFILE& f);
// A stored coordinate scaled by fileunit, held to the 32-bit range.
int32_t scalecoord(int32_t stored);

// The bytes from the position to the end of the file (0 when the position is past it); the
// position is left where it was. Readers check counts and lengths against it before use.
long vfremaining(VFILE& f);
