/*
 * Fills a LIBSELECTOR's list from a library set and wires up its buttons. rebuild gathers the
 * set's entries into entries, which OBJSELECTOR lists; refresh runs rebuild and then reloads the
 * rows. The pick button runs the selector's own LIBBROWSER, which is bound to the application
 * module and has this selector as its target. setlibraries swaps the set under both the list and
 * the browser and carries the chosen name across.
 */
#include "framework/libraries/libselector.h"

#include <cstdio>
#include <cstring>

#include "framework/appln/applnprocess.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/rlib.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace {

constexpr const char* LIBMANAGERWINDOW = "LIBMAN";

} // namespace

int openlibrarymanager(unsigned kind)
{
    APPLNPROCESS* process = getapplnprocess();
    // kind is passed on to the module window. When there is no process or the window cannot be
    // loaded, the user is told and 0 is returned.
    if (process && process->loadmodulewindow(LIBMANAGERWINDOW, 1, kind))
        return 1;
    errbox("The library manager is not installed.");
    return 0;
}

LIBSELECTOR::LIBSELECTOR(HWND parent, const char* buttons, unsigned id, const char* title, const char* prefix,
    const char** names, RLIB_BASE* set, BROWSEFORMS kind, unsigned manager, DIDXCOMPARE compare)
    : OBJSELECTOR(parent, buttons, id, title, prefix, nullptr)
    , entries(0, DIDX::REPLACE, compare)
    , libraries(set)
    , fixednames(names)
    , libmanager(manager)
{
    // The base was built with no index, so its first reload listed nothing; entries becomes its
    // index before refresh fills it.
    setindex(&entries);
    // Without an application module the browser stays unbound, but it is still initialised.
    if (APPLNMODULE* module = getapplnmodule())
        browser.bind(module, unsigned(-1));
    browser.initialize(title, prefix, libraries, kind, this);
    refresh(nullptr);
}

LIBSELECTOR::~LIBSELECTOR()
{
    // The pick dialog is ended while this selector, the browser's target, still exists.
    browser.closepickform();
    browser.unbind();
}

const char* LIBSELECTOR::tooltip(int item)
{
    if (!entries.inbounds(item))
        return nullptr;
    RLIB_ENTRY* entry = entries.ptr(item);
    char library[512] = "";
    // A library is shown only for a number of 0 or more.
    if (entry->library >= 0)
        std::snprintf(library, sizeof library, getapplnstring(STRING_ENTRYLIBRARY), int(entry->library));
    char description[1024] = "";
    if (const char* text = entry->description(); text && *text)
        std::snprintf(description, sizeof description, "\r\n%s", text);
    // tip is overwritten by each call, so the pointer returned holds only until the next tooltip.
    std::snprintf(tip, sizeof tip, "%s%s%s", itemname(item), library, description);
    return tip;
}

int LIBSELECTOR::rebuild(DIDX* changed)
{
    // A change to some other index leaves the rows as they are, and refresh then does not reload.
    if (changed && changed != libraries)
        return 0;
    // Removing the last entry each time empties entries without shifting the rest.
    while (entries.count)
        entries.remove(entries.count - 1);
    // With no set the list is emptied, and returning 1 still lets refresh reload it as empty.
    if (!libraries)
        return 1;
    for (const char** name = fixednames; name && *name; ++name)
        if (RLIB_ENTRY* entry = libraries->get(*name, nullptr, 0))
            entries.add(entry);
    const char* prefix = getprefix();
    const size_t length = prefix ? std::strlen(prefix) : 0;
    for (RLIB_ENTRY* entry : *libraries) {
        // Example: the prefix "PWR" lists "PWR5V" but not "GND"; with no prefix, "$X" is left out
        // and "GND" is listed.
        const bool listed = prefix ? std::strncmp(entry->name, prefix, length) == 0 : entry->name[0] != '$';
        if (listed)
            entries.add(entry);
    }
    return 1;
}

int LIBSELECTOR::oncommand(HWND window, unsigned short id)
{
    if (id == OBJSEL_PICK) {
        browser.openpickform(window, nullptr);
        // Posted after the modal dialog returns, whether or not a pick was made.
        PostMessageA(window, WM_COMMAND, OBJSEL_CHANGED, reinterpret_cast<LPARAM>(hwnd));
        return 1;
    }
    if (id == OBJSEL_LIBMANAGER)
        openlibrarymanager(libmanager);
    return 0;
}

int LIBSELECTOR::add(RLIB_ENTRY* entry, int show)
{
    if (!OBJSELECTOR::add(entry, show))
        return 0;
    // The set gets the entry only when it has no entry of that name, so an existing entry is not
    // replaced.
    if (libraries && !(*libraries)[entry->name])
        libraries->add(entry);
    return 1;
}

RLIB_ENTRY* LIBSELECTOR::getpickobject(int flags)
{
    return libraries ? libraries->get(browser.getpickobjname(), browser.getpickobjlib(), flags) : nullptr;
}

void LIBSELECTOR::setlibraries(RLIB_BASE* set)
{
    // Only a listed set's choice is kept. After setlibraries(nullptr) the kept name survives until
    // a set comes back.
    if (libraries)
        keptchoice = chosenname();
    libraries = set;
    browser.setlibraries(set);
    refresh(nullptr);
    if (libraries && !keptchoice.empty()) {
        // The kept name is the row's shown text, so rowoftext finds it.
        select(rowoftext(keptchoice.c_str()));
        keptchoice.clear();
    }
}

const char* LIBSELECTOR::defentry(int i) const
{
    for (int k = 0; fixednames && fixednames[k]; ++k)
        if (k == i)
            return fixednames[k];
    return nullptr;
}
