#pragma once

// What the benchmarks share.

#include "schematic/objects/objectlist.h"

// Brings the list to rest, as the editor does after every command: areas collected, then drawn.
inline void settle(OBJECTLIST& list)
{
    BOX old, now;
    list.update(old, now);
    old |= now;
    list.draw(old, 0, nullptr, 0, 0);
}
