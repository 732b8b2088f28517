/*
 * Wraps one owned primitive as a sheet object, the primitive held in coordinates relative to the
 * object and the placement carrying it onto the sheet. Calls that arrive in sheet coordinates (hit
 * tests, handle events, resizes) go through the placement's inverse into the primitive, and what
 * comes back (boxes, handles) goes through the placement out again. Edits that take effect then
 * call changed.
 */
#include "schematic/objects/graphic.h"

#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/primitive.h"
#include "schematic/objects/styletables.h"

namespace {

// Reads the primitive's orientation here so that the base object can be built with it before the
// primitive member is set.
CTS orientationof(const PRIMITIVE* primitive)
{
    CTS cts;
    primitive->getornt(&cts);
    return cts;
}

} // namespace

GRAPHIC::GRAPHIC(PRIMITIVE* taken)
    : OBJECT(orientationof(taken))
    , primitive(taken)
{
    setsize(sizeof(GRAPHIC));
    // The primitive goes through the placement's inverse, so its own coordinates are relative to
    // the object and mapping them by the placement gives back where it stood.
    primitive->map(placement.inverse());
}

// The primitive stays null, so isvalid answers 0 until the reader sets one. The members below
// reach the primitive without a null check, so they must not be called before then.
GRAPHIC::GRAPHIC()
    : OBJECT(CTS())
{
    setsize(sizeof(GRAPHIC));
}

GRAPHIC::GRAPHIC(const GRAPHIC& other)
    : OBJECT(other)
    , primitive(other.primitive->clone())
{
}

GRAPHIC::~GRAPHIC() = default;

OBJECT* GRAPHIC::copy() const
{
    return new GRAPHIC(*this);
}

TESTCODES GRAPHIC::test(POINT point, int* distance)
{
    // The caller's distance is the tolerance and the primitive narrows it. It is written back only
    // on a hit, so a miss leaves the caller's best distance as it was.
    int within = distance ? *distance : 0;
    if (!primitive->test(placement.inverse().map(point), &within))
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = within;
    return TESTCODES(HIT_BODY);
}

BOX GRAPHIC::getarea(AREACODES code)
{
    if (code == AREACODES(AREA_BLOCK))
        return VOIDBOX;
    // The drawn extent is taken in local coordinates and then moved onto the sheet.
    BOX box = primitive->occa(OCCA_DRAWN);
    box.map(placement);
    return box;
}

int GRAPHIC::describe(int index, std::string& text)
{
    text = "Vector Graphic";
    return 1;
}

void GRAPHIC::updatestyles()
{
    // Refreshes the primitive from the design's graphic style table, with the table's "2D GRAPHIC"
    // entry passed alongside.
    primitive->updatestyles(graphicstyles(), graphicstyles().get("2D GRAPHIC"));
    changed();
}

int GRAPHIC::gethandles(GDPA<DRAGHANDLE>& list)
{
    // Only the handles this call adds, from first on, are mapped onto the sheet; those already on
    // the list are left alone. The answer is 1 only when the primitive added any.
    const int first = list.count;
    primitive->gethandles(list);
    for (int i = first; i < list.count; ++i)
        list[i]->map(placement);
    return list.count > first;
}

int GRAPHIC::handleevent(DRAGHANDLE& handle, POINT point, int distance, unsigned short event, unsigned int flags)
{
    // The point enters in the primitive's own coordinates; 0 goes to the primitive where the
    // distance would go.
    const int answer = primitive->handleevent(handle, placement.inverse().map(point), event, 0, flags);
    if (answer)
        changed();
    return answer;
}

int GRAPHIC::resize(DRAGHANDLE* handle)
{
    if (!handle)
        return 0;
    // The handle is moved into local coordinates for the primitive and back afterwards, so the
    // caller's handle is left on the sheet whatever the outcome.
    handle->map(placement.inverse());
    const int resized = primitive->resize(handle);
    handle->map(placement);
    if (resized) {
        changed();
        // Normalised against the placement only after a resize took effect.
        primitive->normalise(placement);
    }
    return resized;
}

void GRAPHIC::plot(VGDVC* device, DRAWMODES mode)
{
    if (device)
        primitive->plot(placement, device, drawmodeword(mode));
}

void GRAPHIC::setstyle(int style)
{
    // An index with no entry in the table changes nothing and calls no changed.
    if (const GSTYLE_ENTRY* entry = graphicstyles().get(style)) {
        primitive->setstyle(*entry);
        changed();
    }
}

void GRAPHIC::setattr(int value)
{
    primitive->setattr(value);
    changed();
}

int GRAPHIC::makesym(DIDX& markers, DPA& primitives)
{
    // The placement goes along because the primitive itself holds only coordinates relative to the
    // object.
    return primitive->makesym(markers, primitives, placement);
}

void GRAPHIC::replace(SYMBOL* old, SYMBOL* now)
{
    primitive->replace(old, now);
    changed();
}

void GRAPHIC::usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles)
{
    // Only the symbol and graphic-style lists go to the primitive; the device and text-style lists
    // are left as they are.
    primitive->usedlist(symbols, gstyles);
}
