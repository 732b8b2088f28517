#pragma once

// The grid references of a sheet: the "$MKRGRID" markers of its frame set column boundaries (x,
// kept ascending) and row boundaries (y, kept descending, rows running down the sheet). A point's
// column and row are the bands between two neighbouring boundaries that hold it, counted from 0.

#include <cstdint>
#include <vector>

class OBJECTLIST;
struct CTS;

inline constexpr const char* GRIDMARKER = "$MKRGRID";

class GRIDREFTABLE {
public:
    // The grid markers of every graphic of the list, also those inside the symbols it draws.
    void build(OBJECTLIST& objects);
    // A marker turned 0 or 180 degrees bounds columns at its x, one turned 90 or 270 degrees rows
    // at its y; other turns bound nothing. A boundary counts once.
    void addmarker(const CTS& at);
    // Two row boundaries and two column boundaries at least.
    int isusable() const { return rows.size() >= 2 && columns.size() >= 2; }
    // The band holding the coordinate; -1 outside the grid.
    int column(int32_t x) const;
    int row(int32_t y) const;

private:
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
};
