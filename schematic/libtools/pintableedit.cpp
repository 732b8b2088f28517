/*
 * Carries out the package tool's edits of the pin table on the selected rows, keeping each row's
 * cells in step with the pin entry it borrows. Row edits change the table's rows and write through
 * to the entry each row points at (suppressed, common, name). Column edits insert or erase a cell
 * and a highlight in every row, and shift every entry's element range so the ranges keep following
 * the columns. Adding and removing pins go through the pin entries and then add or drop table
 * rows. Copy writes rows as tab-separated lines through celltext, and paste reads such lines back
 * into only the cells the table lets the user edit.
 */
#include "schematic/libtools/pintableedit.h"
#include "schematic/libtools/fieldtext.h"

#include "schematic/libtools/packagemessages.h"
#include "schematic/libtools/packagingtable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// No bounds check; every caller tests the index with valid first.
PINROW& at(PINTABLE& table, int row)
{
    return table.rows[static_cast<size_t>(row)];
}

// Rejects negative indexes and indexes past the last row.
bool valid(const PINTABLE& table, int row)
{
    return row >= 0 && row < static_cast<int>(table.rows.size());
}

// Writes only element 0's cell. A suppressed row, a row with no cells, and a pin whose range does
// not start at element 0 (cell "---") are left alone.
void setfirstcell(PINTABLE& table, int row, const std::string& text)
{
    PINROW& r = at(table, row);
    if (r.entry->suppressed || r.cells.empty() || r.cells[0] == NOTINELEMENT)
        return;
    // Pads longer than MAXPADSLENGTH are cut rather than refused.
    r.cells[0] = text.substr(0, MAXPADSLENGTH);
}

// Element ranges follow the columns: a range starting after e, or ending at or after it, moves by
// one.
void shiftranges(PINENTRIES& entries, int element, int by)
{
    for (int i = 0; i < entries.size(); ++i) {
        PACKAGING_PIN& entry = entries[i];
        if (entry.firstelement > element)
            entry.firstelement += by;
        // Duplicating after element 1 turns a range 0..1 into 0..2, so the pin covers the copy,
        // and turns 2..3 into 3..4.
        if (entry.lastelement >= element)
            entry.lastelement += by;
        // Keeps a range from turning over: removing element 0 from 0..0 leaves first at 0 (0 > 0
        // fails) and last at -1, which this raises back to 0.
        entry.lastelement = std::max(entry.lastelement, entry.firstelement);
    }
}

} // namespace

void togglesuppressed(PINTABLE& table, const ROWS& rows)
{
    if (rows.empty() || !valid(table, rows[0]))
        return;
    // The new state is the opposite of the first row's and is given to every row, so a mixed
    // selection becomes uniform instead of each row flipping.
    const int suppress = !at(table, rows[0]).entry->suppressed;
    for (const int row : rows) {
        if (valid(table, row))
            at(table, row).entry->suppressed = suppress;
    }
}

void initnumbersbycopying(PINTABLE& table, const ROWS& rows)
{
    for (const int row : rows) {
        if (!valid(table, row))
            continue;
        std::string pads;
        for (const char c : at(table, row).pin) {
            // Keeps letters, digits and the five characters backslash, underscore, plus, minus and
            // comma, so "CLK#" gives "CLK" and "VCC_1" stays whole.
            if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("\\_+-,", c))
                pads += c;
        }
        setfirstcell(table, row, pads);
    }
}

void initnumbersbyparsing(PINTABLE& table, const ROWS& rows)
{
    for (const int row : rows) {
        if (!valid(table, row))
            continue;
        const std::string& name = at(table, row).pin;
        // "A12B3" gives first 1 and end 3, so the pads are "12". A name with no digit gives an
        // empty text, which clears the first cell.
        const size_t first = name.find_first_of("0123456789");
        // When the digits run to the end of the name, end is npos and the substr below takes the
        // rest of the name.
        const size_t end = first == std::string::npos ? first : name.find_first_not_of("0123456789", first);
        setfirstcell(
            table, row, first == std::string::npos ? std::string() : name.substr(first, end - first));
    }
}

// Does not test for suppression, so the cells of suppressed rows are emptied too.
void clearnumbers(PINTABLE& table, const ROWS& rows)
{
    for (const int row : rows) {
        if (!valid(table, row))
            continue;
        for (std::string& cell : at(table, row).cells) {
            // "---" cells stay, so the pin keeps its element range.
            if (cell != NOTINELEMENT)
                cell.clear();
        }
    }
}

// Only the flags change, on both the row and its entry; the cells keep their texts and shown()
// decides what a common row draws.
void togglecommon(PINTABLE& table, int row)
{
    if (!valid(table, row))
        return;
    PINROW& r = at(table, row);
    r.common = !r.common;
    r.entry->common = r.common;
}

// Does nothing when the column count is already MAXELEMENTS or the element is not a column.
void duplicateelement(PINTABLE& table, PINENTRIES& entries, int element)
{
    if (table.elements >= MAXELEMENTS || element < 0 || element >= table.elements)
        return;
    // Ranges are moved first so that inrange(element + 1) below already sees the new column.
    shiftranges(entries, element, 1);
    ++table.elements;
    for (PINROW& row : table.rows) {
        const auto place = static_cast<std::ptrdiff_t>(element) + 1;
        // The new cell is empty where the pin's moved range covers the new column, and "---" where
        // it does not.
        row.cells.insert(row.cells.begin() + place, row.entry->inrange(element + 1) ? "" : NOTINELEMENT);
        row.highlighted.insert(row.highlighted.begin() + place, 0);
    }
}

void removeelement(PINTABLE& table, PINENTRIES& entries, int element)
{
    // At least one element column always remains.
    if (table.elements < 2 || element < 0 || element >= table.elements)
        return;
    shiftranges(entries, element, -1);
    --table.elements;
    for (PINROW& row : table.rows) {
        row.cells.erase(row.cells.begin() + element);
        row.highlighted.erase(row.highlighted.begin() + element);
    }
}

int addpin(PINTABLE& table, PINENTRIES& entries)
{
    PACKAGING_PIN entry;
    // The number in the name is the count of entries before this one is added.
    entry.name = entry.displayname = entry.pinid = messagetext(MSG_NEWPIN.text, entries.size());
    entry.type = PINTYPE_POWER;
    entry.hidden = 1;
    entry.physical = 0;
    entry.common = 1;
    entry.firstelement = 0;
    entry.lastelement = table.elements - 1;
    // No pinout is passed, so the row is filled from the entry itself; the returned index is the
    // new last row.
    return addpinrow(table, nullptr, *entries.add(entry));
}

// Pins on the symbol (physical) are skipped. The rows are dropped before their entries, while each
// row's entry pointer still matches the collected pointers.
void removepins(PINTABLE& table, PINENTRIES& entries, const ROWS& rows)
{
    std::vector<const PACKAGING_PIN*> gone;
    for (const int row : rows) {
        if (valid(table, row) && !at(table, row).entry->physical)
            gone.push_back(at(table, row).entry);
    }
    std::erase_if(table.rows,
        [&gone](const PINROW& row) { return std::find(gone.begin(), gone.end(), row.entry) != gone.end(); });
    for (const PACKAGING_PIN* entry : gone)
        entries.remove(entry);
}

void renamepin(PINTABLE& table, PINENTRIES& entries, int row, const std::string& name)
{
    if (!valid(table, row) || at(table, row).entry->physical || name.empty())
        return;
    PINROW& r = at(table, row);
    entries.rename(r.entry, name);
    // The shown name is taken back from the entry, so the row shows whatever the entries made of
    // the new name.
    r.pin = r.entry->displayname;
}

std::string copypininformation(const PINTABLE& table, const ROWS& rows)
{
    ROWS ordered = rows;
    // Sorting writes the lines in table order, whatever order the rows were selected in.
    std::sort(ordered.begin(), ordered.end());
    std::string text;
    for (const int row : ordered) {
        if (row < 0 || row >= static_cast<int>(table.rows.size()))
            continue;
        for (int column = 0; column < table.columns(); ++column)
            text += (column ? "\t" : "") + table.celltext(row, column);
        // Every line ends with a newline, the last one included.
        text += "\n";
    }
    return text;
}

void pastepininformation(PINTABLE& table, PINENTRIES& entries, const ROWS& rows, const std::string& text)
{
    ROWS ordered = rows;
    // Sorting pairs the first copied line with the topmost selected row.
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> lines = splitat(text, '\n');
    // The newline that ends the last copied row would otherwise count as an extra empty line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // Stops at the shorter of the selection and the lines. An invalid or suppressed row still uses
    // up its line, so the rows below it keep their pairing.
    for (size_t i = 0; i < ordered.size() && i < lines.size(); ++i) {
        const int row = ordered[i];
        if (!valid(table, row))
            continue;
        PINROW& r = at(table, row);
        std::string line = lines[i];
        // Lines that end in a carriage return and a newline are read the same as lines that end
        // only in a newline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> cells = splitat(line, '\t');
        if (r.entry->suppressed)
            continue;
        if (!r.entry->physical && !cells[0].empty())
            renamepin(table, entries, row, cells[0]);
        // Only an exact "Y" means common. The row is toggled only when the pasted state differs
        // from the current one.
        if (r.entry->physical && table.elements > 1 && cells.size() > COLUMN_COMMON
            && (cells[COLUMN_COMMON] == "Y") != static_cast<bool>(r.common))
            togglecommon(table, row);
        for (int e = 0; e < table.elements; ++e) {
            const size_t column = static_cast<size_t>(COLUMN_FIRSTELEMENT + e);
            // A "---" from the clipboard never overwrites a cell, and cells the table does not let
            // the user edit are skipped.
            if (column < cells.size() && table.editablecell(row, e) && cells[column] != NOTINELEMENT)
                r.cells[static_cast<size_t>(e)] = cells[column].substr(0, MAXPADSLENGTH);
        }
    }
}

// Pin ids are taken in table order, once each, and joined by ", ". When no selected row is valid,
// the result is empty and errorid and error are left as they were.
std::string makeswapgroup(
    const PINTABLE& table, const ROWS& rows, int replacing, int& errorid, std::string& error)
{
    ROWS ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> names;
    for (const int row : ordered) {
        if (row < 0 || row >= static_cast<int>(table.rows.size()))
            continue;
        const PINROW& r = table.rows[static_cast<size_t>(row)];
        // A single hidden pin refuses the whole group.
        if (r.hidden) {
            errorid = MSG_HIDDENSWAP.id;
            error = messagetext(MSG_HIDDENSWAP.text, r.entry->pinid.c_str());
            return {};
        }
        for (size_t g = 0; g < table.swaps.size(); ++g) {
            // The group being replaced is not compared, so its own pins may stay in it.
            if (static_cast<int>(g) == replacing)
                continue;
            for (std::string name : splitat(table.swaps[g], ',')) {
                // Groups are stored joined by ", ", so each name after a split starts with a
                // space. Names are compared case-insensitively.
                name.erase(0, name.find_first_not_of(' '));
                if (strcasecmp(name.c_str(), r.entry->pinid.c_str()) == 0) {
                    errorid = MSG_ALREADYSWAPPED.id;
                    error = messagetext(MSG_ALREADYSWAPPED.text, r.entry->pinid.c_str());
                    return {};
                }
            }
        }
        // A pin selected twice appears once in the group.
        if (std::find(names.begin(), names.end(), r.entry->pinid) == names.end())
            names.push_back(r.entry->pinid);
    }
    std::string group;
    for (const std::string& name : names)
        group += (group.empty() ? "" : ", ") + name;
    return group;
}
