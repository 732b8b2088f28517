/*
 * Keeps one shared set of drawing settings and turns it into dot shapes and into animation colours
 * for a logic state or a voltage.
 */
#include "schematic/objects/drawsettings.h"

#include <algorithm>
#include <cmath>

#include "platform/casq/vgdvc.h"
#include "schematic/objects/animstate.h"

DRAWSETTINGS& drawsettings()
{
    // Built on the first call; every caller shares it.
    static DRAWSETTINGS settings;
    return settings;
}

void drawdotshape(VGDVC* device, POINT at, int r, const GSTYLE& style, DWORD word)
{
    switch (drawsettings().dotshape) {
    case DOTSHAPE_SQUARE:
        device->drawbox(BOX(at.x - r, at.y - r, at.x + r, at.y + r), style, word);
        break;
    case DOTSHAPE_DIAMOND: {
        const POINT corners[] = { { at.x, at.y + r }, { at.x + r, at.y }, { at.x, at.y - r }, { at.x - r, at.y } };
        device->drawpolygon(corners, 4, style, word);
        break;
    }
    // Round and any unknown shape value draw a circle.
    default:
        device->drawcircle(at, r, style, word);
    }
}

COLORREF getstatecolour(uint32_t state)
{
    if (state & 0x20)
        return 0x00FFFF;
    switch (state & 3) {
    case 3:
        return drawsettings().logichigh;
    case 1:
        return drawsettings().logiclow;
    default:
        // Low bits 0 or 2: any other set bit gives the undefined colour, and a zero state gives
        // none.
        return state ? drawsettings().logicundefined : ANIM_NOCOLOUR;
    }
}

COLORREF getvoltagecolour(double volts)
{
    const DRAWSETTINGS& settings = drawsettings();
    const double maximum = settings.maxvoltage;
    if (volts > maximum)
        return settings.positive;
    if (volts < -maximum)
        return settings.negative;
    if (volts == 0)
        return settings.zero;
    // Each byte mixes end and zero by sqrt(t) and sqrt(1-t), weights that sum past 1, hence the
    // cap at 255: with the defaults, 1.5 V gives t = 0.25 and a low byte of 255·0.5 + 96·0.866 ≈
    // 210.
    const double t = std::abs(volts) / maximum;
    const COLORREF end = volts > 0 ? settings.positive : settings.negative;
    COLORREF colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c
            = ((end >> shift) & 0xFF) * std::sqrt(t) + ((settings.zero >> shift) & 0xFF) * std::sqrt(1 - t);
        colour |= COLORREF(std::min(c, 255.0)) << shift;
    }
    return colour;
}
