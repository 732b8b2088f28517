#pragma once

// The toolbox's selector pages of the schematic module, one per placing mode (TAVISELECTORS): made
// with the window, the library pages kept on the design's loaded devices and symbols, a pick from
// the libraries joined to its page, the pages' own commands (tidy, update, delete, tag, package
// allocation and the library manager on the library pages; create, edit and delete on the graphics
// styles') and whether the current page offers them, placed parts brought up to a library's
// version, and the libraries' indexes the pages browse. The module owns it and the table routes the
// pages' commands to it.

#include <memory>
#include <vector>

#include "schematic/app/tavimodes.h"
#include "schematic/editing/placeobject.h"

class APPLNTOOLBOX;
class DIDX;
class ITAVIMODULE;
class LIBBROWSER;
class LIBSELECTOR;
class OBJSELECTOR;
class QObject;
class RLIB_BASE;
class RLIB_ENTRY;

class TAVISELECTORPAGES {
public:
    explicit TAVISELECTORPAGES(ITAVIMODULE& module);
    ~TAVISELECTORPAGES();
    TAVISELECTORPAGES(const TAVISELECTORPAGES&) = delete;
    TAVISELECTORPAGES& operator=(const TAVISELECTORPAGES&) = delete;

    // The pages made on the toolbox, which owns them; the device page's browser hands the parts it
    // downloads to the import server (null: none).
    void createselectors(APPLNTOOLBOX& toolbox, QObject* importserver);
    // The pages went with the toolbox.
    void forgetselectors();
    // The page of the page number; null when not made.
    OBJSELECTOR* getselector(int page) const;
    LIBSELECTOR* getdeviceselector() const { return deviceselector; }
    // The page number of one of the pages (0: none).
    int pageofselector(const OBJSELECTOR* selector) const;
    // What the selector of the mode has picked.
    PLACEPICK getpick(int mode) const;

    // Every library page on the design's sets as they are now.
    void followlibraries();
    // The library pages let go of the design's sets, which are about to be freed or emptied; each
    // keeps the name of its chosen entry for followlibraries.
    void letgolibraries();
    // A pick of the browser of a library page (WM_LIBRARYPICK): a new entry is loaded and listed; a
    // loaded one the library holds in another version offers to update every placed copy. It
    // becomes current. False when no library page owns the browser.
    bool takelibrarypick(const LIBBROWSER* browser);

    // Whether the current page offers its command: pick and tidy on the library pages, the library
    // manager on the devices' and symbols', create and edit on the graphics styles' with a current
    // style, update, delete and tag with a current item, package allocation for a device with
    // packagings.
    int selectorcommandvalid(unsigned short id) const;
    // The pages' commands (the command running says which): the device and symbol pages' tidy,
    // update, delete, tag and package allocation, the graphics styles' create, edit and delete.
    int devicepagecommand();
    int symbolpagecommand();
    int stylepagecommand();
    // The outside library manager on the device libraries, through a library page as its own
    // button: the devices' when they show, else the symbols'.
    int lib_manager();

    // The libraries' newest version of the loaded device or symbol replaces it throughout the
    // design (asked first unless quiet); the changed flag.
    int updatedevice(const char* name, int quiet);
    int updatesymbol(const char* name, int quiet);

    // The device and symbol libraries' indexes opened (cached in the program's cache), closed, and
    // read anew after another module changed the libraries of the kind (0 devices, 1 symbols).
    void openlibraries();
    void closelibraries();
    void refreshlibrary(int kind);

private:
    // The loaded entries the page of TAVISELECTORS[i] lists: the design's devices or symbols; null
    // for the other pages.
    RLIB_BASE* pagelibrary(int i);
    int librarypagecommand(RLIB_BASE& library, int devices);
    // The library's fresh entry of the name in place of the loaded one throughout the design.
    template <class ITEM>
    int updateentry(RLIB_BASE& library, const char* name, int quiet, unsigned long question);
    // Every placed instance of the loaded entry takes version (a fresh entry of that name, taken
    // over) as one edit of the design; nothing without either.
    template <class ITEM>
    int replaceentry(RLIB_BASE& library, const char* name, std::unique_ptr<RLIB_ENTRY> version);
    void takelibrarypick(LIBSELECTOR& page, bool devices);

    ITAVIMODULE& module;
    LIBSELECTOR* deviceselector = nullptr; // the toolbox's page of the devices
    OBJSELECTOR* selectors[TAVISELECTORCOUNT] = {}; // the toolbox's pages, owned by it
    std::vector<std::unique_ptr<DIDX>> fixedlists; // the fixed pages' names
};
