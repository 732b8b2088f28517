// A wire while a simulation animates the sheet: its colour by the logic state or the voltage, and
// arrows along the current.

#include <cmath>

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/object.h"
#include "schematic/objects/wire.h"

namespace {

// Arrows stand on segments at least this long: the tip lies this far past the middle, and the
// strokes end this far behind the tip and to either side of the segment.
constexpr double ARROWSEGMENT = 508000;
constexpr double ARROWTIP = 63500;
constexpr double ARROWBACK = 127000;
constexpr double ARROWSIDE = 101600;

} // namespace

void WIRE::animate(const ANIMSTATE* state, VGDVC* device)
{
    COLORREF colour = ANIM_NOCOLOUR;
    int sense = 0;
    const DRAWSETTINGS& settings = drawsettings();
    if (state && state->kind == ANIM_LOGICSTATE) {
        colour = getstatecolour(state->state);
    } else if (state && state->kind == ANIM_ANALOG) {
        colour = getvoltagecolour(state->voltage);
        sense = state->current > settings.currentthreshold ? 1
            : state->current < -settings.currentthreshold  ? -1
                                                           : 0;
    } else if (state) {
        return;
    }
    if (!(settings.animflags & ANIM_WIRECOLOURS))
        colour = ANIM_NOCOLOUR;
    if (!(settings.animflags & ANIM_WIREARROWS))
        sense = 0;
    if (colour == animcolour && sense == arrows)
        return;
    // The area before the change (with the old arrows) is erased, the new one drawn.
    changed();
    animcolour = colour;
    arrows = sense;
    if (startobject)
        startobject->setcolour(startpin, colour, device);
    if (endobject)
        endobject->setcolour(endpin, colour, device);
}

void WIRE::plotanimated(VGDVC* device) const
{
    GSTYLE pen = style;
    if (animcolour != ANIM_NOCOLOUR)
        pen.pencolour = animcolour;
    const DWORD word = drawmodeword(DRAW_VIEW);
    if (points.size() >= 2)
        device->drawpolyline(points.data(), int(points.size()), pen, word);
    if (!arrows)
        return;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double dx = double(points[i + 1].x - points[i].x);
        const double dy = double(points[i + 1].y - points[i].y);
        const double length = std::hypot(dx, dy);
        if (length < ARROWSEGMENT)
            continue;
        const double ux = arrows * dx / length;
        const double uy = arrows * dy / length;
        const double tx = (points[i].x + points[i + 1].x) / 2.0 + ux * ARROWTIP;
        const double ty = (points[i].y + points[i + 1].y) / 2.0 + uy * ARROWTIP;
        const POINT tip(int(std::lround(tx)), int(std::lround(ty)));
        for (int side : { -1, 1 }) {
            const POINT back(int(std::lround(tx - ux * ARROWBACK - side * uy * ARROWSIDE)),
                int(std::lround(ty - uy * ARROWBACK + side * ux * ARROWSIDE)));
            device->drawline(tip, back, pen, word);
        }
    }
}
