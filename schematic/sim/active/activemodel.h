#pragma once

// The interface of an active component's model library: a shared object that draws an active
// component, turns the simulator's values into what it shows, and takes the user's clicks and keys
// on it. Model libraries are built against this header alone, so the two exports, the slot order of
// both tables, the order of the arguments and the records' layouts are binding: nothing is ever
// inserted or reordered (tests/activemodelabi_test.cpp pins them).
//
// The schematic loads the library, asks createactivemodel for a model of the component's device
// and hands it the component's ICOMPONENT. Both tables are C++ objects with virtual operations,
// called in the declared order (the Itanium C++ ABI of the platform): neither has a virtual
// destructor, so the library frees its models itself (deleteactivemodel).
//
// Units: a model draws in whole model units in the component's own frame, which turns and mirrors
// with the placed component. The component multiplies every coordinate by its scale factor
// (internal units per model unit; 2540, a thousandth of an inch, until setscale changes it) and
// maps it through its placement; coordinates handed to the model (markers, boxes, the pointer) are
// divided by the factor. Colours are 0x00BBGGRR; MODEL_NOCOLOUR means none.
//
// A drawing device is current only while the schematic calls draw, animate and actuate: drawing
// at any other time does nothing.

#include <cstdint>

#include "platform/ombrel/box.h"
#include "platform/ombrel/point.h"
#include "simulator/kernel/popuprecord.h"

struct GSTYLE;
struct TSTYLE;

// The simulator's data for one element, as the model reads it: packed, 12 bytes, little-endian.
#pragma pack(push, 1)
struct STATEDATA {
    uint32_t kind; // STATEDATA_ANALOG, STATEDATA_LOGIC, STATEDATA_STATE; any other carries nothing
    union {
        double value; // an analogue value
        int32_t number; // a logic level (1 high, 0 low, else undefined) or a state number
    };
};
#pragma pack(pop)
static_assert(sizeof(STATEDATA) == 12);

constexpr uint32_t STATEDATA_ANALOG = 0;
constexpr uint32_t STATEDATA_LOGIC = 1;
constexpr uint32_t STATEDATA_STATE = 2;

constexpr uint32_t MODEL_NOCOLOUR = 0xFFFFFFFF;

// The flags of ICOMPONENTMODEL::actuate.
constexpr uint32_t ACTUATE_LEFTBUTTON = 0x1; // left button or Enter down (a click on the part)
constexpr uint32_t ACTUATE_RIGHTBUTTON = 0x2;
constexpr uint32_t ACTUATE_INCREMENT = 0x10000; // with the increment marker's position
constexpr uint32_t ACTUATE_DECREMENT = 0x20000;
constexpr uint32_t ACTUATE_TOGGLE = 0x40000;
constexpr uint32_t ACTUATE_PROBE = 0x80000000; // the call right after attach
// Actuator key i (0 to 9) is held down.
constexpr uint32_t actuatekeyheld(int i)
{
    return 0x100000u << i;
}
constexpr uint32_t ACTUATE_KEYS = 0x3FF00000;

// What a model calls on its component. Property texts returned stay valid until the next call that
// changes the properties.
class ICOMPONENT {
public:
    // 1: the value of the property (null when absent).
    virtual const char* getprop(const char* name) = 0;
    // 2: every property as NAME=VALUE lines.
    virtual const char* getproperties() = 0;
    // 3: adds or replaces the property; the flags as the schematic's own property edits give (3).
    virtual void setprop(const char* name, const char* value, int flags) = 0;
    // 4
    virtual void removeprop(const char* name) = 0;
    // 5: the whole property text replaced by a copy of text (null: empty).
    virtual void setproperties(const char* text) = 0;
    // 6: the state number the element's data means (the shown state for data it does not read).
    virtual int evalstate(int element, const STATEDATA* data) = 0;
    // 7: 0 when the state is shown already; else shows it (drawn at once on a current device),
    // STATE takes it, 1.
    virtual int changestate(int state) = 0;
    // 8: the factor becomes 2,540,000 / units per inch; the new factor (unchanged for units <= 0).
    virtual int setscale(int unitsperinch) = 0;
    // 9: drawing goes to an off-screen cache over the box of a device symbol until drawcache; the
    // drawing device's context (opaque), 0 when none is current.
    virtual uintptr_t createcache(int symbol) = 0;
    // 10: the same over a box of the model's.
    virtual uintptr_t createcache(const BOX& box) = 0;
    // 11: the cache laid back onto the sheet and closed.
    virtual void drawcache() = 0;
    // 12: a graphics style of the component's (a copy of the design's style of that name, its
    // first for null or an unknown name), made current; valid until the model is unloaded.
    virtual GSTYLE* creategstyle(const char* name) = 0;
    // 13
    virtual void selectgstyle(GSTYLE* style) = 0;
    // 14: in model units.
    virtual void setpenwidth(int width) = 0;
    // 15: MODEL_NOCOLOUR switches the pen off.
    virtual void setpencolour(uint32_t colour) = 0;
    // 16: MODEL_NOCOLOUR leaves shapes hollow.
    virtual void setbrush(uint32_t colour) = 0;
    // 17
    virtual void drawline(int x1, int y1, int x2, int y2) = 0;
    // 18
    virtual void drawbox(const BOX& box) = 0;
    // 19
    virtual void drawbox(int x1, int y1, int x2, int y2) = 0;
    // 20: the radius scaled, not otherwise mapped.
    virtual void drawcircle(int x, int y, int radius) = 0;
    // 21: one cubic segment: nothing unless count is 4.
    virtual void drawbezier(const POINT* points, int count) = 0;
    // 22
    virtual void drawpolyline(const POINT* points, int count) = 0;
    // 23: closed and filled by the brush.
    virtual void drawpath(const POINT* points, int count) = 0;
    // 24: a device symbol (-1: the state base symbol, else the body; i: state graphic i) at x, y
    // turned (tenths of a degree) and mirrored in the component's frame.
    virtual void plotsymbol(int x, int y, int rotation, int mirror, int symbol) = 0;
    // 25: the same at the component's own placement.
    virtual void plotsymbol(int symbol) = 0;
    // 26: the state's graphics with the state base symbol.
    virtual void plotstate(int state) = 0;
    // 27: 1 with the symbol's box in the device's frame (box may be null); 0 for an empty or
    // unknown symbol.
    virtual int getsymbolbox(int symbol, BOX* box) = 0;
    // 28: 1 with the named marker of the body symbol (each output may be null); any other answer
    // of the look-up unchanged, nothing filled in.
    virtual int getmarker(const char* name, POINT* at, int* rotation, int* mirror) = 0;
    // 29: a text style (a copy of the design's style of that name, its style 14 for null or an
    // unknown name), made current.
    virtual TSTYLE* createtstyle(const char* name) = 0;
    // 30
    virtual void selecttstyle(TSTYLE* style) = 0;
    // 31
    virtual void setfont(const char* face) = 0;
    // 32: in model units; characters 0.8 as wide.
    virtual void setheight(int height) = 0;
    // 33
    virtual void setbold(int flag) = 0;
    // 34
    virtual void setitalic(int flag) = 0;
    // 35
    virtual void setunderline(int flag) = 0;
    // 36
    virtual void setcolour(uint32_t colour) = 0;
    // 37: the text formatted as printf does (cut to 1023 characters), drawn at x, y turned and
    // justified (the text justification flags) in the current text style.
    virtual void drawtext(int x, int y, int rotation, int justification, const char* format, ...) = 0;
    // 38: asks the simulation host for a pop-up window (the caption shown as "caption - reference"
    // while it is asked); the host's answer, 0 when there is no host.
    virtual intptr_t openpopup(POPUPRECORD* record) = 0;
    // 39
    virtual void closepopup(intptr_t popup) = 0;
    // 40: a value for the simulation host; nothing without one.
    virtual void notifyhost(double value) = 0;
    // 41: the formatted text (cut to 4095 characters) told to the host and the user.
    virtual void error(const char* format, ...) = 0;
    // 42: the component is drawn again (bit 0: its area moved).
    virtual void repaint(int flag) = 0;
    // 43: actuator keys (bits of ACTUATE_KEYS) or a key word with its modifiers that the model
    // takes.
    virtual void registerkey(uint32_t key) = 0;

protected:
    ~ICOMPONENT() = default;
};

// A model of one component, made by createactivemodel.
class ICOMPONENTMODEL {
public:
    // Once, right after creation: the component (borrowed; valid until deleteactivemodel).
    virtual void attach(ICOMPONENT* component) = 0;
    // Slots 2 and 3 are the library's own: the schematic never calls them.
    virtual void reservedslot2() = 0;
    virtual void reservedslot3() = 0;
    // Draws the component showing the state (-1: none) on the current device.
    virtual void draw(int state) = 0;
    // The simulator's data for one of the component's elements.
    virtual void animate(int element, STATEDATA* data) = 0;
    // The probing call after attach (ACTUATE_PROBE: non-zero when the model takes clicks and keys
    // itself), then the user's actions; x, y in the component's frame. Non-zero to go on repeating
    // while the button or key is held.
    virtual int actuate(uint32_t key, int x, int y, uint32_t flags) = 0;

protected:
    ~ICOMPONENTMODEL() = default;
};

// The library's exports.
extern "C" {
// A new model for the device; null when the library has none for it.
ICOMPONENTMODEL* createactivemodel(const char* device);
// Frees a model of createactivemodel, before the library is unloaded.
void deleteactivemodel(ICOMPONENTMODEL* model);
}
using CREATEACTIVEMODELPROC = ICOMPONENTMODEL* (*)(const char* device);
using DELETEACTIVEMODELPROC = void (*)(ICOMPONENTMODEL* model);
