/*
 * A circle primitive: a centre and a radius in its own coordinates, placed by the primitive's cts,
 * with a box, a hit test, four drag handles and a record form. Handles and boxes are mapped
 * outwards through cts, while hit points and dragged handle points are brought back into the
 * shape's coordinates with local. Sums of coordinates are done in 64 bits and clamped back,
 * because the radius may reach INT32_MAX.
 */
#include <cmath>

#include "core/containers/dpa.h"
#include "platform/casq/vgdvc.h"
#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/records.h"

namespace {

// Handle id n stands at the centre plus the radius along direction n: east, north, west, south.
// The cursor at the same index matches the axis that handle moves along.
constexpr POINT HANDLEDIRECTIONS[4] = { POINT(1, 0), POINT(0, 1), POINT(-1, 0), POINT(0, -1) };
constexpr long HANDLECURSORS[4] = { CURSOR_SIZEWE, CURSOR_SIZENS, CURSOR_SIZEWE, CURSOR_SIZENS };

} // namespace

PR_CIRCLE::PR_CIRCLE(const CIRCLE& shape, const GSTYLE_ENTRY& named)
    : PRIMITIVE(named)
    , circle(shape)
{
    // abs of INT32_MIN has no int32 value, so that radius is taken as INT32_MAX first. Any other
    // negative radius becomes its magnitude.
    circle.radius = std::abs(circle.radius == INT32_MIN ? INT32_MAX : circle.radius);
}

void PR_CIRCLE::settle()
{
    POINT offset;
    // When takeoffset hands over an offset, it is folded into the centre.
    if (takeoffset(offset)) {
        circle.centre += offset;
    }
}

BOX PR_CIRCLE::occa(int mode) const
{
    POINT centre = cts.map(circle.centre);
    BOX box(centre, centre);
    // The box is the centre mapped through cts, grown by the radius, plus half the pen for the
    // drawn box; the radius itself is not mapped. A radius of INT32_MAX with a pen of 1000 passes
    // the 32-bit range and is clamped, so the box ends at ±INT32_MAX.
    box.grow(clampcoord(int64_t { circle.radius } + (mode == OCCA_DRAWN ? halfpen() : 0)));
    return box;
}

int PR_CIRCLE::test(POINT point, int* distance) const
{
    int64_t fromcentre = circle.centre.dist(local(point));
    // A filled circle counts any point up to the radius as on it. Otherwise the distance is the
    // gap to the circumference less half the pen, never below 0. Example: radius 1000 and a point
    // 1100 from the centre give 100 less half the pen.
    int64_t away = style.style.hasfill() && fromcentre <= circle.radius
        ? 0
        : std::max<int64_t>(0, std::llabs(fromcentre - circle.radius) - halfpen());
    return narrow(away, distance);
}

int PR_CIRCLE::gethandles(DPA& handles) const
{
    for (int id = 0; id < 4; ++id) {
        POINT on(clampcoord(int64_t { circle.centre.x } + int64_t { HANDLEDIRECTIONS[id].x } * circle.radius),
            clampcoord(int64_t { circle.centre.y } + int64_t { HANDLEDIRECTIONS[id].y } * circle.radius));
        // The points are computed in the shape's coordinates and then mapped through cts, so they
        // follow any turn.
        handles.add(new DRAGHANDLE(id, cts.map(on), HANDLECURSORS[id]));
    }
    return 1;
}

int PR_CIRCLE::resize(DRAGHANDLE* handle)
{
    if (!handle || handle->id < 0 || handle->id > 3) {
        return 0;
    }
    // Any of the four handles sets the radius to its distance from the centre. Example: centre
    // (0,0) with the handle dragged to (300,400) gives 500. An unchanged radius returns 0 to
    // report that nothing changed.
    int32_t radius = circle.centre.dist(local(handle->point));
    if (radius == circle.radius) {
        return 0;
    }
    circle.radius = radius;
    return 1;
}

void PR_CIRCLE::plot(const CTS& through, VGDVC* device, DWORD word) const
{
    // The centre goes through cts and then the caller's transform; the radius goes to the device
    // as stored.
    device->drawcircle((cts * through).map(circle.centre), circle.radius, style.style, word);
}

void PR_CIRCLE::scaleshape(int factor)
{
    circle.centre = scaled(circle.centre, factor);
    // A negative factor mirrors the centre through scaled, but the radius grows by the factor's
    // magnitude: scaling radius 5 by -2 gives 10.
    circle.radius = clampcoord(int64_t { circle.radius } * std::abs(factor));
}

void PR_CIRCLE::packshape(LIBWRITER& out) const
{
    putpoint(out, circle.centre);
    out.u32(static_cast<uint32_t>(circle.radius));
}

PRIMITIVE* PR_CIRCLE::make(LIBCURSOR& in, const GSTYLE_ENTRY& named)
{
    CIRCLE shape;
    uint32_t radius = 0;
    // A radius above INT32_MAX would turn negative as an int32, so such a record is refused, as is
    // a record too short to hold both fields.
    if (!takepoint(in, shape.centre) || !in.u32(radius) || radius > INT32_MAX) {
        return nullptr;
    }
    shape.radius = static_cast<int32_t>(radius);
    return new PR_CIRCLE(shape, named);
}
