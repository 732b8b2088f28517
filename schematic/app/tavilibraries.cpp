// Placed parts brought up to the libraries' newest version: every instance of a loaded device or
// symbol on every sheet takes the library's current entry.

#include <cstdio>
#include <memory>
#include <type_traits>

#include "framework/editor/applntoolbox.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/objects/device.h"

template <class ITEM>
int TAVIAPP::updateentry(RLIB_BASE& library, const char* name, int quiet, unsigned long question)
{
    if (!quiet) {
        char text[512];
        std::snprintf(text, sizeof text, getapplnmessage(question), name);
        if (!yesno(text))
            return editstatus.modified;
    }
    auto* old = static_cast<ITEM*>(library[name]);
    std::unique_ptr<ITEM> replaced; // the design's no longer, deleted once the edit has ended
    UNDOGUARD edit(*this, UNDO_DOCUMENT);
    auto* fresh = old ? static_cast<ITEM*>(library.get(name, nullptr, 1)) : nullptr;
    if (!fresh)
        return editstatus.modified;
    DESIGN& design = getdesign();
    if constexpr (std::is_same_v<ITEM, DEVICE>) {
        design.replacedevice(old, fresh);
        if (toolbox)
            toolbox->refresh(&library);
    } else {
        design.replacesymbol(old, fresh);
    }
    view_redraw();
    replaced.reset(old);
    editstatus.modified = 1;
    edit.done(1);
    return editstatus.modified;
}

int TAVIAPP::updatedevice(const char* name, int quiet)
{
    return updateentry<DEVICE>(getdevices(), name, quiet, MSG_UPDATEDEVICE);
}

int TAVIAPP::updatesymbol(const char* name, int quiet)
{
    return updateentry<SYMBOL>(*getdesign().symbols, name, quiet, MSG_UPDATESYMBOL);
}
