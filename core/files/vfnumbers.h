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
