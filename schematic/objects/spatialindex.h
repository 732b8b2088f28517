#pragma once

// Where the items of an object list lie: a grid of square cells, each holding the items whose box
// meets it, so that finding the items near a point or inside a window costs what lies there, not
// what the sheet holds. Items whose box spans very many cells (graphs, long wires, frames) are kept
// apart and met by every query. The index holds each item under the box it was inserted with
// (the item's slot keeps it); it owns no item.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ombrel/box.h"

class BASE;

class SPATIALINDEX {
public:
    // Cells are this many units square (half an inch).
    static constexpr int32_t CELL = 1270000;
    // Boxes that meet more cells than this are kept apart.
    static constexpr int64_t MAXCELLS = 256;

    // Holds the item under the box; a void box leaves it out. The item must not be held already.
    void insert(BASE* item, const BOX& box);
    // Lets go of the item, when held.
    void erase(BASE* item);
    // Appends every held item whose box meets the area, once each, in no particular order.
    void query(const BOX& area, std::vector<BASE*>& items);
    void clear();

private:
    using CELLS = std::vector<BASE*>;

    template <class F>
    void forcells(const BOX& box, F&& visit);

    std::unordered_map<uint64_t, CELLS> cells;
    CELLS large;
    uint32_t stamp = 0;
};
