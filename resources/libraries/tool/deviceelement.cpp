/*
 * Puts a library device into a netlist: first its element, with its COMPONENT properties and a
 * VALUE, then each pin as the caller builds each net.
 */
#include "resources/libraries/tool/deviceelement.h"

#include "core/containers/proplist.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/device.h"

NET_PART* adddeviceelement(NETLIST& netlist, const DEVICE& device, const char* reference)
{
    const PROPTEXT& text = device.getproperties();
    PROPLIST properties(0, 1);
    text.getprops("COMPONENT", properties, 0, 1);
    // get answers in one buffer of its own: each value is copied before the next look-up.
    const char* value = text.get("COMPONENT", "VALUE");
    const std::string given = value ? value : "";
    const char* prefix = text.get("DEVICE", "PREFIX");
    const bool prefixed = prefix && *prefix;
    const std::string base = device.getbasename();
    // With no VALUE, a PREFIX and base name RES give VALUE=RES; a base name starting with '$', or
    // no PREFIX, gives an empty VALUE.
    properties.add("VALUE", value ? given.c_str() : prefixed && base[0] != '$' ? base.c_str() : "");
    return netlist.addelement(reference, base.c_str(), properties, nullptr, 0);
}

void adddevicepin(NETLIST& netlist, NET_PART* element, const DEVICE& device, int i)
{
    const char* number = device.getpinnumberat(i, nullptr);
    // An empty pin number is passed as null.
    netlist.addpin(element, device.getpinname(i, nullptr), number && *number ? number : nullptr,
        device.getpin(i)->gettype(), 0);
}
