/*
 * Keeps the recent-file list in static storage that every menu bar shares, reads it from and
 * writes it to the registry section, and hands it to the bar's first popup as numbered commands.
 * addmrufile changes the list, then saves it and rebuilds its own bar; init rebuilds any bar when
 * its first popup opens, so the other bars pick up the change then.
 */
#include "framework/appln/applnmenu.h"

#include <algorithm>
#include <string>

#include "core/files/pathopen.h"
#include "core/files/paths.h"
#include "core/text/ascii.h"
#include "core/windows/registry.h"
#include "framework/appln/registrytext.h"
#include "platform/win/menu.h"

namespace {

// The recent files stand in the first popup of the bar, at its end.
constexpr unsigned long filespopup = 0xFFFF;
constexpr int filesposition = -1;

} // namespace

std::string APPLNMENU::files[MAXFILES];
int APPLNMENU::length = 0;
unsigned int APPLNMENU::firstcommand = 0;

APPLNMENU::APPLNMENU(IMENUOWNER* owner, int listlength, unsigned int command)
    : MENUBAR(owner)
{
    // Every construction resets the shared length and first command id for all bars.
    length = std::clamp(listlength, 0, MAXFILES);
    firstcommand = command;
}

void APPLNMENU::loadmrulist()
{
    // All MAXFILES slots are cleared, not just the first length, so the next save removes stored
    // values past the kept entries.
    std::fill(std::begin(files), std::end(files), std::string());
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        std::string name;
        if (reg_getpath(MRUSECTION, std::to_string(i).c_str(), name) && !name.empty()
            && name.size() < PATHBUFFER && fileexists(name.c_str()))
            files[kept++] = name;
    }
}

void APPLNMENU::savemrulist()
{
    // Entry by entry, each one only when it changed: every write replaces the whole settings file,
    // and the section is never found empty between writes.
    for (int i = 0; i < MAXFILES; ++i) {
        const std::string name = std::to_string(i);
        std::string stored;
        const bool present = reg_getpath(MRUSECTION, name.c_str(), stored);
        if (files[i].empty()) {
            if (present)
                reg_removevalue(MRUSECTION, name.c_str());
        } else if (!present || stored != files[i]) {
            reg_putpath(MRUSECTION, name.c_str(), files[i].c_str());
        }
    }
}

void APPLNMENU::addmrufile(const char* name)
{
    if (!name || !*name || !length)
        return;
    // A name not found takes the last slot. With length 4 and [a,b,c,d], adding e shifts a, b and
    // c down and drops d, giving [e,a,b,c]; adding C finds index 2 and gives [C,a,b,d].
    int found = length - 1;
    for (int k = 0; k < length; ++k) {
        if (asciicasecmp(files[k].c_str(), name) == 0) {
            found = k;
            break;
        }
    }
    std::move_backward(files, files + found, files + found + 1);
    files[0] = name;
    savemrulist();
    rebuildmrulist();
}

void APPLNMENU::rebuildmrulist()
{
    // Empty entries reach the menu as null.
    const char* list[MAXFILES] = {};
    for (int i = 0; i < length; ++i)
        list[i] = mrufile(i);
    setmenufiles(filespopup, filesposition, firstcommand, list, length);
}

const char* APPLNMENU::mrufile(int i)
{
    return i >= 0 && i < length && !files[i].empty() ? files[i].c_str() : nullptr;
}

void APPLNMENU::setmrulistlen(int listlength, int rebuild)
{
    length = std::clamp(listlength, 0, MAXFILES);
    if (rebuild)
        rebuildmrulist();
}

void APPLNMENU::init(HMENU popup)
{
    if (popup == GetSubMenu(gethandle(), 0))
        rebuildmrulist();
    MENUBAR::init(popup);
}
