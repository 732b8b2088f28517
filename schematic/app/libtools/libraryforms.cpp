/*
 * Helpers for the library forms. listlibraries fills a list control with the names, each item's
 * data its index, and selects one. storeentry packs an entry and adds it to a library, turning a
 * LIBERROR into an error box.
 */
#include "schematic/app/libtools/libraryforms.h"

#include <cstdio>

#include "core/containers/dpkb.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/rlibentry.h"

void listlibraries(CONTROL& list, char* const* names, int count, int chosen)
{
    for (int i = 0; i < count; ++i)
        list.additem(names[i], i);
    list.setvalue(chosen);
}

bool storeentry(DLIB& library, RLIB_ENTRY& entry, unsigned long message)
{
    DPKB packed(4096, DPKB_WORD32);
    entry.pack(packed);
    try {
        library.add(entry.name, packed);
        return true;
    } catch (const LIBERROR& failure) {
        char text[1024];
        // The message is a format whose %s takes the library's reason; the text is cut to 1023
        // characters.
        std::snprintf(text, sizeof text, getapplnmessage(message), failure.what());
        errbox(text);
        return false;
    }
}
