#pragma once

// LIBSELECTOR: a selector page that lists entries of a library set (devices, packages, symbols):
// the named entries first when the set has them, then the set's loaded entries that carry the
// prefix (without one, those whose names do not begin with "$"). Its pick button opens the pick
// dialog of its library browser and its library manager button the library manager's window; a
// row's tip tells the entry's library and description.

#include <string>

#include "core/containers/didx.h"
#include "framework/libraries/libbrowser.h"
#include "framework/libraries/objselector.h"
#include "platform/lunder/rlibentry.h"

// The application string that tells an entry's library (printf with its number).
constexpr unsigned long STRING_ENTRYLIBRARY = 57475;

// The library manager's window on the kind of library (handed to it), or a message that it is not
// installed; 1 when the window opened.
int openlibrarymanager(unsigned kind);

class LIBSELECTOR : public OBJSELECTOR {
public:
    // fixednames: null-terminated names always listed when the set has them (may be null);
    // libraries: the set (not owned); kind: the pick dialog; libmanager: handed to the library
    // manager's window; compare: the order of the rows (null: alphanumeric).
    LIBSELECTOR(HWND parent, const char* buttons, unsigned id, const char* title, const char* prefix,
        const char** fixednames, RLIB_BASE* libraries, BROWSEFORMS kind, unsigned libmanager, DIDXCOMPARE compare);
    ~LIBSELECTOR() override;

    // The entry's name without the prefix, its library ("\r\n" and string 57475, for a library
    // number that is not negative) and its description on a line of its own.
    const char* tooltip(int item) override;
    // Lists the set's entries anew; 0 when the change is to another index than the set.
    int rebuild(DIDX* changed) override;
    // OBJSEL_PICK: the pick dialog for the window, then WM_COMMAND OBJSEL_CHANGED posted to it; 1.
    // OBJSEL_LIBMANAGER: the library manager's window; 0. Others: 0.
    int oncommand(HWND window, unsigned short id) override;

    // As OBJSELECTOR::add; an entry added is also added to the set when the set has none of its name.
    int add(RLIB_ENTRY* entry, int show);
    RLIB_ENTRY* ptr() const { return static_cast<RLIB_ENTRY*>(OBJSELECTOR::ptr()); }
    LIBBROWSER* getbrowser() { return &browser; }
    // The browser's pick in the set (flags as RLIB_BASE::get).
    RLIB_ENTRY* getpickobject(int flags);
    // The i-th of the names always listed; null past them or without any.
    const char* defentry(int i) const;
    RLIB_BASE* getlibraries() const { return libraries; }
    // Lists another set from now on (a document read anew brings its own), its browser with it;
    // null lets go of a set about to be freed. The chosen entry is chosen again by its name in the
    // next set listed.
    void setlibraries(RLIB_BASE* set);

private:
    GDIDX<RLIB_ENTRY> entries; // not owned: the set's
    RLIB_BASE* libraries;
    const char** fixednames;
    LIBBROWSER browser;
    unsigned libmanager;
    char tip[2048] = "";
    std::string keptchoice; // the chosen entry's name while the page lists no set
};
