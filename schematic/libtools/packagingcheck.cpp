/*
 * Validates one packaging's pin table before it is saved, then compiles it. checkpackaging turns
 * every pad in the table's cells, plus the pads not connected, into a PADUSE record. It sorts the
 * records by pad number and reports empty numbers, duplicated pads, pads the preview lacks, and
 * swap names that are missing or suppressed. All problems go into one error box, and the cells of
 * duplicated pads are highlighted. commitpackaging can run that check first, then compiles the
 * table's script into a new PINOUT that the packaging owns.
 */
#include "schematic/libtools/fieldtext.h"
#include "schematic/libtools/packagingtable.h"

#include "framework/context/formattedtext.h"
#include "platform/hulvane/pinout.h"
#include "schematic/libtools/packagemessages.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <strings.h>

namespace {

// Once more than this many pins share a pad, the list gives way to a count message.
constexpr size_t MOSTPINSLISTED = 10;

struct PADUSE {
    std::string number;
    // The element suffix is added only when the pin is not common and the table has more than one
    // element.
    std::string pin; // as the messages name it: "A", or "A:B" for element B of a multi-element device
    int row = -1; // -1 for a pad of the pads not connected
    int element = 0;
};

// Joins the pins with ", ", using MSG_LISTAND before the last one. For three uses A, B and C this
// gives "A, B", then MSG_LISTAND, then "C".
std::string pinlist(const std::vector<const PADUSE*>& uses)
{
    if (uses.size() > MOSTPINSLISTED)
        return messagetext(MSG_TOOMANYPINS.text, static_cast<int>(uses.size()));
    std::string text;
    for (size_t i = 0; i < uses.size(); ++i) {
        if (i > 0)
            text += i + 1 == uses.size() ? MSG_LISTAND.text : ", ";
        text += uses[i]->pin;
    }
    return text;
}

// Matches a swap name against either the pin id or the display name, without regard to case. The
// first matching row decides the suppressed result.
bool swaplisted(const PINTABLE& table, const std::string& name, bool& suppressed)
{
    for (const PINROW& row : table.rows) {
        if (strcasecmp(row.entry->pinid.c_str(), name.c_str()) == 0
            || strcasecmp(row.entry->displayname.c_str(), name.c_str()) == 0) {
            suppressed = row.entry->suppressed;
            return true;
        }
    }
    return false;
}

} // namespace

std::string messagetext(const char* format, ...)
{
    FORMATTEDTEXT(text, format);
    return text;
}

// An index out of range returns 0 without showing any box.
int checkpackaging(PACKAGESESSION& session, int index)
{
    if (index < 0 || index >= static_cast<int>(session.packagings.size()))
        return 0;
    PINTABLE& table = session.table;
    const PACKAGING& packaging = *session.packagings[static_cast<size_t>(index)];
    // Pads are checked against the preview only when libraries are in use and the preview can show
    // this packaging.
    const bool checkpads
        = session.uselibraries && session.preview && session.preview->showpackage(packaging.name.c_str());
    // Highlights are cleared first, so only this check's duplicates stay marked.
    table.clearhighlights();
    std::vector<std::string> messages;
    std::vector<PADUSE> uses;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const PINROW& row = table.rows[r];
        if (row.entry->suppressed)
            continue;
        for (int e = 0; e < table.elements; ++e) {
            // A cell is taken only for an element inside the entry's range whose row reports that
            // same element as edited.
            if (!row.entry->inrange(e) || row.editedelement(e) != e)
                continue;
            const std::string& cell = row.cells[static_cast<size_t>(e)];
            // A cell with a leading or trailing comma is reported and not split, so its pads go
            // unchecked.
            if (!cell.empty() && (cell.front() == ',' || cell.back() == ',')) {
                messages.push_back(messagetext(MSG_LEADINGCOMMA.text, row.pin.c_str()));
                continue;
            }
            const bool named = !row.common && table.elements > 1;
            // For example, pin "A" in element 1 of a two-element table becomes "A:" followed by
            // elementtitle(1).
            const std::string pin = named ? row.pin + ":" + PINTABLE::elementtitle(e) : row.pin;
            for (const std::string& part : splitat(cell, ',')) {
                if (part != NOTINELEMENT)
                    uses.push_back({ part, pin, static_cast<int>(r), e });
            }
        }
    }
    // Pads not connected get row -1, so they are named "NC" and never highlighted.
    if (!table.ncpins.empty()) {
        for (const std::string& part : splitat(table.ncpins, ','))
            uses.push_back({ part, "NC", -1, 0 });
    }
    // A stable sort by pad number, then by pin name, both without regard to case, brings every use
    // of one pad together.
    std::stable_sort(uses.begin(), uses.end(), [](const PADUSE& a, const PADUSE& b) {
        const int byname = strcasecmp(a.number.c_str(), b.number.c_str());
        return byname != 0 ? byname < 0 : strcasecmp(a.pin.c_str(), b.pin.c_str()) < 0;
    });
    // Each pass takes one run of uses that share a pad number, compared without regard to case.
    for (size_t first = 0; first < uses.size();) {
        size_t end = first + 1;
        while (end < uses.size() && strcasecmp(uses[end].number.c_str(), uses[first].number.c_str()) == 0)
            ++end;
        std::vector<const PADUSE*> group;
        for (size_t i = first; i < end; ++i)
            group.push_back(&uses[i]);
        const std::string& number = uses[first].number;
        if (number.empty()) {
            messages.push_back(MSG_NOPINNUMBER.text + pinlist(group));
        } else {
            if (checkpads) {
                for (const PADUSE* use : group) {
                    if (!session.preview->padexists(use->number.c_str()))
                        messages.push_back(
                            messagetext(MSG_PADNOTFOUND.text, use->number.c_str(), use->pin.c_str()));
                }
            }
            // Two uses of one pad count as a duplicate even when both come from the same pin.
            if (group.size() > 1) {
                messages.push_back(messagetext(MSG_DUPLICATEPAD.text, number.c_str()) + pinlist(group));
                for (const PADUSE* use : group) {
                    if (use->row >= 0)
                        table.rows[static_cast<size_t>(use->row)]
                            .highlighted[static_cast<size_t>(use->element)]
                            = 1;
                }
            }
        }
        first = end;
    }
    for (const std::string& group : table.swaps) {
        for (std::string name : splitat(group, ',')) {
            const size_t start = name.find_first_not_of(' ');
            // Only leading spaces are trimmed from a swap name, and empty names are skipped.
            name = start == std::string::npos ? std::string() : name.substr(start);
            bool suppressed = false;
            if (name.empty())
                continue;
            if (!swaplisted(table, name, suppressed))
                messages.push_back(messagetext(MSG_SWAPNOTPRESENT.text, name.c_str()));
            else if (suppressed)
                messages.push_back(messagetext(MSG_SWAPSUPPRESSED.text, name.c_str()));
        }
    }
    if (messages.empty())
        return 1;
    std::string text = messagetext(MSG_NOTSAVED.text, packaging.name.c_str());
    // A single message is appended with its first letter lowered to continue the sentence. Several
    // messages each go on their own "- " line after a colon.
    if (messages.size() == 1) {
        std::string message = messages.front();
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        text += message;
    } else {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text += ":";
        for (const std::string& message : messages)
            text += "\n- " + message;
    }
    session.prompts.errorbox(text);
    return 0;
}

// On success the packaging owns the new pinout, and setpinout deletes the old one if it was owned.
int commitpackaging(PACKAGESESSION& session, int index, int check)
{
    if (index < 0 || index >= static_cast<int>(session.packagings.size()))
        return 0;
    if (check && checkpackaging(session, index) != 1)
        return 0;
    PACKAGING& packaging = *session.packagings[static_cast<size_t>(index)];
    const std::string script = writepinoutscript(session.table, packaging.name.c_str(), nullptr, "\n");
    // The unique_ptr frees the pinout when compiling fails. release hands it over only on success.
    auto pinout = std::make_unique<PINOUT>(packaging.name.c_str());
    std::ostringstream log;
    if (!pinout->compile(script, &log)) {
        session.prompts.extendedbox(
            MSG_COMPILEFAILED.text, "--START OF SCRIPT--\n" + script + "---END OF SCRIPT---\n\n" + log.str());
        return 0;
    }
    packaging.setpinout(pinout.release(), 1);
    return 1;
}
