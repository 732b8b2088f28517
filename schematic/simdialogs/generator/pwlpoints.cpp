/*
 * Holds up to CAPACITY points in a fixed array, with count giving how many are in use. insert and
 * remove shift the later points to keep the array packed, and tidy puts the points in order: it
 * re-creates the anchor, sorts by time, and removes clipped points, duplicates and surplus steps.
 * snapsteps and separatesteps each make their change between two tidies.
 */
#include "schematic/simdialogs/generator/pwlpoints.h"

#include <algorithm>

int PWLPOINTS::addpoint(double x, double y)
{
    // Appending is an insert at count, with the same 0 when the array is full.
    return insert(count, x, y);
}

int PWLPOINTS::insert(int index, double x, double y)
{
    // index may equal count, which appends.
    if (count >= CAPACITY || index < 0 || index > count)
        return 0;
    std::copy_backward(points.begin() + index, points.begin() + count, points.begin() + count + 1);
    points[size_t(index)] = { x, y };
    ++count;
    return 1;
}

void PWLPOINTS::remove(int index)
{
    if (index < 0 || index >= count)
        return;
    std::copy(points.begin() + index + 1, points.begin() + count, points.begin() + index);
    // The freed slot is zeroed, so slots past count stay at (0, 0).
    points[size_t(--count)] = {};
}

void PWLPOINTS::tidy(bool clip, bool clamp)
{
    auto* end = points.begin() + count;
    // The anchor goes in before the first positive time, after any negative times. When the array
    // is full, insert refuses it.
    if (anchor && std::none_of(points.begin(), end, [](const PWLPOINT& p) { return p.x == 0; })) {
        const auto* later = std::find_if(points.begin(), end, [](const PWLPOINT& p) { return p.x > 0; });
        insert(int(later - points.begin()), 0, 0);
    }
    // The sort is stable, so points at the same time keep their order for the three-at-one-time
    // rule below.
    std::stable_sort(points.begin(), points.begin() + count,
        [](const PWLPOINT& a, const PWLPOINT& b) { return a.x < b.x; });
    // After a removal i stays put, so the point that moved into slot i is checked too.
    for (int i = 0; i < count;) {
        PWLPOINT& p = points[size_t(i)];
        if (clip && (p.x < xmin || p.x > xmax)) {
            remove(i);
            continue;
        }
        if (clamp)
            p.y = std::clamp(p.y, ymin, ymax);
        if (i + 1 < count && p.x == points[size_t(i + 1)].x && p.y == points[size_t(i + 1)].y) {
            remove(i);
            continue;
        }
        // For values 0, 5 and 3 at one time: 0 does not lie between 5 and 3, and 5 does not lie
        // between 0 and 3, but 3 lies between 0 and 5, so the third point goes.
        if (i + 2 < count && p.x == points[size_t(i + 1)].x && p.x == points[size_t(i + 2)].x) {
            // Of three values at one time the middle one (in the order given) is no step.
            const double y[] = { p.y, points[size_t(i + 1)].y, points[size_t(i + 2)].y };
            int between = -1;
            for (int k = 0; k < 3 && between < 0; ++k) {
                const double a = y[(k + 1) % 3], b = y[(k + 2) % 3];
                if (y[k] >= std::min(a, b) && y[k] <= std::max(a, b))
                    between = k;
            }
            remove(i + between);
            continue;
        }
        ++i;
    }
}

void PWLPOINTS::snapsteps()
{
    tidy(false, false);
    // Each comparison uses the previous point's possibly changed time, so a chain of close times
    // collapses onto the first.
    for (int i = 1; i < count; ++i)
        if (points[size_t(i)].x - points[size_t(i - 1)].x <= minstep)
            points[size_t(i)].x = points[size_t(i - 1)].x;
    // The second tidy removes the duplicates and triples that merging can create.
    tidy(false, false);
}

void PWLPOINTS::separatesteps()
{
    tidy(false, false);
    for (int i = 1; i < count; ++i)
        if (points[size_t(i)].x == points[size_t(i - 1)].x)
            points[size_t(i)].x = points[size_t(i - 1)].x + minstep;
    tidy(false, false);
}
