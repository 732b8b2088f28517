// The selector pages' own commands: the library pages' tidy, update, delete, tag, package
// allocation and library manager, the graphics styles' create, edit and delete, and which of them
// the current page offers.

#include "schematic/app/selectors/taviselectorpages.h"

#include <cstdio>

#include "core/containers/didx.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/editor/undoguard.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/symbol.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/objects/device.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"

// Decides and carries out the selector pages' own commands. selectorcommandvalid offers a command
// from the kind of page that is current and whether it has a selected item: the library pages
// (devices, symbols, pins, terminals, ports) can always be tidied or picked from, and with an item
// can be updated, deleted or tagged (tagging not on pins); the graphics page with an item can
// create, edit or delete a style. devicepagecommand, symbolpagecommand and stylepagecommand run
// the edit status's current command on the design's matching set, and lib_manager passes the
// library manager command on to a page. Each change to the design runs inside an UNDOGUARD and
// then refreshes the toolbox so the pages list it.
int TAVISELECTORPAGES::selectorcommandvalid(unsigned short id) const
{
    OBJSELECTOR* current = module.currentselector();
    const int page = pageofselector(current);
    const bool devices = page == SELECTORPAGE_DEVICES;
    const bool library = devices || page == SELECTORPAGE_SYMBOLS || page == SELECTORPAGE_PINS
        || page == SELECTORPAGE_TERMINALS || page == SELECTORPAGE_PORTS;
    const bool styles = page == SELECTORPAGE_GRAPHICS;
    const bool item = current && current->selecteditem() >= 0;
    switch (id) {
    case OBJSEL_PICK:
    case CMD_SELECTORTIDY:
        return library;
    case OBJSEL_LIBMANAGER:
        return devices || page == SELECTORPAGE_SYMBOLS;
    case OBJSEL_CREATE:
    case OBJSEL_EDIT:
        return styles && item;
    case OBJSEL_UPDATE:
        return library && item;
    case OBJSEL_DELETE:
        return (library || styles) && item;
    case OBJSEL_TAG:
        return (library && page != SELECTORPAGE_PINS) && item;
    case CMD_PACKAGEALLOCATION: {
        if (!devices || !item)
            return 0;
        // The command needs the selected entry to be a DEVICE (the dynamic_cast gives null
        // otherwise) with at least one packaging.
        auto* device = dynamic_cast<DEVICE*>(static_cast<LIBSELECTOR*>(current)->ptr());
        return device && !device->getpackagings().empty();
    }
    default:
        return 0;
    }
}

int TAVISELECTORPAGES::devicepagecommand()
{
    // A devices flag of 1 makes librarypagecommand use the device messages and the list of devices
    // in use.
    return librarypagecommand(*getdesign().devices, 1);
}

int TAVISELECTORPAGES::symbolpagecommand()
{
    return librarypagecommand(*getdesign().symbols, 0);
}

int TAVISELECTORPAGES::librarypagecommand(RLIB_BASE& library, int devices)
{
    auto* page = dynamic_cast<LIBSELECTOR*>(module.currentselector());
    if (!page)
        return 0;
    APPLNEDITOR& editor = module.editor();
    DIDX useddevices, usedsymbols, usedgstyles, usedtstyles;
    // usedlist fills all four name lists for the whole design; only the one matching this library
    // is kept, to refuse deleting a placed entry and to hand to tidy.
    getdesign().usedlist(useddevices, usedsymbols, usedgstyles, usedtstyles);
    const DIDX& used = devices ? useddevices : usedsymbols;
    RLIB_ENTRY* entry = page->ptr();
    // Entries taken off the library as one edit of the design.
    auto removeentries = [&](const auto& remove) {
        // The guard opens one undo step around the removal and the toolbox refresh; what done(1)
        // returns becomes the command's result.
        UNDOGUARD edit(editor, UNDO_DOCUMENT);
        remove();
        editor.gettoolbox()->refresh(&library);
        return edit.done(1);
    };
    // Only the low twelve bits of the command are compared with the command ids.
    switch (editor.geteditstatus().command & 0xFFF) {
    case CMD_SELECTORTIDY:
        if (!yesno(getapplnmessage(devices ? MSG_TIDYDEVICES : MSG_TIDYSYMBOLS)))
            return 0;
        return removeentries([&] { library.tidy(used); });
    case OBJSEL_UPDATE:
        // The update is not quiet, so updateentry asks the user first; a null entry makes the
        // command return 0.
        return entry && (devices ? updatedevice(entry->name, 0) : updatesymbol(entry->name, 0));
    case CMD_PACKAGEALLOCATION:
        return devices && entry && module.showpackageallocation(*static_cast<DEVICE*>(entry), nullptr);
    case OBJSEL_DELETE: {
        if (!entry)
            return 0;
        char text[512];
        // idxn is at least 0 when the name is in the used list, that is, when the entry is placed
        // in the design; the delete is then refused with a message naming it.
        if (used.idxn(entry->name) >= 0) {
            snprintf(
                text, sizeof text, getapplnmessage(devices ? MSG_DEVICEINUSE : MSG_SYMBOLINUSE), entry->name);
            error(text);
            return 0;
        }
        // Only the symbol page checks for a system symbol, since the cast to SYMBOL holds only
        // when the library is the symbols.
        if (!devices && static_cast<SYMBOL*>(entry)->issystem()) {
            snprintf(text, sizeof text, getapplnmessage(MSG_SYSTEMSYMBOL), entry->name);
            error(text);
            return 0;
        }
        snprintf(
            text, sizeof text, getapplnmessage(devices ? MSG_REMOVEDEVICE : MSG_REMOVESYMBOL), entry->name);
        if (!yesno(text))
            return 0;
        // remove takes the entry off the library, and the entry it returns is deleted inside the
        // same undo step.
        return removeentries([&] { delete library.remove(entry); });
    }
    case OBJSEL_TAG: {
        if (!entry)
            return 0;
        OBJECTLIST* objects = getobjectlist();
        // Every object on the current list whose own used names include the entry is tagged; items
        // that are not OBJECTs are skipped, and with no list nothing is tagged, yet the view is
        // refreshed and 1 returned.
        for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
            DIDX d, s, g, t;
            if (auto* object = dynamic_cast<OBJECT*>(item)) {
                object->usedlist(d, s, g, t);
                if ((devices ? d : s).idxn(entry->name) >= 0)
                    object->tag();
            }
        }
        editor.refresh(0);
        return 1;
    }
    default:
        return 0;
    }
}

int TAVISELECTORPAGES::stylepagecommand()
{
    APPLNEDITOR& editor = module.editor();
    OBJSELECTOR* current = module.currentselector();
    APPLNTOOLBOX* toolbox = editor.gettoolbox();
    XSTYLE_MANAGER<GSTYLE>& styles = graphicstyles();
    DIDX useddevices, usedsymbols, usedgstyles, usedtstyles;
    getdesign().usedlist(useddevices, usedsymbols, usedgstyles, usedtstyles);
    // Before any case runs, every style's XS_USED flag is worked out again from the design and
    // XS_DELETED is cleared, so the delete check below sees the current use.
    for (int i = 0; i < styles.count; ++i) {
        GSTYLE_ENTRY* entry = styles.get(i);
        entry->flags &= uint8_t(~(XS_USED | XS_DELETED));
        if (usedgstyles.idxn(entry->name) >= 0)
            entry->flags |= XS_USED;
    }
    const char* name = current ? current->itemname(current->selecteditem()) : nullptr;
    switch (editor.geteditstatus().command & 0xFFF) {
    case OBJSEL_CREATE: {
        // createnew returns -1 on failure; on success, and only with a current page, the new style
        // is listed and selected.
        const int created = styles.createnew(name);
        if (created != -1 && current) {
            toolbox->refresh(&styles);
            current->set(styles.get(created)->name, 0);
        }
        return created != -1;
    }
    case OBJSEL_EDIT: {
        UNDOGUARD edit(editor, UNDO_DOCUMENT);
        // A cancelled or failed edit returns 0 without calling done on the guard.
        if (!styles.edit(name, &usedgstyles))
            return 0;
        // Every sheet's objects and wires, and the libraries' symbols, take the edited styles.
        refreshstyles(getdesign(), 2);
        purgestyles(styles);
        toolbox->refresh(&styles);
        editor.view_redraw();
        return edit.done(1);
    }
    case OBJSEL_DELETE: {
        GSTYLE_ENTRY* entry = name ? styles.get(name) : nullptr;
        if (!entry)
            return 0;
        char text[512];
        // Built-in styles and styles in use are never removed; when both flags are set the message
        // is the built-in one.
        if (entry->flags & (XS_BUILTIN | XS_USED)) {
            snprintf(text, sizeof text,
                getapplnmessage((entry->flags & XS_BUILTIN) ? MSG_SYSTEMSTYLE : MSG_STYLEINUSE), entry->name);
            error(text);
            return 0;
        }
        UNDOGUARD edit(editor, UNDO_DOCUMENT);
        styles.destroy(styles.remove(styles.find(entry->name)));
        toolbox->refresh(&styles);
        return edit.done(1);
    }
    default:
        return 0;
    }
}

int TAVISELECTORPAGES::lib_manager()
{
    OBJSELECTOR* current = module.currentselector();
    if (!current)
        return 0;
    // From the devices page the command goes to that page, from any other page to the symbols
    // page; nothing is sent if that page is absent, yet 1 is returned whenever a page is current.
    OBJSELECTOR* page
        = pageofselector(current) == SELECTORPAGE_DEVICES ? current : getselector(SELECTORPAGE_SYMBOLS);
    if (page)
        page->oncommand(module.editor().gethwnd(), OBJSEL_LIBMANAGER);
    return 1;
}
