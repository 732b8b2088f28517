#pragma once

// A named terminal drawn from a terminal symbol (input, output, power, ground, bus...), or, of
// type TERMINAL_PORT, a port standing on the left or right edge of a sub-circuit, which owns it as
// one of its ports. It has one pin, at its symbol's node marker ("$MKRBUSNODE" for a bus
// terminal).

#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/binding.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/subnet.h"

class SUBCIRCUIT;

// The electrical type of a sub-circuit's port.
constexpr unsigned TERMINAL_PORT = 15;

class TERMINAL : public OBJECT, public ICDBELEMENT {
public:
    // Placed with the symbol (null: none yet) and the label at the symbol's label marker.
    TERMINAL(const CTS& at, SYMBOL* symbol, unsigned type);
    // For the file reader.
    TERMINAL();
    ~TERMINAL() override;

    // The pin node (free or taken), the label, then the body.
    TESTCODES test(POINT point, int* distance) override;
    // AREA_CONNECTIONS: its position; else the symbol (and the label for AREA_ALL); always the node.
    BOX getarea(AREACODES code) override;
    // The symbol without its node, and its label as text.
    void markobstacle(WIREROUTER& router) override;
    int getobstacle(const LINE& probe, BOX* box) override;
    int getornt(CTS* cts) override;
    LABEL* findlabel(int x, int y, int distance) override;
    LABEL* getlabel(const char* name) override { return &label; }
    int describe(int index, std::string& text) override;
    // A port joins the sub-circuit under it and is refused off its left and right edges. Placed on
    // a wire, the first wire passing over its pin is split there through a dot.
    int link() override;
    // A port also leaves its sub-circuit's ports.
    void unlink(int flags) override;
    // Labels: the label goes to the symbol's label marker; else it follows the transform.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void updatestyles() override;
    void plot(VGDVC* device, DRAWMODES mode) override;

    int numpins() override { return 1; }
    PINCONN* getpin(int i) override { return i == 0 ? &pin : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int i) override;
    // The label, or for an unlabelled power or ground symbol "VCC" or "GND".
    const char* getpinname(int i) override;
    // A port stands for its sub-circuit.
    OBJECT* getprimary() override;
    // The walk reaches the terminal: a pin (a port as its sub-circuit's) and its label.
    void walksubnet(SUBNET& visitor, PINCONN* entered) override { walkterminal(this, visitor, entered, &label); }
    // A port's copy must land on a sub-circuit's edge, else none is made.
    OBJECT* clone(int dx, int dy) override;
    int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts) override;
    void replace(SYMBOL* old, SYMBOL* now) override;
    using OBJECT::makesym;
    using OBJECT::replace;
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) override;
    // A port must have found its sub-circuit.
    int isvalid() override { return type != TERMINAL_PORT || owner != nullptr; }
    void reset() override { binding = 0; }
    int read(VFILE* file) override;
    int write(VFILE* file) override;
    const char* getprop(const char* name) override;
    int assign(PROPTOOL& tool, const POINT* at) override;
    // A label "REF:PIN" names a part and its pin: 'C' the reference, 'P' "REF-PIN", 'N' the net
    // name; act tags the terminal ('C') or marks its net.
    int findname(int kind, const char* name, int act) override;
    // The label's dialog; refused for an implicit terminal.
    int edit(POINT at, LABEL* label) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;
    // Whether the terminal shows no label to edit: its symbol has no label marker, so its net is
    // the symbol's own.
    int isimplicit() const;

    // The symbol (when not null), the bus flag following its "$MKRBUSNODE" marker.
    void setsymbol(SYMBOL* now);
    SYMBOL* getsymbol() const { return symbol; }
    unsigned gettype() const { return type; }
    int isbus() const { return bus; }
    LABEL& getlabel() { return label; }
    SUBCIRCUIT* getowner() const { return owner; }
    // Made the port of the sub-circuit (null: of none); the sub-circuit keeps its list.
    void setowner(SUBCIRCUIT* now) { owner = now; }

    // The design database (terminalbinding.cpp): bound only when qualified or dynamic.
    void renumber(RENUMBER& record) override;
    int getannotinfo(std::string& name, int* elements) override;
    int bind(CDBCORE* core, int mode, SHEET* sheet) override;
    uint32_t getelementid() override { return binding; }
    void getarea(BOX& area) override;
    int storeelement(ELEMENT* element) override;
    int getname(char* out) override;
    int storepart(PART* part) override;
    int matchespart(PART* part) override;
    void loadelement(ELEMENT* element) override;
    void loadpart(PART* part) override;
    void unannotate(ELEMENT* element) override;
    using OBJECT::unannotate;
    int getannotinfo(char* name, int* elements) override;
    // The netlist (terminalnetlist.cpp).
    void netlistelement(NETLIST* netlist) override;
    void netlistnets(NETLIST* netlist) override;
    void netlistpins(NETLIST* netlist, PINCONN* entered) override;
    // The no-connect symbol "$TERNC"; a label qualified by a sheet ("J1:3").
    int isnc() const;
    int isqualified() const;
    // The symbol's name after its four-letter prefix ("POWER" of "$TERPOWER"); "" without one.
    const char* symbolkind() const;

    uint32_t binding = 0;
    OBJECTBINDING bound;

protected:
    OBJECT* copy() const override { return new TERMINAL(*this); }

private:
    TERMINAL(const TERMINAL& other) = default;
    // The symbol without its node.
    BOX bodyobstacle();
    // The sub-circuit whose left or right edge the position lies on; null when none.
    SUBCIRCUIT* findowner() const;

    SYMBOL* symbol = nullptr; // the symbol library's
    unsigned type = 0;
    LABEL label;
    PINCONN pin;
    int bus = 0;
    SUBCIRCUIT* owner = nullptr;
};
