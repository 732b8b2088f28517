/*
 * Holds a device's pin rows in display order and turns them into elements and bodies. The
 * constructor groups the given pins by element, with separators between the groups; numbergroups
 * then writes each row's element number from the separators, and rowsof, addpins and makebody read
 * those numbers, so they see the element numbering from the last numbergroups call. makebody
 * gathers an element's visible positions, computes a place for each in the chosen layout and hands
 * the body and pins to the maker. The editing calls reorder, rename, retype or split the rows and
 * keep a sorted selection of row indexes in step with them.
 */
#include "schematic/libtools/bodyeditor.h"

#include <algorithm>

#include <strings.h>

#include "schematic/libtools/pininfo.h"

namespace {

// Case-insensitive comparison for pin names and pin numbers.
bool samename(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The position of the k-th pin of one side: its first one m from the corner where the side starts.
struct SIDE {
    // The first position on the side; step k is at start plus k times (dx, dy), and every pin on
    // the side takes the angle.
    POINT start;
    int dx, dy; // the step along the side
    int angle;
};

} // namespace

BODYEDITOR::BODYEDITOR(const std::string& devicename, const std::vector<BODYPIN>& pins)
    : name(devicename)
{
    std::vector<int> elements;
    for (const BODYPIN& pin : pins)
        elements.push_back(pin.element);
    // The distinct element values in ascending order; for example, pins in elements 2, 0 and 2
    // give two groups, 0 then 2.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    for (size_t group = 0; group < elements.size(); ++group) {
        // A separator goes before every group but the first; only PIN rows are copied, and their
        // element stays 0 until numbergroups.
        if (group > 0)
            rows.push_back({ "", "", BODYPIN_NC, BODYPIN::SEPARATOR, -1 });
        for (const BODYPIN& pin : pins)
            if (pin.element == elements[group] && pin.kind == BODYPIN::PIN)
                rows.push_back({ pin.name, pin.number, pin.type, BODYPIN::PIN, 0 });
    }
}

void BODYEDITOR::setoptions(int power, int nc)
{
    hidepower = power;
    hidenc = nc;
}

bool BODYEDITOR::hidden(const BODYPIN& row) const
{
    return row.kind == BODYPIN::PIN
        && ((hidepower && row.type == BODYPIN_POWER) || (hidenc && row.type == BODYPIN_NC));
}

int BODYEDITOR::numbergroups()
{
    // counted holds the visible pins seen since the last element closed. For example, with a
    // hidden power pin, a separator, a pin, a separator and a pin, the first separator closes
    // nothing, so elements 0 and 1 result. A trailing separator still adds one empty element to
    // the count.
    int closed = 0;
    int counted = 0;
    for (BODYPIN& row : rows) {
        if (row.kind == BODYPIN::SEPARATOR) {
            row.element = -1;
            // An element of hidden pins only goes on into the next.
            if (counted > 0) {
                ++closed;
                counted = 0;
            }
            continue;
        }
        if (row.kind == BODYPIN::PIN && !hidden(row))
            ++counted;
        row.element = closed;
    }
    return closed + 1;
}

void BODYEDITOR::rowsof(int element, std::vector<const BODYPIN*>& out) const
{
    for (const BODYPIN& row : rows)
        if (row.kind != BODYPIN::SEPARATOR && row.element == element)
            out.push_back(&row);
}

int BODYEDITOR::addpins(IBODYMAKER& maker)
{
    for (const BODYPIN& row : rows) {
        if (row.kind != BODYPIN::PIN)
            continue;
        maker.pintype(row, row.type);
        maker.pinnumber(row, row.element, row.number);
    }
    return maker.finishpins(*this);
}

int BODYEDITOR::makebody(int layout, int element, IBODYMAKER& maker, std::vector<BODYPLACED>& out)
{
    // Hidden pins take no position, gaps keep theirs, and only pin names widen the body.
    std::vector<const BODYPIN*> positions; // null: a gap
    int widest = 0;
    for (const BODYPIN& row : rows) {
        if (row.kind == BODYPIN::SEPARATOR || row.element != element || hidden(row))
            continue;
        positions.push_back(row.kind == BODYPIN::GAP ? nullptr : &row);
        if (row.kind == BODYPIN::PIN)
            widest = std::max(widest, maker.namewidth(row.name));
    }
    // Gaps at the start or end of an element are dropped, so the element begins and ends with a
    // pin.
    while (!positions.empty() && !positions.back())
        positions.pop_back();
    positions.erase(positions.begin(),
        std::find_if(positions.begin(), positions.end(), [](const BODYPIN* row) { return row != nullptr; }));
    const int count = int(positions.size());
    if (count == 0)
        return 0;

    std::vector<CTS> places;
    if (layout == RECTANGLE) {
        // For example, 5 positions give 3 a side; with a widest name of 300000, 2 * 300000 /
        // 254000 = 2 and width = 4 * PITCH = 1016000; position 3 then goes to the right edge at y
        // = -PITCH.
        const int perside = (count + 1) / 2;
        const int width = (2 * widest / PITCH + 2) * PITCH;
        maker.addbody(BOX(0, -(perside + 1) * PITCH, width, 0));
        for (int k = 0; k < count; ++k)
            places.push_back(k < perside ? CTS(POINT(0, -(k + 1) * PITCH), 0)
                                         : CTS(POINT(width, -(k - perside + 1) * PITCH), 0, 1));
    } else {
        // For example, 5 positions give 2 a side; a widest name of 300000 gives margin = 3 * PITCH
        // = 762000 and side = 1778000; position 4 is 4 / 2, the third side. Since count <= 4 *
        // perside, the side index stays at most 3.
        const int perside = (count + 3) / 4;
        const int margin = (widest / PITCH + 2) * PITCH;
        const int side = 2 * margin + (perside - 1) * PITCH;
        maker.addbody(BOX(0, -side, side, 0));
        const SIDE left { POINT(0, -margin), 0, -PITCH, 0 };
        const SIDE bottom { POINT(margin, -side), PITCH, 0, 900 };
        const SIDE right { POINT(side, -side + margin), 0, PITCH, 1800 };
        const SIDE top { POINT(side - margin, 0), -PITCH, 0, 2700 };
        const SIDE clockwise[] = { { POINT(margin, 0), PITCH, 0, 2700 },
            { POINT(side, -margin), 0, -PITCH, 1800 }, { POINT(side - margin, -side), -PITCH, 0, 900 },
            { POINT(0, -side + margin), 0, PITCH, 0 } };
        const SIDE anticlockwise[] = { left, bottom, right, top };
        const SIDE* sides = layout == CLOCKWISE ? clockwise : anticlockwise;
        for (int k = 0; k < count; ++k) {
            const SIDE& on = sides[k / perside];
            const int step = k % perside;
            places.push_back(CTS(POINT(on.start.x + step * on.dx, on.start.y + step * on.dy), on.angle));
        }
    }
    for (int k = 0; k < count; ++k) {
        const BODYPIN* row = positions[size_t(k)];
        if (!row)
            continue;
        // Gaps keep their places but add no pin.
        maker.addpin("DEFAULT", row->name, row->type, 11, places[size_t(k)]);
        out.push_back({ row->name, row->type, places[size_t(k)] });
    }
    return maker.finishelement(1);
}

int BODYEDITOR::applypininfo(const PININFO& info)
{
    // Gap and separator rows never take a name; a pin row whose number matches no assignment keeps
    // its name. The call always answers 1.
    for (BODYPIN& row : rows)
        for (const PININFO::PINASSIGN& assign : info.getassignments())
            if (row.kind == BODYPIN::PIN && samename(assign.number, row.number)) {
                row.name = assign.name;
                break;
            }
    return 1;
}

void BODYEDITOR::moveto(std::vector<int>& selection, size_t first)
{
    // The selected rows move as a block, each keeping its order, to index first among the others;
    // first is clamped, which lets tobottom pass rows.size(). The binary search needs the
    // selection sorted. For example, with 5 rows, selection {1, 3} and first 0, the order becomes
    // 1, 3, 0, 2, 4 and the selection {0, 1}.
    std::vector<BODYPIN> chosen, rest;
    for (size_t i = 0; i < rows.size(); ++i)
        (std::binary_search(selection.begin(), selection.end(), int(i)) ? chosen : rest).push_back(rows[i]);
    first = std::min(first, rest.size());
    rows = rest;
    rows.insert(rows.begin() + long(first), chosen.begin(), chosen.end());
    for (size_t i = 0; i < selection.size(); ++i)
        selection[i] = int(first + i);
}

void BODYEDITOR::totop(std::vector<int>& selection)
{
    moveto(selection, 0);
}

void BODYEDITOR::tobottom(std::vector<int>& selection)
{
    moveto(selection, rows.size());
}

void BODYEDITOR::up(std::vector<int>& selection)
{
    // Ascending order keeps adjacent selected rows together: {2, 3} swaps row 2 with row 1, then
    // row 3 with row 2, giving {1, 2}. A selection already at row 0 stops the move.
    for (int& index : selection) {
        if (index <= 0 || index >= int(rows.size()))
            return;
        std::swap(rows[size_t(index)], rows[size_t(index - 1)]);
        --index;
    }
}

void BODYEDITOR::down(std::vector<int>& selection)
{
    // Walks the selection from its end, for the same reason as up.
    for (auto index = selection.rbegin(); index != selection.rend(); ++index) {
        if (*index < 0 || *index + 1 >= int(rows.size()))
            return;
        std::swap(rows[size_t(*index)], rows[size_t(*index + 1)]);
        ++*index;
    }
}

void BODYEDITOR::rename(const std::vector<int>& selection, const std::string& newname)
{
    // Names are cut to MOSTNAME characters; gap and separator rows are skipped.
    for (int index : selection)
        if (index >= 0 && size_t(index) < rows.size() && rows[size_t(index)].kind == BODYPIN::PIN)
            rows[size_t(index)].name = newname.substr(0, BODYPIN::MOSTNAME);
}

void BODYEDITOR::settype(const std::vector<int>& selection, int type)
{
    // A selected named row passes on its name, so every pin row with that name (in any case) takes
    // the type, across all elements; a selected unnamed row changes alone.
    std::vector<std::string> names;
    std::vector<size_t> unnamed;
    for (int index : selection) {
        if (index < 0 || size_t(index) >= rows.size() || rows[size_t(index)].kind != BODYPIN::PIN)
            continue;
        if (rows[size_t(index)].name.empty())
            unnamed.push_back(size_t(index));
        else
            names.push_back(rows[size_t(index)].name);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        BODYPIN& row = rows[i];
        if (row.kind != BODYPIN::PIN)
            continue;
        const bool named = std::any_of(
            names.begin(), names.end(), [&](const std::string& n) { return samename(n, row.name); });
        if ((named && !row.name.empty()) || std::find(unnamed.begin(), unnamed.end(), i) != unnamed.end())
            row.type = type;
    }
}

void BODYEDITOR::togglegap(int row)
{
    // Cycles a position: a pin gets a gap in its element inserted before it, a gap turns into a
    // separator, and a separator is removed.
    if (row < 0 || size_t(row) >= rows.size())
        return;
    BODYPIN& at = rows[size_t(row)];
    if (at.kind == BODYPIN::PIN)
        rows.insert(rows.begin() + row, BODYPIN { "", "", BODYPIN_NC, BODYPIN::GAP, at.element });
    else if (at.kind == BODYPIN::GAP)
        at = BODYPIN { "", "", BODYPIN_NC, BODYPIN::SEPARATOR, -1 };
    else
        rows.erase(rows.begin() + row);
}
