#pragma once

// The design clipboard's block, which carries a block of objects between sheets, designs and
// running programs under the clipboard format DESIGNCLIPFORMAT. Little-endian: the area as four
// s32 (x1, y1, x2, y2); u32 whole-sheet flag (1: the block is the whole sheet); u32 version (830);
// u32 file unit of the coordinates; u32 time of copying (low 32 bits of seconds since 1970); the
// symbol and then the device library entries the objects use (lunder's block); the OBJECT DATA
// block of the objects (every object of a whole sheet, else the tagged ones), coordinates as s32.

#include <cstdint>
#include <string>

#include "platform/ombrel/box.h"

class DESIGN;
class MOVEDOBJECTS;
class VFILE;

constexpr char DESIGNCLIPFORMAT[] = "TAVI 7 Design";
constexpr int DESIGNCLIPHEADERSIZE = 32;

struct DESIGNCLIPHEADER {
    BOX area;
    uint32_t wholesheet = 0;
    uint32_t version = 0;
    uint32_t fileunit = 1;
    uint32_t time = 0;
};

// Writes the block of the current sheet: with wholesheet every object, else the tagged ones. 1 when
// written whole.
int writedesignclip(DESIGN& design, VFILE& file, const DESIGNCLIPHEADER& header);

enum DESIGNCLIPRESULT { CLIP_READ = 1, CLIP_NOTREAD = 0, CLIP_OTHERVERSION = -1, CLIP_DAMAGED = -2 };
// Reads a block: the header, the library entries (which join the design's libraries, marked
// temporary until they are reset) and the objects into objects (on the master sheet only scripts,
// graphics and images). A block of another version or a damaged one reads no objects; fault then
// says why for the user. The file unit in force is the same afterwards.
DESIGNCLIPRESULT readdesignclip(DESIGN& design, VFILE& file, DESIGNCLIPHEADER& header, MOVEDOBJECTS& objects,
    std::string& fault);
