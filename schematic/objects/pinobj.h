#pragma once

// A loose pin: a device pin drawn on a sheet while a device or symbol is being made. Its PIN
// record always stands at the object's placement; a cross marks its node.

#include "schematic/objects/object.h"
#include "schematic/objects/pin.h"

// Half the size of the cross at a loose pin's node, and the room around its area.
constexpr int LOOSEPINMARK = 50800;

class PINOBJ : public OBJECT {
public:
    // Takes the pin's contents (null: a pin of no symbol at the origin) and frees it.
    explicit PINOBJ(PIN* pin);
    // A new pin of the pin symbol placed with the object.
    PINOBJ(const CTS& at, SYMBOL* pinsymbol);

    // The node, the pin's line or its shown name: HIT_LOOSEPIN.
    TESTCODES test(POINT point, int* distance) override;
    // AREA_BODY and AREA_CONNECTIONS: from the node to the far end; AREA_BLOCK: void; AREA_ALL:
    // the pin with its texts and room for the cross.
    BOX getarea(AREACODES code) override;
    // To the node, when the point lies within the tolerance of the recorded area.
    int snap(int flags, POINT& point, int* code, int tolerance) override;
    int describe(int index, std::string& text) override;
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // With no markers (a symbol being made) the pin symbol's drawing, else a copy of the pin.
    int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts) override;
    using OBJECT::makesym;
    void replace(SYMBOL* old, SYMBOL* now) override;
    using OBJECT::replace;
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) override;

    const char* getprop(const char* name) override;
    int assign(PROPTOOL& tool, const POINT* at) override;
    int edit(POINT at, LABEL* label) override;
    // The menu state of the commands it decides (objectcontext.cpp).
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;

    PIN& getpinrecord() { return pin; }
    // The pin the file reader read, placed with the object (its placement taken when at is null).
    void setpin(const PIN& read, const CTS* at);

    int read(VFILE* file) override;
    int write(VFILE* file) override;

protected:
    OBJECT* copy() const override { return new PINOBJ(*this); }

private:
    PINOBJ(const PINOBJ& other) = default;
    POINT node() const { return pin.getnode(CTS()); }
    POINT origin() const { return pin.getposition(CTS()); }

    PIN pin;
};
