/*
 * A junction dot is an object at a single point whose DOTPINS pin slots each hold at most one wire
 * end. Update recomputes its bus and shown flags from the attached wires, and both decide whether
 * it is drawn and how large its area is. When final, checkplacement splits plain wires passing
 * under it, and linkpin brings the wire ends and visible pins at its point into its slots.
 * Disconnect and unlink join the two remaining wires where possible, and a dot left with no wires,
 * or whose two were joined, leaves its list. Write stores a class code, the point and each slot,
 * and read restores them from after that code.
 */
#include "schematic/objects/dot.h"

#include <vector>

#include "core/files/vfnumbers.h"
#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/viewdevice.h"
#include "schematic/objects/wire.h"

namespace {

constexpr const char* DOTSTYLE = "WIRE DOT";

} // namespace

DOT::DOT(POINT at)
    : OBJECT(CTS(at))
    , shown(1)
{
    setsize(sizeof(DOT));
}

DOT::DOT()
    : OBJECT(CTS())
{
    setsize(sizeof(DOT));
}

TESTCODES DOT::test(POINT point, int* distance)
{
    int best = distance ? *distance : 0;
    // The hit counts only within the distance passed in, and that distance narrows to the dot's
    // when it is nearer.
    if (!testnearer(point, placement.offset(), &best))
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = best;
    // Any free slot makes the hit a free pin, with its bus variant on a bus dot.
    for (const PINCONN& pin : pins)
        if (pin.isfree())
            return TESTCODES(bus ? HIT_FREEBUSDOTPIN : HIT_FREEPIN);
    return TESTCODES(HIT_CONNECTEDPIN);
}

BOX DOT::getarea(AREACODES code)
{
    BOX box(placement.offset(), placement.offset());
    // Only a shown, non-bus dot grows, by its size plus half its pen width. The connections area
    // is always the bare point.
    if (code != AREACODES(AREA_CONNECTIONS) && shown && !bus)
        box.grow(drawsettings().dotsize + graphicstyle(DOTSTYLE).penwidth / 2);
    return box;
}

void DOT::highlight(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    VGDVC* surface = viewdevice().surface(device);
    if (!surface)
        return;
    const GSTYLE style = viewdevice().highlightstyle(device, getapplncolour(APPLNCOLOUR_HIGHLIGHT));
    // The highlight is drawn larger than the dot by PINNEARNESS.
    drawdotshape(surface, placement.offset(), drawsettings().dotsize + PINNEARNESS, style, 0);
}

int DOT::describe(int index, std::string& text)
{
    text = "Junction dot";
    return 1;
}

int DOT::countwires(int* buses) const
{
    int wires = 0;
    int bused = 0;
    for (const PINCONN& pin : pins) {
        if (pin.isfree())
            continue;
        ++wires;
        // buses counts the attached wires that are buses.
        bused += pin.wire->isbus();
    }
    if (buses)
        *buses = bused;
    return wires;
}

void DOT::update(BOX& old, BOX& now)
{
    if (getflags() & OBJ_DRAW) {
        int buses = 0;
        countwires(&buses);
        bus = buses > 0;
        // Any bus wire makes this a bus dot, and a bus dot is shown only with more than two bus
        // wires. For example, two bus wires leave it hidden.
        shown = !bus || buses > 2;
    }
    OBJECT::update(old, now);
}

void DOT::setcolour(PINCONN* pin, COLORREF now, VGDVC* device)
{
    // The dot is redrawn only on a change of colour. ANIM_NOCOLOUR draws with word 0.
    if (now == colour)
        return;
    colour = now;
    if (device)
        drawdotshape(device, placement.offset(), drawsettings().dotsize, graphicstyle(DOTSTYLE),
            now == ANIM_NOCOLOUR ? 0 : (now | DF_COLOUR));
}

void DOT::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device || bus || !shown || mode == DRAW_OVERVIEW)
        return;
    int drawn = mode;
    // In view mode, any tagged slot draws the whole dot tagged.
    if (drawn == DRAW_VIEW)
        for (const PINCONN& pin : pins)
            if (pin.tagged)
                drawn = DRAW_TAGGED;
    DWORD word = drawmodeword(drawn);
    // An animation colour is added when set; otherwise DF_NOFILL is cleared so the dot is filled.
    if ((drawn == DRAW_VIEW || drawn == DRAW_ANIMATED) && colour != ANIM_NOCOLOUR)
        word |= colour | DF_COLOUR;
    else
        word &= ~DF_NOFILL;
    // Dragged and tagged dots are filled with their fill colour.
    if (drawn == DRAW_DRAG || drawn == DRAW_TAGGED)
        word = (word & ~DF_NOFILL) | DF_FILLCOLOUR;
    drawdotshape(device, placement.offset(), drawsettings().dotsize, graphicstyle(DOTSTYLE), word);
}

int DOT::tagorphan(PINCONN* pin)
{
    // Tagging the dot tags its wire, which asks again: an orphan already tagged is left alone.
    if (istagged() || countwires() != 1)
        return 0;
    return tag();
}

PINCONN* DOT::getpin(int i)
{
    // Indexes beyond the dot's own slots go to OBJECT.
    return i >= 0 && i < DOTPINS ? &pins[i] : OBJECT::getpin(i);
}

PINCONN* DOT::firstfree()
{
    for (PINCONN& pin : pins)
        if (pin.isfree())
            return &pin;
    return nullptr;
}

int DOT::canjoin(int i, GDPA<OBJECT>& candidates)
{
    const POINT at = placement.offset();
    int meeting = 0;
    for (OBJECT* other : candidates) {
        int here = 0;
        for (int j = 0; j < other->numpins(); ++j) {
            POINT node;
            other->getpinpos(&node, j);
            // A visible pin of the candidate lying on the dot's point counts as one that would
            // meet it.
            here += other->ispinvisible(j) && node == at;
        }
        // A candidate with two pins meeting at the point rules out the join, and the total meeting
        // must fit the slots.
        if (here > 1)
            return 0;
        meeting += here;
    }
    return meeting <= DOTPINS;
}

int DOT::linkpin(int i, GDPA<OBJECT>& candidates)
{
    const POINT at = placement.offset();
    PINCONN* last = nullptr;
    for (OBJECT* other : candidates)
        for (int j = 0; j < other->numpins(); ++j) {
            POINT node;
            other->getpinpos(&node, j);
            if (!other->ispinvisible(j) || node != at)
                continue;
            PINCONN* pin = other->getpin(j);
            WIRE* wire = pin->getwire();
            // A wire that doesn't already end on this dot has its end moved into a free slot.
            // Without a free slot the link fails.
            if (wire && wire->getstartobject() != this && wire->getendobject() != this) {
                PINCONN* free = firstfree();
                if (!free)
                    return 0;
                last = free->takeover(this, pin);
            }
            // A pin that is still free is joined to the dot by a new zero-length wire, and a wire
            // that linkordelete refuses is skipped.
            if (!pin->isfree())
                continue;
            auto* joining = linkordelete(new WIRE(this, at.x, at.y, other, at.x, at.y, 0));
            if (!joining)
                continue;
            joining->setpoints(nullptr, 2);
            last = joining->getstartpin();
        }
    // Success means the last slot used ends up connected.
    return last && !last->isfree();
}

int DOT::checkplacement(int final)
{
    if (!OBJECT::checkplacement(final))
        return 0;
    int buses = 0;
    const int ends = countwires(&buses);
    OBJECTLIST* wires = getwirelist();
    // Dots on buses, or outside a wire list, split nothing.
    if (buses || !wires)
        return 1;
    const POINT at = placement.offset();
    std::vector<WIRE*> under;
    for (BASE* item = wires->first(); item; item = item->getnext()) {
        auto* wire = dynamic_cast<WIRE*>(item);
        if (wire && (wire->getpoints().empty() || wire->hasroute()) && liesonwire(wire, at))
            under.push_back(wire);
    }
    // On a trial, each wire under the dot counts two ends, since splitting it makes two. For
    // example, 1 end plus 1 wire under gives 3, which must not exceed DOTPINS.
    if (!final)
        return ends + 2 * int(under.size()) <= DOTPINS;
    for (WIRE* wire : under) {
        // When final, splitting stops once more than two wires are attached.
        if (countwires() > 2)
            break;
        wire->split(this, at);
    }
    return 1;
}

int DOT::jointwo()
{
    WIRE* two[2] = {};
    int found = 0;
    for (PINCONN& pin : pins)
        if (!pin.isfree()) {
            // A third wire ends the search: only exactly two wires are joined.
            if (found == 2)
                return 0;
            two[found++] = pin.getwire();
        }
    return found == 2 && joinwires(this, two[0], two[1]);
}

int DOT::disconnect(PINCONN* pin, WIRE* wire)
{
    const int detached = OBJECT::disconnect(pin, wire);
    if (!detached)
        return 0;
    // A dot left with no wires, or whose two wires were just joined, removes itself; otherwise it
    // is marked changed.
    if (countwires() == 0 || jointwo()) {
        if (OBJECTLIST* list = getlist())
            list->remove(this);
        return 1;
    }
    changed();
    return 1;
}

void DOT::unlink(int flags)
{
    // The two wires are joined first, so their line outlives the dot, and then each remaining wire
    // is detached and unlinked.
    jointwo();
    for (PINCONN& pin : pins)
        if (WIRE* wire = pin.getwire()) {
            pin.detach(wire);
            wire->unlink(0);
        }
    BASE::unlink(flags);
}

int DOT::write(VFILE* file)
{
    // The class code comes first, then the point, then each slot in order.
    if (!vfputu8(CLASS_DOT, *file) || !vfwrite(placement.offset(), *file))
        return 0;
    for (PINCONN& pin : pins)
        if (!pin.write(*file))
            return 0;
    return 1;
}

int DOT::read(VFILE* file)
{
    POINT at;
    if (!vfread(at, *file))
        return 0;
    placement = CTS(at);
    // Each slot is read against the dot's point.
    for (PINCONN& pin : pins)
        if (!pin.read(*file, this, at.x, at.y))
            return 0;
    changed();
    return 1;
}
