#pragma once

// The colours graphs draw in: the module's graph colour settings, by drawing index (0 ordinary
// drawing, 5 a highlight, whose title strip takes the highlight colour).

#include "platform/win/colour.h"

struct GRAPHCOLOURS {
    COLORREF background = RGB(0, 0, 0);
    COLORREF outline = RGB(0, 0, 255);
    COLORREF grid = RGB(0, 0, 128);
    COLORREF title = RGB(0, 0, 160);
    COLORREF titletext = RGB(255, 255, 255);
    COLORREF text = RGB(255, 255, 255);
    COLORREF highlight = RGB(255, 0, 0);
    COLORREF cursor[2] = { RGB(0, 192, 0), RGB(192, 0, 0) };
};

// The module's graph colours, which its colour configuration changes.
GRAPHCOLOURS& graphcolours();
