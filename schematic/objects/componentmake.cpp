// What a component gives a device made from a selection of the sheet, and the property
// definitions its edit dialog offers.

#include <cstring>
#include <sstream>

#include "platform/hulvane/propdef.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"

namespace {

constexpr const char* ORIGINMARKER = "$MKRORIGIN";

std::string block(const PROPTEXT& text, const char* section)
{
    // Collects one named section of the property text into a string.
    std::ostringstream out;
    text.getblock(section, 1, out);
    return out.str();
}

} // namespace

int COMPONENT::getpropdefs(std::vector<PROPDEF>& definitions)
{
    if (!device)
        return 0;
    // The component's definitions are parsed after the device's, under a "*COMPONENT" line; with
    // no device the result is 0.
    const std::string text = block(device->getproperties(), "PROPDEFS") + "*COMPONENT\n" + props.gettext();
    return parse_propdefs(text, "STRING", definitions, nullptr);
}

int COMPONENT::makesym(DIDX& markers, DPA& primitives, DPA& pinlist, DPA& symbols, DPA& texts)
{
    if (!device)
        return 0;
    SYMBOL* symbol = device->getsymbol();
    symbol->makesym(markers, primitives, placement);
    SYMBOL* origin = findsymbol(ORIGINMARKER);
    // The origin marker is added only when its symbol exists and the device symbol has no origin
    // marker of its own; a markers entry for it, when present, is pointed at the new primitive.
    if (origin && !symbol->getmarker(ORIGINMARKER, nullptr, nullptr)) {
        auto* mark = new PR_SYM(placement, origin, GSTYLE_ENTRY());
        primitives.add(mark);
        if (auto* entry = reinterpret_cast<MARKER*>(markers[ORIGINMARKER]))
            entry->primitive = mark;
    }
    const std::string pinnums = prop("PINNUMS");
    for (int i = 0; i < device->numpins(); ++i)
        pinlist.add(new PIN(*device->getpin(i), placement, pinnums.empty() ? nullptr : pinnums.c_str(), overrideof(i)));
    if (SYMBOL* common = device->getcommonsymbol())
        symbols.add(common->clone());
    for (int i = 0; i < device->numelementsymbols(); ++i)
        if (SYMBOL* element = device->getelementsymbol(i))
            symbols.add(element->clone());

    // The device's own sections, then the component's properties, then its packagings.
    const PROPTEXT& own = device->getproperties();
    // Starts from the device's DEVICE, PROPDEFS and INDEX sections, then adds the device name.
    PROPTEXT text((block(own, "DEVICE") + block(own, "PROPDEFS") + block(own, "INDEX")).c_str());
    text.add("DEVICE", "NAME", device->name, 0);
    std::string rebuilt = text.text ? text.text : "";
    // A VALUE line is written only when the device defines VALUE; otherwise the component header
    // appears only when the component has properties.
    if (own.exists("PROPDEFS", "VALUE"))
        rebuilt += std::string("{*COMPONENT}\nVALUE=") + value.gettext() + "\n";
    else if (*props.gettext())
        rebuilt += "{*COMPONENT}\n";
    rebuilt += props.gettext();
    // Everything in the device text from the first "*PINOUT" onward is appended after the
    // component's properties.
    const char* scripts = own.text ? std::strstr(own.text, "*PINOUT") : nullptr;
    if (scripts)
        rebuilt += std::string("\n") + scripts;
    text.settext(rebuilt.c_str());
    // PINNUMS is removed from the component section once it has been used for the pins above.
    text.remove("COMPONENT", "PINNUMS");
    // Each flag adds a hidden definition together with a NULL value.
    if (compflags & COMP_NOPRIMITIVE) {
        text.add("PROPDEFS", "PRIMITIVE", "Primitive Type,HIDDEN STRING", 0);
        text.add("COMPONENT", "PRIMITIVE", "NULL", 0);
    }
    if (compflags & COMP_NOPACKAGE) {
        text.add("PROPDEFS", "PACKAGE", "PCB Package,HIDDEN PACKAGE", 0);
        text.add("COMPONENT", "PACKAGE", "NULL", 0);
    }
    auto* properties = new TEXTBLOCK(props);
    properties->settext(text.text);
    texts.add(properties);
    return 1;
}
