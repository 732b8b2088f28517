// A component's properties by name, and the property assignment tool applied to it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "core/text/proptext.h"
#include "platform/kelmar/proptool.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/loadedlibraries.h"

namespace {

// Values this long or longer do not fit the value label: they live in the property text.
constexpr size_t LONGVALUE = 50;

// Compares without case; a null first argument is false, which lets an optional section name be
// passed.
bool is(const char* a, const char* b)
{
    return a && strcasecmp(a, b) == 0;
}

bool isany(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (is(name, candidate))
            return true;
    }
    return false;
}

// A null text gives an empty string.
std::string upper(const char* text)
{
    std::string result = text ? text : "";
    for (char& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Any other word, including null, counts as false.
bool truth(const char* value)
{
    return isany(value, { "TRUE", "T", "ON", "YES", "Y", "1" });
}

// The answer of getprop, valid until its next call on the thread.
const char* answer(const std::string& text)
{
    // Each call overwrites the previous text, so callers copy any answer they keep.
    thread_local std::string kept;
    kept = text;
    return kept.c_str();
}

} // namespace

// REF, VALUE, CHILD, DEVICE, EID, DUMPID, NUMPINS, PINTEXT, PINOUT and BOMSKIP are worked out
// here. Any other name is read from the component's own property text, and null is returned when
// it is absent.
const char* COMPONENT::getprop(const char* name)
{
    if (!name)
        return nullptr;
    PROPTEXT& own = props.getproptext();
    if (is(name, "REF"))
        return ref.gettext();
    if (isany(name, { "VAL", "VALUE" })) {
        // A long value is kept in the property text, the label then empty.
        const char* stored = own.get(nullptr, "VALUE");
        // A VALUE stored in the property text wins over the label.
        return stored ? answer(stored) : value.gettext();
    }
    if (isany(name, { "CHILD", "CIRCUIT" }))
        return module.gettext();
    if (isany(name, { "DEVICE", "LIB" }))
        return device ? device->name : nullptr;
    char number[32];
    if (is(name, "EID")) {
        // EID is given in hex: element id 26 gives "1A".
        std::snprintf(number, sizeof number, "%X", elementid);
        return answer(number);
    }
    if (is(name, "DUMPID"))
        return answer(netname());
    if (is(name, "NUMPINS")) {
        std::snprintf(number, sizeof number, "%d", numpins());
        return answer(number);
    }
    if (is(name, "PINTEXT")) {
        // The result has one line per pin in the form "name=number", with numbers taken through
        // the pin overrides.
        std::string text;
        for (int i = 0; device && i < numpins(); ++i) {
            const PIN* pin = device->getpin(i);
            text += std::string(getpinname(i)) + '=' + (pin ? pin->getnumber(overrideof(i)) : "") + '\n';
        }
        return answer(text);
    }
    if (is(name, "PINOUT")) {
        const char* stored = own.get(nullptr, "PINOUT");
        if (stored)
            return answer(stored);
        const std::string fromdevice = device ? ::getprop(device->getproperties(), nullptr, "PINOUT") : std::string();
        return fromdevice.empty() ? nullptr : answer(fromdevice);
    }
    if (is(name, "BOMSKIP"))
        return isbomexcluded() ? "TRUE" : "FALSE";
    const char* stored = own.get(nullptr, name);
    return stored ? answer(stored) : nullptr;
}

// Returns 1 after marking the properties and the component changed. It returns 0 for a null name,
// an unknown device, or device-text properties when there is no device; PINNUM and PINNAME return
// setpinoverride's result at once.
int COMPONENT::setprop(const char* section, const char* name, const char* text, int mode)
{
    if (!name)
        return 0;
    const char* valuetext = text ? text : "";
    PROPTEXT& own = props.getproptext();
    if (is(name, "REF")) {
        // "?" unannotates; any other reference is uppercased, so "r12" becomes "R12".
        if (std::strcmp(valuetext, "?") == 0)
            unannotate();
        else
            ref.settext(upper(valuetext).c_str());
    } else if (is(name, "VAL")) {
        value.settext(valuetext);
    } else if (is(name, "VALUE")) {
        if (std::strlen(valuetext) >= LONGVALUE) {
            own.add(nullptr, "VALUE", valuetext, uint16_t(mode));
            value.settext("");
        } else {
            value.settext(valuetext);
            own.remove(nullptr, "VALUE");
        }
    } else if (isany(name, { "CHILD", "CIRCUIT" })) {
        module.settext(valuetext);
        setcompflags(COMP_CHILDMODULE, 1);
    } else if (isany(name, { "DEVICE", "LIB" })) {
        DEVICELIBRARY* library = getdevicelibrary();
        auto* now = library ? static_cast<DEVICE*>(library->get(valuetext, nullptr, 0)) : nullptr;
        if (!now)
            return 0;
        // The device is replaced only when the name resolves to a different one.
        if (now != device)
            replace(device, now);
    } else if (is(name, "PACKAGE") && !section) {
        own.add(nullptr, "PACKAGE", valuetext, uint16_t(mode));
        mappins(nullptr);
    } else if (isany(name, { "HELP", "DATA" }) || isany(section, { "PROPDEFS", "INDEX" })) {
        if (!device)
            return 0;
        PROPTEXT devicetext(device->getproperties());
        devicetext.add(section && !isany(name, { "HELP", "DATA" }) ? section : "DEVICE", name, valuetext, uint16_t(mode));
        device->setproperties(devicetext.text);
    } else if (is(name, "BOMSKIP")) {
        // A true word stores "TRUE"; any other passes null.
        own.add(nullptr, "BOMSKIP", truth(valuetext) ? "TRUE" : nullptr, uint16_t(mode));
    } else if (isany(name, { "PINNUM", "PINNAME" })) {
        return setpinoverride(is(name, "PINNUM"), valuetext);
    } else {
        own.add(nullptr, name, valuetext, uint16_t(mode));
    }
    props.changed();
    changed();
    return 1;
}

// Device-text names are treated as in setprop. Otherwise only a null or COMPONENT section is
// taken, and 1 is returned only when the property existed in the component's own text and was
// removed.
int COMPONENT::delprop(const char* section, const char* name)
{
    if (!name)
        return 0;
    const bool devicetext = isany(name, { "HELP", "DATA" }) || isany(section, { "PROPDEFS", "INDEX" });
    if (devicetext) {
        if (!device)
            return 0;
        const char* where = isany(name, { "HELP", "DATA" }) ? "DEVICE" : section;
        PROPTEXT text(device->getproperties());
        if (!text.exists(where, name))
            return 0;
        text.remove(where, name);
        device->setproperties(text.text);
        changed();
        return 1;
    }
    if (section && !is(section, "COMPONENT"))
        return 0;
    PROPTEXT& own = props.getproptext();
    if (!own.exists(nullptr, name))
        return 0;
    own.remove(nullptr, name);
    props.changed();
    changed();
    return 1;
}

// With PA_SET, the tool's next value goes through setprop unless the label showing that property
// is locked. Otherwise the tool is offered to the reference, value, module labels and properties
// in turn, and the first that takes it wins.
int COMPONENT::assign(PROPTOOL& tool, const POINT* at)
{
    const char* name = tool.getname();
    if (tool.test(PA_SET, name)) {
        // A property shown by a locked label keeps its text.
        LABEL* shown = isany(name, { "CHILD", "CIRCUIT" }) ? &module : getlabel(name);
        if (shown && (shown->flags & LABEL_LOCKED))
            return 0;
        return setprop(nullptr, name, tool.nextvalue(), 0);
    }
    int applied = 0;
    if (ref.assign(tool, "REF"))
        applied = 1;
    else if (value.assign(tool, "VALUE") || value.assign(tool, "VAL"))
        applied = 1;
    else if (module.assign(tool, "CHILD") || module.assign(tool, "CIRCUIT")) {
        // As in setprop, giving the module label a text marks the component as a child module.
        setcompflags(COMP_CHILDMODULE, 1);
        applied = 1;
    } else if (props.assign(tool))
        applied = 1;
    if (applied)
        changed();
    return applied;
}
