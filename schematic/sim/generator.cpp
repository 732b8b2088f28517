/*
 * Looks up generator kinds by code or keyword in two fixed tables, and lets a generator change its
 * kind, pick its symbol, name its simulator part and answer property queries. Both lookups search
 * the analog table before the digital one. setkind is the only place here that replaces the whole
 * property text with a dialog row's defaults. It ends by calling choosesymbol, which reads the
 * INIT property those defaults may have just set, so the properties must be filled before the
 * symbol is chosen.
 */
#include "schematic/sim/generator.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "platform/kelmar/proptool.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/objectdialogs.h"

namespace tavi {

namespace {

// The two symbol columns hold the same name here. choosesymbol only picks the high symbol for
// digital kinds (codes 184 and up), so it never reads this table's second column.
const GENERATORKIND analogkinds[] = {
    { 56, "DC", "$DCGEN", "$DCGEN" },
    { 57, "SINE", "$SINEGEN", "$SINEGEN" },
    { 58, "PULSE", "$PULSEGEN", "$PULSEGEN" },
    { 59, "PWLIN", "$PWLINGEN", "$PWLINGEN" },
    { 60, "DIGITAL", "$DIGGEN", "$DIGGEN" },
    { 61, "FILE", "$FILEGEN", "$FILEGEN" },
    { 62, "AUDIO", "$AUDIOGEN", "$AUDIOGEN" },
    { 63, "EXP", "$EXPGEN", "$EXPGEN" },
    { 64, "SFFM", "$SFFMGEN", "$SFFMGEN" },
    { 65, "AHDL", "$HDLGEN", "$HDLGEN" },
};

// These codes are 184 and up, which isanalog treats as digital. The fourth column is the symbol
// chosen when INIT reads high.
const GENERATORKIND digitalkinds[] = {
    { 184, "DSTATE", "$DSTATE0", "$DSTATE1" },
    { 185, "DEDGE", "$DEDGE0", "$DEDGE1" },
    { 186, "DPULSE", "$DPULSE0", "$DPULSE1" },
    { 187, "DCLOCK", "$DCLOCK0", "$DCLOCK1" },
    { 188, "DPATTERN", "$DIGGEN", "$DIGGEN" },
    { 189, "DHDL", "$HDLGEN", "$HDLFEN" },
};

// Properties hidden whole ("{NAME=VALUE}").
constexpr uint16_t HIDDEN = 3;

} // namespace

// The dialog's type list in display order. Kind 60 has no row, so setkind leaves a kind-60
// generator with an empty property text. A null defaults string is passed to addkwdlist as an
// empty string.
const GENERATORROW generatorrows[GENERATORROWS] = {
    { "DC", 56, "VALUE=0" },
    { "Sine", 57, "AMP=1,OFFSET=0,FREQ=1,PHASE=0,THETA=0" },
    { "Pulse", 58, "LOW=0,HIGH=1,TD=0,TR=1E-6,TF=1E-6,PW=50%,FREQ=1" },
    { "Pwlin", 59, nullptr },
    { "File", 61, nullptr },
    { "Audio", 62, "AMP=1,OFFSET=0,CHANNEL=MONO" },
    { "Exponent", 63, "LOW=0,HIGH=1,TD1=0,TAU1=1,TD2=1,TAU2=1" },
    { "SFFM", 64, "AMP=1,OFFSET=0,FC=100,MDI=0.5,FS=1" },
    { "TRIVOLA", 65, nullptr },
    { "Digital State", 184, "INIT=LOW,COUNT=0" },
    { "Digital Edge", 185, "INIT=LOW,START=500m,COUNT=1" },
    { "Digital Pulse", 186, "INIT=LOW,START=0,COUNT=2,WIDTH=500m" },
    { "Digital Clock", 187, "INIT=LOW,START=0,COUNT=-1,CLOCK=1.0" },
    { "Digital Pattern", 188, "INIT=LOW,START=0,COUNT=-1,WIDTH=500m" },
    { "TRIVOLA", 189, nullptr },
};

// A linear search of both tables. A code found in neither gives null, which getkeyword turns into
// an empty keyword and choosesymbol into the DC kind.
const GENERATORKIND* generatorkind(int code)
{
    for (const GENERATORKIND& kind : analogkinds)
        if (kind.code == code)
            return &kind;
    for (const GENERATORKIND& kind : digitalkinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

const GENERATORKIND* generatorkind(const char* keyword)
{
    if (!keyword)
        return nullptr;
    // The alias is replaced before the search, so "scriptable" in any case resolves to code 189.
    if (strcasecmp(keyword, "SCRIPTABLE") == 0)
        keyword = "DHDL";
    for (const GENERATORKIND& kind : analogkinds)
        if (strcasecmp(kind.keyword, keyword) == 0)
            return &kind;
    for (const GENERATORKIND& kind : digitalkinds)
        if (strcasecmp(kind.keyword, keyword) == 0)
            return &kind;
    return nullptr;
}

// Null for kind 60 and for any code without a row.
const GENERATORROW* generatorrow(int code)
{
    for (const GENERATORROW& row : generatorrows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The base is built with kind 56 (DC) and setkind then replaces it. For a null or unknown keyword
// the DC kind stays, with its symbol chosen but no default properties added.
GENERATOR::GENERATOR(const CTS& at, const char* keyword)
    : PROBE(56, at, nullptr, "GENERATOR LABEL")
{
    setsize(sizeof(GENERATOR));
    if (!setkind(keyword))
        choosesymbol();
}

// Sets no symbol (PROBE receives a null symbol name) and adds no properties.
GENERATOR::GENERATOR(int kind)
    : PROBE(kind, CTS(), nullptr, "GENERATOR LABEL")
{
    setsize(sizeof(GENERATOR));
}

const char* GENERATOR::getkeyword() const
{
    const GENERATORKIND* kind = generatorkind(type);
    return kind ? kind->keyword : "";
}

// The type is set first so that generatorrow and choosesymbol see the new kind, and the text is
// cleared before the defaults go in so no property of the old kind remains. Example: "DCLOCK"
// gives code 187, and the text then holds INIT=LOW, START=0, COUNT=-1 and CLOCK=1.0 as hidden
// items; INIT=LOW then keeps the low symbol $DCLOCK0.
int GENERATOR::setkind(const char* keyword)
{
    const GENERATORKIND* kind = generatorkind(keyword);
    if (!kind)
        return 0;
    type = kind->code;
    PROPTEXT& text = props.getproptext();
    text.settext("");
    if (const GENERATORROW* row = generatorrow(type)) {
        PROPLIST defaults(0, 0);
        defaults.addkwdlist(row->defaults ? row->defaults : "", -1);
        for (int i = 0; i < defaults.count; ++i) {
            // The value is read from just past the name's terminating NUL.
            const char* name = static_cast<const char*>(defaults.ptr(i));
            text.add(nullptr, name, name + std::strlen(name) + 1, HIDDEN);
        }
    }
    props.changed();
    choosesymbol();
    changed();
    return 1;
}

// An unknown code falls back to the DC symbol. For a digital kind, the INIT value is scanned for
// '1', 'H', 'h', 'T' or 't' anywhere in it, so INIT=HIGH or INIT=1 selects the high symbol while
// INIT=LOW does not.
void GENERATOR::choosesymbol()
{
    const GENERATORKIND* kind = generatorkind(type);
    if (!kind)
        kind = &analogkinds[0];
    const char* name = kind->symbol;
    if (!isanalog()) {
        const char* init = props.getproptext()["INIT"];
        if (init && std::strpbrk(init, "1HhTt"))
            name = kind->highsymbol;
    }
    SYMBOL* found = findsymbol(name);
    if (!found) {
        telltext(0, MSG_GENERATORSYMBOL, name);
        found = findsymbol(GENERATORPLACEHOLDER);
    }
    setsymbol(found);
}

std::string GENERATOR::primitive(const PROPLIST& properties) const
{
    if (type == 65 || type == 189)
        return "SCRIPT!";
    if (type == 62)
        return "AUDIO!";
    if (!isanalog() || type == 60)
        return "DIGITAL!";
    const int current = currentsource || properties.test("RINT", "0");
    return std::string(current ? "I" : "V") + getkeyword() + "!";
}

int GENERATOR::describe(int index, std::string& text)
{
    char line[256];
    std::snprintf(line, sizeof line, "GENERATOR %s, Type=%s, Instance=%s", getname(), getkeyword(), instancename());
    text = line;
    return 1;
}

// A TYPE assignment that is not a set is refused rather than passed to PROBE, and an unknown
// keyword is reported and refused with the kind unchanged. Any other name goes to PROBE::assign,
// and the symbol is chosen again after every applied change except NAME.
int GENERATOR::assign(PROPTOOL& tool, const POINT* at)
{
    if (strcasecmp(tool.getname(), "TYPE") == 0) {
        if (tool.getaction() != PA_SET)
            return 0;
        const char* keyword = tool.nextvalue();
        if (!setkind(keyword)) {
            telltext(0, MSG_GENERATORTYPE, keyword ? keyword : "");
            return 0;
        }
        return 1;
    }
    const int applied = PROBE::assign(tool, at);
    if (applied && strcasecmp(tool.getname(), "NAME") != 0)
        choosesymbol();
    return applied;
}

// TYPE reads back the kind's keyword, and SOURCENAME is answered as PROBENAME. Every other name,
// null included, goes to PROBE::getprop.
const char* GENERATOR::getprop(const char* name)
{
    if (name && strcasecmp(name, "TYPE") == 0)
        return getkeyword();
    if (name && strcasecmp(name, "SOURCENAME") == 0)
        return PROBE::getprop("PROBENAME");
    return PROBE::getprop(name);
}

} // namespace tavi
