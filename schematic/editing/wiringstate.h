#pragma once

// What the editor keeps for wiring between one wire and the next, and what the wiring input reads
// of it.

#include <vector>

#include "platform/ombrel/box.h"

struct WIRINGSTATE {
    int autoroute = 1; // routed unless Ctrl is held (or direct unless it is held, when off)
    int tolerance = 0; // the editor's hit tolerance
    BOX sheet = VOIDBOX; // the routing box; void: around the wire being drawn
    int wiring = 0; // a wire is being drawn
    int firstdirection = 1; // +1 or -1, carried from one wire to the next
    std::vector<POINT> lastwire; // the last wire placed, for repeating its shape
};
