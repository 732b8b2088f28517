#pragma once

// Every item drawn on a schematic sheet is a BASE: wires directly, everything else through OBJECT.
// The editing framework sees it as an APPLNOBJECT, whose view device the item reaches only through
// the editing layer (viewdevice.h); the design files, the netlist compiler and the connectivity walk
// use the further operations declared here. An item belongs to at most one
// OBJECTLIST, which deletes it; deleting an item that is still listed takes it off its list.
//
// The flags word is reached only through setflags and clearflags, so that the list holding the
// item learns of every change to its drawing (erase or draw pending) and its next update reaches
// exactly the items that changed.

#include <cstdint>
#include <string>

#include "core/containers/dlist.h"
#include "framework/objects/applnobject.h"
#include "platform/ombrel/adiobject.h"
#include "platform/win/colour.h"
#include "schematic/objects/objectflags.h"

class LABEL;
class OBJECTLIST;
class PINCONN;
class PROPTOOL;
class WIREROUTER;
struct LINE;
struct ANIMSTATE;

class BASE : public DLINK_BASE, public APPLNOBJECT, public ADI_OBJECT {
public:
    // Flags clear but draw pending; the area void.
    BASE();
    // A copy of the item's drawing, on no list.
    BASE(const BASE& other);
    BASE& operator=(const BASE&) = delete;
    // Takes the item off the list that still holds it.
    ~BASE() override;

    // Inside the recorded area: distance 0 and HIT_AREA; else HIT_NONE.
    TESTCODES test(POINT point, int* distance) override;
    // Whether the selection's box holds the connection area.
    int select(SELECTION& selection) override;
    // None: 0, cts untouched.
    int getornt(CTS* cts) override { return 0; }
    // The void box.
    BOX getarea(AREACODES code) override { return VOIDBOX; }
    // The object context commands (objectcontext.cpp): a click or a menu entry answered with the
    // next command of the editor's chain in info.next, or carried out on the item (non-zero when
    // something changed); the menu state of the commands the item decides (1: decided).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using APPLNOBJECT::uistate;
    // Dragging (objectdrag.cpp), the whole item or, given as the item, one of its LABELs: the
    // start answers the placement (and whether it turns); the ghost is drawn by exclusive-or and
    // put back; a move of the whole item that checkplacement(0) refuses is taken back (0).
    int drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device) override;

    // Sets tagged; draw pending when it was not tagged. Answers 1.
    virtual int tag();
    // Clears tagged; draw pending when it was tagged, else as it was.
    virtual void untag();
    // The label at the point within the distance; null when none.
    virtual LABEL* findlabel(int x, int y, int distance) { return nullptr; }
    // "REF", names beginning "VAL" or "MOD", "PROPS"; null when the item has no such label.
    virtual LABEL* getlabel(const char* name) { return nullptr; }
    // The pin whose node is hit; -1 when none.
    virtual int findpin(int x, int y, int* distance) { return -1; }
    // Snaps the point to a pin node or marker within the tolerance; 0 when nothing snapped.
    virtual int snap(int flags, POINT& point, int* code, int tolerance) { return 0; }
    // A line about the item (index -1) or one of its pins; 0 when it has none.
    virtual int describe(int index, std::string& text) { return 0; }
    // Whether the item answers to the name of the kind ('C', 'P', 'N'); act tags it.
    virtual int findname(int kind, const char* name, int act) { return 0; }
    // Enters the item into the sheet; 0 when refused.
    virtual int link() { return 0; }
    // Leaves the sheet: with UNLINK_DETACH only off its list (the caller deletes it), else onto the
    // list's removed items, which its next update erases and deletes.
    virtual void unlink(int flags);
    // Whether a turn by the angle (tenths of a degree) is allowed: may rotate, and a right angle.
    virtual int canrotate(int angle);
    // Applies the transform (labels: move the labels too); nothing for a bare item.
    virtual void map(CTS cts, int labels) { }
    // Collects the areas to redraw: erase pending adds the recorded area to old and is cleared;
    // draw pending records the area of the whole item and adds it to now (drawing clears it).
    virtual void update(BOX& old, BOX& now);
    // Takes the current named styles again.
    virtual void updatestyles() { }
    // The whole area when tagged, else void.
    virtual BOX gettaggedarea();
    // The edit dialog of the item (label null) or of one of its labels, opened at the point; 1 when
    // something changed. The default: the item has no properties (message MSG_NOPROPERTIES).
    virtual int edit(POINT at, LABEL* label);
    // Applies the property assignment tool, clicked at the point (null: applied without a click);
    // 0 when it does not apply (the editor says so with MSG_NOTAPPLICABLE).
    virtual int assign(PROPTOOL& tool, const POINT* at) { return 0; }
    // Whether the item blocks the router's probe segment, and the box that blocks it: by default
    // the area, when the probe meets it without lying wholly inside it.
    virtual int getobstacle(const LINE& probe, BOX* box);
    // Enters the boxes the router must keep wires out of: by default the area, when valid.
    virtual void markobstacle(WIREROUTER& router);
    // The colour of a junction during animation.
    virtual void setcolour(PINCONN* pin, COLORREF colour, VGDVC* device) { }
    // Takes a simulation state (null: the animation ends) and draws it on the device, when given.
    virtual void animate(const ANIMSTATE* state, VGDVC* device) { }
    // A user's actuation during a simulation; 0 when the item has none.
    virtual int actuate(unsigned short command, int repeat, APPLNVIEWDVC* view) { return 0; }

    // The transform without moving labels.
    void map(CTS cts) override { map(cts, 0); }
    // The hit test at the point from a distance of 1.
    TESTCODES hit(POINT point)
    {
        int distance = 1;
        return test(point, &distance);
    }

    uint32_t getflags() const { return flags; }
    int istagged() const { return (flags & OBJ_TAGGED) != 0; }
    int ischanged() const { return (flags & OBJ_CHANGED) != 0; }
    // Raising erase or draw pending tells the list that holds the item.
    void setflags(uint32_t bits);
    void clearflags(uint32_t bits) { flags &= ~bits; }
    // Every change of the drawing: erase and draw pending.
    void changed() { setflags(OBJ_CHANGED); }
    // The area the item was last drawn in.
    const BOX& getrecordedarea() const { return area; }
    // The list that holds the item; null when none.
    OBJECTLIST* getlist() const { return slot.list; }
    // The next and previous item of the same list (active or removed); null at its ends.
    BASE* getnext() const { return static_cast<BASE*>(next); }
    BASE* getprev() const { return static_cast<BASE*>(prev); }

protected:
    // The class constructors store their size in the flags' low bits.
    void setsize(size_t size);

    BOX area = VOIDBOX;

private:
    friend class OBJECTLIST;
    friend class SPATIALINDEX;

    // The list's own bookkeeping: never copied with the item.
    struct LISTSLOT {
        LISTSLOT() = default;
        LISTSLOT(const LISTSLOT&) { }
        LISTSLOT& operator=(const LISTSLOT&) { return *this; }

        OBJECTLIST* list = nullptr;
        int64_t order = 0; // drawing order among the active items: lower is drawn first
        BOX key = VOIDBOX; // the box the spatial index holds the item under
        uint32_t stamp = 0; // last query that met the item
        uint8_t removed = 0; // on the removed items
        uint8_t indexed = 0; // in the spatial index
        int32_t queued = -1; // place among the items with erase or draw pending; -1 when none
    };

    uint32_t flags = 0;
    LISTSLOT slot;
};

// unlink's flag that takes the item off its list at once, without a last redraw (bit 0 is passed on
// to the wires that leave with an object).
constexpr int UNLINK_DETACH = 4;

// The BASE behind a list node.
inline BASE* tobase(DLINK_BASE* node)
{
    return static_cast<BASE*>(node);
}

// Enters a newly made item (null: none) into the sheet; an item the sheet refuses is deleted.
// The item, or null when there was none or it was refused, so that no caller keeps a deleted one.
template <class ITEM> ITEM* linkordelete(ITEM* made)
{
    if (!made || made->link())
        return made;
    delete made;
    return nullptr;
}
