/*
 * Plain calculations behind sheet stepping, image import and the Design menu's layout, taking only
 * numbers and vectors so they run without a window or a design.
 */
#include <cmath>
#include <cstdio>

#include "schematic/app/designcommands/designarithmetic.h"

SHEETSTEP stepsheet(const std::vector<int>& isroot, int current, int start, int direction, int rootsonly)
{
    const int count = int(isroot.size());
    if (count == 0 || current < 0 || current >= count)
        return { current, 0 };
    int next = current;
    if (!rootsonly) {
        // Stepping one place wraps: with 5 sheets, current 4 and direction +1, (4+1+5)%5 gives 0,
        // reported as wrapped since 0 < 4.
        next = (current + direction + count) % count;
    } else {
        // The search begins after start, not after current, and stops when it comes back to start;
        // with isroot {1,0,0,1,0}, start 0 and direction -1 it finds 3, which from current 2
        // counts as wrapped. If no other root exists, nothing moves.
        for (int i = (start + direction + count) % count; i != start; i = (i + direction + count) % count) {
            if (isroot[size_t(i)]) {
                next = i;
                break;
            }
        }
    }
    if (next == current)
        return { current, 0 };
    return { next, direction > 0 ? next < current : next > current };
}

BOX imagebox(int width, int height, int dotsx, int dotsy)
{
    // 10^8 units to the metre; 25,400 units a pixel at 100 pixels to the inch.
    const bool recorded = dotsx > 0 && dotsy > 0;
    const int64_t w = recorded ? std::llround(double(width) * 1e8 / dotsx) : int64_t(width) * 25400;
    const int64_t h = recorded ? std::llround(double(height) * 1e8 / dotsy) : int64_t(height) * 25400;
    // The 64-bit sizes keep the product from overflowing before it is narrowed; an odd width such
    // as 5 spans -2 to 3.
    return BOX(int32_t(-w / 2), int32_t(-h / 2), int32_t(w - w / 2), int32_t(h - h / 2));
}

int gototreeheight(int count, int itemheight, int rest, int workheight)
{
    int wanted = count * itemheight + 4;
    // With item height 16, rest 200 and work height 800, fifty items want 804 but get 200, then
    // 196 trimmed to 192, returning 196.
    if (rest + wanted > workheight / 2)
        wanted = workheight / 2 - rest;
    int height = wanted < 100 ? 96 : wanted - 4;
    if (itemheight > 0)
        height -= height % itemheight;
    return height + 4;
}

std::string numberedmenulabel(int index, const char* name)
{
    char text[300];
    // Only the first nine get an ampersand accelerator on their digit; the tenth reads "10. Name".
    if (index < 9)
        std::snprintf(text, sizeof text, " &%d. %s\t", index + 1, name ? name : "");
    else
        std::snprintf(text, sizeof text, "%2d. %s\t", index + 1, name ? name : "");
    return text;
}
