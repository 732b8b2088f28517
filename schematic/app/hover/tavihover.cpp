// What the pointer is over on the schematic window's views, the highlight it is lit by, the cursor
// its default action shows and the keys it answers, asked of the item through the module's host of
// the object context commands.

#include "schematic/app/hover/tavihover.h"

#include "framework/commands/keytranslator.h"
#include "framework/editor/applneditor.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/highlightdrawing.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/editing/contextchain.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

// The hovered item's answer to the command, asked as a click or a key would ask it with the pointer
// and the snapped cursor there (while the cursor moves, the view still holds the last ones).
EDITCMDINFO askhovered(
    ITAVIMODULE& module, BASE& item, unsigned short command, unsigned long key, POINT pointer, POINT cursor)
{
    EDITCMDINFO info;
    module.withcontexthost([&](CONTEXTHOST& host) {
        getcommandcontext(host, info, command);
        info.pointer = pointer;
        info.cursor = info.clickpoint = cursor;
        if (key)
            info.key = key;
        item.editcmd(info, host.getview());
    });
    return info;
}

} // namespace

TAVIHOVER::TAVIHOVER(ITAVIMODULE& module)
    : module(module)
{
}

int TAVIHOVER::hitdistance(const APPLNVIEWDVC* device) const
{
    APPLNEDITOR& editor = module.editor();
    return viewhitdistance(editor.geteditstatus(), device && device == editor.getoverviewdevice());
}

const HOVERED& TAVIHOVER::hovernow(APPLNVIEWDVC* device, POINT at)
{
    const int tolerance = hitdistance(device);
    hover = findhovered(getobjectlist(), getwirelist(), at, tolerance, tolerance);
    hoverview = device;
    return hover;
}

void TAVIHOVER::forgethover()
{
    // A highlight's box, and the pen of its outline beyond, reach past its object's area, which is
    // all an edit repaints.
    APPLNEDITOR& editor = module.editor();
    APPLNVIEWDVC* view = editor.getmaindevice();
    for (const HIGHLIGHTOBJECT& entry : editor.gethighlights())
        if (BOX lit = highlightbox(entry); view && lit.isvalid()) {
            lit.grow(int(view->client2world(RECT { 0, 0, 3, 3 }).width()));
            view->invalidate(lit, REPAINT_CONTENT);
        }
    hover = HOVERED();
    hoverview = nullptr;
    editor.takeoffhighlight();
    editor.clearhighlights();
}

void TAVIHOVER::forgetchoice()
{
    hover = HOVERED();
    module.editor().takeoffhighlight();
}

void TAVIHOVER::snapped(
    APPLNVIEWDVC* device, unsigned short snapflags, const POINT* points, unsigned long* shape)
{
    APPLNEDITOR& editor = module.editor();
    if (!device || (device != editor.getmaindevice() && device != editor.getoverviewdevice()))
        return;
    hovernow(device, points[1]);
    if (!hover.item)
        return;
    // A handle or the tag set under the pointer stays the framework's highlight.
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    if (!editstatus.highlight) {
        editstatus.highlight = hover.item;
        POINT at = points[1];
        int kind = HIGHLIGHT_ITEMBOX;
        if (hover.item == hover.object && hover.pin >= 0) {
            hover.object->getpinpos(&at, hover.pin);
            kind = HIGHLIGHT_POINT;
        }
        editor.addhighlightobject(hover.item, nullptr, at, kind);
    }
    if (*shape || editstatus.nesting)
        return;
    const EDITCMDINFO info = askhovered(module, *hover.item, CTXCMD_LEFTCLICK, 0, points[0], points[1]);
    *shape = hovercursor(info.next, hover.item == hover.wire, snapflags);
    if (*shape)
        hover.click = hoverclick(info.next);
}

bool TAVIHOVER::litbylist(APPLNVIEWDVC* device) const
{
    // What the cursor drew comes off with it all the same.
    const APPLNEDITSTATUS& editstatus = module.editor().geteditstatus();
    return device->iscursorvisible() && !editstatus.drawnhighlight && hover.item
        && editstatus.highlight == hover.item;
}

void TAVIHOVER::drawhighlightentry(APPLNVIEWDVC* device, HIGHLIGHTOBJECT& entry)
{
    const COLORREF colour = module.editor().getcolour(APPLNCOLOUR_HIGHLIGHT);
    ::drawhighlight(*device, entry, colour, device->gethighlightstyle(colour));
}

int TAVIHOVER::takekey(unsigned long key, MSG* message)
{
    APPLNEDITOR& editor = module.editor();
    KEYTRANSLATOR* keys = editor.getkeytranslator();
    APPLNVIEWDVC* mainview = editor.getmaindevice();
    if (!mainview || !keys || editor.geteditstatus().nesting)
        return 0;
    APPLNVIEWDVC* view = hover.known && hoverview ? hoverview : mainview;
    const HOVERED& hovered = hover.known ? hover : hovernow(view, view->getcursorpos());
    if (!hovered.item)
        return 0;
    const EDITCMDINFO info
        = askhovered(module, *hovered.item, CTXCMD_MENU, key, view->getpointerpos(), view->getcursorpos());
    if (info.next) {
        PostMessageA(editor.gethwnd(), WM_COMMAND, info.next, 0);
        return 1;
    }
    for (unsigned short context : info.contexts) {
        const unsigned short command = keys->getcommand(context, key, 0);
        if (command && editor.iscommandvalid(command)
            && keys->translate_and_dispatch(editor.gethwnd(), context, key, message))
            return 1;
    }
    return 0;
}
