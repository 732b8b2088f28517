// Placed parts brought up to a library's version: every instance of a loaded device or symbol on
// every sheet takes the library's entry, on request or when a pick brings a version of another date.

#include "schematic/app/selectors/taviselectorpages.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/editor/undoguard.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/objects/device.h"

// Replaces a device or symbol entry of a library, and with it the design's placed uses of it, by
// another version of the entry. updatedevice and updatesymbol go through updateentry, which asks
// first unless quiet and fetches the library's version of the name; takelibrarypick offers the
// browser's picked version when its creation stamp differs from the loaded entry's. Both end in
// replaceentry, which swaps the entry in the design within one undo step and returns the editor's
// modified flag.
template <class ITEM>
int TAVISELECTORPAGES::updateentry(RLIB_BASE& library, const char* name, int quiet, unsigned long question)
{
    if (!quiet) {
        char text[512];
        std::snprintf(text, sizeof text, getapplnmessage(question), name);
        if (!yesno(text))
            return module.editor().geteditstatus().modified;
    }
    // With no entry of that name, version stays null and replaceentry changes nothing.
    std::unique_ptr<RLIB_ENTRY> version(library[name] ? library.get(name, nullptr, 1) : nullptr);
    return replaceentry<ITEM>(library, name, std::move(version));
}

template <class ITEM>
int TAVISELECTORPAGES::replaceentry(RLIB_BASE& library, const char* name, std::unique_ptr<RLIB_ENTRY> version)
{
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    auto* old = static_cast<ITEM*>(library[name]);
    // Both the loaded entry and a new version are needed; otherwise the unused version is freed by
    // its unique_ptr on return.
    if (!old || !version)
        return editstatus.modified;
    // Declared before the guard, this is destroyed after it, so the old entry is deleted only once
    // the edit has ended.
    std::unique_ptr<ITEM> replaced; // the design's no longer, deleted once the edit has ended
    UNDOGUARD edit(editor, UNDO_DOCUMENT);
    // version gives up ownership here; the design takes fresh in place of old.
    auto* fresh = static_cast<ITEM*>(version.release());
    DESIGN& design = getdesign();
    if constexpr (std::is_same_v<ITEM, DEVICE>)
        design.replacedevice(old, fresh);
    else
        design.replacesymbol(old, fresh);
    // The pages of the set listed the entry replaced.
    if (APPLNTOOLBOX* toolbox = editor.gettoolbox())
        toolbox->refresh(&library);
    editor.view_redraw();
    replaced.reset(old);
    editstatus.modified = 1;
    edit.done(1);
    return editstatus.modified;
}

int TAVISELECTORPAGES::updatedevice(const char* name, int quiet)
{
    return updateentry<DEVICE>(*getdesign().devices, name, quiet, MSG_UPDATEDEVICE);
}

int TAVISELECTORPAGES::updatesymbol(const char* name, int quiet)
{
    return updateentry<SYMBOL>(*getdesign().symbols, name, quiet, MSG_UPDATESYMBOL);
}

namespace {

// A library time stamp in the local date and time format.
std::string creationdate(uint32_t created)
{
    if (!created)
        return "an unknown date";
    const std::time_t time = created;
    char text[64] = "";
    // The locale's date and time; if strftime fails the text stays empty from its initialiser.
    std::strftime(text, sizeof text, "%x %X", std::localtime(&time));
    return text;
}

} // namespace

void TAVISELECTORPAGES::takelibrarypick(LIBSELECTOR& page, bool devices)
{
    RLIB_BASE* set = page.getlibraries();
    LIBBROWSER& browser = *page.getbrowser();
    const std::string name = browser.getpickobjname();
    if (!set)
        return;
    // A name already in the set is compared with the pick; an unknown name is added to the page
    // from the pick.
    if (RLIB_ENTRY* placed = (*set)[name.c_str()]) {
        std::unique_ptr<RLIB_ENTRY> offered(set->get(name.c_str(), browser.getpickobjlib(), 1));
        // Any difference in stamps, earlier or later, raises the question; declining leaves the
        // offered copy to be freed at the end of the block.
        if (offered && offered->created != placed->created) {
            char text[1024];
            std::snprintf(text, sizeof text,
                getapplnmessage(devices ? MSG_PICKEDNEWERDEVICE : MSG_PICKEDNEWERSYMBOL), name.c_str(),
                creationdate(placed->created).c_str(), creationdate(offered->created).c_str());
            if (yesno(text)) {
                if (devices)
                    replaceentry<DEVICE>(*set, name.c_str(), std::move(offered));
                else
                    replaceentry<SYMBOL>(*set, name.c_str(), std::move(offered));
                page.refresh(nullptr);
            }
        }
    } else if (RLIB_ENTRY* entry = page.getpickobject(0)) {
        page.add(entry, 1);
    }
    // Whether or not anything was replaced or added, the page selects the picked name and the
    // editor is told the selection changed.
    page.set(name.c_str(), 0);
    module.editor().onselchange();
}
