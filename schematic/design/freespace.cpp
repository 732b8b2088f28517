/*
 * Finds room for a block on a sheet by keeping the maximal free rectangles that can hold it. The
 * constructor seeds the list with the sheet. Each obstacle splits the rectangles it overlaps into
 * strips, which offer filters. choose places the block in one of the rectangles that remain, and
 * findroom feeds every object's body area on the circuit in as an obstacle.
 */
#include "schematic/design/freespace.h"

#include <algorithm>

#include "schematic/design/circuit.h"
#include "schematic/objects/objectflags.h"

namespace {

// The multiple of step at or below (floor) or at or above the value.
int64_t floorto(int64_t value, int64_t step)
{
    const int64_t q = value / step;
    // Division truncates toward zero, so negatives need a step back: floorto(-7, 5) gives q = -1,
    // and -5 is above -7, so the result is -10.
    return (q * step > value ? q - 1 : q) * step;
}

int64_t ceilto(int64_t value, int64_t step)
{
    const int64_t q = value / step;
    return (q * step < value ? q + 1 : q) * step;
}

int32_t clamp32(int64_t value)
{
    // Widened coordinates are computed in 64 bits and clamped back to the box's range.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Whether the boxes share more than an edge.
bool overlaps(const BOX& a, const BOX& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

} // namespace

FREESPACE::FREESPACE(const BOX& sheet, int64_t width, int64_t height, int grid)
    : width(width)
    , height(height)
    , grid(grid)
{
    if (sheet.width() >= width && sheet.height() >= height)
        free.push_back(sheet);
}

void FREESPACE::obstacle(const BOX& area)
{
    if (area.isvoid())
        return;
    BOX widened = area;
    if (grid > 0)
        widened = BOX(clamp32(floorto(area.x1, grid)), clamp32(floorto(area.y1, grid)), clamp32(ceilto(area.x2, grid)),
            clamp32(ceilto(area.y2, grid)));
    // Strips offered now never overlap this obstacle, so only the rectangles already there are split.
    std::vector<BOX> before;
    before.swap(free);
    std::vector<BOX> strips;
    for (const BOX& f : before) {
        if (!overlaps(widened, f)) {
            free.push_back(f);
            continue;
        }
        BOX o = widened;
        // Clipped to f, the obstacle cuts up to four strips that overlap one another: f
        // (0,0,100,100) and o (40,40,60,60) give (0,0,40,100), (60,0,100,100), (0,0,100,40) and
        // (0,60,100,100).
        o &= f;
        if (o.x1 > f.x1)
            strips.emplace_back(f.x1, f.y1, o.x1, f.y2);
        if (o.x2 < f.x2)
            strips.emplace_back(o.x2, f.y1, f.x2, f.y2);
        if (o.y1 > f.y1)
            strips.emplace_back(f.x1, f.y1, f.x2, o.y1);
        if (o.y2 < f.y2)
            strips.emplace_back(f.x1, o.y2, f.x2, f.y2);
    }
    for (const BOX& strip : strips)
        offer(strip);
}

void FREESPACE::offer(const BOX& strip)
{
    if (strip.width() < width || strip.height() < height)
        return;
    // A strip inside a rectangle already kept, including an equal one, adds nothing; a strip that
    // holds kept rectangles replaces them.
    for (const BOX& f : free)
        if (f.contains(strip))
            return;
    std::erase_if(free, [&](const BOX& f) { return strip.contains(f); });
    free.push_back(strip);
}

BOX FREESPACE::choose() const
{
    const BOX* best = nullptr;
    for (const BOX& f : free)
        if (!best || f.width() < best->width() || (f.width() == best->width() && f.y2 > best->y2))
            best = &f;
    if (!best)
        return VOIDBOX;
    return BOX(best->x1, clamp32(best->y2 - height), clamp32(best->x1 + width), best->y2);
}

BOX& CCT_ENTRY::findroom(BOX& result, const BOX& size, int grid)
{
    BOX sheet;
    getsheetbox(sheet);
    FREESPACE room(sheet, size.width(), size.height(), grid);
    for (BASE* item = objects.first(); item; item = item->getnext())
        room.obstacle(item->getarea(static_cast<AREACODES>(AREA_BODY)));
    return result = room.choose();
}
