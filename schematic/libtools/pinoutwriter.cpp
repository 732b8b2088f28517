/*
 * Writes a packaging table as *PINOUT script text. The script holds a header, the element count,
 * and one {PIN ...} or {type (name) ...} line per pin or bus. NC, PINSWAP, COMMON and GATESWAP
 * lines close it. item turns one cell into a script item, and busmembers gathers a bus's
 * consecutive rows in index order. While walking the rows, writepinoutscript also copies each
 * row's common flag into its entry.
 */
#include "schematic/libtools/packagingtable.h"

#include "platform/hulvane/netlist.h"
#include "schematic/objects/modelfaults.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <strings.h>

namespace {

// Each brace is doubled, so "a{1}" becomes "a{{1}}" inside the braces that enclose a script entry.
std::string doubledbraces(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        out += c;
        if (c == '{' || c == '}')
            out += c;
    }
    return out;
}

std::string item(const PINROW& row, int element)
{
    // "*" marks a cell the pin lacks: suppressed, outside the entry's elements, or NOTINELEMENT.
    // "?" marks an empty pad. A common row reads its edited element's cell, which is cut to
    // MAXPADSLENGTH. Commas become '/' because ',' separates items.
    if (row.entry->suppressed || !row.entry->inrange(element))
        return "*";
    std::string cell = row.cells[static_cast<size_t>(row.editedelement(element))].substr(0, MAXPADSLENGTH);
    if (cell == NOTINELEMENT)
        return "*";
    if (cell.empty())
        return "?";
    std::replace(cell.begin(), cell.end(), ',', '/');
    return cell;
}

// The member rows of the bus whose first row is at `first`, in the order of the pin id's range.
std::vector<const PINROW*> busmembers(const PINTABLE& table, size_t first, size_t& end)
{
    // A bus is the run of consecutive rows sharing the first row's busid; end is left just past
    // that run.
    const int busid = table.rows[first].entry->busid;
    end = first + 1;
    while (end < table.rows.size() && table.rows[end].entry->busid == busid)
        ++end;
    struct MEMBER {
        int index;
        const PINROW* row;
    };
    std::vector<MEMBER> members;
    for (size_t i = first; i < end; ++i) {
        const PINROW& row = table.rows[i];
        int index = 0;
        char close = 0;
        const size_t bracket = row.entry->displayname.find('[');
        // The index comes from "[n]" in the display name, so "D[3]" gives 3. An unparsable name
        // reports a fault and takes its position in the run.
        if (bracket == std::string::npos
            || std::sscanf(row.entry->displayname.c_str() + bracket, "[%d%c", &index, &close) != 2
            || close != ']') {
            reportfault(0, "Internal error: Cannot parse bus index from name (%s).\n",
                row.entry->displayname.c_str());
            index = static_cast<int>(i - first);
        }
        members.push_back({ index, &row });
    }
    // Stable, so rows with equal indexes keep their table order.
    std::stable_sort(
        members.begin(), members.end(), [](const MEMBER& a, const MEMBER& b) { return a.index < b.index; });
    const std::string& pinid = table.rows[first].entry->pinid;
    const int low = members.front().index;
    const int high = members.back().index;
    int idfirst = 0;
    int idcount = 0;
    int idlast = 0;
    // sscanf reads the bound after "..": "D[7..0]" gives idlast 0.
    const bool ranged = getbusrange(pinid.c_str(), &idfirst, &idcount)
        && std::sscanf(pinid.c_str() + pinid.find('['), "[%*d..%d]", &idlast) == 1;
    // A mismatch is only reported, and the rows are still returned.
    if (!ranged || std::min(idfirst, idlast) != low || idcount != static_cast<int>(members.size()))
        reportfault(0, "Internal error: Pin ID is '%s' but we have first/last values of %d/%d.\n",
            pinid.c_str(), low, high);
    std::vector<const PINROW*> rows;
    for (const MEMBER& member : members)
        rows.push_back(member.row);
    // The compiler gives a bus's items in the order its range is written: D[7..0] from 7 down.
    if (ranged && idlast < idfirst)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

std::string writepinoutscript(PINTABLE& table, const char* name, const char* prefix, const char* eol)
{
    std::string script;
    if (prefix)
        script += std::string(prefix) + eol;
    script += std::string("*PINOUT ") + name + eol;
    script += "{ELEMENTS=" + std::to_string(table.elements) + "}" + eol;
    std::vector<std::string> common;
    for (PINROW& row : table.rows) {
        // Writing the script also stores each row's common flag in its entry.
        row.entry->common = row.common;
        // Each common pin name enters the COMMON list once, compared case-insensitively, and
        // suppressed rows are left out.
        if (row.common && !row.entry->suppressed
            && std::none_of(common.begin(), common.end(),
                [&row](const std::string& n) { return strcasecmp(n.c_str(), row.pin.c_str()) == 0; }))
            common.push_back(row.pin);
    }
    for (size_t i = 0; i < table.rows.size();) {
        PINROW& row = table.rows[i];
        const PACKAGING_PIN& entry = *row.entry;
        // Only rows both non-physical and suppressed are skipped.
        if (!entry.physical && entry.suppressed) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        std::vector<const PINROW*> members { &row };
        if (entry.busid > 0)
            members = busmembers(table, i, end);
        if (entry.physical)
            script += "{PIN \"" + doubledbraces(entry.busid > 0 ? entry.pinid : entry.name) + "\" = ";
        else
            script += std::string("{")
                + electypename(row.type == PINTYPE_NC ? PINTYPE_NC : std::clamp(row.type, 0, PINTYPE_POWER))
                + " (" + entry.name + ") = ";
        const int elements = entry.physical ? table.elements : 1;
        std::string items;
        // Items go element by element, then member by member: for bus rows D0 and D1 over two
        // elements, the order is A:D0, A:D1, B:D0, B:D1.
        for (int e = 0; e < elements; ++e) {
            for (const PINROW* member : members)
                items += (items.empty() ? "" : ",") + item(*member, e);
        }
        script += items + "}" + eol;
        i = end;
    }
    if (!table.ncpins.empty())
        script += "{NC=" + table.ncpins + "}" + eol;
    for (std::string group : table.swaps) {
        // The blank after each comma is erased, so "1, 2, 3" becomes "1,2,3"; the search resumes
        // at the comma just kept.
        for (size_t at = group.find(", "); at != std::string::npos; at = group.find(", ", at))
            group.erase(at + 1, 1);
        script += "{PINSWAP=" + group + "}" + eol;
    }
    if (!common.empty()) {
        script += "{COMMON=";
        for (size_t i = 0; i < common.size(); ++i)
            script += (i ? "," : "") + common[i];
        script += std::string("}") + eol;
    }
    if (table.gateswap)
        script += std::string("{GATESWAP=TRUE}") + eol;
    return script;
}
