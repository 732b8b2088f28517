// Placing objects from the schematic window: the placement works on the editor's view, bars and
// selectors, inside the editor's undo frame, with its messages.

#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/taviapp.h"
#include "schematic/editing/editmodes.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/component.h"

namespace {

// Placement asks its host for the view, bars, picks, undo frame and messages; this host passes
// each request to TAVIAPP. It is made on the stack for each call and holds a reference, so it must
// not outlive that call.
class TAVIPLACEHOST final : public PLACEHOST {
public:
    explicit TAVIPLACEHOST(TAVIAPP& tavi)
        : tavi(tavi)
    {
    }

    APPLNVIEWDVC* getview() override { return tavi.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &tavi; }
    MODEBAR* getmodebar() override { return tavi.getmodebar(); }
    ORNTBAR* getorntbar() override { return tavi.getorntbar(); }
    PLACEPICK getpick(int mode) override { return tavi.getselectorpages().getpick(mode); }
    int undoframectl(UNDOMODES mode) override { return tavi.undoframectl(mode); }
    int isundoopen() override { return tavi.isundoopen(); }
    unsigned getrestores() override { return tavi.getrestores(); }
    void error(unsigned long message) override { ::error(getapplnmessage(message)); }
    int askreplace() override
    {
        // alert returns the index of the button pressed; only the first button (index 0) allows
        // the replace.
        return alert(ALERT_QUESTION, getapplnstring(STR_REPLACEBUTTONS), getapplnmessage(MSG_REPLACECOMPONENT)) == 0;
    }
    void annotate(COMPONENT& component, const char* prefix) override
    {
        // The sheet's components placed since it was entered join the database first, so that
        // their references count as taken.
        getdesign().syncsheet(4, nullptr);
        // The annotator is set up with the prefix before this one component is annotated.
        getdesign().initannotator(prefix);
        getdesign().annotateobject(&component, 1);
    }
    void ongraph(GRAPH* graph) override { currentgraph() = graph; }
    void onplaced(OBJECT* object) override
    {
        // A null object keeps the previous placed object, but the design is still marked modified
        // and refreshed.
        if (object)
            tavi.setplaced(object);
        tavi.geteditstatus().modified = 1;
        tavi.refresh(1);
    }
    void clearplaced() override
    {
        // With nothing placed, the refresh is skipped.
        if (!tavi.getplaced())
            return;
        tavi.setplaced(nullptr);
        tavi.refresh(0);
    }

private:
    TAVIAPP& tavi;
};

} // namespace

int TAVIAPP::placeobject(int placingmode, OBJECT* object, WIRE* wire)
{
    // The nesting count is raised only while the placement runs and is lowered before the status
    // message is reset.
    ++editstatus.nesting;
    TAVIPLACEHOST host(*this);
    const int placed = ::placeobject(host, placingmode, object, wire);
    // The cursor position is taken from the main view after placing, and only when that view
    // exists.
    if (maindevice)
        editstatus.cursor = maindevice->getcursorpos();
    --editstatus.nesting;
    resetstatusmsg(0);
    return placed;
}

int TAVIAPP::placemade(OBJECT* object)
{
    ++editstatus.nesting;
    TAVIPLACEHOST host(*this);
    // Unlike placeobject, this places an object that is already made and leaves the cursor
    // position as it was.
    const int placed = placenew(host, object);
    --editstatus.nesting;
    resetstatusmsg(0);
    return placed;
}
