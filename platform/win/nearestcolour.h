#pragma once

// The colour a screen of so many bits per pixel shows for a colour: itself on 24 bits and more,
// the nearest of its levels on 15, 16 (5, 6 and 5 bits) and 8 bits (3, 3 and 2), black or white
// below. GetNearestColor answers it for a context's device.
// Callers: GetNearestColor (gdi.cpp).

#include "platform/win/colour.h"

COLORREF nearestcolour(COLORREF colour, int bitsperpixel);
