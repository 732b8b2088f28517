#pragma once

// Free room on a sheet as maximal free rectangles: the rectangles (which may overlap) that stay
// free of every obstacle entered so far and can still hold a block of the given size. Obstacles
// are widened outwards to the grid about the origin first.

#include <vector>

#include "platform/ombrel/box.h"

class FREESPACE {
public:
    // Starts with the whole sheet free.
    FREESPACE(const BOX& sheet, int64_t width, int64_t height, int grid);

    // Splits every free rectangle the obstacle overlaps into its strips left, right, below and
    // above the obstacle, keeping those that can hold the block and that no other rectangle holds.
    void obstacle(const BOX& area);
    // The block placed at the top-left corner of the narrowest free rectangle, of those equally
    // narrow the highest, of those the first found; the void box when there is no room.
    BOX choose() const;

    const std::vector<BOX>& rectangles() const { return free; }

private:
    void offer(const BOX& strip);

    std::vector<BOX> free;
    int64_t width;
    int64_t height;
    int grid;
};
