#pragma once

// The pin table of the package tool as data: one row per pin entry in the entries' order, with
// the texts of its cells, the element columns (A for the first element, up to Z), the cells the
// last check highlighted, and the packaging's other fields (pads not connected, swap groups, gate
// swapping). The dialog only shows it; every rule of what a cell holds lives here.
//
// Columns: 0 "Pin", 1 "Hidden", 2 "Common", 3 "Type", then one per element. An element cell holds
// "---" for an element the pin is not in; several pads are separated by commas. A suppressed row
// (the pin is absent from this packaging) keeps its cells but shows "---" in each; a common row
// (one pad shared by every element) shows its first cell across its whole range.

#include "schematic/libtools/packaging.h"

#include <string>
#include <vector>

constexpr int COLUMN_PIN = 0;
constexpr int COLUMN_HIDDEN = 1;
constexpr int COLUMN_COMMON = 2;
constexpr int COLUMN_TYPE = 3;
constexpr int COLUMN_FIRSTELEMENT = 4;

// The cell of an element outside the pin's range, and the pads of a cell that has none.
constexpr const char* NOTINELEMENT = "---";

struct PINROW {
    PACKAGING_PIN* entry = nullptr; // borrowed from the pin entries
    std::string pin; // column 0
    int hidden = 0;
    int common = 0;
    int type = PINTYPE_POWER;
    int shade = 0;
    std::vector<std::string> cells; // one per element column
    std::vector<char> highlighted; // one per element column

    // The element cell as drawn: "---" throughout a suppressed row, the first cell of a common
    // row's range across it.
    const std::string& shown(int element) const;
    // The element whose cell a common row keeps, else the element itself.
    int editedelement(int element) const;
};

class PINTABLE {
public:
    std::vector<PINROW> rows;
    int elements = 1;
    std::string ncpins; // pads not connected, separated by commas
    std::vector<std::string> swaps; // groups of swappable pins, names joined by ", "
    int gateswap = 0;

    int columns() const { return COLUMN_FIRSTELEMENT + elements; }
    int anyhighlighted() const;
    void clearhighlights();
    // The element letter of a column's title ("A" for element 0).
    static std::string elementtitle(int element);
    // The Type column's text of a type code ("Passive" ... "Power", "N/C").
    static const char* typetext(int type);
    // A row's text in a column, as the table shows and copies it.
    std::string celltext(int row, int column) const;
    // Whether an element cell may be edited: not of a suppressed row, not "---", and of a common
    // row only the first cell of its range.
    bool editablecell(int row, int element) const;
    // The next editable element cell from (row, element) in a direction (0 down, 1 up, 2 right,
    // 3 left): down a column and on at the top of the next one, across a row and on at the start
    // of the next; wrapping at the ends. False when the search came back to where it began.
    bool nextcell(int& row, int& element, int direction) const;
};

// The name a row is grouped by (shading, selecting a whole bus): the display name up to its '['
// else the name without trailing digits.
std::string basename(const PACKAGING_PIN& entry);
