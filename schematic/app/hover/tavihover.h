#pragma once

// What the pointer is over on the schematic window's views (schematic/editing/hover.h): the hover
// choice within the view's hit distance, lit through the editor's highlight list with the sheet's
// paint, the cursor its default action picks, and the keys the hovered object answers. The module
// owns it and hands it the framework's snapping, highlight drawing and keys; its entry points
// others reach through the object are virtual or inline, so that they need no symbol of the module.

#include "framework/objects/applnviewhost.h"
#include "schematic/editing/hover.h"

class APPLNVIEWDVC;
class ITAVIMODULE;
struct HIGHLIGHTOBJECT;

class TAVIHOVER {
public:
    explicit TAVIHOVER(ITAVIMODULE& module);
    virtual ~TAVIHOVER() = default;
    TAVIHOVER(const TAVIHOVER&) = delete;
    TAVIHOVER& operator=(const TAVIHOVER&) = delete;

    // The last hover choice; null when there is none (an edit, a mode or a sheet change forgets
    // it).
    const HOVERED* gethovered() const { return hover.known ? &hover : nullptr; }
    // The distance an item is hit within on the view: the overview's own, else the main view's.
    virtual int hitdistance(const APPLNVIEWDVC* device) const;
    // The objects go away or the view shows others: no hover choice, no highlight of them.
    void forgethover();
    // Another mode: no hover choice, the highlight under the pointer taken off.
    void forgetchoice();

    // After the framework's snapping on either view (points: the pointer, then the snapped cursor):
    // what the pointer is over becomes the highlight object, lit through the highlight list, and
    // its default action picks the cursor when the snapping chose none (shape) and no command runs.
    void snapped(APPLNVIEWDVC* device, unsigned short snapflags, const POINT* points, unsigned long* shape);
    // Whether the hovered item is lit by the highlight list rather than with the view's cursor.
    bool litbylist(APPLNVIEWDVC* device) const;
    // A highlight entry drawn with the sheet's highlight colour.
    void drawhighlightentry(APPLNVIEWDVC* device, HIGHLIGHTOBJECT& entry);
    // A key goes first to the hovered object: the command it answers for the key is posted, else
    // the first valid command its context menus bind the key to runs; whether one took the key.
    int takekey(unsigned long key, MSG* message);

private:
    // The hover choice at the point on the view, kept.
    const HOVERED& hovernow(APPLNVIEWDVC* device, POINT at);

    ITAVIMODULE& module;
    HOVERED hover; // what the pointer is over on the view it was last over
    APPLNVIEWDVC* hoverview = nullptr; // that view; not owned
};
