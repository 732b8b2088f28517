#pragma once

// Section files (".SEC", read only): a group of objects imported onto a sheet. Little-endian:
// the 19 bytes "TAVI SECTION V6.0", 0x1A, a NUL; u16 format version; u32 file unit; the section's
// area as four raw s32 (x1, y1, x2, y2; void when x2 < x1 or y2 < y1); above version 449 the
// symbol and then the device library entries (lunder's block); the OBJECT DATA block.

#include <functional>

#include "platform/ombrel/box.h"

class DESIGN;
class VFILE;

constexpr char SECTIONMAGIC[] = "TAVI SECTION V6.0\x1A";
constexpr int SECTIONMAGICSIZE = 19;

// Asks where the section's area goes: the offset to move it by, or false when cancelled.
using SECTIONPLACER = std::function<bool(const BOX& area, POINT& offset)>;

// Places the objects of the section file at path (default extension "SEC") on the current sheet,
// tagged, moved by the offset the placer gives (none for a void area or without a placer); on the
// master sheet only scripts, graphics and images. A file that does not open is told; a foreign or
// damaged file, or a cancelled placement, adds nothing. 1 when the objects were placed.
int importsection(DESIGN& design, const char* path, const SECTIONPLACER& placer = nullptr);
// The same from an open file; a foreign or damaged file adds nothing and tells nothing.
int importsection(DESIGN& design, VFILE& file, const SECTIONPLACER& placer = nullptr);
