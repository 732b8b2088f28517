/*
 * Cell access and grid navigation for the packaging pin table. A row holds one cell per element. A
 * common row shows and edits all its elements through its entry's first element. celltext maps
 * grid columns to row fields, editablecell decides which element cells may be typed in, and
 * nextcell walks the grid to the next such cell.
 */
#include "schematic/libtools/pintable.h"

#include <algorithm>
#include <cctype>

const std::string& PINROW::shown(int element) const
{
    // A suppressed entry shows NOTINELEMENT in every element.
    static const std::string dashes = NOTINELEMENT;
    if (entry && entry->suppressed)
        return dashes;
    return cells[static_cast<size_t>(editedelement(element))];
}

int PINROW::editedelement(int element) const
{
    // Element 3 of a common row whose entry starts at element 1 reads cell 1; a negative
    // firstelement maps to 0.
    if (!common || !entry || !entry->inrange(element))
        return element;
    return std::max(entry->firstelement, 0);
}

int PINTABLE::anyhighlighted() const
{
    for (const PINROW& row : rows) {
        if (std::find(row.highlighted.begin(), row.highlighted.end(), 1) != row.highlighted.end())
            return 1;
    }
    return 0;
}

void PINTABLE::clearhighlights()
{
    for (PINROW& row : rows)
        std::fill(row.highlighted.begin(), row.highlighted.end(), 0);
}

std::string PINTABLE::elementtitle(int element)
{
    // Element 0 is titled "A", element 1 "B", and so on.
    return std::string(1, static_cast<char>('A' + element));
}

const char* PINTABLE::typetext(int type)
{
    static const char* const texts[]
        = { "Passive", "Input", "Output", "I/O", "Tristate", "O.Emitter", "O.Collector", "Power" };
    if (type == PINTYPE_NC)
        return "N/C";
    // Any type outside 0 to PINTYPE_POWER, other than NC, shows as "Power".
    return type >= 0 && type <= PINTYPE_POWER ? texts[type] : texts[PINTYPE_POWER];
}

std::string PINTABLE::celltext(int row, int column) const
{
    const PINROW& r = rows[static_cast<size_t>(row)];
    switch (column) {
    case COLUMN_PIN:
        return r.pin;
    case COLUMN_HIDDEN:
        return r.hidden ? "Y" : "N";
    case COLUMN_COMMON:
        return r.common ? "Y" : "N";
    case COLUMN_TYPE:
        return r.entry && r.entry->suppressed ? NOTINELEMENT : typetext(r.type);
    default:
        // Columns from COLUMN_FIRSTELEMENT on are element cells.
        return r.shown(column - COLUMN_FIRSTELEMENT);
    }
}

bool PINTABLE::editablecell(int row, int element) const
{
    const PINROW& r = rows[static_cast<size_t>(row)];
    if (r.entry->suppressed || r.cells[static_cast<size_t>(element)] == NOTINELEMENT)
        return false;
    // A common row's other elements mirror its first one and so cannot be edited.
    return r.editedelement(element) == element;
}

bool PINTABLE::nextcell(int& row, int& element, int direction) const
{
    const int count = static_cast<int>(rows.size());
    if (count == 0 || elements == 0)
        return false;
    const int startrow = row;
    const int startelement = element;
    int r = row;
    int e = element;
    // The walk covers at most every cell once and stops on reaching the start. Direction 0 goes
    // down and wraps to the next element, 1 goes up, 2 goes right and wraps to the next row, and
    // any other value goes left. With 3 rows and 2 elements, direction 0 from (2,0) goes to (0,1).
    for (int steps = 0; steps < count * elements; ++steps) {
        switch (direction) {
        case 0:
            if (++r == count) {
                r = 0;
                e = (e + 1) % elements;
            }
            break;
        case 1:
            if (--r < 0) {
                r = count - 1;
                e = (e + elements - 1) % elements;
            }
            break;
        case 2:
            if (++e == elements) {
                e = 0;
                r = (r + 1) % count;
            }
            break;
        default:
            if (--e < 0) {
                e = elements - 1;
                r = (r + count - 1) % count;
            }
            break;
        }
        if (r == startrow && e == startelement)
            return false;
        if (editablecell(r, e)) {
            row = r;
            element = e;
            return true;
        }
    }
    return false;
}

// "D[3]" gives "D"; a name without '[' loses its trailing digits, so "A12" gives "A".
std::string basename(const PACKAGING_PIN& entry)
{
    const size_t bracket = entry.displayname.find('[');
    if (bracket != std::string::npos)
        return entry.displayname.substr(0, bracket);
    size_t end = entry.name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(entry.name[end - 1])))
        --end;
    return entry.name.substr(0, end);
}
