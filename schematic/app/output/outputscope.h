#pragma once

// What the schematic's printing and exports may cover: the scopes offered for what the editor shows
// (a bit per OCS_SCOPE_* choice), the one preselected, and the mapping of each scale choice.

#include "framework/output/ocs.h"

// A graph window offers only its graph (none without a current graph); the sheet offers the current
// sheet and every sheet, the current graph when there is one, the marked area when it is valid.
int allowedscopes(int graphwindow, int hasgraph, const BOX& marked);
// The graph in a graph window; otherwise the marked area, or the current sheet when none is marked.
int preselectedscope(int graphwindow, const BOX& marked);

// The device mapping of a scale choice: device units = world units * numerator / denominator.
struct OUTPUTSCALE {
    long numerator;
    long denominator;
};
// A choice outside the table is 1:1.
OUTPUTSCALE outputscale(int choice);
