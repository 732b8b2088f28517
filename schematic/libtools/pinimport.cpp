/*
 * Applies the pin assignments of a pin-information file to the session's packaging table.
 * applypinassignments first snapshots each physical, unsuppressed row with its current pad. It
 * then moves pads assignment by assignment, writes them into the rows' entries and checks that
 * every entry ends with a number. loadpininfo wraps it: it reads the file, shows the log, finds or
 * creates the packaging, shows it, and checks it only on success.
 */
#include "schematic/libtools/pinimport.h"

#include "schematic/libtools/packagemessages.h"
#include "schematic/libtools/packagingtable.h"

#include <strings.h>

namespace {

// A working copy of one row's pad, changed while assignments run and written to the row's entry
// only after all of them.
struct CURRENTPIN {
    PINROW* row;
    std::string number;
};

} // namespace

int applypinassignments(PINTABLE& table, PINENTRIES& entries,
    const std::vector<PININFO::PINASSIGN>& assignments, std::vector<std::string>& log)
{
    std::vector<CURRENTPIN> pins;
    for (PINROW& row : table.rows) {
        if (!row.entry->physical || row.entry->suppressed)
            continue;
        std::string number;
        // The last cell that is neither empty nor NOTINELEMENT gives the pad: cells "", "12",
        // NOTINELEMENT give "12".
        for (const std::string& cell : row.cells) {
            if (!cell.empty() && cell != NOTINELEMENT)
                number = cell;
        }
        pins.push_back({ &row, number });
    }
    bool failed = false;
    for (const PININFO::PINASSIGN& assignment : assignments) {
        CURRENTPIN* named = nullptr;
        CURRENTPIN* holder = nullptr;
        // The first row whose pin or entry name matches case-insensitively is the named pin; the
        // first pin already holding the pad, compared exactly, is the holder.
        for (CURRENTPIN& pin : pins) {
            if (!named
                && (strcasecmp(pin.row->pin.c_str(), assignment.name.c_str()) == 0
                    || strcasecmp(pin.row->entry->name.c_str(), assignment.name.c_str()) == 0))
                named = &pin;
            if (!holder && pin.number == assignment.number)
                holder = &pin;
        }
        // A name no row carries is an error line, and that assignment changes nothing.
        if (!named) {
            log.push_back(
                messagetext(MSG_MISSINGPIN.text, assignment.name.c_str(), assignment.number.c_str()));
            failed = true;
            continue;
        }
        // A pad nobody holds is a plain assignment. When another pin holds it, that pin keeps it
        // too, since only the named pin's number changes. The log gives the named pin's old
        // number.
        if (!holder)
            log.push_back(
                messagetext(MSG_PINASSIGNED.text, assignment.name.c_str(), assignment.number.c_str()));
        else if (holder != named)
            log.push_back(messagetext(MSG_PINREASSIGNED.text, assignment.name.c_str(), named->number.c_str(),
                assignment.number.c_str()));
        named->number = assignment.number;
    }
    for (const CURRENTPIN& pin : pins)
        pin.row->entry->number = pin.number;
    // Every entry is checked, including those of rows skipped above, so a non-physical or
    // suppressed entry without a number also fails.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].number.empty()) {
            log.push_back(messagetext(MSG_PINUNASSIGNED.text, entries[i].displayname.c_str()));
            failed = true;
        }
    }
    return failed ? 0 : 1;
}

int loadpininfo(PACKAGESESSION& session, const char* path)
{
    PININFO reader;
    // An unreadable file stops here, before the table or the packagings are touched.
    if (!reader.load(path)) {
        session.prompts.errorbox(reader.getmessage());
        return 0;
    }
    std::vector<std::string> log;
    const int applied = applypinassignments(session.table, session.entries, reader.getassignments(), log);
    if (!log.empty()) {
        std::string lines;
        for (const std::string& line : log)
            lines += line + "\n";
        session.prompts.extendedbox(MSG_LOADLOG.text, lines);
    }
    std::string name = reader.getpackagename();
    if (name.empty() && session.current())
        name = session.current()->name;
    int index = findpackaging(session.packagings, name.c_str());
    // An absent packaging is appended without a pinout; an existing one has its pinout dropped
    // through setpinout(nullptr, 1).
    if (index < 0) {
        session.packagings.push_back(std::make_unique<PACKAGING>(name.c_str(), nullptr, nullptr, nullptr, 1));
        index = static_cast<int>(session.packagings.size()) - 1;
    } else {
        session.packagings[static_cast<size_t>(index)]->setpinout(nullptr, 1);
    }
    session.selected = -1;
    showpackaging(session, index, 0, 1);
    // A failed application still shows the packaging but skips the check.
    if (applied)
        checkpackaging(session, index);
    return applied;
}
