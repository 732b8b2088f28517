#pragma once

// The schematic part of a project clip (the member "DESIGN.SEC" of a ".vktclip" archive).
// Little-endian: the 19 bytes "TAVI SNIPPET V8.0", 0x1A, a NUL; u16 version (830); the symbol and
// then the device library entries the clip's objects use (lunder's block); the area of the
// selection as four raw s32 (x1, y1, x2, y2), void when there was none; the OBJECT DATA block
// written as a project clip (tagged objects only, FILE_CLIP).

#include "platform/ombrel/box.h"

class DESIGN;
class MOVEDOBJECTS;
class RAMFILE;
class VFILE;

constexpr char CLIPMAGIC[] = "TAVI SNIPPET V8.0\x1A";
constexpr int CLIPMAGICSIZE = 19;

// Writes the symbol and then the device library entries the objects of the current sheet use (all
// of them, or the tagged ones). 1 when written whole.
int exportused(DESIGN& design, VFILE& file, int all);
// Writes the tagged objects of the current sheet (all of them when the area is void) with the
// library entries they use. 1 when written whole.
int writeclip(DESIGN& design, VFILE& file, const BOX& area);
// Reads a clip: its library entries join the design's libraries, its area goes to area, and the
// rest (the area and the objects, versioned and flagged as a clip) is copied into rest for placing
// later (readclipobjects). 0 for a foreign or damaged clip, the libraries then as they were.
int readclip(DESIGN& design, VFILE& file, BOX& area, RAMFILE& rest);
// Reads the objects of a clip's rest into lists of their own, to be shown while they are dragged
// and then placed (MOVEDOBJECTS::place). 0 when damaged: nothing is kept.
int readclipobjects(DESIGN& design, RAMFILE& rest, MOVEDOBJECTS& objects);
