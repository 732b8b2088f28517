#pragma once

// A generator: a stimulus source placed on a wire like a probe. Its kind (the object's class byte)
// decides its symbol, its default properties and the simulator part it becomes: a DC level, sine,
// pulse, piecewise-linear, file, audio, exponential or SFFM waveform (analog kinds 56 to 65), or a
// digital state, edge, pulse, clock or pattern (digital kinds 184 to 189). Every generator also
// makes a voltage-probe element named by its instance name, so that its output can be plotted.
// Script kinds (65, 189) need a script engine the simulator does not have: they are left out of
// the netlist with a warning.
//
// Design-file record: the probe record (probe.h); u8 the current-source flag (files before version
// 423 mark a current source by RINT=0 instead); from version 730 the script text (TEXT record).

#include <string>

#include "core/text/proptext.h"
#include "schematic/sim/probe.h"

namespace tavi {

// Messages of the module's table.
constexpr const char* MSG_GENERATORTYPE = "Type %s not recognized by generator."; // 15105
constexpr const char* MSG_GENERATORSYMBOL = "Failed to load generator symbol '%s' - check SYSTEM.LIB is up to date."; // 15106
// The symbol a generator without its own is drawn with.
constexpr const char* GENERATORPLACEHOLDER = "$NULLGEN";

// One kind: its code, keyword, symbols (INIT low and high) and simulator part name ("%s!" forms
// with V or I put in front for analog sources).
struct GENERATORKIND {
    int code;
    const char* keyword;
    const char* symbol;
    const char* highsymbol;
};
// The kind of a code; null for none.
const GENERATORKIND* generatorkind(int code);
// The kind of a keyword (case ignored; "SCRIPTABLE" is "DHDL"): analog kinds first; null for none.
const GENERATORKIND* generatorkind(const char* keyword);

// One row of the edit dialog's type list: its name, kind and default properties.
struct GENERATORROW {
    const char* name;
    int code;
    const char* defaults; // NAME=VALUE items separated by commas; null: none
};
constexpr int GENERATORROWS = 15;
extern const GENERATORROW generatorrows[GENERATORROWS];
// The row of a kind; null for the older kind 60, which has none.
const GENERATORROW* generatorrow(int code);

class GENERATOR : public PROBE {
public:
    // Placed: the kind of the keyword (DC when unknown) with its defaults.
    GENERATOR(const CTS& at, const char* keyword);
    // For the file reader.
    explicit GENERATOR(int kind);

    // The kind of the keyword: the properties replaced by the kind's defaults (hidden), the
    // symbol chosen again. 0, nothing changed, for an unknown keyword.
    int setkind(const char* keyword);
    // The kind's symbol; a digital kind's second one when INIT holds "1", "H" or "T". A symbol the
    // library lacks gives the placeholder and says so.
    void choosesymbol();
    int getkind() const { return type; }
    const char* getkeyword() const;
    int isanalog() const { return type < 184; }
    int isscript() const { return type == 65 || type == 189; }
    int drivesnet() const override { return 1; }
    // The simulator part: "V%s!" or "I%s!" for the analog sources ("I" with the current-source flag
    // or with RINT=0 among the properties), else the kind's own.
    std::string primitive(const PROPLIST& properties) const;
    PROPTEXT& getscript() { return script; }

    int describe(int index, std::string& text) override;
    // The generator dialog (generatordialog.h) on the name, kind, properties, flags and script;
    // confirmed: a changed name becomes the user's, the symbol is chosen for the kind; 1.
    int edit(POINT at, LABEL* label) override;
    // "TYPE" takes the kind of the next value; anything else as for every probe, the symbol chosen
    // again (INIT may have changed).
    int assign(PROPTOOL& tool, const POINT* at) override;
    const char* getprop(const char* name) override;
    int read(VFILE* file) override;
    int write(VFILE* file) override;
    void netlistelement(NETLIST* netlist) override;

    int currentsource = 0;

protected:
    OBJECT* copy() const override { return new GENERATOR(*this); }
    const char* labelstyle() const override { return "GENERATOR LABEL"; }
    void sidepins(NETLIST* netlist, PINCONN* entered) override;

private:
    GENERATOR(const GENERATOR& other) = default;

    PROPTEXT script;
    NET_PART* generator = nullptr; // valid during one compilation
    NET_PART* probe = nullptr;
};

} // namespace tavi
