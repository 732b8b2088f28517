#pragma once

// The graph window's status-bar readout as coloured texts: from the left edge the x name, the x
// of each cursor and their difference; from the right edge, right-aligned, each cursor's trace
// name and its value, and the difference of the two values. With no cursor set, the
// banner alone, centred.

#include <string>
#include <vector>

#include "platform/win/colour.h"
#include "schematic/graphs/graph.h"

struct READOUTTEXT {
    std::string text;
    COLORREF colour;
};

struct READOUTLINE {
    std::vector<READOUTTEXT> left; // in order from the left edge
    std::vector<READOUTTEXT> right; // in order, the whole group right-aligned
    std::string banner; // shown alone when no cursor is set
};

constexpr COLORREF READOUT_LABEL = RGB(192, 192, 192);
constexpr COLORREF READOUT_DELTA = RGB(192, 192, 0);
constexpr COLORREF READOUT_BANNER = RGB(192, 0, 192);
// The text shown while no cursor is set.
inline constexpr const char* READOUTBANNER = "Simulation graph: click in the plot to place a cursor";

READOUTLINE readoutline(const READOUT& readout);
