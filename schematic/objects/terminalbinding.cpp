// A terminal bound to the design database: only a sheet-qualified terminal ("J1:3", an element of
// a connector part) or a dynamic one has an element; the rest keep identifier 0.

#include <cstring>

#include <strings.h>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/refname.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/terminal.h"

namespace {

// Compared ignoring case both in renumber, which sets the label's dynamic flag, and in bind, where
// a terminal drawn with this symbol gets an element even though its label has no colon.
constexpr const char* DYNAMICSYMBOL = "$TERDYNAMIC";
constexpr const char* NCSYMBOL = "$TERNC";
constexpr uint8_t LABEL_DYNAMIC = 0x02;
// Terminal symbol names begin "$TER".
constexpr size_t SYMBOLPREFIX = 4;

} // namespace

// True only when a symbol is attached and its name equals NCSYMBOL ignoring case, so a terminal
// without a symbol is never a no-connect.
int TERMINAL::isnc() const
{
    return symbol && strcasecmp(symbol->name, NCSYMBOL) == 0;
}

// Any colon anywhere in the label counts, so both "J1:3" and ":3" are qualified.
int TERMINAL::isqualified() const
{
    return std::strchr(label.gettext(), ':') != nullptr;
}

// Drops the first SYMBOLPREFIX characters of a longer name, so "$TERPOWER" gives "POWER". A name
// of four characters or fewer comes back whole, and a terminal without a symbol gives the empty
// string.
const char* TERMINAL::symbolkind() const
{
    if (!symbol)
        return "";
    return std::strlen(symbol->name) > SYMBOLPREFIX ? symbol->name + SYMBOLPREFIX : symbol->name;
}

// Adds the record's offset to the stored binding and drops the element pointer, so the terminal
// has no element until bind or loadelement sets one again.
void TERMINAL::renumber(RENUMBER& record)
{
    if (symbol && strcasecmp(symbol->name, DYNAMICSYMBOL) == 0)
        label.flags |= LABEL_DYNAMIC;
    binding += record.offset;
    bound.element = nullptr;
}

int TERMINAL::getannotinfo(std::string& name, int* elements)
{
    name = "[TERMINAL]";
    *elements = 0;
    return 1;
}

// Copies the name produced by the string overload, cut to CDBNAMESIZE - 1 characters, and passes
// its result (1) through.
int TERMINAL::getannotinfo(char* name, int* elements)
{
    std::string text;
    const int result = getannotinfo(text, elements);
    strnzcpy(name, text.c_str(), CDBNAMESIZE - 1);
    return result;
}

// The core may rewrite binding through the pointer it is given. Every other terminal is reset to
// identifier 0 with no element. The result is 1 on both paths.
int TERMINAL::bind(CDBCORE* core, int, SHEET* sheet)
{
    if (isqualified() || (symbol && strcasecmp(symbol->name, DYNAMICSYMBOL) == 0)) {
        bound.element = core->bindelement(sheet, &binding, this);
    } else {
        binding = 0;
        bound.element = nullptr;
    }
    return 1;
}

void TERMINAL::getarea(BOX& area)
{
    area = getarea(AREACODES(AREA_ALL));
}

// The tag state is copied even when nothing else changes. The result is 0 when the names already
// match ignoring case ("j1:3" against "J1:3") and 1 when the element's name was rewritten.
int TERMINAL::storeelement(ELEMENT* element)
{
    element->tagged = istagged();
    if (strcasecmp(element->name.c_str(), label.gettext()) == 0)
        return 0;
    element->name = label.gettext();
    return 1;
}

// The part name comes from the bound element, or is empty without one; out may be null. Nonzero
// only for a qualified label whose part name is non-empty and has no '?', so an unannotated part
// such as "J?" gives 0.
int TERMINAL::getname(char* out)
{
    const std::string name = bound.element ? partof(bound.element->name) : std::string();
    if (out)
        strnzcpy(out, name.c_str(), CDBNAMESIZE - 1);
    return isqualified() && !name.empty() && name.find('?') == std::string::npos;
}

// The result of getname is ignored, so an unannotated or unbound terminal still stores its
// possibly empty name.
int TERMINAL::storepart(PART* part)
{
    char name[CDBNAMESIZE];
    getname(name);
    part->name = name;
    part->device = "TERMINAL";
    part->packaging = nullptr;
    return 0;
}

int TERMINAL::matchespart(PART* part)
{
    return strcasecmp(part->device.c_str(), "TERMINAL") == 0;
}

// The reverse of storeelement: the label takes the element's name and the object's tag flag
// mirrors the element's.
void TERMINAL::loadelement(ELEMENT* element)
{
    bound.element = element;
    label.settext(element->name.c_str());
    if (element->tagged)
        setflags(OBJ_TAGGED);
    else
        clearflags(OBJ_TAGGED);
}

void TERMINAL::loadpart(PART*)
{
    changed();
}

// The label is cleared only when the element is the one this terminal is bound to, but the
// element's name is cleared in every case.
void TERMINAL::unannotate(ELEMENT* element)
{
    if (element == bound.element)
        label.settext("");
    element->name.clear();
}
