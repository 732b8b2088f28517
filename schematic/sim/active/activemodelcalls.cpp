// What an active component's model calls on its component (ICOMPONENT of activemodel.h): its
// properties, its states, and drawing in the part's own frame on the device of the schematic's call.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/styletables.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/active/activemessages.h"
#include "schematic/sim/active/modelhost.h"

namespace {

// The design's text style a model's text starts from when it names none.
constexpr int MODELTEXTSTYLE = 14;
constexpr int UNITSPERINCH = 2540000;

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -floor(3.0), that is -3,
// where a plain floor(value + 0.5) would give -2.
int roundhalfaway(double value)
{
    return int(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The product is formed in 64 bits before clampcoord sees it, so a large model coordinate times
// the factor cannot wrap in int arithmetic first.
int scaled(int value, int factor)
{
    return clampcoord(int64_t(value) * factor);
}

} // namespace

// Scales first, then maps through the placement's turn, mirror and offset: with factor 2540, model
// (1, 2) becomes (2540, 5080) in the part's frame before the placement moves it onto the sheet.
POINT ACTIVECOMPONENT::tosheet(int x, int y) const
{
    return placement.map(POINT(scaled(x, factor), scaled(y, factor)));
}

// The inverse placement brings the sheet point into the part's frame; integer division then
// truncates toward zero, so 3000 and -3000 with factor 2540 give 1 and -1.
POINT ACTIVECOMPONENT::tomodel(POINT sheet) const
{
    const POINT local = placement.inverse().map(sheet);
    return POINT(local.x / factor, local.y / factor);
}

DWORD ACTIVECOMPONENT::modeword() const
{
    return drawmodeword(drawmode);
}

// Current and base start as the same device; a cache later replaces only current, while base stays
// the device the cache is opened on and laid back onto. Drawing mode starts plain on every call.
void ACTIVECOMPONENT::begincall(VGDVC* drawer)
{
    current = base = drawer;
    drawmode = 0;
}

void ACTIVECOMPONENT::endcall()
{
    // A cache the model left open is laid back: nothing it drew is lost.
    if (cachebox.isvalid())
        drawcache();
    // Every drawing call checks current, so once this is null, drawing between the schematic's
    // calls does nothing.
    current = base = nullptr;
}

const char* ACTIVECOMPONENT::getprop(const char* name)
{
    return COMPONENT::getprop(name);
}

const char* ACTIVECOMPONENT::getproperties()
{
    // Gives the raw property text directly, whereas getprop goes through the component's own
    // look-up.
    return props.gettext();
}

void ACTIVECOMPONENT::setprop(const char* name, const char* value, int flags)
{
    COMPONENT::setprop(nullptr, name, value, flags);
}

void ACTIVECOMPONENT::removeprop(const char* name)
{
    delprop(nullptr, name);
}

void ACTIVECOMPONENT::setproperties(const char* text)
{
    props.settext(text);
    changed();
}

// A null data pointer, or a kind it does not read, gives back the shown state.
int ACTIVECOMPONENT::evalstate(int element, const STATEDATA* data)
{
    const int now = shown;
    if (!data)
        return now;
    // Bit-wise devices: the element picks bit element & 31, and a shown state of -1 counts as no
    // bits. With shown 5, element 1 and analogue 0.7, the result is 5 | 2 = 7. Logic 0 on element
    // 0 gives 5 & ~1 = 4; a logic level other than 0 or 1 gives -1.
    if (device && device->isbitwise()) {
        const int bit = 1 << (element & 31);
        const int mask = now < 0 ? 0 : now;
        switch (data->kind) {
        case STATEDATA_ANALOG:
            return data->value > 0.5 ? mask | bit : mask & ~bit;
        case STATEDATA_LOGIC:
            if (data->number == 1)
                return mask | bit;
            return data->number == 0 ? mask & ~bit : -1;
        case STATEDATA_STATE:
            return data->number;
        default:
            return now;
        }
    }
    switch (data->kind) {
    case STATEDATA_ANALOG:
        // The value is spread over the states: with 5 states, 0.6 gives round(2.4) = 2 and 0.625
        // gives 2.5, which rounds to 3. NaN or infinity keeps the shown state.
        return std::isfinite(data->value) ? roundhalfaway((states - 1) * data->value) : now;
    case STATEDATA_LOGIC:
    case STATEDATA_STATE:
        return data->number;
    default:
        return now;
    }
}

// Nothing is drawn or marked changed when the state is already shown. Otherwise the state and the
// shown value are updated before drawing, so plotstate draws the new graphics.
int ACTIVECOMPONENT::changestate(int state)
{
    if (state == shown)
        return 0;
    setstate(state);
    shown = state;
    changed();
    // This draws only inside a call of the model, while current is set; outside one, the change is
    // only recorded.
    plotstate(state);
    return 1;
}

// For example, 1000 units per inch gives a factor of 2540, and 4,000,000 gives 0, which is raised
// to 1.
int ACTIVECOMPONENT::setscale(int unitsperinch)
{
    // A scale finer than the sheet's own unit would divide by nothing later: one unit is the least.
    if (unitsperinch > 0)
        factor = std::max(1, UNITSPERINCH / unitsperinch);
    return factor;
}

// Only one cache is open at a time: an open one is laid back first. When the area is void or the
// device makes no cache, drawing stays where it was and that device's context is returned.
uintptr_t ACTIVECOMPONENT::opencache(const BOX& area, int rotation)
{
    if (!base)
        return 0;
    if (cachebox.isvalid())
        drawcache();
    VGDVC* cache = area.isvalid() ? base->createcache(area, rotation) : nullptr;
    if (cache) {
        current = cache;
        cachebox = area;
        cacherotation = rotation;
    }
    // Here current is either base or the new cache, and neither is null.
    return reinterpret_cast<uintptr_t>(current->getdc());
}

// The symbol's box is placed by offset and mirror only; the turn is left to the cache, which gets
// the placement's angle.
uintptr_t ACTIVECOMPONENT::createcache(int symbol)
{
    if (!base || !device)
        return 0;
    BOX area = device->getsymbolbox(symbol);
    if (area.isvalid())
        area.map(CTS(placement.offset(), 0, placement.mirror_word));
    return opencache(area, placement.angle);
}

uintptr_t ACTIVECOMPONENT::createcache(const BOX& given)
{
    if (!base || !device)
        return 0;
    BOX area(scaled(given.x1, factor), scaled(given.y1, factor), scaled(given.x2, factor),
        scaled(given.y2, factor));
    // The cache is laid unturned: its origin moves so that the turned drawing lands where the
    // body's first state graphic is.
    const BOX symbol = device->getsymbolbox(1);
    int cx = symbol.isvalid() ? (symbol.x1 + symbol.x2) / 2 : 0;
    int cy = symbol.isvalid() ? (symbol.y1 + symbol.y2) / 2 : 0;
    if (placement.mirror_word) {
        cx = -cx;
        cy = -cy;
    }
    // Angles are brought into the range 0 to 3600: -900 becomes 2700. An angle of 3600 is left as
    // it is and, like any angle other than 900, 1800 or 2700, moves no origin.
    int rotation = placement.angle;
    while (rotation < 0)
        rotation += 3600;
    while (rotation > 3600)
        rotation -= 3600;
    POINT origin = placement.offset();
    // For example, a symbol centre of (100, 50) at origin (1000, 1000) turned 900 gives origin
    // (1000 - 100 - 50, 1000 + 100 - 50), that is (850, 1050).
    if (rotation == 900)
        origin = POINT(origin.x - cx - cy, origin.y + cx - cy);
    else if (rotation == 1800)
        origin = POINT(origin.x - 2 * cx, origin.y - 2 * cy);
    else if (rotation == 2700)
        origin = POINT(origin.x + cy - cx, origin.y - cx - cy);
    area.map(CTS(origin, 0, placement.mirror_word));
    // Unlike the symbol cache, this one is given minus the rotation.
    return opencache(area, -rotation);
}

// With no cache open, this only sets current back to base.
void ACTIVECOMPONENT::drawcache()
{
    if (base && cachebox.isvalid())
        base->drawcache(cachebox, cacherotation);
    current = base;
    cachebox = VOIDBOX;
}

// Each call adds a new copy owned by the part. Each style is allocated separately, so pointers
// already handed to the model stay put as the list grows. It falls back to row 0, then to a
// default style.
GSTYLE* ACTIVECOMPONENT::creategstyle(const char* name)
{
    const GSTYLE_ENTRY* row = name ? graphicstyles().get(name) : nullptr;
    if (!row)
        row = graphicstyles().get(0);
    gstyles.push_back(std::make_unique<GSTYLE>(row ? row->style : GSTYLE()));
    return gstyle = gstyles.back().get();
}

void ACTIVECOMPONENT::selectgstyle(GSTYLE* style)
{
    // Only a style of this part's: a stray pointer from a model is never followed.
    for (const auto& own : gstyles)
        if (own.get() == style)
            gstyle = style;
}

void ACTIVECOMPONENT::setpenwidth(int width)
{
    if (gstyle)
        gstyle->setpenwidth(scaled(width, factor));
}

void ACTIVECOMPONENT::setpencolour(uint32_t colour)
{
    if (gstyle)
        gstyle->setpencolour(colour == MODEL_NOCOLOUR ? NOCOLOUR : COLORREF(colour));
}

void ACTIVECOMPONENT::setbrush(uint32_t colour)
{
    if (gstyle)
        gstyle->setbrushcolour(colour == MODEL_NOCOLOUR ? NOCOLOUR : COLORREF(colour));
}

void ACTIVECOMPONENT::drawline(int x1, int y1, int x2, int y2)
{
    // Nothing is drawn without both a current device and a style, so a model must call
    // creategstyle before it draws.
    if (current && gstyle)
        current->drawline(tosheet(x1, y1), tosheet(x2, y2), *gstyle, modeword());
}

void ACTIVECOMPONENT::drawbox(const BOX& box)
{
    drawbox(box.x1, box.y1, box.x2, box.y2);
}

void ACTIVECOMPONENT::drawbox(int x1, int y1, int x2, int y2)
{
    if (current && gstyle)
        current->drawbox(BOX(tosheet(x1, y1), tosheet(x2, y2)), *gstyle, modeword());
}

void ACTIVECOMPONENT::drawcircle(int x, int y, int radius)
{
    if (current && gstyle)
        current->drawcircle(tosheet(x, y), scaled(radius, factor), *gstyle, modeword());
}

void ACTIVECOMPONENT::drawbezier(const POINT* points, int count)
{
    if (!current || !gstyle || !points || count != 4)
        return;
    const BEZIER curve { tosheet(points[0].x, points[0].y), tosheet(points[1].x, points[1].y),
        tosheet(points[2].x, points[2].y), tosheet(points[3].x, points[3].y) };
    current->drawbezier(curve, *gstyle, modeword());
}

void ACTIVECOMPONENT::drawpolyline(const POINT* points, int count)
{
    if (!current || !gstyle || !points || count < 2)
        return;
    std::vector<POINT> mapped;
    for (int i = 0; i < count; ++i)
        mapped.push_back(tosheet(points[i].x, points[i].y));
    current->drawpolyline(mapped.data(), count, *gstyle, modeword());
}

void ACTIVECOMPONENT::drawpath(const POINT* points, int count)
{
    if (!current || !gstyle || !points || count < 2)
        return;
    std::vector<POINT> mapped;
    for (int i = 0; i < count; ++i)
        mapped.push_back(tosheet(points[i].x, points[i].y));
    current->drawpolygon(mapped.data(), count, *gstyle, modeword());
}

// The model's own offset is scaled, turned and mirrored as given, then composed with the
// placement, so the symbol follows the placed part.
void ACTIVECOMPONENT::plotsymbol(int x, int y, int rotation, int mirror, int symbol)
{
    if (current && device)
        device->plotsymbol(symbol,
            CTS(POINT(scaled(x, factor), scaled(y, factor)), rotation, mirror) * placement, current,
            modeword());
}

void ACTIVECOMPONENT::plotsymbol(int symbol)
{
    if (current && device)
        device->plotsymbol(symbol, placement, current, modeword());
}

void ACTIVECOMPONENT::plotstate(int state)
{
    if (!current || !device)
        return;
    // The state base symbol, or the body where the device has none, under the state's graphics.
    device->plotsymbol(-1, placement, current, modeword());
    if (state >= 0)
        device->plotelements(state, 0, placement, current, modeword());
}

// The box stays in the device's frame, not the placement's, and is divided by the factor with
// truncation.
int ACTIVECOMPONENT::getsymbolbox(int symbol, BOX* box)
{
    BOX found = device ? device->getsymbolbox(symbol) : VOIDBOX;
    if (found.isvalid())
        found = BOX(found.x1 / factor, found.y1 / factor, found.x2 / factor, found.y2 / factor);
    if (box)
        *box = found;
    return found.isvalid() ? 1 : 0;
}

// The marker's place is the body symbol's own, not mapped through the placement; only its position
// is scaled.
int ACTIVECOMPONENT::getmarker(const char* name, POINT* at, int* rotation, int* mirror)
{
    SYMBOL* body = device ? device->getsymbol() : nullptr;
    if (!body)
        return 0;
    CTS place;
    const int found = body->getmarker(name, &place, nullptr);
    if (found != 1)
        return found;
    if (at)
        *at = POINT(place.x / factor, place.y / factor);
    if (rotation)
        *rotation = place.angle;
    if (mirror)
        *mirror = place.mirror_word;
    return found;
}

// This works like creategstyle: a fresh owned copy, falling back to style 14, then to a default
// style.
TSTYLE* ACTIVECOMPONENT::createtstyle(const char* name)
{
    const TSTYLE_ENTRY* row = name ? textstyle(name) : nullptr;
    if (!row)
        row = textstyles().get(MODELTEXTSTYLE);
    tstyles.push_back(std::make_unique<TSTYLE>(row ? row->style : TSTYLE()));
    return tstyle = tstyles.back().get();
}

void ACTIVECOMPONENT::selecttstyle(TSTYLE* style)
{
    for (const auto& own : tstyles)
        if (own.get() == style)
            tstyle = style;
}

void ACTIVECOMPONENT::setfont(const char* face)
{
    if (!tstyle)
        return;
    tstyle->setface(face);
    tstyle->updatefontflags();
}

// For example, height 10 at factor 2540 gives 25400 internal units and a width of 20320.
void ACTIVECOMPONENT::setheight(int height)
{
    if (!tstyle)
        return;
    tstyle->height = scaled(height, factor);
    tstyle->width = int(0.8 * tstyle->height);
}

namespace {

void settextflag(TSTYLE* style, uint32_t bit, int on)
{
    if (style)
        style->flags = on ? style->flags | bit : style->flags & ~bit;
}

} // namespace

void ACTIVECOMPONENT::setbold(int flag)
{
    settextflag(tstyle, TS_BOLD, flag);
}

void ACTIVECOMPONENT::setitalic(int flag)
{
    settextflag(tstyle, TS_ITALIC, flag);
}

void ACTIVECOMPONENT::setunderline(int flag)
{
    settextflag(tstyle, TS_UNDERLINE, flag);
}

void ACTIVECOMPONENT::setcolour(uint32_t colour)
{
    if (tstyle)
        tstyle->colour = COLORREF(colour);
}

// The text is cut at 1023 characters by vsnprintf. The position goes through the placement, while
// the angle is only offset by the placement's angle.
void ACTIVECOMPONENT::drawtext(int x, int y, int rotation, int justification, const char* format, ...)
{
    if (!current || !tstyle || !format)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    current->drawtext(tosheet(x, y), text, rotation + placement.angle, justification, *tstyle, modeword());
}

// The caption points into a local string only for the host's call and is restored afterwards, so
// the model gets back its own pointer. With an empty reference, the caption goes through
// unchanged.
intptr_t ACTIVECOMPONENT::openpopup(POPUPRECORD* record)
{
    if (!host || !record)
        return 0;
    if (ref.isempty())
        return host->modelmessage(MODELHOST_OPENPOPUP, elementid, reinterpret_cast<intptr_t>(record));
    // The host shows the pop-up under the part's reference while it is asked.
    const char* caption = record->caption;
    const std::string titled = std::string(caption ? caption : "") + " - " + ref.gettext();
    record->caption = titled.c_str();
    const intptr_t answer
        = host->modelmessage(MODELHOST_OPENPOPUP, elementid, reinterpret_cast<intptr_t>(record));
    record->caption = caption;
    return answer;
}

void ACTIVECOMPONENT::closepopup(intptr_t popup)
{
    if (host)
        host->modelmessage(MODELHOST_CLOSEPOPUP, elementid, popup);
}

void ACTIVECOMPONENT::notifyhost(double value)
{
    if (host)
        host->notifyvalue(value);
}

// The host is told first, then the fault is reported with the reference and the text, with or
// without a host. A null format reports empty text.
void ACTIVECOMPONENT::error(const char* format, ...)
{
    char text[4096];
    text[0] = 0;
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
    }
    if (host)
        host->notifyerror();
    reportfault(MSG_MODELERROR.id, MSG_MODELERROR.text, ref.gettext(), text);
}

// Bit 0 of the flag adds OBJ_ERASE, so the old area is cleared as well as the new one drawn.
void ACTIVECOMPONENT::repaint(int flag)
{
    if (host)
        host->notifyrepaint();
    setflags(OBJ_DRAW | (flag & 1 ? OBJ_ERASE : 0));
}

// A word carrying any ACTUATE_KEYS bit adds only those bits to the mask: 0x100001 adds 0x100000
// and drops the rest. Any other word is appended whole, with duplicates kept.
void ACTIVECOMPONENT::registerkey(uint32_t key)
{
    if (key & ACTUATE_KEYS)
        keymask |= key & ACTUATE_KEYS;
    else
        claimedkeys.push_back(key);
}
