#pragma once

// What the design's defaults set for drawing the objects of every sheet: the junction-dot style and
// whether pins a device hides are shown. The design pushes its values here whenever they change;
// the objects read them while they draw and measure.

#include "platform/ombrel/box.h"
#include "platform/win/colour.h"
#include "platform/win/scalars.h"

class VGDVC;
struct GSTYLE;

// Shapes of a junction dot.
constexpr int DOTSHAPE_SQUARE = 0;
constexpr int DOTSHAPE_ROUND = 1;
constexpr int DOTSHAPE_DIAMOND = 2;

struct DRAWSETTINGS {
    int dotshape = DOTSHAPE_ROUND;
    int dotsize = 50800; // the half-side, radius or half-diagonal of a dot
    int showhiddenpins = 0; // pins without PIN_DRAWN drawn too, in the hidden colour
    COLORREF hiddencolour = 0x808080;
    // Logic states while a simulation animates the sheet.
    COLORREF logichigh = RGB(255, 0, 0);
    COLORREF logiclow = RGB(0, 0, 255);
    COLORREF logicundefined = RGB(255, 255, 0);
};

// The module's settings.
DRAWSETTINGS& drawsettings();

// The junction-dot shape of the settings at the point, of size r, in the style with the word.
void drawdotshape(VGDVC* device, POINT at, int r, const GSTYLE& style, DWORD word);
