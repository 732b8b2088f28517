// Editing modes and the toolbox's selector pages: a page's choice selects its mode, a mode shows
// its page and routes its commands to the pages' part; the overview's preview of what the mode
// places; the package allocation viewer.

#include "schematic/app/tavimodes.h"

#include <memory>

#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/textviewer.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "schematic/app/packageallocation.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/design/designdefaults.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/object.h"
#include "schematic/objects/styletables.h"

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
    const int newmode = modeofpage(
        selectorpages->pageofselector(toolbox->getcurrentpage()), modebar ? modebar->editmode() : mode);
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
            selectorhandler = edithandler(
                &TAVIAPP::routed<&TAVIAPP::selectorpages, &TAVISELECTORPAGES::devicepagecommand>);
        else if (page == 6 || page == 16 || page == 17 || page == 38)
            selectorhandler = edithandler(
                &TAVIAPP::routed<&TAVIAPP::selectorpages, &TAVISELECTORPAGES::symbolpagecommand>);
        else if (page == 32)
            selectorhandler = edithandler(
                &TAVIAPP::routed<&TAVIAPP::selectorpages, &TAVISELECTORPAGES::stylepagecommand>);
    }
    if (LIBSELECTOR* deviceselector = getdeviceselector(); !toolbox->getcurrentpage() && deviceselector) {
        toolbox->showselector(deviceselector);
        objselector = deviceselector;
    }
    return 1;
}

int TAVIAPP::onpreview()
{
    if (!overviewdevice)
        return editstatus.preview = 0;
    auto* device = static_cast<VGDVC*>(overviewdevice);
    const CTS turned(POINT(), orntbar ? orntbar->rot() : 0, orntbar ? orntbar->mir() : 0);
    int drawn = 0;
    if (isgraphicsmode(mode)) {
        const PLACEPICK pick = selectorpages->getpick(mode);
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
    } else if (std::unique_ptr<OBJECT> made { makesimobject(mode, selectorpages->getpick(mode), turned) }) {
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
