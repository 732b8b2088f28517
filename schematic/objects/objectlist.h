#pragma once

// The items of one sheet (its objects, or its wires), in drawing order: the head is drawn first,
// the tail last and on top. Items taken off the sheet wait on the removed items until the next
// update erases and deletes them, so that their old area is redrawn once. The list owns every
// item on it.
//
// Hit tests and area queries go through a spatial index of the items' areas, kept up to date by
// add, remove and update, and so cost what lies near the point, not what the sheet holds. For that
// an item's hit test may answer only for points within its area (the one getarea gives for
// AREA_ALL, or the one it was last drawn in) grown by the distance it is given plus PINNEARNESS.
// An item whose drawing changed (erase or draw pending) is asked wherever it lies until the
// update after its change has recorded its new area.

#include <cstdint>
#include <vector>

#include "core/containers/dlist.h"
#include "schematic/objects/base.h"
#include "schematic/objects/spatialindex.h"

class OBJECTLIST {
public:
    OBJECTLIST() = default;
    OBJECTLIST(const OBJECTLIST&) = delete;
    OBJECTLIST& operator=(const OBJECTLIST&) = delete;
    // Deletes every item.
    ~OBJECTLIST();

    // Links the item at the tail (attail) or the head: erase pending cleared, draw pending set. An
    // item still on a list leaves it first.
    void add(BASE* item, int attail);
    // Links the item in front of before (null: at the tail), as add does.
    void insert(BASE* item, BASE* before);
    // Off the sheet onto the removed items: erase pending set, draw pending cleared.
    void remove(BASE* item);
    // Off the list altogether, without a redraw; the caller owns the item again.
    void detach(BASE* item);
    // Every removed item adds its area to old and is deleted; then every changed item collects its
    // areas (BASE::update).
    void update(BOX& old, BOX& now);
    // Deletes every item, the removed ones too, collecting no areas.
    void clear();

    // The union of every item's area (getarea AREA_ALL) or, tagged only, of the tagged areas, into
    // box (null: a box of the module's); 0 when the union is void.
    int getarea(int taggedonly, BOX* box);
    // The topmost item whose test at the point, from a distance of 1, answers exactly code.
    BASE* find(int x, int y, int code);
    // The item under the point within the tolerance: a tagged item beats an untagged one, else a
    // higher code beats a lower one and the later item an equal one. Null when nothing is hit.
    BASE* hittest(int x, int y, int tolerance);
    // The first item whose property "REF" is the name, ignoring case; null when none.
    BASE* findref(const char* name);
    // How many items answer to the name (BASE::findname).
    int findbyname(int kind, const char* name, int act);
    // Whether some item has erase or draw pending.
    int ischanged() const;
    void tagall();
    void untagall();
    // Tags every item the selection takes and untags every other; how many were tagged.
    int tagwithin(SELECTION& selection);
    // Adds the tagged items to the selection (with a box only those it takes); 1 when any was added.
    int selecttagged(SELECTION& selection);
    // The tagged items to the head, or to the tail, keeping their order among themselves.
    void sendtoback();
    void bringtofront();
    // Draws the items whose recorded area meets the box: with a highlight mode all of them in it;
    // else those with draw pending (every one with all), tagged ones in the tagged mode. Draw
    // pending is cleared on every item.
    void draw(const BOX& box, int all, VGDVC* device, int highlight, int taggedmode);
    // Plots in the mode the tagged items (taggedonly), else those whose present area meets the
    // device's clip box, drawn on the screen yet or not.
    void plot(VGDVC* device, int mode, int taggedonly);
    void updatestyles();
    // The wires of this list follow the objects that moved (the moved area, the move's offset;
    // either may be null): each is stretched or moved in place where it can be, else routed anew
    // inside the routing box, else drawn straight. Wires whose moved ends trail in the direction of
    // the move go first, so that later ones see their new paths.
    void followwires(const BOX* moved, const POINT* offset, const BOX& routebox);

    // The items whose recorded area meets the box, in drawing order; with changed also those with
    // draw pending, wherever they lie.
    void collect(const BOX& box, std::vector<BASE*>& items, int changed = 0);

    BASE* first() const { return tobase(active.head); }
    BASE* last() const { return tobase(active.tail); }
    BASE* firstremoved() const { return tobase(removed.head); }
    int count() const { return activecount; }

private:
    friend class BASE;

    // The item calls these as it changes or dies.
    void queue(BASE* item);
    void forget(BASE* item);

    void dequeue(BASE* item);
    // The item's box in the index again: what it was drawn in and what it covers now.
    void rekey(BASE* item);
    // Off whichever of the two lists holds it, out of the index and the queue.
    void unhook(BASE* item);
    // The items near the area (index and changed items) in drawing order.
    void candidates(const BOX& area, std::vector<BASE*>& items);
    void deleteall(DLIST_BASE& items);
    // The drawing order counted anew along the list, after an insertion took its neighbour's.
    void renumber();

    DLIST_BASE active;
    DLIST_BASE removed;
    SPATIALINDEX index;
    std::vector<BASE*> pending; // active items that may have erase or draw pending
    std::vector<BASE*> scratch;
    int64_t headorder = 0;
    int64_t tailorder = 0;
    int activecount = 0;
    int reorder = 0; // an inserted item shares its order with its neighbour until renumber
};

// The lists of the sheet being edited, which placing, removing and copying objects use; null
// while no sheet is current. The design sets them when it selects a sheet.
OBJECTLIST* getobjectlist();
OBJECTLIST* getwirelist();
void setcurrentlists(OBJECTLIST* objects, OBJECTLIST* wires);
