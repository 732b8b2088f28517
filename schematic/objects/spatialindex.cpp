/*
 * Implements the grid index. Each item is listed in every cell its box meets, keyed by the two
 * cell coordinates packed into 64 bits, unless it meets more than MAXCELLS cells and goes to the
 * large list. The item's slot keeps the box it was inserted under, whether it is held, and a
 * stamp. erase walks the same cells insert used because it reuses the kept box, and query raises
 * the shared stamp so that an item listed in several cells is reported once.
 */
#include "schematic/objects/spatialindex.h"

#include <algorithm>

#include "schematic/objects/base.h"

namespace {

int64_t cellof(int32_t coordinate)
{
    const int64_t c = coordinate;
    // Rounds toward minus infinity, so negative coordinates fall in negative cells: -1 and
    // -1270000 give cell -1, and -1270001 gives cell -2.
    return c >= 0 ? c / SPATIALINDEX::CELL : -((-c + SPATIALINDEX::CELL - 1) / SPATIALINDEX::CELL);
}

uint64_t cellkey(int64_t cx, int64_t cy)
{
    // Each cell coordinate is cut to 32 bits: x in the high half, y in the low half.
    return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint32_t(int32_t(cy));
}

int64_t cellcount(const BOX& box)
{
    // Example: a box from x 0 to 1270000 meets cells 0 and 1, so it counts 2 columns.
    return (cellof(box.x2) - cellof(box.x1) + 1) * (cellof(box.y2) - cellof(box.y1) + 1);
}

void take(std::vector<BASE*>& list, BASE* item)
{
    auto at = std::find(list.begin(), list.end(), item);
    // An item not listed is ignored; the last entry fills the hole, so list order is not kept.
    if (at == list.end())
        return;
    *at = list.back();
    list.pop_back();
}

} // namespace

template <class F>
void SPATIALINDEX::forcells(const BOX& box, F&& visit)
{
    const int64_t x1 = cellof(box.x1), x2 = cellof(box.x2);
    const int64_t y1 = cellof(box.y1), y2 = cellof(box.y2);
    for (int64_t cx = x1; cx <= x2; ++cx)
        for (int64_t cy = y1; cy <= y2; ++cy)
            visit(cellkey(cx, cy));
}

void SPATIALINDEX::insert(BASE* item, const BOX& box)
{
    BASE::LISTSLOT& slot = item->slot;
    slot.key = box;
    // A box that is not valid leaves the item unheld, and a later erase then does nothing.
    slot.indexed = box.isvalid();
    if (!slot.indexed)
        return;
    if (cellcount(box) > MAXCELLS) {
        large.push_back(item);
        return;
    }
    forcells(box, [&](uint64_t key) { cells[key].push_back(item); });
}

void SPATIALINDEX::erase(BASE* item)
{
    BASE::LISTSLOT& slot = item->slot;
    if (!slot.indexed)
        return;
    slot.indexed = 0;
    // The same count on the same kept box as insert, so the item is sought where insert put it.
    if (cellcount(slot.key) > MAXCELLS) {
        take(large, item);
        return;
    }
    forcells(slot.key, [&](uint64_t key) {
        auto cell = cells.find(key);
        if (cell == cells.end())
            return;
        take(cell->second, item);
        // Empty cells are dropped, so cells.size() counts only occupied cells, which query relies
        // on.
        if (cell->second.empty())
            cells.erase(cell);
    });
}

void SPATIALINDEX::query(const BOX& area, std::vector<BASE*>& items)
{
    if (area.isvoid())
        return;
    // After the wrap every held item's stamp is reset to 0 and the counter restarts at 1.
    if (++stamp == 0) {
        // The stamps wrapped: an item could carry the new one from long ago.
        for (auto& [key, cell] : cells)
            for (BASE* item : cell)
                item->slot.stamp = 0;
        for (BASE* item : large)
            item->slot.stamp = 0;
        stamp = 1;
    }
    auto meet = [&](BASE* item) {
        if (item->slot.stamp == stamp)
            return;
        item->slot.stamp = stamp;
        if (item->slot.key.intersects(area))
            items.push_back(item);
    };
    for (BASE* item : large)
        meet(item);
    // When the area covers more cells than are occupied, walking the occupied cells costs less
    // than probing each cell of the area.
    if (cellcount(area) > int64_t(cells.size())) {
        for (auto& [key, cell] : cells)
            for (BASE* item : cell)
                meet(item);
        return;
    }
    forcells(area, [&](uint64_t key) {
        auto cell = cells.find(key);
        if (cell != cells.end())
            for (BASE* item : cell->second)
                meet(item);
    });
}

void SPATIALINDEX::clear()
{
    for (auto& [key, cell] : cells)
        for (BASE* item : cell)
            item->slot.indexed = 0;
    for (BASE* item : large)
        item->slot.indexed = 0;
    cells.clear();
    large.clear();
}
