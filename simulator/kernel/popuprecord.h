#pragma once

// The head of a pop-up record the host receives with message 0x572 (the rest is the host's), from
// the simulator's models and from the schematic's active models alike.

#include <cstdint>

struct POPUPRECORD {
    int32_t kind;
    int32_t flags;
    const char* caption;
};
