#pragma once

// The drawing modes an editor draws its objects in, and the device flag word each mode adds to a
// drawing (styles.h: DF_*). The table is the process's: an editor puts its colours into the words
// (a highlight colour into mode 1, a drag colour into mode 2) and every plot takes them from here.
// The modes are the one type of every plot: the framework's editable objects (its editor header
// includes this one) and the primitives, labels and text blocks drawn for them.
// Callers: the framework's editors, the schematic's objects and editors (TAVI), labels and text
// blocks.

#include "platform/win/scalars.h"

// Modes 4 and 6 have no meaning here beyond their words. The highlight lies outside the table (its
// word is 0): the view draws it translucent.
enum DRAWMODES : int {
    DRAW_VIEW = 0,
    DRAW_ERASE = 1, // in the word's colour: the editor puts the background colour there
    DRAW_DRAG = 2, // exclusive-or outlines: a rubber band or a dragged image
    DRAW_OVERVIEW = 3, // thin outlines without fill
    DRAW_TAGGED = 5, // in the word's colour: the selection's
    DRAW_ANIMATED = 7, // a simulation's colours over the drawing
    DRAW_HIGHLIGHT = 15,
};
constexpr int DRAWMODECOUNT = 8;

// The word of the mode; 0 for a mode outside the table.
DWORD drawmodeword(int mode);
// Sets the word of a mode inside the table (others are ignored).
void setdrawmodeword(int mode, DWORD word);
// Puts every word back to its first value.
void resetdrawmodewords();
