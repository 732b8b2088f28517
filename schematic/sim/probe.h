#pragma once

// Probes: objects dropped onto a wire to name a signal for the simulator and the graphs. Placed on
// a wire a probe splits it, its two pins (both at its origin) holding the two pieces; taken off it
// joins them again. It names itself after the nearest wire label of its net (else the nearest
// named pin) until the user names it. Compiled for the simulator each probe becomes one or more
// netlist elements, and decides whether its two pieces are one net or two.
//
// The classes (the object's class byte): VPROBE 48 (voltage probe), IPROBE 49 (current probe,
// always two nets), TAPE 50 (records a signal or plays one back), and GENERATOR (generator.h).
// The simulator has classes of these names too, hence the namespace.
//
// Design-file record (write, read): u8 class byte; the placement (CTS); u16 flags (bit 0 isolate,
// bit 1 named by the user); u32 element id; the instance name (string); the
// symbol name (string); the name label (LABEL); the property text block (TEXTBLOCK); u8 tape mode;
// u8 0; the two pin connection fields. A generator adds its own part (generator.h).

#include <string>

#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/label.h"
#include "platform/kelmar/textblock.h"
#include "schematic/objects/binding.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"

class SYMBOL;

namespace tavi {

constexpr int CLASS_VPROBE = 48;
constexpr int CLASS_IPROBE = 49;
constexpr int CLASS_TAPE = 50;

// The longest probe name.
constexpr size_t PROBENAMEMAX = 50;
// The property-text style of probes (the design's text style for property text).
constexpr const char* PROBEPROPSSTYLE = "PROPERTIES";

class PROBE : public OBJECT, public ICDBELEMENT {
public:
    // At the placement with the symbol of that name (none when the library lacks it), the name "?"
    // at the symbol's label marker, needing a name.
    PROBE(int type, const CTS& at, const char* symbolname, const char* labelstyle);
    ~PROBE() override = default;

    // The origin: a free pin, or both pins taken; then the texts; then the body.
    TESTCODES test(POINT point, int* distance) override;
    // AREA_CONNECTIONS: the origin; else the symbol (with the texts for AREA_ALL); always the pins.
    BOX getarea(AREACODES code) override;
    // Only its point keeps wires out: they may pass beside its symbol.
    void markobstacle(WIREROUTER& router) override;
    int getobstacle(const LINE& probe, BOX* box) override;
    int getornt(CTS* cts) override;
    LABEL* findlabel(int x, int y, int distance) override;
    LABEL* getlabel(const char* name) override { return &name_; }
    // 'C': the instance name after its first letter; 'P': "INSTANCE-PIN", whose net is walked.
    int findname(int kind, const char* name, int act) override;
    // Onto the sheet; the first wire passing through the origin is split onto the two pins. Refused
    // where a probe of the same kind stands on the origin already.
    int link() override;
    // Both pins on wires: the pieces are joined again first.
    void unlink(int flags) override;
    // A move carries the texts; any other change puts them at the symbol's label marker again.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    // Automatic naming when the connections changed, then the base update.
    void update(BOX& old, BOX& now) override;
    void updatestyles() override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // "NAME" names the probe (by the user when a value was given); anything else goes to the
    // property text.
    int assign(PROPTOOL& tool, const POINT* at) override;
    const char* getprop(const char* name) override;

    int numpins() override { return 2; }
    PINCONN* getpin(int i) override { return i == 0 || i == 1 ? &pins[i] : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int i) override { *point = placement.offset(); }
    const char* getpinname(int i) override { return i == 0 ? "1" : "2"; }
    PINCONN* connect(int x, int y, WIRE* wire) override;
    int disconnect(PINCONN* pin, WIRE* wire) override;
    // Probes are transparent to walks: on through the other pin.
    void walksubnet(SUBNET& visitor, PINCONN* entered) override;
    OBJECT* clone(int dx, int dy) override;
    int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts) override;
    // Decompose takes a probe apart into its drawing.
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;
    void replace(SYMBOL* old, SYMBOL* now) override;
    using OBJECT::makesym;
    using OBJECT::replace;
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) override;
    int read(VFILE* file) override;
    int write(VFILE* file) override;

    // The design database (probebinding.cpp).
    void reset() override;
    void renumber(RENUMBER& record) override;
    void unannotate() override;
    int getannotinfo(std::string& name, int* elements) override;
    int bind(CDBCORE* core, int mode, SHEET* sheet) override;
    uint32_t getelementid() override { return elementid; }
    void getarea(BOX& area) override;
    int storeelement(ELEMENT* element) override;
    int getname(char* out) override { return 0; }
    int storepart(PART* part) override { return 0; }
    int matchespart(PART* part) override { return 0; }
    void loadelement(ELEMENT* element) override;
    void loadpart(PART* part) override { }
    void unannotate(ELEMENT* element) override;
    int getannotinfo(char* name, int* elements) override;

    // The netlist (probenetlist.cpp): one net for both pieces unless isolation dropped a side.
    void netlistnets(NETLIST* netlist) override;
    void netlistpins(NETLIST* netlist, PINCONN* entered) override;

    int gettype() const { return type; }
    SYMBOL* getsymbol() const { return symbol; }
    // The symbol (null: none); the object changes when it is another one.
    void setsymbol(SYMBOL* now);
    const char* getname() const { return name_.gettext(); }
    void setname(const char* text);
    TEXTBLOCK& getprops() { return props; }
    // "P" (a generator or tape "M") and the element id in eight hexadecimal digits, made on first use.
    const char* instancename();
    int isolate = 0;
    int manualname = 0;
    int needsnaming = 0;

protected:
    PROBE(const PROBE& other) = default;
    // The netlist element's name: the instance name with its first letter replaced.
    std::string elementname(char letter);
    // The list every element starts from: PRIMITIVE, VALUE (the name) and EID.
    void startlist(PROPLIST& list);
    // Sets the input and output sides from the wires' end segments (probeside.cpp); both cleared
    // and logged when the placement is ambiguous.
    void classifysides(NETLIST* netlist);
    // On a bus wire whose label holds a range: the base with "[first..last]"; else empty.
    std::string busname(PINCONN* entered, const char* base);
    // Starts a compilation (no sides, no pins yet); whether the probe makes elements in it: a
    // simulation netlist, a pin on a wire.
    int netlisted(NETLIST* netlist);
    // The element pins of the side entered (the side is one of the two kept).
    virtual void sidepins(NETLIST* netlist, PINCONN* entered) { }
    // Whether each side is a net of its own (current probes, tapes).
    virtual int separatenets() const { return 0; }
    // A source: where it is no element of the netlist, its net is still driven.
    virtual int drivesnet() const { return 0; }
    // Placed again after a change of symbol or style: the texts at the label marker.
    void placetexts();
    // The name label's text style by class.
    virtual const char* labelstyle() const = 0;
    // Whether a probe of the same kind stands on the origin on the current sheet.
    bool standsontwin() const;
    // A connection changed: name it again at the next update.
    void renamelater();
    // A confirmed edit: a name other than the old one (letter case aside) is the user's; the
    // probe changed.
    void takeedit(const std::string& name);

    int type;
    SYMBOL* symbol = nullptr; // the symbol library's
    LABEL name_;
    TEXTBLOCK props;
    std::string instance;
    uint32_t elementid = 0;
    OBJECTBINDING bound;
    PINCONN pins[2];
    PINCONN* input = nullptr; // valid during one compilation
    PINCONN* output = nullptr;
    int pinned = 0; // bit i: pin i's side has its element pins in this compilation
    int tapemode = 0; // TAPE: 0 automatic, 1 play, 2 record
};

class VPROBE : public PROBE {
public:
    explicit VPROBE(const CTS& at = CTS());
    int describe(int index, std::string& text) override;
    // Its dialog (probedialog.h); 1 when confirmed.
    int edit(POINT at, LABEL* label) override;
    void animate(const ANIMSTATE* state, VGDVC* device) override;
    void netlistelement(NETLIST* netlist) override;

protected:
    OBJECT* copy() const override { return new VPROBE(*this); }
    const char* labelstyle() const override { return "VPROBE LABEL"; }
    void sidepins(NETLIST* netlist, PINCONN* entered) override;

private:
    VPROBE(const VPROBE& other) = default;

    NET_PART* probe = nullptr; // valid during one compilation
    NET_PART* recorder = nullptr;
    NET_PART* breakpoint = nullptr;
};

class IPROBE : public PROBE {
public:
    explicit IPROBE(const CTS& at = CTS());
    int describe(int index, std::string& text) override;
    // Its dialog (probedialog.h); 1 when confirmed.
    int edit(POINT at, LABEL* label) override;
    void animate(const ANIMSTATE* state, VGDVC* device) override;
    void netlistelement(NETLIST* netlist) override;

protected:
    OBJECT* copy() const override { return new IPROBE(*this); }
    const char* labelstyle() const override { return "IPROBE LABEL"; }
    void sidepins(NETLIST* netlist, PINCONN* entered) override;
    int separatenets() const override { return 1; }

private:
    IPROBE(const IPROBE& other) = default;

    NET_PART* probe = nullptr;
};

class TAPE : public PROBE {
public:
    explicit TAPE(const CTS& at = CTS());
    // Its dialog (probedialog.h); 1 when confirmed. The mode's file shows in a field of its own;
    // without a file the tape plays or records nothing, and is automatic.
    int edit(POINT at, LABEL* label) override;
    // Its mode follows PLAY and RECORD when it is redrawn.
    void update(BOX& old, BOX& now) override;
    void netlistelement(NETLIST* netlist) override;
    int getmode() const { return tapemode; }
    // 1 (play) with PLAY among the properties, else 2 (record) with RECORD, else 0 (automatic).
    int modeofprops();

protected:
    OBJECT* copy() const override { return new TAPE(*this); }
    const char* labelstyle() const override { return "TAPE LABEL"; }
    void sidepins(NETLIST* netlist, PINCONN* entered) override;
    int separatenets() const override { return 1; }

private:
    TAPE(const TAPE& other) = default;

    NET_PART* tape = nullptr;
    NET_PART* probe = nullptr;
    NET_PART* second = nullptr;
    NET_PART* recorder = nullptr;
};

} // namespace tavi
