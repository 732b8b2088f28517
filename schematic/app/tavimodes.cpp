// Editing modes and the toolbox's selector pages: a page's choice selects its mode, a mode shows
// its page and routes its commands to the pages' part and the overview's preview of what it places
// to the placement; the package allocation viewer.

#include "schematic/app/tavimodes.h"

#include <memory>

#include "framework/bars/modebar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/textviewer.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/packageallocation.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/editing/editmodes.h"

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

// A selector page's choice selects its mode; a mode shows its page and sets the page's preview and
// commands.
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
    hover->forgetchoice();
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
    return placement->preview();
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
