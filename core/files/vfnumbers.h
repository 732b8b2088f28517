#pragma once

// Little-endian numbers of the design file's records on a VFILE. Each writer answers 1 when every
// byte was written; each reader answers 1 with the value, or 0 (the value untouched) when the file
// ends first.

#include <cstdint>

#include "core/files/vfile.h"

int vfputu8(uint8_t value, VFILE& f);
int vfputu16(uint16_t value, VFILE& f);
int vfputu32(uint32_t value, VFILE& f);
int vfgetu8(VFILE& f, uint8_t& value);
int vfgetu16(VFILE& f, uint16_t& value);
int vfgetu32(VFILE& f, uint32_t& value);

// The scale of the coordinates in the file being read: its header sets it, the coordinate readers
// multiply by it (platform/ombrel/geomfile.h). Files written here always have unit 1.
extern int32_t fileunit;
// A stored coordinate scaled by fileunit, held to the 32-bit range.
int32_t scalecoord(int32_t stored);

// The bytes from the position to the end of the file (0 when the position is past it); the
// position is left where it was. Readers check counts and lengths against it before use.
long vfremaining(VFILE& f);
