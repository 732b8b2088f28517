#pragma once

// A placed object: every item of a sheet but wires. It adds a placement and pins, each pin with
// its connection record (PINCONN) to the wire that ends there; the defaults here serve every
// class, which changes single steps of them. Objects enter the sheet through the module's current
// object list (objectlist.h).

#include <vector>

#include "core/containers/dpa.h"
#include "schematic/objects/base.h"

class CDBCORE;
class DEVICE;
class DIDX;
class NETLIST;
class PRIMITIVE;
struct PROPDEF;
struct SHEET;
class SUBNET;
class SYMBOL;
class VFILE;
class WIRE;
struct CDBRENUMBER;
using RENUMBER = CDBRENUMBER;

class OBJECT : public BASE {
public:
    // Placed by a transform: may rotate.
    explicit OBJECT(const CTS& placement);
    // Placed at a point with rotation and mirror words: only moves.
    OBJECT(POINT origin, int16_t rotation, int16_t mirror);

    // The hover highlight: the body grown by PINNEARNESS, as a box in the highlight colour.
    void highlight(APPLNVIEWDVC* device, HCURSORMODES mode) override;
    // The body's centre taken back through the placement, unturned, then placed again; answers
    // whether the object may rotate.
    int getornt(CTS* cts) override;
    // Also tags the wires on the pins.
    int tag() override;
    // Also untags the wires on the pins; draw pending when a pin was marked tagged.
    void untag() override;
    // The last pin whose node is nearer than the best distance so far (testnearer).
    int findpin(int x, int y, int* distance) override;
    // Within the recorded area grown by the tolerance: the point snapped to the last pin node
    // within the tolerance; 1 when one snapped.
    int snap(int flags, POINT& point, int* code, int tolerance) override;
    // Onto the tail of the current object list, then placed for good (checkplacement); taken off
    // again and 0 when the placement is refused.
    int link() override;
    // The pins' wires leave too (bit 0 of the flags passed on).
    void unlink(int flags) override;
    // Without may rotate only the move applies; the pins' wire ends follow their nodes.
    void map(CTS cts, int labels) override;
    // Also the nodes of the pins marked tagged.
    BOX gettaggedarea() override;
    using BASE::map;

    // Pins that land on pins of other objects are joined (final), or asked whether they could be.
    int checkplacement(int final) override;

    virtual int ispart() { return 0; }
    virtual int hasprogram() { return 0; }
    // Tags a junction dot that joins one wire only.
    virtual int tagorphan(PINCONN* pin) { return 0; }
    virtual int numpins() { return 0; }
    // The connection record of pin i: an always-empty shared record for objects without pins.
    virtual PINCONN* getpin(int i);
    // The node of pin i on the sheet: the origin for objects without pins.
    virtual void getpinpos(POINT* point, int i) { *point = placement.offset(); }
    // Pin i's name; null when none.
    virtual const char* getpinname(int i) { return nullptr; }
    // The net, or with a bus the member bit's name, of pin i; null when none.
    virtual const char* getpinnet(int i, int bit) { return nullptr; }
    // Whether pin i is shown and takes wires.
    virtual int ispinvisible(int i) { return 1; }
    // The first pin whose node is the point and whose record takes the wire; null when none.
    virtual PINCONN* connect(int x, int y, WIRE* wire);
    // Lets the pin go of the wire; 0 when it did not hold it.
    virtual int disconnect(PINCONN* pin, WIRE* wire);
    // Whether pin i could join the candidates' visible pins at its node: at once when one is free,
    // else while fewer than three are taken.
    virtual int canjoin(int i, GDPA<OBJECT>& candidates);
    // Joins pin i to a free pin of a candidate at its node by a new wire (through a junction dot
    // when none is free); whether pin i now holds a wire.
    virtual int linkpin(int i, GDPA<OBJECT>& candidates);
    // A junction dot at pin i, joined to it; null when none could be placed.
    virtual OBJECT* adddot(int i);
    // The object that stands for this one (a port answers its sub-circuit).
    virtual OBJECT* getprimary() { return this; }
    // The bound design-database element; 0 when unbound.
    virtual uint32_t getelementid() { return 0; }
    // The marked box; 0 when the object marks none.
    virtual int getbounds(BOX* box) { return 0; }
    // The device's property definitions and packaging choices; 0 when none.
    virtual int getpropdefs(std::vector<PROPDEF>& definitions) { return 0; }
    virtual int getpackagings(DPA& packagings) { return 0; }
    // A copy moved by (dx, dy) on the tail of the current object list, its pins free; null when
    // none could be made.
    virtual OBJECT* clone(int dx, int dy);
    virtual void setstyle(int style) { }
    virtual void setattr(int value) { }
    // Contributes to a symbol or device being made: markers is the index of the markers met so
    // far (MARKER records by name; empty while a symbol is made), primitives, pins, symbols and
    // texts the parts made (the caller's). The full form passes to the short one.
    virtual int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts);
    virtual int makesym(DIDX& markers, DPA& primitives) { return 0; }
    virtual void replace(SYMBOL* old, SYMBOL* now) { }
    virtual void replace(DEVICE* old, DEVICE* now) { }
    // Takes over another component's device and placement; 0 when it cannot.
    virtual int replacewith(OBJECT* other) { return 0; }
    // Adds the library items and styles the object uses.
    virtual void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) { }
    // The class record of the design file; 0 on failure.
    virtual int read(VFILE* file) { return 1; }
    virtual int write(VFILE* file) { return 1; }
    // Whether the object read is kept.
    virtual int isvalid() { return 1; }
    virtual void reset() { }
    virtual void renumber(RENUMBER& record) { }
    virtual void unannotate() { }
    // The name and element count the annotator works from; 0 when not annotated.
    virtual int getannotinfo(std::string& name, int* elements) { return 0; }
    // The child module's identifier and circuit name; 0 when the object has none.
    virtual int getmoduleinfo(uint32_t* id, const char** circuit) { return 0; }
    // The child circuit's name the design made when the one named was empty or would contain itself.
    virtual void setchildcircuit(const char* name) { }
    virtual int bind(CDBCORE* core, int mode, SHEET* sheet) { return 0; }
    virtual void netlistscript(NETLIST* netlist) { }
    virtual void netlistelement(NETLIST* netlist) { }
    virtual void netlistnets(NETLIST* netlist) { }
    virtual void netlistpins(NETLIST* netlist, PINCONN* entered) { }
    // The connectivity walk entering through the pin: by default the subnet ends here, reporting
    // the pin entered and every visible pin on its node.
    virtual void walksubnet(SUBNET& visitor, PINCONN* entered);

    const CTS& getplacement() const { return placement; }
    // The node of pin i on the sheet.
    POINT pinnode(int i)
    {
        POINT node;
        getpinpos(&node, i);
        return node;
    }

protected:
    OBJECT(const OBJECT& other) = default;
    // A copy of the object as it is, of its own class, on no list: the start of the default clone.
    virtual OBJECT* copy() const = 0;

    CTS placement;
};
