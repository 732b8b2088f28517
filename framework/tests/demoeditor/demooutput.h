#pragma once

// The demo's output settings and drawing for printing and exports: the first-time defaults (colour,
// no compensation, every layer) and the area of a drawing, and the drawing on one page at the
// settings' scale and turn, fitted (or only shrunk) for fit to page.
// Callers: the demo editor and the output tests' print mix-in.

#include <functional>

#include "framework/output/ocs.h"

class VGDVC;

void demoinitocs(OCS& settings, const BOX& extent);
// draw draws the content; filename is the file of devices that write one. 1, or 0 when the device
// cannot draw.
int demodrawocs(OCS& settings, VGDVC& device, char* filename, const BOX& extent, const std::function<void()>& draw);
