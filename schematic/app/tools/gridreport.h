#pragma once

// The grid-reference report: the design's named objects with the place each takes in the grid of
// its sheet's frame, laid out in column groups as a table for other modules' reports.

#include <QVariantMap>

#include <string>

class DESIGN;

// {"header": captions, "body": rows of texts}: the objects ordered by name (numbers in names by
// value), then by sheet, filled down the column groups (width 1 to 4, anything else 1) each
// "Element", "Grid", "Sheet Title". Without grid markers the header says so and the body is empty.
QVariantMap gridreport(DESIGN& design, int width);

// "C4": the row's letters counted from "A" (then "AA"), the column's number counted from 1; empty
// for a place outside the grid (a band of -1).
std::string gridreference(int row, int column);
