#pragma once

// Placing a wire or bus drawn with the wiring input: junction dots where an end lands on a wire or
// on a pin already taken, then the wire between the two ends along the path drawn.

#include <functional>

#include "schematic/editing/wiringstate.h"

class APPLNVIEWDVC;

// Why a wire or a bus was not placed (the module's messages).
constexpr unsigned long MSG_CANNOTPLACEWIRE = 14857;
constexpr unsigned long MSG_CANNOTPLACEBUS = 14858;

// Runs the wiring input on the view and places what it drew on the current sheet; openframe is
// called once, just before the sheet changes. 1 when placed, 0 when cancelled, else the message
// that tells why nothing was placed (the sheet then is as it was).
unsigned long placewire(WIRINGSTATE& wiring, APPLNVIEWDVC* view, int bus, const std::function<void()>& openframe);
