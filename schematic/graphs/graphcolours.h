#pragma once

// The colours graphs draw in: the design's graph colour records, each a set of colours by drawing
// index (0 ordinary drawing, 5 tagged or highlighted; all ones at 5 of the title: the highlight
// colour). The design pushes its records here whenever they change; until then the automatic
// colours of the traces and the built-in graph colours stand.

#include "platform/win/colour.h"

constexpr int COLOURSETSIZE = 8;
constexpr int ANALOGCOLOURSETS = 6;
// The title's entry that stands for the highlight colour.
constexpr COLORREF HIGHLIGHTCOLOUR = 0xFFFFFFFF;

struct COLOURSET {
    COLORREF at[COLOURSETSIZE] {};

    // The colour of the drawing index (its low three bits).
    COLORREF operator[](int index) const { return at[index & (COLOURSETSIZE - 1)]; }
};

// A trace's set around its normal colour: grey at 1 and 3, green at 2, black at 4 and 6, red at 5
// and 1 at 7.
COLOURSET traceset(COLORREF normal);

struct GRAPHCOLOURS {
    GRAPHCOLOURS();

    COLOURSET outline; // frame, axes and grid
    COLOURSET background;
    COLOURSET title; // the title strip's fill
    COLOURSET text; // the title and the axes' values
    COLOURSET analog[ANALOGCOLOURSETS]; // the automatic colours of analog traces by ordinal
    COLOURSET digital[2]; // one-bit traces, buses
    COLORREF highlight = RGB(255, 0, 0); // the editor's, for a title entry of HIGHLIGHTCOLOUR
    COLORREF cursor[2] = { RGB(0, 192, 0), RGB(192, 0, 0) };
};

// The colour as it is when it stands out from the ground, else black or white, whichever does.
COLORREF readableon(COLORREF ground, COLORREF colour);

// The module's graph colours.
GRAPHCOLOURS& graphcolours();
