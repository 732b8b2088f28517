// Placing objects from the schematic window: the placement works on the editor's view, bars and
// selectors, inside the editor's undo frame, with its messages.

#include "schematic/app/placement/taviplacement.h"

#include <memory>

#include "framework/bars/orntbar.h"
#include "framework/editor/applneditor.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/primitives.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/hover.h"
#include "schematic/editing/placeobject.h"
#include "schematic/editing/placewire.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/component.h"
#include "schematic/objects/styletables.h"

namespace {

// Adapter that answers the placement code's questions from the module and its editor. It holds
// only references, so it is built on the stack for each placement call and must not outlive the
// module or the TAVIPLACEMENT it reports to.
class TAVIPLACEHOST final : public PLACEHOST {
public:
    TAVIPLACEHOST(ITAVIMODULE& module, TAVIPLACEMENT& placement)
        : module(module)
        , editor(module.editor())
        , placement(placement)
    {
    }

    APPLNVIEWDVC* getview() override { return editor.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &editor; }
    MODEBAR* getmodebar() override { return module.getmodebar(); }
    ORNTBAR* getorntbar() override { return module.getorntbar(); }
    // The pick for a mode comes from the module's selector pages, the same source the overview
    // preview reads, so the preview shows what a placement would place.
    PLACEPICK getpick(int mode) override { return module.getselectorpages().getpick(mode); }
    // Undo frames are opened and closed by the editor, so a placement's changes join the editor's
    // own undo history.
    int undoframectl(UNDOMODES mode) override { return editor.undoframectl(mode); }
    int isundoopen() override { return editor.isundoopen(); }
    unsigned getrestores() override { return editor.getrestores(); }
    // The placement reports a message number; it is turned into the application's text here before
    // the error is shown.
    void error(unsigned long message) override { ::error(getapplnmessage(message)); }
    int askreplace() override
    {
        // Only an answer of 0, the first of the STR_REPLACEBUTTONS buttons, counts as a yes; any
        // other answer counts as a no.
        return alert(
                   ALERT_QUESTION, getapplnstring(STR_REPLACEBUTTONS), getapplnmessage(MSG_REPLACECOMPONENT))
            == 0;
    }
    void annotate(COMPONENT& component, const char* prefix) override
    {
        // The sheet's components placed since it was entered join the database first, so that
        // their references count as taken.
        getdesign().syncsheet(4, nullptr);
        // The annotator starts with the given prefix, and then only this one component (count 1)
        // is annotated.
        getdesign().initannotator(prefix);
        getdesign().annotateobject(&component, 1);
    }
    // The graph is stored through the reference that currentgraph() returns, so it becomes the
    // current graph for the rest of the editor.
    void ongraph(GRAPH* graph) override { currentgraph() = graph; }
    void onplaced(OBJECT* object) override
    {
        // A null object still marks the design modified and refreshes the view, but it keeps
        // whatever object was recorded before.
        if (object)
            placement.setplaced(object);
        editor.geteditstatus().modified = 1;
        editor.refresh(1);
    }
    void clearplaced() override
    {
        // With nothing recorded there is nothing to forget, so the refresh is skipped.
        if (!placement.getplaced())
            return;
        placement.setplaced(nullptr);
        editor.refresh(0);
    }

private:
    ITAVIMODULE& module;
    APPLNEDITOR& editor;
    TAVIPLACEMENT& placement;
};

// The shape a graphics mode draws, in the style at the origin.
std::unique_ptr<PRIMITIVE> graphicsshape(int mode, const GSTYLE_ENTRY& style)
{
    // Every preview shape is sized against this constant and centred on the origin. For example,
    // the line is a diagonal across a 2×2 square, the circle has a radius of 1, and the Bézier
    // runs from (-2,-1) to (2,1) with control points 4 units up and down.
    const int inch = 2540000;
    switch (mode) {
    case MODE_2DLINE:
        return std::make_unique<PR_LINE>(LINE(POINT(-inch, -inch), POINT(inch, inch)), style);
    case MODE_2DBOX:
    case MODE_2DPATH:
        return std::make_unique<PR_BOX>(BOX(-inch, -inch, inch, inch), style);
    case MODE_2DCIRCLE:
        return std::make_unique<PR_CIRCLE>(CIRCLE(POINT(), inch), style);
    case MODE_2DARC:
        return std::make_unique<PR_BEZIER>(BEZIER { POINT(-2 * inch, -inch), POINT(0, 4 * inch),
                                               POINT(0, -4 * inch), POINT(2 * inch, inch) },
            style);
    // Text mode and any mode not listed above fall here: the word "TEXT" at the identity
    // transform, in the design defaults' new-text font and justification.
    default: {
        const DESIGNDEFAULTS& defaults = designdefaults();
        return std::make_unique<PR_TEXT>(CTS(), "TEXT", newtextfont(defaults), defaults.textjustify, style);
    }
    }
}

} // namespace

TAVIPLACEMENT::TAVIPLACEMENT(ITAVIMODULE& module)
    : module(module)
{
}

int TAVIPLACEMENT::placeobject(int mode, OBJECT* object, WIRE* wire)
{
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    // The nesting count stays raised for exactly the length of the placement and is lowered before
    // the status message is reset. There is no early return between the two steps, so they stay
    // paired.
    ++editstatus.nesting;
    TAVIPLACEHOST host(module, *this);
    const int count = ::placeobject(host, mode, object, wire);
    // The editor's cursor is taken from the view after the placement, where the placement left the
    // pointer. Without a main device the old cursor stays.
    if (APPLNVIEWDVC* view = editor.getmaindevice())
        editstatus.cursor = view->getcursorpos();
    --editstatus.nesting;
    editor.resetstatusmsg(0);
    return count;
}

// Same bracket as placeobject, but the object already exists and the cursor is not copied back.
int TAVIPLACEMENT::placemade(OBJECT* object)
{
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    ++editstatus.nesting;
    TAVIPLACEHOST host(module, *this);
    const int count = placenew(host, object);
    --editstatus.nesting;
    editor.resetstatusmsg(0);
    return count;
}

int TAVIPLACEMENT::startwire(int bus)
{
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    // The wiring state persists from one wire to the next, so the autorouter and the hit tolerance
    // are read again before every wire.
    wiring.autoroute = module.getautorouter();
    wiring.tolerance = viewhitdistance(editstatus, false);
    ++editstatus.nesting;
    const unsigned long result
        = placewire(wiring, editor.getmaindevice(), bus, [&editor] { editor.undoframectl(UNDO_VIEW); });
    --editstatus.nesting;
    // A result of 1 means a wire was placed. Any other nonzero result is a message number, which
    // is shown. A result of 0 returns 0 silently.
    if (result == 1) {
        editstatus.modified = 1;
        return 1;
    }
    if (result)
        error(getapplnmessage(result));
    return 0;
}

int TAVIPLACEMENT::preview()
{
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    // Without an overview device the preview flag is cleared and 0 is returned, with nothing
    // drawn.
    if (!editor.getoverviewdevice())
        return editstatus.preview = 0;
    auto* device = static_cast<VGDVC*>(editor.getoverviewdevice());
    ORNTBAR* orntbar = module.getorntbar();
    // Placement at the origin with the orientation bar's rotation and mirror; without the bar both
    // are 0.
    const CTS turned(POINT(), orntbar ? orntbar->rot() : 0, orntbar ? orntbar->mir() : 0);
    const int mode = module.getmode();
    int drawn = 0;
    // Three sources are tried in order: a graphics mode's sample shape, an object makesimobject
    // builds for the mode, and otherwise the library selector's chosen entry.
    if (isgraphicsmode(mode)) {
        const PLACEPICK pick = module.getselectorpages().getpick(mode);
        const GSTYLE_ENTRY style(pick.name.c_str(), graphicstyle(pick.name.c_str()));
        const std::unique_ptr<PRIMITIVE> shape = graphicsshape(mode, style);
        BOX area = shape->occa(OCCA_DRAWN);
        area.map(turned);
        // The drawn extent is mapped through the orientation first and then widened by 254000, a
        // tenth of the `inch` used above, so the shape does not touch the page edge.
        area.grow(254000);
        device->fittopage(area, 0);
        device->erase(VOIDBOX);
        shape->plot(turned, device, 0);
        if (mode == MODE_2DTEXT) {
            // Text also gets a cross marking its origin, with arms of 50800 (a fiftieth of `inch`)
            // on each side.
            const int arm = 50800;
            device->drawline(LINE(POINT(-arm, 0), POINT(arm, 0)), style.style);
            device->drawline(LINE(POINT(0, -arm), POINT(0, arm)), style.style);
        }
        device->enddrawing();
        drawn = 1;
    } else if (std::unique_ptr<OBJECT> made {
                   makesimobject(mode, module.getselectorpages().getpick(mode), turned) }) {
        BOX area = made->getarea(AREACODES(AREA_ALL));
        area.grow(254000);
        device->fittopage(area, 0);
        device->erase(VOIDBOX);
        made->plot(device, DRAW_VIEW);
        device->enddrawing();
        drawn = 1;
    } else if (OBJSELECTOR* selector = module.getselector(pageofmode(mode))) {
        // The library pages draw the chosen entry.
        if (auto* library = dynamic_cast<LIBSELECTOR*>(selector); library && library->ptr()) {
            CTS placedat = turned;
            library->ptr()->preview(placedat, device);
            drawn = 1;
        }
    }
    // The flag records whether anything was drawn. It stays 0, for example, when the library page
    // has no chosen entry.
    editstatus.preview = drawn;
    return drawn;
}
