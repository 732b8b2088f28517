#pragma once

// The arithmetic of the edit and design commands, apart from the window: stepping through the
// sheets of a board, the size an imported image takes on the sheet, the Design menu's sheet items.

#include <string>
#include <vector>

#include "platform/ombrel/box.h"

// Where a step from the current sheet lands among a board's sheets in walk order: one place in the
// direction (-1, +1), or with rootsonly from the current sheet's root sheet (start) to the next root
// sheet; both wrap at the ends. index is current when nothing moves; wrapped when the step went
// round an end.
struct SHEETSTEP {
    int index;
    int wrapped;
};
SHEETSTEP stepsheet(const std::vector<int>& isroot, int current, int start, int direction, int rootsonly);

// The box an image of the pixels takes, centred on the origin: at its resolution in dots per
// metre when it records one in both directions (0: none), else 100 pixels to the inch.
BOX imagebox(int width, int height, int dotsx, int dotsy);

// The Design menu shows at most this many root sheets, as " &1. Name" to " &9. Name", "10. Name".
constexpr int SHEETMENUMAX = 10;
std::string numberedmenulabel(int index, const char* name);

// The Graph menu lists at most this many graphs, after clearing this many items after its commands.
constexpr int GRAPHMENUMAX = 16;
constexpr int GRAPHMENUREMOVED = 30;

// The Goto Sheet tree's height in pixels for the items of the height: all of them with a margin
// of 4, but no more than lets the form (rest: its height apart from the tree) fill half the work
// area; at least 96, and a whole number of items.
int gototreeheight(int count, int itemheight, int rest, int workheight);
