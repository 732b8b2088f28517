// The toolbox's selector pages: made with the window, the library pages on the design's loaded
// sets, what a page has picked, and the libraries' indexes they browse.

#include "schematic/app/selectors/taviselectorpages.h"

#include <algorithm>

#include "core/containers/didx.h"
#include "core/text/alnum.h"
#include "core/text/strutil.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

namespace {

// The names of a fixed page's index (the names themselves, which live as long as the module).
DIDX* fixedindex(const char* const* names)
{
    // The loop stops at the null entry that ends the array, so an array holding only that null
    // gives an empty index. Each name is added as both its key and its value.
    auto* index = new DIDX(0, DIDX::KEEPOLD);
    for (; *names; ++names)
        index->add(*names, const_cast<char*>(*names));
    return index;
}

// Page 18 gives the graph kinds and page 20 the generators. Every other page number falls to the
// probe names, so only fixed page numbers should be passed here, as createselectors and getpick
// do.
const char* const* fixednamesof(int page)
{
    switch (page) {
    case 18:
        return GRAPHKINDNAMES;
    case 20:
        return GENERATORNAMES;
    default:
        return PROBENAMES;
    }
}

// The first table entry with this page number decides. A page number no entry has counts as not
// fixed.
int isfixedpage(int page)
{
    for (const TAVISELECTOR& s : TAVISELECTORS)
        if (s.page == page)
            return s.kind == SELECTOR_FIXED;
    return 0;
}

// A fixed page lists its names sorted; its items are numbered in the order the page names them.
int fixedplace(const char* const* names, const std::string& name)
{
    // A linear search by exact text, giving the name's place in the null-ended array, or -1 when
    // it is absent (an empty pick name, for one). Example: the page shows "B" as item 0, but the
    // array reads {"C", "B", null}; the result is 1.
    for (int i = 0; names[i]; ++i)
        if (name == names[i])
            return i;
    return -1;
}

} // namespace

TAVISELECTORPAGES::TAVISELECTORPAGES(ITAVIMODULE& module)
    : module(module)
{
}

TAVISELECTORPAGES::~TAVISELECTORPAGES() = default;

RLIB_BASE* TAVISELECTORPAGES::pagelibrary(int i)
{
    // Only device and symbol pages have a library. The design's pointer is read anew on each call,
    // so after a design is replaced the result changes, and followlibraries relies on that.
    switch (TAVISELECTORS[i].kind) {
    case SELECTOR_DEVICES:
        return getdesign().devices.get();
    case SELECTOR_SYMBOLS:
        return getdesign().symbols.get();
    default:
        return nullptr;
    }
}

void TAVISELECTORPAGES::createselectors(APPLNTOOLBOX& toolbox, QObject* importserver)
{
    // The loop keeps selectors[i] paired with TAVISELECTORS[i]. A kind outside the four cases
    // leaves its slot as it was.
    for (int i = 0; i < TAVISELECTORCOUNT; ++i) {
        const TAVISELECTOR& s = TAVISELECTORS[i];
        switch (s.kind) {
        case SELECTOR_DEVICES:
            // The device and symbol pages differ only in the browse mode and the 0/1 flag passed;
            // both sort with alnumcmp.
            selectors[i] = toolbox.createlibsel(s.page, "!PL", s.context, s.title, s.prefix, nullptr,
                pagelibrary(i), BROWSE_DEVICES, 0, alnumcmp);
            break;
        case SELECTOR_SYMBOLS:
            selectors[i] = toolbox.createlibsel(s.page, "!PL", s.context, s.title, s.prefix, nullptr,
                pagelibrary(i), BROWSE_SYMBOLS, 1, alnumcmp);
            break;
        case SELECTOR_FIXED:
            // fixedlists owns the index and the toolbox is handed only its raw pointer, so the
            // page borrows it.
            fixedlists.emplace_back(fixedindex(fixednamesof(s.page)));
            selectors[i]
                = toolbox.createobjsel(s.page, nullptr, s.context, s.title, nullptr, fixedlists.back().get());
            break;
        case SELECTOR_STYLES:
            selectors[i]
                = toolbox.createobjsel(s.page, "!CED", s.context, s.title, nullptr, &graphicstyles());
            break;
        }
    }
    // Relies on TAVISELECTORS[0] being the devices page, because the cast is unchecked.
    deviceselector = static_cast<LIBSELECTOR*>(selectors[0]);
    // Only the device page's browser is given the import server.
    deviceselector->getbrowser()->setImportServer(importserver);
}

void TAVISELECTORPAGES::forgetselectors()
{
    // Pointers are dropped without deleting, since the toolbox owned the pages. After this,
    // getselector gives null for every page and the library methods skip every page.
    deviceselector = nullptr;
    std::fill(std::begin(selectors), std::end(selectors), nullptr);
}

OBJSELECTOR* TAVISELECTORPAGES::getselector(int page) const
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (TAVISELECTORS[i].page == page)
            return selectors[i];
    return nullptr;
}

int TAVISELECTORPAGES::pageofselector(const OBJSELECTOR* selector) const
{
    // A null selector never matches, so passing null gives 0 even while slots are null.
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (selector && selectors[i] == selector)
            return TAVISELECTORS[i].page;
    return 0;
}

PLACEPICK TAVISELECTORPAGES::getpick(int mode) const
{
    PLACEPICK pick;
    const int page = pageofmode(mode);
    OBJSELECTOR* selector = getselector(page);
    // An empty page, or one with nothing selected, returns the default PLACEPICK untouched.
    if (!selector || selector->isempty() || selector->selecteditem() < 0)
        return pick;
    pick.index = selector->selecteditem();
    const char* name = selector->itemname(pick.index);
    pick.name = name ? name : "";
    // Library pages add the picked entry's pointer. Fixed pages swap the list position for the
    // name's place in their unsorted array (see fixedplace). Other pages keep the list position.
    if (auto* library = dynamic_cast<LIBSELECTOR*>(selector))
        pick.entry = library->ptr();
    else if (isfixedpage(page))
        pick.index = fixedplace(fixednamesof(page), pick.name);
    return pick;
}

void TAVISELECTORPAGES::followlibraries()
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i) {
        RLIB_BASE* library = pagelibrary(i);
        if (!library || !selectors[i])
            continue;
        // A design read anew brings sets of its own; a reset one empties its sets in place.
        auto* page = static_cast<LIBSELECTOR*>(selectors[i]);
        // Comparing set pointers decides: a new set object is attached with setlibraries, and the
        // same one only has its list refreshed.
        if (page->getlibraries() != library)
            page->setlibraries(library);
        else
            page->refresh(nullptr);
    }
}

void TAVISELECTORPAGES::letgolibraries()
{
    // Each made library page is detached by setting its set to null; followlibraries attaches them
    // again later.
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (pagelibrary(i) && selectors[i])
            static_cast<LIBSELECTOR*>(selectors[i])->setlibraries(nullptr);
}

bool TAVISELECTORPAGES::takelibrarypick(const LIBBROWSER* browser)
{
    // The first made library page whose browser matches takes the pick. The flag tells the
    // overload whether that page lists devices.
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (auto* page = static_cast<LIBSELECTOR*>(pagelibrary(i) ? selectors[i] : nullptr);
            page && browser == page->getbrowser()) {
            takelibrarypick(*page, TAVISELECTORS[i].kind == SELECTOR_DEVICES);
            return true;
        }
    return false;
}

void TAVISELECTORPAGES::openlibraries()
{
    APPLNPROCESS* process = module.editor().getprocess();
    char cache[517];
    // The cache path is copied into the fixed buffer, bounded by its size; with no process the
    // path is empty.
    strnzcpy(cache, process ? process->getcachepath("Library Indexing") : "", sizeof cache);
    // Both indexes share the paths, the cache and the "*.LIB" pattern, and differ only in the
    // heading text.
    devicelibraries().openidx(library_paths, cache, "*.LIB", "DEVICE LIBRARY");
    symbollibraries().openidx(library_paths, cache, "*.LIB", "SYMBOL LIBRARY");
}

void TAVISELECTORPAGES::closelibraries()
{
    devicelibraries().close();
    symbollibraries().close();
}

void TAVISELECTORPAGES::refreshlibrary(int kind)
{
    // Another module's window tells of the change: the box's text is this module's string.
    APPLNEDITOR& editor = module.editor();
    // The scope lives until the function returns, so it covers the status box and the refresh
    // alike.
    MODULESCOPE scope(&editor);
    APPLNFRAME* frame = editor.getparentframe();
    if (frame)
        frame->showstatusbox(STR_RELOADINGLIBRARIES);
    // A kind other than 0 or 1 refreshes nothing, but the status box is still shown and hidden.
    if (kind == 0)
        devicelibraries().refresh();
    else if (kind == 1)
        symbollibraries().refresh();
    // The frame read once above is used again, so the box is hidden only on the frame that showed
    // it.
    if (frame)
        frame->hidestatusbox();
}
