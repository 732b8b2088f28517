#pragma once

// Pushes the design defaults (designdefaults.h) into what draws from them after every change: the
// graph and trace colour records completed and handed to the graphs (graphcolours.h), the objects' draw settings (junction dots, hidden
// pins, the hidden-object colour, logic colours), the design's default font, the text styles' font
// flags, the styles of the loaded symbols and devices, and (by mode) of the objects.

#include <cstdint>

class DESIGN;

// Light grey on a dark background, else black: outlines drawn against the paper.
uint32_t contrastcolour(uint32_t background);

// Modes: 0 the records, font and libraries only; 1 also every object and wire of the current
// sheet; 2 of every sheet, the sheet current before current again.
void refreshstyles(DESIGN& design, int mode);
