// The properties by name of loose pins, sub-circuits and terminals, and the property assignment
// tool applied to them and to wires.
#include <cctype>
#include <cstring>

#include <strings.h>

#include "platform/hulvane/netlist.h"
#include "platform/kelmar/proptool.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace {

// The keywords of a pin's electrical types 0 to 7, and of a terminal's types from 9 on.
const char* const PINTYPES[] = { "PASSIVE", "INPUT", "OUTPUT", "BIDIR", "TRISTATE", "PULLUP", "PULLDOWN", "POWER" };
// Index 0 of these stands for FIRSTTERMINALTYPE, so a terminal's type minus ET_GLOBAL picks its
// keyword.
const char* const TERMINALTYPES[] = { "DEFAULT", "INPUT", "OUTPUT", "BIDIR", "POWER" };
constexpr int FIRSTTERMINALTYPE = ET_GLOBAL;
// A symbol name given to the tool: its prefix and at most this many characters.
constexpr size_t SYMBOLNAMEMAX = 50;

bool is(const char* a, const char* b)
{
    // A null a never matches; b must not be null.
    return a && strcasecmp(a, b) == 0;
}

std::string upper(const char* text)
{
    // A null text gives an empty string.
    std::string result = text ? text : "";
    for (char& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

template <size_t N> int keywordof(const char* const (&keywords)[N], const char* text)
{
    // Matching ignores case; -1 when no keyword matches.
    for (size_t i = 0; i < N; ++i) {
        if (is(text, keywords[i]))
            return int(i);
    }
    return -1;
}

// The symbol of the prefix and the name (cut, upper-cased) as the design finds symbols; null when
// none.
SYMBOL* prefixedsymbol(const char* prefix, const char* name)
{
    // The name is upper-cased, cut to SYMBOLNAMEMAX characters, then the prefix is put in front;
    // for example "$PIN" and "clk" give "$PINCLK".
    const std::string full = prefix + upper(name).substr(0, SYMBOLNAMEMAX);
    return findsymbol(full.c_str());
}

// The name without the four-letter prefix of the library's system symbols.
const char* withoutprefix(const SYMBOL* symbol)
{
    if (!symbol)
        return "";
    // Only names longer than four characters that start with '$' lose their first four; "$PINCLK"
    // gives "CLK", while "$PIN" stays as it is.
    return std::strlen(symbol->name) > 4 && symbol->name[0] == '$' ? symbol->name + 4 : symbol->name;
}

int truth(const char* value)
{
    // A missing or empty value counts as true, so LOCKED with no value sets the lock; any word
    // outside the list below counts as false.
    if (!value || !*value)
        return 1;
    return is(value, "TRUE") || is(value, "T") || is(value, "ON") || is(value, "YES") || is(value, "Y")
        || is(value, "1");
}

} // namespace

const char* PINOBJ::getprop(const char* name)
{
    if (is(name, "NAME"))
        return pin.getname(nullptr);
    if (is(name, "NUM"))
        return pin.getnumber(nullptr);
    if (is(name, "TYPE")) {
        const int type = pin.gettype();
        // Types 0 to ET_POWER answer with the keywords above; any other type answers with the name
        // electypename gives it.
        return type >= 0 && type <= ET_POWER ? PINTYPES[type] : electypename(type);
    }
    if (is(name, "SYMBOL"))
        return withoutprefix(pin.getsymbol());
    return nullptr;
}

int PINOBJ::assign(PROPTOOL& tool, const POINT* at)
{
    static const struct {
        const char* name;
        uint32_t flag;
    } shown[] = { { "SYMBOL", PIN_DRAWN }, { "NAME", PIN_NAMESHOWN }, { "NUM", PIN_NUMBERSHOWN } };
    // Each SET or DELETE branch leaves applied at 1, so changed is called even after a type or
    // symbol was reported as not found.
    int applied = 1;
    if (tool.test(PA_SET, "NAME"))
        pin.setname(upper(tool.nextvalue()).c_str());
    else if (tool.test(PA_SET, "NUM"))
        pin.setnumber(upper(tool.nextvalue()).c_str());
    else if (tool.test(PA_SET, "TYPE")) {
        const char* text = tool.nextvalue();
        int type = keywordof(PINTYPES, text);
        if (type < 0) {
            // A word that is not a keyword is tried through electypeof, and is accepted only in 0
            // to ET_POWER or as ET_NC.
            type = electypeof(text);
            if (!(type >= 0 && type <= ET_POWER) && type != ET_NC)
                type = -1;
        }
        if (type < 0)
            telltext(0, "Type %s not recognized by pin", text);
        else
            pin.settype(type);
    } else if (tool.test(PA_SET, "SYMBOL")) {
        const char* text = tool.nextvalue();
        if (SYMBOL* symbol = prefixedsymbol("$PIN", text))
            pin.setsymbol(symbol);
        else
            telltext(0, "Pin symbol %s not found", text);
    } else if (tool.test(PA_DELETE, "NAME"))
        pin.setname("");
    else if (tool.test(PA_DELETE, "NUM"))
        pin.setnumber("");
    else {
        applied = 0;
        // Each display flag whose name the tool shows or hides is set or cleared, and any match
        // marks the edit applied.
        for (const auto& item : shown) {
            if (tool.test(PA_SHOW, item.name) || tool.test(PA_HIDE, item.name)) {
                pin.flags = tool.getaction() == PA_SHOW ? (pin.flags | item.flag) : (pin.flags & ~item.flag);
                applied = 1;
            }
        }
    }
    if (applied)
        changed();
    return applied;
}

const char* SUBCIRCUIT::getprop(const char* name)
{
    // REF reads the name label and CIRCUIT the circuit label; any other name is looked up in the
    // property block, and a null name gives null.
    if (is(name, "REF"))
        return this->name.gettext();
    if (is(name, "CIRCUIT"))
        return circuit.gettext();
    return name ? props.getproptext().get(nullptr, name) : nullptr;
}

int SUBCIRCUIT::assign(PROPTOOL& tool, const POINT* at)
{
    int applied = 1;
    // Each label handles the tool under its own property name; a label that took the change is
    // then upper-cased.
    if (name.assign(tool, "REF"))
        name.settext(upper(name.gettext()).c_str());
    else if (circuit.assign(tool, "CIRCUIT"))
        circuit.settext(upper(circuit.gettext()).c_str());
    else
        applied = props.assign(tool);
    if (applied)
        changed();
    return applied;
}

const char* TERMINAL::getprop(const char* name)
{
    if (is(name, "NET"))
        return label.gettext();
    if (is(name, "TYPE")) {
        // Types outside the keyword range fall back to electypename.
        const int index = int(type) - FIRSTTERMINALTYPE;
        if (index >= 0 && index < int(std::size(TERMINALTYPES)))
            return TERMINALTYPES[index];
        return electypename(int(type));
    }
    if (is(name, "SYMBOL"))
        return withoutprefix(symbol);
    return nullptr;
}

int TERMINAL::assign(PROPTOOL& tool, const POINT* at)
{
    int applied = 1;
    if (tool.test(PA_SET, "NET")) {
        // NC and locked terminals reject a NET change with 0 before anything is touched.
        if (type == ET_NC) {
            telltext(0, "NC terminal cannot be on a NET.");
            return 0;
        }
        if (label.flags & LABEL_LOCKED) {
            telltext(0, "Terminal name is locked.");
            return 0;
        }
        label.assign(tool, "NET");
        label.settext(upper(label.gettext()).c_str());
    } else if (tool.test(PA_SET, "TYPE")) {
        const char* text = tool.nextvalue();
        // A keyword index is moved up by FIRSTTERMINALTYPE; otherwise an electypeof result from
        // ET_GLOBAL to ET_POWERRAIL is accepted, with ET_POWERRAIL stored as ET_POWERTERM.
        int kind = keywordof(TERMINALTYPES, text);
        if (kind >= 0)
            kind += FIRSTTERMINALTYPE;
        else if ((kind = electypeof(text)) >= ET_GLOBAL && kind <= ET_POWERRAIL)
            kind = kind == ET_POWERRAIL ? ET_POWERTERM : kind;
        else
            kind = -1;
        if (kind < 0)
            telltext(0, "Type %s not recognized by terminal", text);
        else
            type = unsigned(kind);
    } else if (tool.test(PA_SET, "SYMBOL")) {
        const char* text = tool.nextvalue();
        // Ports look for "$SCP" symbols and other terminals for "$TER"; a symbol that is found is
        // set and then mapped with a default CTS.
        if (SYMBOL* found = prefixedsymbol(type == TERMINAL_PORT ? "$SCP" : "$TER", text)) {
            setsymbol(found);
            map(CTS(), 1);
        } else
            telltext(0, "Terminal or port symbol %s not found", text);
    } else if (tool.test(PA_SET, "LOCKED")) {
        label.flags = truth(tool.nextvalue()) ? (label.flags | LABEL_LOCKED) : (label.flags & ~LABEL_LOCKED);
    } else
        applied = label.assign(tool, "NET");
    if (applied)
        changed();
    return applied;
}

int WIRE::assign(PROPTOOL& tool, const POINT* at)
{
    // With a point, the label found there; without one, the wire's first label, or null when it
    // has none.
    LABEL* hit = at ? findlabel(at->x, at->y, 0) : (labels.empty() ? nullptr : &labels.front());
    int applied = 0;
    if (tool.test(PA_SET, "NET")) {
        // Setting NET when no label is hit adds one at the point, or at the wire's start when
        // there is no point.
        if (!hit)
            hit = addlabel(at ? *at : start);
        hit->settext(tool.nextvalue());
        applied = 1;
    } else if (tool.test(PA_DELETE, "NET")) {
        // Deleting NET when no label is hit applies nothing and returns 0.
        if (hit) {
            removelabel(hit);
            applied = 1;
        }
    } else if (hit)
        applied = hit->assign(tool, "NET");
    if (applied)
        changed();
    return applied;
}
