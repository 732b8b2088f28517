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
    // Logic states and voltages while a simulation animates the sheet: the design's colours and
    // its animation's maximum voltage.
    COLORREF logichigh = 0x4040FF;
    COLORREF logiclow = 0xFF4040;
    COLORREF logicundefined = 0x808080;
    COLORREF positive = 0x0000FF;
    COLORREF zero = 0x60A060;
    COLORREF negative = 0xFF0000;
    double maxvoltage = 6.0;
    // The animation's option flags (animstate.h) and the current below which a wire shows no
    // arrows, amperes.
    int animflags = 0;
    double currentthreshold = 1e-6;
};

// The module's settings.
DRAWSETTINGS& drawsettings();

// The junction-dot shape of the settings at the point, of size r, in the style with the word.
void drawdotshape(VGDVC* device, POINT at, int r, const GSTYLE& style, DWORD word);
