#pragma once

// A placed instance of a library device: the device's symbol and pins drawn at the component's
// placement, with a reference, a value and a module label and a block of instance properties, one
// pin connection per device pin, per-pin name and number overrides that follow the packaging in
// use, and each pin's logic state while a simulation is animated. The device is the library's,
// never the component's.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kelmar/label.h"
#include "platform/kelmar/textblock.h"
#include "platform/hulvane/cdbrecords.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/binding.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/pinconn.h"

class PINOUT;
struct COMPONENTEDIT;
struct HPPASSIGNMENT;

// One packaging a component may take (getpackagings): the caller owns the records. (Not named
// PACKAGING: the device tools' packaging of that name is linked into the same module.)
struct PACKAGINGCHOICE {
    std::string package;
    std::string reference;
    std::string device;
    PINOUT* pinout = nullptr; // the library's packaging; null when it is only a name
    int flags = 0;
};

// A component's six stored flags, in the order of their bits in the component record.
constexpr uint8_t COMP_CHILDMODULE = 0x01; // MODULE names a child sheet or model (DEVICE/MODULE)
constexpr uint8_t COMP_EDITED = 0x02; // set by the edit dialog; stored only
constexpr uint8_t COMP_COMMONPINS = 0x04; // pins the packaging calls common get the asterisk
constexpr uint8_t COMP_NOPRIMITIVE = 0x08; // no simulator primitive
constexpr uint8_t COMP_NOPACKAGE = 0x10; // no board package
constexpr uint8_t COMP_NOTFITTED = 0x20; // left off the board by the assembly variant

class COMPONENT;

// Makes the placed form of an active device (the simulation front end registers its class); null
// makes plain components. Answers the maker it replaces.
using ACTIVEMAKER = COMPONENT* (*)(const CTS& at, DEVICE* device, int hide);
ACTIVEMAKER setactivemaker(ACTIVEMAKER maker);
// Makes the empty form the file reader fills for class byte 8; null reads plain components.
// Answers the reader it replaces.
using ACTIVEREADER = COMPONENT* (*)();
ACTIVEREADER setactivereader(ACTIVEREADER reader);
// A component of the device at the placement: the registered active kind for an active device.
COMPONENT* newcomponent(const CTS& at, DEVICE* device, int hide);
// An empty component for the reader of class byte 8: the registered active kind.
COMPONENT* newactivecomponent();

class COMPONENT : public OBJECT, public ICDBELEMENT, public ICDBMODULE {
public:
    // Placed from the device: the value, module and properties from its property text (hide:
    // every property hidden), the reference unannotated, the labels placed beside the body.
    COMPONENT(const CTS& placement, DEVICE* device, int hide);
    // For the file reader: no device, empty labels.
    COMPONENT();
    ~COMPONENT() override;

    // The module marker, a visible pin, a label, then the body (see test in component.cpp).
    TESTCODES test(POINT point, int* distance) override;
    BOX getarea(AREACODES code) override;
    // The body (its pins lie outside it, free to route from) and, once annotated, its reference and
    // value as text.
    void markobstacle(WIREROUTER& router) override;
    int getobstacle(const LINE& probe, BOX* box) override;
    // The centre of the nodes of the visible, non-common pins, with the component's orientation.
    int getornt(CTS* cts) override;
    LABEL* findlabel(int x, int y, int distance) override;
    LABEL* getlabel(const char* name) override;
    // To the module marker (code 12) when the module label is in use, else the pin snap.
    int snap(int flags, POINT& point, int* code, int tolerance) override;
    int describe(int index, std::string& text) override;
    // With the default map; labels: REF and VALUE where the device puts them, MODULE and PROPS
    // stacked below VALUE; else the labels follow the transform.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void updatestyles() override;
    BOX gettaggedarea() override;
    // Kind ANIM_PINSTATE draws the pin in its state's colour; null ends the animation.
    void animate(const ANIMSTATE* state, VGDVC* device) override;
    void plot(VGDVC* device, DRAWMODES mode) override;

    int ispart() override { return 1; }
    int hasprogram() override;
    int numpins() override { return int(pins.size()); }
    PINCONN* getpin(int i) override;
    void getpinpos(POINT* point, int i) override;
    // The base name, else the number, else "?".
    const char* getpinname(int i) override;
    const char* getpinnet(int i, int bit) override;
    // Drawn and not common.
    int ispinvisible(int i) override;
    int getpackagings(DPA& packagings) override;
    // The device's property definitions joined with the component's own properties.
    int getpropdefs(std::vector<PROPDEF>& definitions) override;
    // The component as part of a device being made: its symbol's drawing, an origin marker where
    // the symbol has none, copies of its pins and its active symbols, and a property text that
    // carries the device's sections and the component's own properties.
    int makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts) override;
    using OBJECT::makesym;
    void replace(SYMBOL* old, SYMBOL* now) override;
    // Another device: the placement found by scoring trial points, the identity kept; the
    // packaging in use: the pins numbered by the new one.
    void replace(DEVICE* old, DEVICE* now) override;
    int replacewith(OBJECT* other) override;
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles) override;
    int isvalid() override { return device != nullptr; }
    // The class record (class byte 8 for an active device). A device missing from the library, or
    // one with fewer pins than stored, is told and the wiring let go.
    int write(VFILE* file) override;
    int read(VFILE* file) override;
    // Entering the sheet: wires passing over its pins are split there, or cut between two pins
    // that face apart.
    int link() override;
    // With flag 2 the wires of two aligned pins are joined through the gap first.
    void unlink(int flags) override;
    // A new component of the device (the active kind where the device is active) with the labels,
    // properties and stored flags, moved; its wires told.
    OBJECT* clone(int dx, int dy) override;
    // Clears the binding and numbers the pins again.
    void reset() override;
    // Back to the default reference, pins numbered again, not fitted cleared.
    void unannotate() override;
    int getmoduleinfo(uint32_t* id, const char** circuit) override;
    void setchildcircuit(const char* name) override;

    // Properties by name (componentprops.cpp).
    const char* getprop(const char* name) override;
    int setprop(const char* section, const char* name, const char* value, int mode) override;
    int delprop(const char* section, const char* name) override;
    int assign(PROPTOOL& tool, const POINT* at) override;
    // 'C' the reference (or DUMPID), 'P' a reference, '-' and a pin name; act tags the part or
    // marks the pin's net.
    int findname(int kind, const char* name, int act) override;
    // A label's dialog, or the component dialog and the checks of what it gave.
    int edit(POINT at, LABEL* label) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    // 418 is offered while a simulation runs.
    int uistate(unsigned short id, EDITCMDINFO& info, UISTATE& state) override;

    // The element names the component dialog offers: its own, then for every part of its device
    // on the board each element letter no component holds ("%s:%c").
    void elementchoices(std::vector<std::string>& choices);
    // What the component dialog gave back: the element chosen (swapped with the part holding it,
    // on this sheet or another of the board, when the user agrees), the property text (BOMSKIP kept in it: no flag of the component
    // carries it) and the labels' visibility, the reference (no colon; cut to 48 for several
    // elements; one in use only when the user agrees) and the value.
    void applyedit(COMPONENTEDIT& values);
    // The device's hidden power pins, one per name, each with the net its property names.
    void hiddenpowerpins(std::vector<HPPASSIGNMENT>& list);
    // The design database (componentbinding.cpp). A reference the user changed renames the bound
    // part there (moves the element, for a reference "U2:B" of several elements), and REF shows
    // the name the database gave; then the pins are numbered again.
    void applyref();
    void renumber(RENUMBER& record) override;
    int getannotinfo(std::string& name, int* elements) override;
    int bind(CDBCORE* core, int mode, SHEET* sheet) override;
    uint32_t getelementid() override { return elementid; }
    void getarea(BOX& area) override;
    int storeelement(ELEMENT* element) override;
    int getname(char* out) override;
    int storepart(PART* part) override;
    int matchespart(PART* part) override;
    void loadelement(ELEMENT* element) override;
    void loadpart(PART* part) override;
    void unannotate(ELEMENT* element) override;
    int getannotinfo(char* name, int* elements) override;
    int storemodule(MODULE* module) override;
    void setmodule(MODULE* module) override;
    // The netlist (componentnetlist.cpp).
    void netlistelement(NETLIST* netlist) override;
    void netlistnets(NETLIST* netlist) override;
    void netlistpins(NETLIST* netlist, PINCONN* entered) override;
    // The element's name: the reference, else the device name and the element identifier.
    std::string netname();
    // Kept off the bill of materials (not fitted, or a true BOMSKIP property).
    int isbomexcluded();

    // The default reference: "U?" or, for a device of several elements, "U?:A".
    std::string defaultref() const;
    // Numbers the pins by the packaging (null: the one PROPS or the device names).
    void mappins(PINOUT* packaging);
    // One override per device pin with the pin's own name and number, when there are none.
    void initpins();
    // The number (else the name) of one pin's override from "index,text" (PINNUM and PINNAME):
    // 0 for an index past the pins, a text longer than the override holds or no device.
    int setpinoverride(int number, const char* text);
    // A packaging of several elements is in use.
    int ismultielement() const;
    // Takes the new device at the placement: value, module and properties carried over, wires moved
    // to matching pins (mode 1: by name first, then by position; mode 0 the other way round), the
    // rest released.
    void setdevice(DEVICE* now, const CTS& at, int mode);

    DEVICE* getdevice() const { return device; }
    LABEL& getref() { return ref; }
    LABEL& getvalue() { return value; }
    LABEL& getmodule() { return module; }
    TEXTBLOCK& getprops() { return props; }
    // A property of PROPS; empty when absent.
    std::string prop(const char* name);
    uint8_t getcompflags() const { return compflags; }
    void setcompflags(uint8_t bits, int on);
    const PINOVERRIDES* getoverrides() const { return overrides.empty() ? nullptr : overrides.data(); }
    PINOUT* getpackaging() const { return packaging; }

    uint32_t elementid = 0;
    uint32_t moduleid = 0;
    uint32_t variantmask = 0;
    std::vector<unsigned char> moddata; // the model's data kept with the element
    OBJECTBINDING bound;

protected:
    OBJECT* copy() const override;
    COMPONENT(const COMPONENT& other);

    const PINOVERRIDES* overrideof(int i) const { return overrides.empty() ? nullptr : &overrides[size_t(i)]; }
    // The body's drawing without the pins (plot draws them, the labels and the pin states after it).
    virtual void plotbody(VGDVC* drawer, DRAWMODES mode);
    // The body one unit inside what is drawn.
    BOX bodyobstacle() const;
    // The element letter of the default reference; 0 when the device reports none.
    char elementletter() const;
    // What files before the version did not store, from the device just found.
    void readolder(int version);

    LABEL ref;
    LABEL value;
    LABEL module;
    TEXTBLOCK props;
    DEVICE* device = nullptr; // the library's
    uint8_t compflags = 0;
    std::vector<PINCONN> pins;
    PINOUT* packaging = nullptr; // the library's; null when none numbered the pins
    std::vector<PINOVERRIDES> overrides; // empty, or one per device pin
    std::vector<uint32_t> states; // empty, or one per pin while animating
};
