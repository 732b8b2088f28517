// Editing modes and the toolbox's selector pages: a page's choice selects its mode, a mode shows
// its page; the pages' own commands (tidy, update, delete, tag, create and edit styles); the
// overview's preview of what the mode places.

#include "schematic/app/tavimodes.h"

#include <memory>

#include "core/containers/didx.h"
#include "core/text/alnum.h"
#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textviewer.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/packageallocation.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"

namespace {

// The names of a fixed page's index (the names themselves, which live as long as the module).
DIDX* fixedindex(const char* const* names)
{
    auto* index = new DIDX(0, DIDX::KEEPOLD);
    for (; *names; ++names)
        index->add(*names, const_cast<char*>(*names));
    return index;
}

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
    for (int i = 0; names[i]; ++i)
        if (name == names[i])
            return i;
    return -1;
}

} // namespace

RLIB_BASE* TAVIAPP::pagelibrary(int i)
{
    switch (TAVISELECTORS[i].kind) {
    case SELECTOR_DEVICES:
        return &getdevices();
    case SELECTOR_SYMBOLS:
        return getdesign().symbols.get();
    default:
        return nullptr;
    }
}

void TAVIAPP::createselectors()
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i) {
        const TAVISELECTOR& s = TAVISELECTORS[i];
        switch (s.kind) {
        case SELECTOR_DEVICES:
            selectors[i] = toolbox->createlibsel(
                s.page, "!PL", s.context, s.title, s.prefix, nullptr, pagelibrary(i), BROWSE_DEVICES, 0, alnumcmp);
            break;
        case SELECTOR_SYMBOLS:
            selectors[i] = toolbox->createlibsel(
                s.page, "!PL", s.context, s.title, s.prefix, nullptr, pagelibrary(i), BROWSE_SYMBOLS, 1, alnumcmp);
            break;
        case SELECTOR_FIXED:
            fixedlists.emplace_back(fixedindex(fixednamesof(s.page)));
            selectors[i] = toolbox->createobjsel(s.page, nullptr, s.context, s.title, nullptr, fixedlists.back().get());
            break;
        case SELECTOR_STYLES:
            selectors[i] = toolbox->createobjsel(s.page, "!CED", s.context, s.title, nullptr, &graphicstyles());
            break;
        }
    }
    deviceselector = static_cast<LIBSELECTOR*>(selectors[0]);
    deviceselector->getbrowser()->setImportServer(librarytools->partimportserver());
}

void TAVIAPP::followlibraries()
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i) {
        RLIB_BASE* library = pagelibrary(i);
        if (!library || !selectors[i])
            continue;
        // A design read anew brings sets of its own; a reset one empties its sets in place.
        auto* page = static_cast<LIBSELECTOR*>(selectors[i]);
        if (page->getlibraries() != library)
            page->setlibraries(library);
        else
            page->refresh(nullptr);
    }
}

void TAVIAPP::letgolibraries()
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (pagelibrary(i) && selectors[i])
            static_cast<LIBSELECTOR*>(selectors[i])->setlibraries(nullptr);
}

int TAVIAPP::pageofselector(const OBJSELECTOR* selector) const
{
    for (int i = 0; i < TAVISELECTORCOUNT; ++i)
        if (selector && selectors[i] == selector)
            return TAVISELECTORS[i].page;
    return 0;
}

void TAVIAPP::setmode(int newmode)
{
    const unsigned short command = editstatus.command;
    editstatus.command = CMD_MODE;
    if (modebar) {
        modebar->setmode(newmode);
        editor_mode();
    } else {
        // Without a window there is no bar to take the mode from.
        previousmode = mode;
        mode = newmode;
        APPLNEDITOR::editor_mode();
    }
    editstatus.command = command;
}

void TAVIAPP::onselchange()
{
    if (!toolbox)
        return;
    const int newmode = modeofpage(pageofselector(toolbox->getcurrentpage()), modebar ? modebar->editmode() : mode);
    if (newmode >= 0 && newmode != mode)
        setmode(newmode);
    editstatus.preview = 1;
    if (overviewdevice)
        overviewdevice->invalidate(VOIDBOX, REPAINT_ALL);
}

int TAVIAPP::editor_mode()
{
    const unsigned short command = editstatus.command;
    if (mode != MODE_GRAPHWINDOW) {
        const int back = previousmode;
        previousmode = mode;
        if ((command & 0xFFF) == CMD_MODE369 && (command >> 12) && modebar)
            modebar->setmode(back);
    }
    if (modebar)
        mode = modebar->editmode();
    if (command != CMD_PROPERTYTOOL)
        proptool.reset();
    hover = HOVERED();
    takeoffhighlight();
    return APPLNEDITOR::editor_mode();
}

int TAVIAPP::editor_submode()
{
    if (!toolbox)
        return 0;
    const int page = pageofmode(mode);
    if (OBJSELECTOR* selector = getselector(page)) {
        toolbox->showselector(selector);
        objselector = selector;
    }
    if (page) {
        previewhandler = edithandler(&TAVIAPP::onpreview);
        if (page == 1)
            selectorhandler = edithandler(&TAVIAPP::devicepagecommand);
        else if (page == 6 || page == 16 || page == 17 || page == 38)
            selectorhandler = edithandler(&TAVIAPP::symbolpagecommand);
        else if (page == 32)
            selectorhandler = edithandler(&TAVIAPP::stylepagecommand);
    }
    if (!toolbox->getcurrentpage() && deviceselector) {
        toolbox->showselector(deviceselector);
        objselector = deviceselector;
    }
    return 1;
}

PLACEPICK TAVIAPP::getpick(int placingmode) const
{
    PLACEPICK pick;
    const int page = pageofmode(placingmode);
    OBJSELECTOR* selector = getselector(page);
    if (!selector || selector->isempty() || selector->selecteditem() < 0)
        return pick;
    pick.index = selector->selecteditem();
    const char* name = selector->itemname(pick.index);
    pick.name = name ? name : "";
    if (auto* library = dynamic_cast<LIBSELECTOR*>(selector))
        pick.entry = library->ptr();
    else if (isfixedpage(page))
        pick.index = fixedplace(fixednamesof(page), pick.name);
    return pick;
}

int TAVIAPP::onpreview()
{
    if (!overviewdevice)
        return editstatus.preview = 0;
    auto* device = static_cast<VGDVC*>(overviewdevice);
    const CTS turned(POINT(), orntbar ? orntbar->rot() : 0, orntbar ? orntbar->mir() : 0);
    int drawn = 0;
    if (isgraphicsmode(mode)) {
        const PLACEPICK pick = getpick(mode);
        const GSTYLE_ENTRY style(pick.name.c_str(), graphicstyle(pick.name.c_str()));
        std::unique_ptr<PRIMITIVE> shape;
        const int inch = 2540000;
        switch (mode) {
        case MODE_2DLINE:
            shape = std::make_unique<PR_LINE>(LINE(POINT(-inch, -inch), POINT(inch, inch)), style);
            break;
        case MODE_2DBOX:
        case MODE_2DPATH:
            shape = std::make_unique<PR_BOX>(BOX(-inch, -inch, inch, inch), style);
            break;
        case MODE_2DCIRCLE:
            shape = std::make_unique<PR_CIRCLE>(CIRCLE(POINT(), inch), style);
            break;
        case MODE_2DARC:
            shape = std::make_unique<PR_BEZIER>(
                BEZIER { POINT(-2 * inch, -inch), POINT(0, 4 * inch), POINT(0, -4 * inch), POINT(2 * inch, inch) }, style);
            break;
        default: {
            const DESIGNDEFAULTS& defaults = designdefaults();
            shape = std::make_unique<PR_TEXT>(
                CTS(), "TEXT", newtextfont(defaults), defaults.textjustify, style);
            break;
        }
        }
        BOX area = shape->occa(OCCA_DRAWN);
        area.map(turned);
        area.grow(254000);
        device->fittopage(area, 0);
        device->erase(VOIDBOX);
        shape->plot(turned, device, 0);
        if (mode == MODE_2DTEXT) {
            const int arm = 50800;
            device->drawline(LINE(POINT(-arm, 0), POINT(arm, 0)), style.style);
            device->drawline(LINE(POINT(0, -arm), POINT(0, arm)), style.style);
        }
        device->enddrawing();
        drawn = 1;
    } else if (std::unique_ptr<OBJECT> made { makesimobject(mode, getpick(mode), turned) }) {
        BOX area = made->getarea(AREACODES(AREA_ALL));
        area.grow(254000);
        device->fittopage(area, 0);
        device->erase(VOIDBOX);
        made->plot(device, DRAW_VIEW);
        device->enddrawing();
        drawn = 1;
    } else if (OBJSELECTOR* selector = getselector(pageofmode(mode))) {
        // The library pages draw the chosen entry.
        if (auto* library = dynamic_cast<LIBSELECTOR*>(selector); library && library->ptr()) {
            CTS placed = turned;
            library->ptr()->preview(placed, device);
            drawn = 1;
        }
    }
    editstatus.preview = drawn;
    return drawn;
}

int TAVIAPP::devicepagecommand()
{
    return librarypagecommand(getdevices(), 1);
}

int TAVIAPP::symbolpagecommand()
{
    return librarypagecommand(*getdesign().symbols, 0);
}

int TAVIAPP::librarypagecommand(RLIB_BASE& library, int devices)
{
    auto* page = dynamic_cast<LIBSELECTOR*>(objselector);
    if (!page)
        return 0;
    DIDX useddevices, usedsymbols, usedgstyles, usedtstyles;
    getdesign().usedlist(useddevices, usedsymbols, usedgstyles, usedtstyles);
    const DIDX& used = devices ? useddevices : usedsymbols;
    RLIB_ENTRY* entry = page->ptr();
    // Entries taken off the library as one edit of the design.
    auto removeentries = [&](const auto& remove) {
        UNDOGUARD edit(*this, UNDO_DOCUMENT);
        remove();
        toolbox->refresh(&library);
        return edit.done(1);
    };
    switch (editstatus.command & 0xFFF) {
    case CMD_SELECTORTIDY:
        if (!yesno(getapplnmessage(devices ? MSG_TIDYDEVICES : MSG_TIDYSYMBOLS)))
            return 0;
        return removeentries([&] { library.tidy(used); });
    case OBJSEL_UPDATE:
        return entry && (devices ? updatedevice(entry->name, 0) : updatesymbol(entry->name, 0));
    case CMD_PACKAGEALLOCATION:
        return devices && entry && showpackageallocation(*static_cast<DEVICE*>(entry), nullptr);
    case OBJSEL_DELETE: {
        if (!entry)
            return 0;
        char text[512];
        if (used.idxn(entry->name) >= 0) {
            snprintf(text, sizeof text, getapplnmessage(devices ? MSG_DEVICEINUSE : MSG_SYMBOLINUSE), entry->name);
            error(text);
            return 0;
        }
        if (!devices && static_cast<SYMBOL*>(entry)->issystem()) {
            snprintf(text, sizeof text, getapplnmessage(MSG_SYSTEMSYMBOL), entry->name);
            error(text);
            return 0;
        }
        snprintf(text, sizeof text, getapplnmessage(devices ? MSG_REMOVEDEVICE : MSG_REMOVESYMBOL), entry->name);
        if (!yesno(text))
            return 0;
        return removeentries([&] { delete library.remove(entry); });
    }
    case OBJSEL_TAG: {
        if (!entry)
            return 0;
        OBJECTLIST* objects = getobjectlist();
        for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
            DIDX d, s, g, t;
            if (auto* object = dynamic_cast<OBJECT*>(item)) {
                object->usedlist(d, s, g, t);
                if ((devices ? d : s).idxn(entry->name) >= 0)
                    object->tag();
            }
        }
        refresh(0);
        return 1;
    }
    default:
        return 0;
    }
}

int TAVIAPP::showpackageallocation(const DEVICE& device, const char* reference)
{
    std::string table = packageallocation(device, reference);
    size_t widest = 0;
    for (size_t start = 0, end; start < table.size(); start = end + 1) {
        end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        widest = std::max(widest, end - start);
    }
    if (!table.empty() && table.back() == '\n')
        table.pop_back();
    packageviewer = std::make_unique<TEXTVIEWER>("Package Allocation", int(widest) + 2);
    packageviewer->append(table.c_str());
    packageviewer->select(reference);
    packageviewer->open();
    return 1;
}

int TAVIAPP::stylepagecommand()
{
    XSTYLE_MANAGER<GSTYLE>& styles = graphicstyles();
    DIDX useddevices, usedsymbols, usedgstyles, usedtstyles;
    getdesign().usedlist(useddevices, usedsymbols, usedgstyles, usedtstyles);
    for (int i = 0; i < styles.count; ++i) {
        GSTYLE_ENTRY* entry = styles.get(i);
        entry->flags &= uint8_t(~(XS_USED | XS_DELETED));
        if (usedgstyles.idxn(entry->name) >= 0)
            entry->flags |= XS_USED;
    }
    const char* current = objselector ? objselector->itemname(objselector->selecteditem()) : nullptr;
    switch (editstatus.command & 0xFFF) {
    case OBJSEL_CREATE: {
        const int created = styles.createnew(current);
        if (created != -1 && objselector) {
            toolbox->refresh(&styles);
            objselector->set(styles.get(created)->name, 0);
        }
        return created != -1;
    }
    case OBJSEL_EDIT: {
        UNDOGUARD edit(*this, UNDO_DOCUMENT);
        if (!styles.edit(current, &usedgstyles))
            return 0;
        // Every sheet's objects and wires, and the libraries' symbols, take the edited styles.
        refreshstyles(getdesign(), 2);
        purgestyles(styles);
        toolbox->refresh(&styles);
        view_redraw();
        return edit.done(1);
    }
    case OBJSEL_DELETE: {
        GSTYLE_ENTRY* entry = current ? styles.get(current) : nullptr;
        if (!entry)
            return 0;
        char text[512];
        if (entry->flags & (XS_BUILTIN | XS_USED)) {
            snprintf(text, sizeof text,
                getapplnmessage((entry->flags & XS_BUILTIN) ? MSG_SYSTEMSTYLE : MSG_STYLEINUSE), entry->name);
            error(text);
            return 0;
        }
        UNDOGUARD edit(*this, UNDO_DOCUMENT);
        styles.destroy(styles.remove(styles.find(entry->name)));
        toolbox->refresh(&styles);
        return edit.done(1);
    }
    default:
        return 0;
    }
}
