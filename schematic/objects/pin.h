#pragma once

// One pin of a device symbol: its electrical type and display flags, its placement inside the
// symbol, the pin symbol that draws it (borrowed from the design's symbol library, found through
// kelmar's symbol finder) and its name and number. Devices hold their pins in pin order; a placed
// component asks them for nodes, directions and texts through its own transform, passing the
// record with which it overrides a pin's name and number where it does.
//
// The record (write, read) in a packed buffer: u32 flags; the placement as i32 x, i32 y, i16 angle,
// i16 mirror word; then the pin symbol's name, the name and the number, each a string of the
// buffer (DPKB::putstr). readold takes the fixed blocks of older libraries and designs
// (pinrecord.cpp).

#include <cstdint>

#include "platform/ombrel/box.h"
#include "platform/ombrel/cts.h"
#include "platform/win/colour.h"

class DPKB;
class LABEL;
class SYMBOL;
class VGDVC;

// Flag bits; the low byte is the electrical type.
constexpr uint32_t PIN_TYPE = 0x00FF;
constexpr uint32_t PIN_BUS = 0x0100; // connects at "$MKRBUSNODE"; a bus line runs to it
constexpr uint32_t PIN_DRAWN = 0x0200; // hidden without it (unless hidden pins are shown)
constexpr uint32_t PIN_NAMESHOWN = 0x0400; // at "$MKRPINNAME"
constexpr uint32_t PIN_NUMBERSHOWN = 0x0800; // at "$MKRPINNUM"
constexpr uint32_t PIN_SQUARESUFFIX = 0x1000; // with PIN_BUS: the name's bus suffix begins at '['
constexpr uint32_t PIN_NAMETURNED = 0x2000;
constexpr uint32_t PIN_NUMBERTURNED = 0x4000;
constexpr uint32_t PIN_CURLYSUFFIX = 0x8000; // the name's suffix begins at '{'
constexpr uint32_t PIN_NEWFLAGS = PIN_DRAWN | PIN_NAMESHOWN | PIN_NUMBERSHOWN;
constexpr int PIN_MAXTYPE = 17; // a stored type above it reads as 0

constexpr int PINNAMEMAX = 54;
constexpr int PINNUMBERMAX = 30;
constexpr int PINSYMBOLNAMEMAX = 63;

// A component's override of one pin: the name, then the number (86 bytes, as the design database
// carries it).
struct PINOVERRIDES {
    char name[PINNAMEMAX + 1];
    char number[PINNUMBERMAX + 1];
};
static_assert(sizeof(PINOVERRIDES) == 86);

// The pin symbol's placement for a pin leaving the body in direction d (0, 900, 1800, 2700) that a
// component's transform turns to direction e: a mirror code for CTS::mirror and an angle, chosen
// so that the pin symbol's texts read upright.
struct PINTURN {
    int mirror;
    int angle;
};
PINTURN pinturn(int d, int e);

class PIN {
public:
    // Cleared, type 0, drawn with name and number shown, bound to symbol (null: none yet).
    explicit PIN(SYMBOL* symbol);
    // A copy whose placement is followed by cts. Its number is the one a pin-number list (a
    // PINNUMS text, hulvane's getpinnum) gives the pin's name, else the override's, else its own.
    PIN(const PIN& pin, const CTS& cts, const char* pinnums = nullptr, const PINOVERRIDES* overrides = nullptr);

    // The override's texts where one is given, else the pin's own.
    const char* getname(const PINOVERRIDES* overrides) const;
    const char* getnumber(const PINOVERRIDES* overrides) const;
    // The name without its suffix: from '[' for a bus pin with PIN_SQUARESUFFIX, else from '{'
    // with PIN_CURLYSUFFIX; kept in the pin's base-name buffer.
    const char* getbasename(const PINOVERRIDES* overrides);
    int gettype() const;
    void settype(int type);
    // Cut to PINNAMEMAX and PINNUMBERMAX characters.
    void setname(const char* text);
    void setnumber(const char* text);
    // The body editor's bits: 1 drawn, 2 name shown, 4 name turned, 8 number shown, 16 number
    // turned; those five flags replaced, the rest kept.
    void setflags(int bits);
    // Binds the pin symbol: a bus pin when it has "$MKRBUSNODE"; the name and number are not shown
    // where it lacks their markers.
    void setsymbol(SYMBOL* with);
    SYMBOL* getsymbol() const { return symbol; }

    // The direction in which the pin leaves the body, in tenths of a degree, once the component's
    // transform has turned and mirrored it: 0, 900, 1800 or 2700.
    int getangle(const CTS& component) const;
    // The connection point on the sheet.
    POINT getnode(const CTS& component) const;
    // The pin's origin on the sheet.
    POINT getposition(const CTS& component) const { return component.map(placement.offset()); }
    // The transform the pin symbol and its labels are drawn through (pinturn at the origin).
    CTS gettransform(const CTS& component) const;

    // Whether the pin is drawn: PIN_DRAWN and no override number beginning with '*', or hidden pins
    // shown (drawsettings.h).
    int isdrawn(const PINOVERRIDES* overrides) const;
    // The box the pin covers through the component's transform: its symbol, a bus pin's line to
    // its node, and its shown name and number.
    BOX getarea(const CTS& component, const PINOVERRIDES* overrides) const;
    // The box of its shown name through the component's transform; void when it shows none or is
    // not drawn.
    BOX namearea(const CTS& component, const PINOVERRIDES* overrides) const;
    // Draws the pin in the mode (DRAWMODES): a bus pin's line, the pin symbol, then (not in the drag
    // and overview modes) its shown name and number; a hidden pin in the hidden colour.
    void plot(const CTS& component, const PINOVERRIDES* overrides, VGDVC* device, int mode) const;
    // Fills the small box that shows a simulation's state of the pin in the colour: beside its
    // number when the number shows and the pin-number style asks for it, else beside its origin.
    // Nothing for a hidden, bus or common pin.
    void plotstate(const CTS& component, const PINOVERRIDES* overrides, COLORREF colour, VGDVC* device) const;

    // The pin symbol old replaced by with, here or inside the pin symbol.
    void replace(SYMBOL* old, SYMBOL* with);
    // The placement's offset scaled by numerator / denominator.
    void scale(int numerator, int denominator);

    // The record; 0 when the buffer ends early. A pin symbol missing from the library is told and
    // "$PINDEFAULT" drawn in its place.
    int write(DPKB& b) const;
    int read(DPKB& b);
    // The fixed 64-byte block of a 32-bit buffer, or the 56-byte block of a 16-bit buffer (old
    // placement, old units: the caller scales).
    int readold(DPKB& b);

    uint32_t flags = PIN_NEWFLAGS;
    CTS placement;

private:
    // The name or number label placed as drawn through the component's transform (text style
    // entry 8 or 9 at the "$MKRPINNAME" or "$MKRPINNUM" marker); 0 when the pin does not show it or
    // it is empty.
    int placelabel(LABEL& label, int number, const CTS& component, const PINOVERRIDES* overrides) const;
    // The node marker's point under the placement alone.
    POINT localnode() const;
    // What a reader took: the suffix flag cleared, the type bounded, the texts set, the pin symbol
    // found by its name.
    void take(const char* symbolname, const char* text, const char* numbertext);
    void normalizetype();

    SYMBOL* symbol = nullptr; // borrowed from the symbol library
    char name[PINNAMEMAX + 1] = "";
    char basename[PINNAMEMAX + 1] = "";
    char number[PINNUMBERMAX + 1] = "";
};
