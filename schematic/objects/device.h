#pragma once

// A library device: what a placed component is an instance of. It owns its device symbol, its
// pins (in pin order), the symbols of an animated (active) device, the packagings compiled from
// the pinout scripts of its property text, and that text, from which its model, data sheet, help
// and default packaging are read. It lives in the design's device library (lunder), which also
// holds packagings under names in square brackets, and the design database sees it as an
// ICDBDEVICE.
//
// Packed form (pack, unpack), in a buffer of 32-bit length words:
//   u32  length from the header to the end of the entry (the record's length word)
//   u32  position of the property text minus twice the header's position, both from the start
//        of the buffer (the distance to the property text when the header opens the buffer)
//   u16  pin count, u16 named symbols after the pins, u16 coordinate scale (1), u16 pin format (1)
//   the device symbol (kelmar's record), the pins (pin.h), the named symbols (the common symbol
//   "<base>_C" first when there is one, then each element symbol there is: its name as a string of
//   the buffer, then the symbol), the property text (TEXT::pack).
// Entries of 16-bit buffers open with the older 6-byte header {u16 length, u16, u16 pin count}:
// scale 25400, pins in their old blocks, no named symbols; their active symbols come from the
// design's symbol library.

#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpa.h"
#include "core/containers/didx.h"
#include "core/text/proptext.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/pinout.h"
#include "platform/lunder/rlib.h"
#include "schematic/objects/pin.h"

class SYMBOL;
class VGDVC;

// A device's help reference, "file[>window][,context]" ("DEVICE"/"HELP").
struct HELPREFERENCE {
    std::string file; // blanks around it trimmed
    std::string window; // with its '>'; empty when none
    int context = -1; // the number after the comma; -1 when none
};
HELPREFERENCE parsehelpreference(const std::string& value);

// Symbols a device may take its active symbols from, by name (case ignored); not owned.
using SYMBOLINDEX = std::vector<SYMBOL*>;

class DEVICE : public RLIB_ENTRY, public ICDBDEVICE {
public:
    // Empty: the library's factory unpacks it.
    explicit DEVICE(const char* name);
    // From a drawing: the device symbol from copies of the graphics with its origin at origin, the
    // pins moved by minus the origin and taken over (pins is emptied), the flags and active
    // symbols (from index, else the design's symbol library) and the packagings from properties.
    DEVICE(const char* name, POINT origin, const DPA& graphics, GDPA<PIN>& pins, const SYMBOLINDEX& index,
        const char* properties);
    ~DEVICE() override;

    // RLIB_ENTRY. The preview through cts: the symbol and its pins with room around them.
    void preview(CTS& cts, VGDVC* device) override;
    // With info: the packagings offered (see getpackagings), one of them chosen (the default when
    // none is), drawn by the board module's viewer, which is not installed here: the window says
    // so. Without: as the other preview. text (256 bytes) gets the model's description.
    void preview(CTS& cts, SGDVC* device, LIBBROWSEINFO* info, char* text) override;
    // The property "DESC"; null when absent.
    const char* description() override;
    // The design database's elements of this device; -1 without a database.
    int placedcount() override;
    // 1 when packed; 0 for a 16-bit buffer (the older form is read, never written).
    int pack(DPKB& b) override;
    // 0, the device left as it was, when the record is damaged.
    int unpack(DPKB& b) override;
    RLIB_ENTRY* duplicate() override;

    // ICDBDEVICE.
    const char* getdevicename() override { return name; }
    int getsuffixletter() override;
    void getprops(const char* section, PROPLIST& list) override;

    // The property text replaced: flags and packagings follow it.
    void setproperties(const char* text);
    const PROPTEXT& getproperties() const { return properties; }
    // The model library: the first field of text (of "DEVICE"/"ACTIVE" when null) with the
    // extension "DLL"; 1 only for a device whose active property names "DLL".
    int getmodeldll(const char* text, std::string& library) const;
    // "DEVICE"/"DATA" and "DEVICE"/"NOTES" (at most 1023 characters); whether present.
    int getdatafile(std::string& file) const;
    int getnotes(std::string& notes) const;
    // "DEVICE"/"HELP": file[>window][,context]. 1 with "FILE.CHM>window" and the context when
    // FILE.CHM is installed in a help folder of the help path (folders separated by ';'; the
    // layout of core/files/helpplace.h); else "", -1 and 0.
    int gethelpfile(std::string& file, int& context, const char* helppath) const;
    // The packagings a component may choose: the names of "PROPDEFS"/"PACKAGE" (two fields, a
    // count, that many names), or the default "COMPONENT"/"PACKAGE" alone when it lists none.
    std::vector<std::string> getpackagings() const;
    // "COMPONENT"/"PACKAGE"; empty when absent.
    std::string getdefaultpackage() const;
    // "COMPONENT"/"PACKAGE" set to the index-th listed packaging; nothing when out of range.
    void setpackage(int index);
    // The packaging of that name, else the default's; null for a null name or none compiled.
    PINOUT* getpinout(const char* packaging) const;
    int numpinouts() const { return pinouts.count; }
    PINOUT* getpinoutat(int i) const { return pinouts.ptr(i); }

    // Pins through a component's overrides: one record per pin, in pin order (null: none).
    int numpins() const { return pins.count; }
    PIN* getpin(int i) const { return pins.ptr(i); }
    const char* getpinname(int i, const PINOVERRIDES* overrides) const;
    const char* getpinnumberat(int i, const PINOVERRIDES* overrides) const;
    // The number of the first pin of that name (case ignored); null when none.
    const char* getpinnumber(const char* pinname, const PINOVERRIDES* overrides) const;
    int ispinshown(int i, const PINOVERRIDES* overrides) const;
    // No shown pin bears the name (case ignored).
    int ishiddenpinname(const char* pinname) const;
    // Some shown pin has a pad in that element of the packaging (one the element does not lack).
    int hasshownpinsin(int element, const PINOUT& packaging) const;

    // The name up to the first '.' or '#'.
    std::string getbasename() const;

    int isactive() const { return active; }
    int isbitwise() const { return bitwise; }
    int hasmodeldll() const { return modeldll; }
    int isnosimulation() const { return nosimulation; }
    int isnoboardpart() const { return noboardpart; }
    SYMBOL* getsymbol() const { return symbol.get(); }
    SYMBOL* getcommonsymbol() const { return common.get(); }
    int numelementsymbols() const { return static_cast<int>(elements.size()); }
    SYMBOL* getelementsymbol(int i) const;

    // Where a component through cts puts its reference and value labels, as offsets from the
    // transform's origin, with their justifications: beside the body where no pin leaves, unless
    // the symbol's "$MKRDEVICEREF" and "$MKRDEVICEVAL" markers say where.
    void getlabelpositions(const CTS& cts, POINT& ref, POINT& value, int& refjust, int& valuejust) const;

    // The pin symbol or a symbol inside the drawings old replaced by with.
    void replacesymbol(SYMBOL* old, SYMBOL* with);
    // Every symbol of the device takes the design's graphic styles again.
    void updatestyles();
    // Adds the device's name to devices, and the symbols and graphic styles its drawings and its
    // pins' symbols use (names pointing into the device and the symbols: the indexes must not
    // outlive them).
    void usedlist(DIDX& devices, DIDX& symbols, DIDX& styles) const;

    // Drawing through a component's transform, in a mode (DRAWMODES), its pins through the
    // component's overrides (one per pin; null: none) and pin states (one per pin; null: none).
    // The symbol, then the pins.
    void plot(const CTS& cts, const PINOVERRIDES* overrides, const uint32_t* states, VGDVC* device, int mode) const;
    // Every pin in the mode (a pin with a state in the tagged mode, but while dragging); nothing in
    // the overview mode.
    void plotpins(const CTS& cts, const PINOVERRIDES* overrides, const uint32_t* states, VGDVC* device, int mode) const;
    // An element symbol of an active device (-1: the common symbol, else the device symbol).
    void plotsymbol(int element, const CTS& cts, VGDVC* device, DWORD word) const;
    // The symbols that show the state mask of an active device: -1 the device symbol; a bitwise
    // device the common symbol (withcommon) and for every bit k its symbol k_1 or k_0; another the
    // common symbol (withcommon) and the element symbol of that index.
    void plotelements(int mask, int withcommon, const CTS& cts, VGDVC* device, DWORD word) const;
    // The symbol's box through cts united with the areas of its shown pins (every pin while hidden
    // pins are shown); AREA_CONNECTIONS: the pins alone (the symbol when it has none).
    BOX getextents(int mode, const CTS& cts, const PINOVERRIDES* overrides) const;
    // The device symbol's box through cts, without the pins.
    BOX getbodybox(const CTS& cts) const;
    // The box of an element symbol (-1: the common symbol, else the device symbol); void when absent.
    BOX getsymbolbox(int index) const;
    // The common symbol's box united with those plotelements draws for the mask.
    BOX getelementsbox(int mask) const;

private:
    void setflags();
    // The active symbols named by "DEVICE"/"ACTIVE", from index, else (with library) from the
    // design's symbol library.
    void loadactivesymbols(const SYMBOLINDEX& index, int library);
    // Compiles the packagings the properties describe. Placed parts hold the packaging they map
    // their pins by, so none is freed while the device lives: one compiled again keeps its object,
    // and one the text no longer describes is retired.
    void compilepinouts();
    void retirepinout(PINOUT* pinout);
    // Old property forms brought to the current ones (see unpack).
    void convertproperties(int oldpins);
    void clear();

    int active = 0;
    int bitwise = 0;
    int modeldll = 0;
    int nosimulation = 0;
    int noboardpart = 1;
    std::unique_ptr<SYMBOL> symbol;
    std::unique_ptr<SYMBOL> common; // of an active device; null when none
    std::vector<std::unique_ptr<SYMBOL>> elements; // of an active device; entries may be null
    GDPA<PIN> pins; // owned
    GDIDX<PINOUT> pinouts; // owned; by packaging name
    std::vector<std::unique_ptr<PINOUT>> retiredpinouts; // compiled over or dropped; parts may hold them
    PROPTEXT properties;
};

// The value of a property of the section (null: the first property of that name anywhere), blanks
// around it cut; whether present, or the value (empty when absent).
bool getprop(const PROPTEXT& text, const char* section, const char* key, std::string& value);
std::string getprop(const PROPTEXT& text, const char* section, const char* key);

// "[name]": a packaging's entry in a device library.
int isbracketedname(const char* text);

// The device of that name in the device library objects take their devices from
// (loadedlibraries.h), loaded from the library files when it is not loaded yet; null when none.
DEVICE* finddevice(const char* name);
// The packaging "[name]" found the same way; null when none.
PINOUT* findbracketdevice(const char* name);

// A device library's loaded entries: devices, and packagings under names in square brackets.
class DEVICELIBRARY : public RLIB_BASE {
public:
    using RLIB_BASE::RLIB_BASE;
    RLIB_ENTRY* create(const char* name) override;
};

// What a library's device offers, from its property text: 1 a simulation model, plus 2 a
// packaging. The device libraries classify their entries with it.
int classifydevice(const PROPTEXT& properties);

// The description of a device's model for a previewer, from its property text.
std::string describemodel(const PROPTEXT& properties, const std::string& basename);

// Pin names made unique among the pins that are not buses: a base name met again renames every
// pin of that base name (case ignored, spelt as met first) to "<base>{NN}", counting from 00, flagged
// PIN_CURLYSUFFIX; a new one keeps its base name, unflagged. Whether any name was made unique.
int uniquepinnames(GDPA<PIN>& pins);
