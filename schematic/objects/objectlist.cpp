/*
 * Keeps a sheet's items on two intrusive lists, active and removed, beside a spatial index keyed
 * by each item's recorded area joined with its present one, and a vector of pending items that may
 * have changes. Adds at the head count down from headorder and adds at the tail count up from
 * tailorder, so sorting by order number gives the list order. remove parks an item on the removed
 * list; update then lets it add its area, deletes it, and refreshes the pending items, taking out
 * of the queue those with nothing left pending. find, hittest, collect, draw and plot all go
 * through candidates, which merges what the index returns with the pending items and sorts the
 * result into drawing order. The file also holds the current object and wire lists, which it never
 * owns.
 */
#include "schematic/objects/objectlist.h"

#include <algorithm>
#include <strings.h>

#include "framework/objects/selection.h"
#include "platform/casq/vgdvc.h"
#include "schematic/objects/pinconn.h"

namespace {

OBJECTLIST* currentobjects = nullptr;
OBJECTLIST* currentwires = nullptr;
// The box getarea fills when its caller passes no box.
BOX modulearea = VOIDBOX;

// Keeps point ± margin inside int32 so that reach cannot overflow; for example x = INT32_MAX with
// a margin of 5 gives INT32_MAX.
int32_t clamped(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The square around the point that a test from the distance can reach.
BOX reach(POINT point, int64_t margin)
{
    return BOX(clamped(point.x - margin), clamped(point.y - margin), clamped(point.x + margin),
        clamped(point.y + margin));
}

} // namespace

OBJECTLIST* getobjectlist()
{
    return currentobjects;
}

OBJECTLIST* getwirelist()
{
    return currentwires;
}

void setcurrentlists(OBJECTLIST* objects, OBJECTLIST* wires)
{
    currentobjects = objects;
    currentwires = wires;
}

OBJECTLIST::~OBJECTLIST()
{
    clear();
}

void OBJECTLIST::add(BASE* item, int attail)
{
    // An item already on a list, this one included and active or removed, is unhooked first, which
    // takes it out of that list's index and queue; so no item sits on two lists at once.
    if (item->slot.list)
        item->slot.list->detach(item);
    BASE::LISTSLOT& slot = item->slot;
    slot.list = this;
    slot.removed = 0;
    if (attail) {
        active.addtotail(item);
        // Order numbers: a tail add, then a head add, then a tail add give 1, -1 and 2, and
        // sorting by them yields head-first drawing order.
        slot.order = ++tailorder;
    } else {
        active.addtohead(item);
        slot.order = --headorder;
    }
    ++activecount;
    item->clearflags(OBJ_ERASE);
    item->setflags(OBJ_DRAW);
    // The first rekey puts the new item into the index under its recorded and present area.
    rekey(item);
}

void OBJECTLIST::insert(BASE* item, BASE* before)
{
    // A before that is null, on another list or already removed makes this a plain add at the
    // tail.
    if (!before || before->slot.list != this || before->slot.removed) {
        add(item, 1);
        return;
    }
    if (item->slot.list)
        item->slot.list->detach(item);
    BASE::LISTSLOT& slot = item->slot;
    slot.list = this;
    slot.removed = 0;
    active.addbefore(item, before);
    // The new item takes its neighbour's order number and sets reorder, so the next candidates
    // call renumbers the list before it sorts.
    slot.order = before->slot.order;
    reorder = 1;
    ++activecount;
    item->clearflags(OBJ_ERASE);
    item->setflags(OBJ_DRAW);
    rekey(item);
}

void OBJECTLIST::renumber()
{
    // After this the orders run 1 to count along the list, headorder is 0 and tailorder equals the
    // count.
    reorder = 0;
    headorder = 0;
    tailorder = 0;
    for (BASE* item = first(); item; item = item->getnext())
        item->slot.order = ++tailorder;
}

void OBJECTLIST::remove(BASE* item)
{
    // Only active items of this list are taken; removing one twice does nothing.
    if (item->slot.list != this || item->slot.removed)
        return;
    unhook(item);
    // unhook clears the list pointer, so it is set back here: the list still owns the item until
    // update deletes it.
    item->slot.list = this;
    item->slot.removed = 1;
    removed.addtotail(item);
    item->clearflags(OBJ_DRAW);
    item->setflags(OBJ_ERASE);
}

void OBJECTLIST::detach(BASE* item)
{
    // Works on items of this list, active or removed; afterwards the item belongs to no list.
    if (item->slot.list != this)
        return;
    unhook(item);
}

void OBJECTLIST::forget(BASE* item)
{
    // Unlike detach, this does not check that the item belongs to this list.
    unhook(item);
}

void OBJECTLIST::unhook(BASE* item)
{
    BASE::LISTSLOT& slot = item->slot;
    // A removed item has already left the index and the queue (remove unhooked it), so only the
    // removed list needs touching.
    if (slot.removed) {
        removed.remove(item);
    } else {
        active.remove(item);
        --activecount;
        index.erase(item);
        dequeue(item);
    }
    item->next = item->prev = nullptr;
    slot.list = nullptr;
    slot.removed = 0;
}

void OBJECTLIST::queue(BASE* item)
{
    BASE::LISTSLOT& slot = item->slot;
    // queued holds the item's slot in pending, or -1; removed items and items already queued are
    // skipped.
    if (slot.removed || slot.queued >= 0)
        return;
    slot.queued = int32_t(pending.size());
    pending.push_back(item);
}

void OBJECTLIST::dequeue(BASE* item)
{
    const int32_t at = item->slot.queued;
    // Swap and pop: the last pending item moves into the freed slot. For example, dequeuing a from
    // [a, b, c] leaves [c, b]. When the item is itself the last one, it is just popped.
    if (at < 0)
        return;
    BASE* moved = pending.back();
    pending[at] = moved;
    moved->slot.queued = at;
    pending.pop_back();
    item->slot.queued = -1;
}

void OBJECTLIST::rekey(BASE* item)
{
    BOX key = item->getrecordedarea();
    key |= item->getarea(AREACODES(AREA_ALL));
    // An indexed item whose key has not changed skips the erase and the insert.
    if (item->slot.indexed && key == item->slot.key)
        return;
    index.erase(item);
    index.insert(item, key);
}

void OBJECTLIST::update(BOX& old, BOX& now)
{
    // The head is read again on each pass because unhook takes the item off the removed list.
    while (BASE* item = tobase(removed.head)) {
        item->update(old, now);
        unhook(item);
        delete item;
    }
    // An item leaves the queue once its update has left it with nothing pending; one still to be
    // drawn stays, so that a later update records its area again.
    for (size_t i = 0; i < pending.size();) {
        BASE* item = pending[i];
        item->update(old, now);
        rekey(item);
        if (item->ischanged())
            ++i;
        else
            dequeue(item);
    }
}

void OBJECTLIST::deleteall(DLIST_BASE& items)
{
    // The head is read again each time because unhook removes the item from the list.
    while (BASE* item = tobase(items.head)) {
        unhook(item);
        delete item;
    }
}

void OBJECTLIST::clear()
{
    deleteall(active);
    deleteall(removed);
    // unhook has already taken each active item out of the index and the queue; these calls clear
    // whatever is left.
    index.clear();
    pending.clear();
}

int OBJECTLIST::getarea(int taggedonly, BOX* box)
{
    BOX& area = box ? *box : modulearea;
    // The area is reset to void before the union, so an empty list answers 0.
    area = VOIDBOX;
    for (BASE* item = first(); item; item = item->getnext())
        area |= taggedonly ? item->gettaggedarea() : item->getarea(AREACODES(AREA_ALL));
    return area.isvalid();
}

void OBJECTLIST::candidates(const BOX& area, std::vector<BASE*>& items)
{
    items.clear();
    // Any shared order numbers left by insert are made unique before the sort.
    if (reorder)
        renumber();
    index.query(area, items);
    // Changed items are met wherever they lie; the query's stamp keeps them from coming twice.
    for (BASE* item : pending)
        if (!item->slot.indexed || !item->slot.key.intersects(area))
            items.push_back(item);
    // Sorting by order number puts head items first, in the order they are drawn.
    std::sort(items.begin(), items.end(), [](BASE* a, BASE* b) { return a->slot.order < b->slot.order; });
}

void OBJECTLIST::collect(const BOX& box, std::vector<BASE*>& items, int changed)
{
    // Fills the reused scratch vector; with changed, draw-pending candidates are kept even when
    // their recorded area misses the box.
    candidates(box, scratch);
    items.clear();
    for (BASE* item : scratch)
        if (item->getrecordedarea().intersects(box) || (changed && (item->getflags() & OBJ_DRAW)))
            items.push_back(item);
}

BASE* OBJECTLIST::find(int x, int y, int code)
{
    const POINT point(x, y);
    // The square reaches 1 + PINNEARNESS around the point, which matches the distance of 1 given
    // to each test plus the pin allowance the header allows.
    candidates(reach(point, 1 + PINNEARNESS), scratch);
    // The walk runs in reverse, so the topmost item answers first; the distance is reset to 1 for
    // each test because test may change it.
    for (auto at = scratch.rbegin(); at != scratch.rend(); ++at) {
        int distance = 1;
        if ((*at)->test(point, &distance) == code)
            return *at;
    }
    return nullptr;
}

BASE* OBJECTLIST::hittest(int x, int y, int tolerance)
{
    const POINT point(x, y);
    // A negative tolerance widens the square by 0, but best still starts at the tolerance itself.
    int64_t margin = std::max(0, tolerance) + int64_t(PINNEARNESS);
    for (;;) {
        candidates(reach(point, margin), scratch);
        BASE* winner = nullptr;
        int bestcode = 0;
        int besttagged = 0;
        int best = tolerance;
        int farthest = best;
        for (BASE* item : scratch) {
            // Each test starts from the winner's distance so far, so a later item must come at
            // least that near to answer.
            int distance = best;
            const int code = item->test(point, &distance);
            if (!code)
                continue;
            const int tagged = item->istagged();
            // An untagged item never replaces a tagged winner; when both are tagged or both
            // untagged, a code at least as high wins, so the later item takes a tie.
            if ((tagged && !besttagged) || (tagged == besttagged && code >= bestcode)) {
                winner = item;
                bestcode = code;
                besttagged = tagged;
                best = distance;
                farthest = std::max(farthest, best);
            }
        }
        // A winner's distance may exceed the tolerance (a pin counts as nearer up to PINNEARNESS
        // past the best); then items beyond the square asked could have answered: ask again wider.
        if (farthest + int64_t(PINNEARNESS) <= margin)
            return winner;
        margin = farthest + int64_t(PINNEARNESS);
    }
}

BASE* OBJECTLIST::findref(const char* name)
{
    for (BASE* item = first(); item; item = item->getnext()) {
        const char* ref = item->getprop("REF");
        // Items with no REF are skipped; the first match in drawing order is returned.
        if (ref && strcasecmp(ref, name) == 0)
            return item;
    }
    return nullptr;
}

int OBJECTLIST::findbyname(int kind, const char* name, int act)
{
    int found = 0;
    // Every item is asked with act, even after one has answered, and the answers are counted.
    for (BASE* item = first(); item; item = item->getnext())
        if (item->findname(kind, name, act))
            ++found;
    return found;
}

int OBJECTLIST::ischanged() const
{
    // A removed item still waiting for update counts as a change.
    if (removed.head)
        return 1;
    for (BASE* item : pending)
        if (item->ischanged())
            return 1;
    return 0;
}

void OBJECTLIST::tagall()
{
    for (BASE* item = first(); item; item = item->getnext())
        item->tag();
}

void OBJECTLIST::untagall()
{
    for (BASE* item = first(); item; item = item->getnext())
        item->untag();
}

int OBJECTLIST::tagwithin(SELECTION& selection)
{
    int tagged = 0;
    for (BASE* item = first(); item; item = item->getnext()) {
        if (item->select(selection)) {
            item->tag();
            ++tagged;
        } else if (item->istagged()) {
            // Only items that are tagged get untag called.
            item->untag();
        }
    }
    return tagged;
}

int OBJECTLIST::selecttagged(SELECTION& selection)
{
    int added = 0;
    const int boxed = selection.isboxed();
    for (BASE* item = first(); item; item = item->getnext()) {
        // With a boxed selection, tagged items outside the box are skipped but stay tagged.
        if (!item->istagged() || (boxed && !item->select(selection)))
            continue;
        selection.addobject(item);
        added = 1;
    }
    return added;
}

void OBJECTLIST::sendtoback()
{
    // From the tail, so that each tagged item lands in front of the one after it; the walk ends at
    // the old head, before the items already moved.
    BASE* stop = first();
    // Example: in A B C with A and C tagged, C goes to the head (C A B), B is passed, then A, the
    // stop, goes to the head, giving A C B.
    for (BASE* item = last(); item;) {
        BASE* before = item == stop ? nullptr : item->getprev();
        if (item->istagged()) {
            active.remove(item);
            active.addtohead(item);
            item->slot.order = --headorder;
        }
        item = before;
    }
}

void OBJECTLIST::bringtofront()
{
    // The walk stops at the old tail, so items already moved to the tail are not walked again;
    // their order among themselves is kept.
    BASE* stop = last();
    for (BASE* item = first(); item;) {
        BASE* after = item == stop ? nullptr : item->getnext();
        if (item->istagged()) {
            active.remove(item);
            active.addtotail(item);
            item->slot.order = ++tailorder;
        }
        item = after;
    }
}

void OBJECTLIST::draw(const BOX& box, int all, VGDVC* device, int highlight, int taggedmode)
{
    candidates(box, scratch);
    for (BASE* item : scratch) {
        // Only the recorded area counts here; a draw-pending item outside the box is not drawn in
        // this call.
        if (!item->getrecordedarea().intersects(box))
            continue;
        // A highlight draws every item in the box in that mode, whatever its flags.
        if (highlight)
            item->plot(device, DRAWMODES(highlight));
        else if (all || (item->getflags() & OBJ_DRAW))
            item->plot(device, DRAWMODES(item->istagged() ? taggedmode : 0));
    }
    // A highlight pass leaves draw pending and the queue as they were.
    if (highlight)
        return;
    for (size_t i = 0; i < pending.size();) {
        BASE* item = pending[i];
        item->clearflags(OBJ_DRAW);
        // Items that still report a change stay queued, with only draw pending cleared; the others
        // are rekeyed to their new area and leave the queue, and the slot is checked again after
        // the swap.
        if (item->ischanged()) {
            ++i;
            continue;
        }
        rekey(item);
        dequeue(item);
    }
}

void OBJECTLIST::plot(VGDVC* device, int mode, int taggedonly)
{
    if (taggedonly) {
        for (BASE* item = first(); item; item = item->getnext())
            if (item->istagged())
                item->plot(device, DRAWMODES(mode));
        return;
    }
    // A print shows the items as they are now, not where the screen last drew them: a sheet drawn
    // by automation, or edited since its last redraw, has items whose drawn area is void or stale.
    const BOX clip = device->getclipbox();
    std::vector<BASE*> items;
    candidates(clip, items);
    for (BASE* item : items)
        if (item->getarea(AREACODES(AREA_ALL)).intersects(clip))
            item->plot(device, DRAWMODES(mode));
}

void OBJECTLIST::updatestyles()
{
    for (BASE* item = first(); item; item = item->getnext())
        item->updatestyles();
}
