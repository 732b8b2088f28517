/*
 * Builds and refreshes the package tool's pin table from the pin entries and, when the packaging
 * has one, from its pinout. fillpintable rebuilds everything: it drops the entries that are not
 * physical, adds an entry for each number of each virtual pin, takes the not-connected pads, swap
 * groups and gate swapping from the pinout, then makes one row per entry through addpinrow.
 * addpinrow decides each row's shade, hidden state, type, cells and common flag. setelementcount
 * only resizes the existing rows to a new element count and fills their empty cells. showpackaging
 * runs these for a selected packaging and then marks on the preview the pads the table uses.
 */
#include "schematic/libtools/fieldtext.h"
#include "core/text/strutil.h"
#include "schematic/libtools/packagingtable.h"

#include "platform/hulvane/pinout.h"
#include "schematic/objects/modelfaults.h"

#include <algorithm>

namespace {

// A null text gives an empty text, "?" means no pads, and '/' separates pads like ',', so " 3/4 "
// becomes "3,4".
std::string padstext(const char* pads)
{
    std::string text = trimmed(pads ? pads : "", " \t");
    if (text == "?")
        return {};
    std::replace(text.begin(), text.end(), '/', ',');
    return text;
}

// The pinout's type wins when it lies in 0..PINTYPE_POWER. Otherwise the entry's type is kept when
// it lies in that range or is N/C, and anything else becomes a power pin.
int rowtype(const PINOUT* pinout, const PACKAGING_PIN& entry)
{
    const int own = pinout ? pinout->getpintype(entry.name.c_str()) : -1;
    if (own >= 0 && own <= PINTYPE_POWER)
        return own;
    if ((entry.type >= 0 && entry.type <= PINTYPE_POWER) || entry.type == PINTYPE_NC)
        return entry.type;
    return PINTYPE_POWER;
}

// Without a pinout no pin is virtual.
bool isvirtual(const PINOUT* pinout, const PACKAGING_PIN& entry)
{
    return pinout && pinout->isvirtual(entry.name.c_str());
}

// The element cells of a row in range: from the pinout, else the entry's own number.
void fillcells(PINROW& row, const PINOUT* pinout, int elements)
{
    const PACKAGING_PIN& entry = *row.entry;
    // Every cell and highlight is reset before filling, so no text from an earlier fill survives.
    row.cells.assign(static_cast<size_t>(elements), std::string());
    row.highlighted.assign(static_cast<size_t>(elements), 0);
    // Without a pinout, and for a virtual pin, every element shows the entry's own number.
    const bool own = !pinout || isvirtual(pinout, entry);
    std::string first;
    int inrange = 0;
    int absent = 0;
    for (int e = 0; e < elements; ++e) {
        std::string& cell = row.cells[static_cast<size_t>(e)];
        if (!entry.inrange(e)) {
            cell = NOTINELEMENT;
            continue;
        }
        ++inrange;
        cell = padstext(own ? entry.number.c_str() : pinout->getelementpinnum(e, entry.name.c_str()));
        // "*" marks the pin as absent from that element; the cell takes the first real pads seen
        // so far. For the numbers "*", "5", "*", the cells are "", "5", "5".
        if (cell == "*") {
            ++absent;
            cell = first;
        } else if (first.empty()) {
            first = cell;
        }
    }
    // Suppressed only when a real pinout gave "*" for every element in range of a non-virtual pin.
    // A pin with no element in range is never suppressed this way, and the flag is recomputed on
    // each fill.
    row.entry->suppressed = pinout && !own && inrange > 0 && absent == inrange;
}

// True only when at least two elements are in range and all their cells hold the same non-empty
// pads, so a single element never counts as common.
bool allequal(const PINROW& row, int elements)
{
    std::string number;
    int count = 0;
    for (int e = 0; e < elements; ++e) {
        if (!row.entry->inrange(e))
            continue;
        const std::string& cell = row.cells[static_cast<size_t>(e)];
        if (cell.empty() || (count > 0 && cell != number))
            return false;
        number = cell;
        ++count;
    }
    return count >= 2;
}

} // namespace

int addpinrow(PINTABLE& table, const PINOUT* pinout, PACKAGING_PIN& entry)
{
    PINROW row;
    row.entry = &entry;
    row.pin = entry.displayname;
    if (!table.rows.empty()) {
        const PINROW& previous = table.rows.back();
        // Rows whose pins share a base name keep the previous row's shade and the shade flips
        // between groups; the first row gets 0. The shade is copied into the entry as well.
        row.shade = basename(*previous.entry) == basename(entry) ? previous.shade : !previous.shade;
    }
    entry.shade = row.shade;
    const bool virtualpin = isvirtual(pinout, entry);
    // A pin that is not on the symbol is always hidden, and a symbol pin is hidden when its entry
    // says so or the pinout makes it virtual.
    row.hidden = entry.physical ? (entry.hidden || virtualpin) : 1;
    row.type = rowtype(pinout, entry);
    fillcells(row, pinout, table.elements);
    // Virtual, hidden and pinout-declared common pins are common. Without a pinout, a negative
    // entry.common means unknown and is derived from the cells. Otherwise the entry's flag counts
    // only when there is no pinout.
    if (virtualpin || entry.hidden
        || (pinout && (pinout->iscommon(entry.name.c_str()) || pinout->iscommon(entry.displayname.c_str()))))
        row.common = 1;
    else if (!pinout && entry.common < 0)
        row.common = allequal(row, table.elements);
    else
        row.common = !pinout && entry.common > 0;
    if (row.common) {
        // The kept cell is spread over every element in range, and "---" cells stay as they are.
        const std::string number = row.cells[static_cast<size_t>(row.editedelement(entry.firstelement))];
        for (int e = 0; e < table.elements; ++e) {
            if (entry.inrange(e))
                row.cells[static_cast<size_t>(e)] = number;
        }
    }
    table.rows.push_back(std::move(row));
    return static_cast<int>(table.rows.size()) - 1;
}

void fillpintable(PINTABLE& table, PINENTRIES& entries, const PINOUT* pinout, int elements)
{
    table.rows.clear();
    table.elements = elements;
    // Pins not on the symbol, including pins added by hand and virtual pins of an earlier pinout,
    // are dropped and then rebuilt from this pinout.
    entries.removeif([](const PACKAGING_PIN& entry) { return !entry.physical; });
    if (pinout) {
        std::vector<std::string> names;
        pinout->getvirtualpins(names);
        for (const std::string& name : names) {
            // A virtual pin that already has an entry is not added again.
            if (entries.find(name.c_str()) >= 0)
                continue;
            if (name.find('[') != std::string::npos) {
                reportfault(
                    0, "%s %d: Virtual bus pin '%s' not supported!\n", __FILE__, __LINE__, name.c_str());
                continue;
            }
            PACKAGING_PIN entry;
            entry.name = entry.displayname = entry.pinid = name.substr(0, MAXPINNAMELENGTH);
            const int type = pinout->getpintype(name.c_str());
            entry.type = type < 0 ? PINTYPE_POWER : type;
            entry.hidden = 1;
            entry.common = 1;
            entry.firstelement = 0;
            entry.lastelement = elements - 1;
            // One entry is added per number the pinout lists for the pin, all with the same name,
            // until the pinout returns null.
            for (int k = 0; const char* number = pinout->getvirtualpinnum(name.c_str(), k); ++k) {
                entry.number = number;
                entries.add(entry);
            }
        }
        table.ncpins = pinout->getncpins();
        table.swaps.clear();
        std::string group;
        // Groups are read from index 1 and each is cut to 1023 characters. Without a pinout,
        // ncpins, swaps and gateswap keep their earlier values.
        for (int k = 1; pinout->getswappedpins(k, group); ++k)
            table.swaps.push_back(group.substr(0, 1023));
        table.gateswap = pinout->getgateswap();
    }
    for (int i = 0; i < entries.size(); ++i)
        addpinrow(table, pinout, entries[i]);
}

void setelementcount(PINTABLE& table, PINENTRIES& entries, int elements, int setrange, const PINOUT* pinout)
{
    // The count is always held to 1..MAXELEMENTS. With setrange, every entry's range is stretched
    // to end at the last column; the first element is unchanged.
    elements = std::clamp(elements, 1, MAXELEMENTS);
    if (setrange) {
        for (int i = 0; i < entries.size(); ++i)
            entries[i].lastelement = elements - 1;
    }
    table.elements = elements;
    for (PINROW& row : table.rows) {
        const PACKAGING_PIN& entry = *row.entry;
        row.cells.resize(static_cast<size_t>(elements));
        row.highlighted.assign(static_cast<size_t>(elements), 0);
        for (int e = 0; e < elements; ++e) {
            std::string& cell = row.cells[static_cast<size_t>(e)];
            if (!entry.inrange(e)) {
                cell = NOTINELEMENT;
                continue;
            }
            // Cells that already hold pads are kept, so typed pads survive. Only empty cells and
            // cells that were "---" are filled again.
            if (!cell.empty() && cell != NOTINELEMENT)
                continue;
            cell.clear();
            // A common row copies its kept cell; otherwise a symbol pin takes its pads from the
            // pinout, and a "*" leaves the cell empty. Suppression is not recomputed here.
            if (row.common && e != row.editedelement(e))
                cell = row.cells[static_cast<size_t>(row.editedelement(e))];
            else if (pinout && entry.physical)
                cell = padstext(pinout->getelementpinnum(e, entry.name.c_str()));
            if (cell == "*")
                cell.clear();
        }
    }
}

void showusedpads(PACKAGESESSION& session)
{
    // Without a preview nothing is drawn. Without libraries, a found package or any packaging, the
    // preview is redrawn with its marks left as they were.
    if (!session.preview)
        return;
    if (!session.uselibraries || !session.foundpackage || session.packagings.empty()) {
        session.preview->draw();
        return;
    }
    session.preview->clearmarks();
    // Splits at commas and skips empty pads and "---": "1,,3" marks pads 1 and 3.
    auto markall = [&session](const std::string& pads) {
        size_t from = 0;
        for (;;) {
            const size_t comma = pads.find(',', from);
            const std::string pad
                = pads.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (!pad.empty() && pad != NOTINELEMENT)
                session.preview->markused(pad.c_str());
            if (comma == std::string::npos)
                return;
            from = comma + 1;
        }
    };
    for (const PINROW& row : session.table.rows) {
        if (row.entry->suppressed)
            continue;
        for (int e = 0; e < session.table.elements; ++e) {
            // Only cells that are their own kept cell are marked, so a common row marks its pads
            // once and suppressed rows are skipped above.
            if (row.editedelement(e) == e)
                markall(row.cells[static_cast<size_t>(e)]);
        }
    }
    markall(session.table.ncpins);
    session.preview->draw();
}

int showpackaging(PACKAGESESSION& session, int index, int setrange, int refill)
{
    // A bad index changes nothing and returns 0.
    if (index < 0 || index >= static_cast<int>(session.packagings.size()))
        return 0;
    session.selected = index;
    const PACKAGING& packaging = *session.packagings[static_cast<size_t>(index)];
    session.foundpackage = session.preview ? session.preview->showpackage(packaging.name.c_str()) : 0;
    // The default name falls back to this packaging when it is empty or names no packaging.
    if (session.defaultname.empty() || findpackaging(session.packagings, session.defaultname.c_str()) < 0)
        session.defaultname = packaging.name;
    session.isdefault = findpackaging(session.packagings, session.defaultname.c_str()) == index;
    int elements = session.table.elements;
    if (packaging.pinout)
        elements = std::clamp(packaging.pinout->getelements(), 1, MAXELEMENTS);
    // Elements come from the pinout when there is one, otherwise the current count is kept.
    // Without a pinout and without refill, the rows keep their edited cells and are only resized.
    setelementcount(session.table, session.entries, elements, setrange, packaging.pinout);
    session.table.clearhighlights();
    if (packaging.pinout || refill)
        fillpintable(session.table, session.entries, packaging.pinout, elements);
    showusedpads(session);
    // Returns 0 when there is no preview.
    return session.foundpackage;
}
