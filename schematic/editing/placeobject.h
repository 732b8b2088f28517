#pragma once

// Placing one new object of the kind the editing mode names, at the cursor: a component, junction
// dot, wire label, script, sub-circuit or port, terminal, loose pin, graph, or 2D graphic. Objects
// that follow the cursor are dragged until a click drops them (Escape or the right button
// cancels); boxes and shapes are asked for with the framework's shape loops. Loose pins are placed
// one after another until a drag is cancelled; other kinds repeat while Ctrl is held as the drag
// starts. Wires and buses are placed by placewire.

#include <string>

#include "framework/editor/undoguard.h"
#include "platform/ombrel/box.h"

class APPLNVIEWDVC;
class APPLNVIEWHOST;
class COMPONENT;
class GRAPH;
class LABEL;
class MODEBAR;
class OBJECT;
class ORNTBAR;
class PR_TEXT;
class RLIB_ENTRY;
class WIRE;

// Why nothing was placed (the module's messages), and the question before a component replaces
// the part it was dropped on with the buttons' string.
constexpr unsigned long MSG_NOWIREFORLABEL = 14855;
constexpr unsigned long MSG_PORTSONEDGES = 14856;
constexpr unsigned long MSG_REPLACECOMPONENT = 14864;
constexpr unsigned long MSG_MODEDISABLED = 14865;
constexpr unsigned long STR_REPLACEBUTTONS = 14866;

// What the mode's object selector has picked: the library entry (device or symbol) or the name of
// a fixed item (graph kind, generator, graphics style) and its row; null and -1 when nothing is.
struct PLACEPICK {
    RLIB_ENTRY* entry = nullptr;
    std::string name;
    int index = -1;
};

// The editor placing the objects: its view, bars and selectors, its undo frames (each object
// placed is one edit of the sheet), its messages and the dialogs an object is given to at once.
class PLACEHOST : public UNDOCONTROL {
public:
    virtual APPLNVIEWDVC* getview() = 0;
    virtual APPLNVIEWHOST* getviewhost() = 0;
    // Null when the editor has none: no check of the mode's button, no turn or mirror.
    virtual MODEBAR* getmodebar() { return nullptr; }
    virtual ORNTBAR* getorntbar() { return nullptr; }
    virtual PLACEPICK getpick(int mode) = 0;
    virtual void error(unsigned long message) = 0;
    // 1 when the part dropped on is to take the new device (Replace), else a new one is placed.
    virtual int askreplace() = 0;
    // An object joined the sheet, or a part took a new device: the design is modified, the view
    // refreshed.
    virtual void onplaced(OBJECT* object) = 0;
    // A pass begins: the object the last one placed is no longer the new one.
    virtual void clearplaced() { }
    // A new component whose device names a reference prefix is annotated at once.
    virtual void annotate(COMPONENT& component, const char* prefix) { }
    // A new graph is the editor's current graph.
    virtual void ongraph(GRAPH* graph) { }
    // The dialogs: a new text's entry; a new script's edit at the point; the edit of the label
    // just added to the wire. 1 when the user accepted.
    virtual int entertext(PR_TEXT& text);
    virtual int editobject(OBJECT& object, POINT at);
    virtual int editlabel(WIRE& wire, LABEL& label, POINT at);

protected:
    ~PLACEHOST() = default;
};

// Places objects of the mode at the view's cursor (object and wire: what lies under it); the
// number placed.
int placeobject(PLACEHOST& host, int mode, OBJECT* object, WIRE* wire);

// Places an object made elsewhere (an imported image), dragged from the cursor until a click
// drops it; 1 when placed, 0 when cancelled (the object is then deleted).
int placenew(PLACEHOST& host, OBJECT* object);

// The terminal type of the terminal symbol in the row of the terminal list.
unsigned terminaltype(int row);
// The row of a terminal symbol's kind ("GROUND", case ignored) in the terminal list: DEFAULT,
// INPUT, OUTPUT, BIDIR, POWER, GROUND, CHASSIS, BUS, DYNAMIC, NC; -1 for a kind it lacks.
int terminalrow(const char* kind);
// The edge of the box nearest the point: 0 bottom, 1 left, 2 top, 3 right.
int nearestedge(const BOX& box, POINT point);
// The generator (generator mode) or probe (probe mode: item 0 voltage, 1 current, 2 tape) the pick
// places at the transform; null for nothing picked, another item or another mode. Owned by the
// caller.
OBJECT* makesimobject(int mode, const PLACEPICK& pick, const CTS& at);
