// A component bound to the design database: its element (reference, properties, pin overrides,
// module data), its part (value, device, package, variant flags) and, with a child module, its
// module record.

#include <cstring>

#include <strings.h>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/refname.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"

namespace {

// Room for the part's value and package names.
constexpr size_t PARTNAMEMAX = 63;

// Keeps at most the first most characters: a 70-character value comes back as its first 63, and a
// shorter or empty text comes back whole.
std::string cut(const std::string& text, size_t most)
{
    return text.substr(0, most);
}

} // namespace

void COMPONENT::renumber(RENUMBER& record)
{
    // With record.flag set the id shifts by the offset (12 with offset 100 becomes 112); otherwise
    // it drops to 0. The module id, module data and element binding are all cleared as well, so
    // the component has to be bound again before it reaches the database.
    elementid = record.flag ? elementid + record.offset : 0;
    moduleid = 0;
    moddata.clear();
    bound.element = nullptr;
    unannotate();
}

void COMPONENT::applyref()
{
    ELEMENT* element = bound.element;
    CDBCORE* core = getcdb();
    // Without a bound element, a database or a part on the element, nothing is renamed, but the
    // pins are still mapped below.
    if (element && core && element->part) {
        const char* reference = ref.gettext();
        // A multi-element component whose reference carries an element letter (such as "U3:B")
        // moves its element to that name; any other reference renames the whole part.
        const int moved = ismultielement() && std::strchr(reference, ':')
            ? core->rebindelement(element, reference)
            : core->renamepart(element->part, reference);
        // A name the database refuses (one not annotated) stays on the sheet for the annotator.
        if (moved)
            ref.settext(element->name.c_str());
    }
    // Runs in every case, whether or not a rename happened.
    mappins(nullptr);
}

int COMPONENT::getannotinfo(std::string& name, int* elements)
{
    name = value.gettext();
    *elements = elementletter() ? 0 : packaging ? packaging->getelements() : 1;
    return 1;
}

int COMPONENT::getannotinfo(char* name, int* elements)
{
    std::string text;
    const int result = getannotinfo(text, elements);
    // The caller's buffer must hold CDBNAMESIZE bytes; at most CDBNAMESIZE - 1 characters are
    // copied.
    strnzcpy(name, text.c_str(), CDBNAMESIZE - 1);
    return result;
}

int COMPONENT::bind(CDBCORE* core, int mode, SHEET* sheet)
{
    // The id is passed by address, so the database can change it while binding.
    bound.element = core->bindelement(sheet, &elementid, this);
    // Only a component flagged as a child module gets a module record; otherwise any earlier
    // module binding is cleared.
    bound.module = (compflags & COMP_CHILDMODULE) ? core->bindmodule(sheet, &moduleid, this) : nullptr;
    // Only mode 4 recomputes not-fitted: it is set when the variant mask shares a bit with the
    // mask of the database's current variant.
    if (mode == 4)
        setcompflags(COMP_NOTFITTED, (variantmask & varianttomask(core->getvariant())) != 0);
    return 1;
}

void COMPONENT::getarea(BOX& area)
{
    area = getarea(AREACODES(AREA_ALL));
}

int COMPONENT::storeelement(ELEMENT* element)
{
    // With packaging, a single element means a one-element packaging; without packaging, it means
    // the component has no element letter.
    const int single = packaging ? packaging->getelements() == 1 : !elementletter();
    const MODULE* owner = element->sheet ? element->sheet->module : nullptr;
    // A single-element part outside a separate module loses its element letter, so "R5:A" is
    // stored as "R5".
    if (single && !(owner && owner->separate)) {
        const std::string whole = ref.gettext();
        if (whole.find(':') != std::string::npos)
            ref.settext(partof(whole).c_str());
    }
    int result = 0;
    // The name compare ignores case, so a change of case alone is not written. Only a name change
    // makes the result 1; the props, overrides, tag and device below are copied without affecting
    // it.
    if (strcasecmp(element->name.c_str(), ref.gettext()) != 0) {
        element->name = ref.gettext();
        result = 1;
    }
    if (element->props != props.gettext())
        element->props = props.gettext();
    if (!overrides.empty()) {
        // The overrides are compared byte for byte and copied only when the count or bytes differ;
        // an empty list clears the element's list.
        const size_t bytes = overrides.size() * sizeof(PINOVERRIDES);
        if (element->overrides.size() != overrides.size()
            || std::memcmp(element->overrides.data(), overrides.data(), bytes) != 0) {
            element->overrides.resize(overrides.size());
            std::memcpy(element->overrides.data(), overrides.data(), bytes);
        }
    } else {
        element->overrides.clear();
    }
    element->tagged = istagged();
    element->device = device;
    return result;
}

int COMPONENT::getname(char* out)
{
    // The part of the bound element's name before any colon; empty when unbound.
    const std::string name = bound.element ? partof(bound.element->name) : std::string();
    if (out)
        strnzcpy(out, name.c_str(), CDBNAMESIZE - 1);
    // Nonzero only for a non-empty name without '?': "R?" gives 0, while "U2:A" gives 1 with "U2"
    // written out.
    return !name.empty() && name.find('?') == std::string::npos;
}

int COMPONENT::storepart(PART* part)
{
    char name[CDBNAMESIZE];
    // The name is stored even when getname reports it unannotated; it is empty when the component
    // is unbound.
    getname(name);
    part->name = name;
    part->device = device ? partof(device->getbasename()) : std::string();
    int result = 0;
    // Sets the field and marks a change only when the new value differs; the name, device and
    // packaging assignments never mark a change.
    const auto copy = [&](auto& field, auto now) {
        if (field != now) {
            field = now;
            result = 1;
        }
    };
    copy(part->variants, variantmask);
    copy(part->nopackage, int32_t((compflags & COMP_NOPACKAGE) != 0));
    copy(part->notfitted, int32_t((compflags & COMP_NOTFITTED) != 0));
    part->packaging = packaging;
    // The value is cut to 63 characters before the compare, so an over-long value does not count
    // as changed on every store.
    copy(part->value, cut(value.gettext(), PARTNAMEMAX));
    // The package is re-read only when the property text changed, and that change always makes the
    // result 1.
    if (part->props != props.gettext()) {
        part->props = props.gettext();
        part->package = cut(prop("PACKAGE"), PARTNAMEMAX);
        result = 1;
    }
    return result;
}

int COMPONENT::matchespart(PART* part)
{
    // Compares the device's base name up to any colon with the part's device, ignoring case; with
    // no device there is never a match.
    return device && strcasecmp(partof(device->getbasename()).c_str(), part->device.c_str()) == 0;
}

void COMPONENT::loadelement(ELEMENT* element)
{
    // Records for any element other than the bound one are ignored.
    if (element != bound.element)
        return;
    ref.settext(element->name.c_str());
    // Stored overrides are used only when their count equals the device's pin count; otherwise
    // they are dropped and the pins start afresh.
    if (device && !element->overrides.empty() && element->overrides.size() == size_t(device->numpins())) {
        overrides.resize(element->overrides.size());
        std::memcpy(overrides.data(), element->overrides.data(), overrides.size() * sizeof(PINOVERRIDES));
    } else {
        overrides.clear();
        initpins();
    }
    moddata = element->moddata;
    if (element->tagged)
        tag();
    else
        untag();
}

void COMPONENT::loadpart(PART* part)
{
    // Only the part of the bound element is loaded.
    if (!bound.element || part != bound.element->part)
        return;
    value.settext(part->value.c_str());
    if (part->props != props.gettext())
        props.settext(part->props.c_str());
    PINOUT* chosen = device ? device->getpinout(part->package.c_str()) : nullptr;
    // The pins are remapped only when the part's package selects a different pinout from the
    // current one; with no device the chosen pinout is null.
    if (chosen != packaging)
        mappins(chosen);
    variantmask = part->variants;
    setcompflags(COMP_NOPACKAGE, part->nopackage);
    setcompflags(COMP_NOTFITTED, part->notfitted);
    changed();
}

void COMPONENT::unannotate(ELEMENT* element)
{
    // The bound element takes the component's reference after unannotating; any other element gets
    // the default reference.
    if (element == bound.element) {
        unannotate();
        element->name = ref.gettext();
    } else {
        element->name = defaultref();
    }
}

int COMPONENT::storemodule(MODULE* record)
{
    record->name = ref.gettext();
    record->circuitname = module.gettext();
    record->props = props.gettext();
    // The record is filled in every case, but the result is nonzero only for a child-module
    // component.
    return (compflags & COMP_CHILDMODULE) != 0;
}

void COMPONENT::setmodule(MODULE* record)
{
    // Only stores the pointer, without writing the record.
    bound.module = record;
}
