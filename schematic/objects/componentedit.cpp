// The edit of a component: the dialogs of its labels and property block, or the component dialog
// with the checks of what it gave back.
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include <strings.h>

#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/pinout.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"

namespace {

// The longest reference of a part of several elements (its element letter follows).
constexpr size_t MULTIREFERENCEMAX = 48;

std::string partof(const std::string& reference)
{
    // Text before the first colon, or the whole reference without one: "U3:B" gives "U3", and "R1"
    // stays "R1".
    return reference.substr(0, reference.find(':'));
}

// The other components of the sheet.
std::vector<COMPONENT*> othercomponents(COMPONENT* self)
{
    // Empty when the sheet has no object list.
    std::vector<COMPONENT*> others;
    OBJECTLIST* objects = getobjectlist();
    for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
        auto* component = dynamic_cast<COMPONENT*>(item);
        if (component && component != self)
            others.push_back(component);
    }
    return others;
}

// The component holding the element name among the others; null when none.
COMPONENT* holder(COMPONENT* self, const std::string& element)
{
    for (COMPONENT* other : othercomponents(self)) {
        // The whole reference, element letter included, is compared ignoring case; the first match
        // wins.
        if (strcasecmp(other->getref().gettext(), element.c_str()) == 0)
            return other;
    }
    return nullptr;
}

// Whether another part of the board that counts the element's references holds the name.
bool boardholds(const ELEMENT* element, const std::string& name)
{
    CDBCORE* core = getcdb();
    // Without a database, an element or its sheet, nothing is held.
    if (!core || !element || !element->sheet)
        return false;
    PART* part = core->findpart(element->sheet, name.c_str());
    // Held only when the name resolves from the element's sheet to a part other than the element's
    // own.
    return part && part != element->part;
}

// The elements of the parts that the component's device makes on the board's other sheets, as the
// design database last took them; the sheet's own components speak for its sheet.
std::vector<ELEMENT*> boardelements(COMPONENT* self, const ELEMENT* own)
{
    std::vector<ELEMENT*> found;
    CDBCORE* core = getcdb();
    if (!core || !own || !own->sheet)
        return found;
    CDBWALKQ queue;
    for (SHEET* sheet = core->walkfirstsheet(queue, 0, 1, nullptr); sheet; sheet = core->walknextsheet(queue)) {
        // The own sheet is skipped because its components are counted through othercomponents.
        if (sheet == own->sheet)
            continue;
        for (ELEMENT* element : sheet->elements) {
            PART* part = element->part;
            // Kept only for named parts of the same device base name that resolve from the own
            // sheet to that same part, so only parts shared with this sheet count.
            if (part && !part->name.empty() && self->matchespart(part)
                && core->findpart(own->sheet, part->name.c_str()) == part)
                found.push_back(element);
        }
    }
    return found;
}

// The element of that name on another sheet of the board; null when none.
ELEMENT* boardholder(COMPONENT* self, const ELEMENT* own, const std::string& name)
{
    for (ELEMENT* element : boardelements(self, own)) {
        if (strcasecmp(element->name.c_str(), name.c_str()) == 0)
            return element;
    }
    return nullptr;
}

// The device's notes with their line ends escaped ("\n") given back.
std::string unescapedlines(const std::string& text)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // "\n" becomes a line end and "\\" one backslash; any other backslash, including a
        // trailing one, is kept: "a\nb" becomes a, a line end, then b.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\'))
            lines += text[++i] == 'n' ? '\n' : '\\';
        else
            lines += text[i];
    }
    return lines;
}

// Orders strings ignoring case, so the sets below treat "u1" and "U1" as one entry.
struct CASELESS {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

} // namespace

void COMPONENT::elementchoices(std::vector<std::string>& choices)
{
    // The number of element letters each part offers, from the packaging, or 1 without it.
    const int count = packaging ? packaging->getelements() : 1;
    // The current reference always comes first, and its being in taken keeps it from being listed
    // twice.
    choices.push_back(ref.gettext());
    std::set<std::string, CASELESS> parts { partof(ref.gettext()) };
    std::set<std::string, CASELESS> taken { ref.gettext() };
    for (COMPONENT* other : othercomponents(this)) {
        // Only components with the very same device object count.
        if (other->getdevice() != device)
            continue;
        parts.insert(partof(other->getref().gettext()));
        taken.insert(other->getref().gettext());
    }
    for (const ELEMENT* element : boardelements(this, bound.element)) {
        // boardelements only returns elements whose part is set, so part is never null here.
        parts.insert(element->part->name);
        taken.insert(element->name);
    }
    for (const std::string& part : parts) {
        // Empty and unannotated parts such as "U?" offer no elements.
        if (part.empty() || part.back() == '?')
            continue;
        for (int j = 0; j < count; ++j) {
            // Letters count up from 'A': with 4 elements and parts U1 and U2, this offers U1:A to
            // U1:D and U2:A to U2:D, less any taken.
            const std::string name = part + ':' + char('A' + j);
            if (!taken.count(name))
                choices.push_back(name);
        }
    }
}

int COMPONENT::edit(POINT at, LABEL* label)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    if (!dialogs)
        return 0;
    // The module label and a call with no label both fall through to the full component dialog.
    if (label && label != &module) {
        int done;
        if (label == &ref)
            done = dialogs->editlabel("EDIT PART ID", LABELKIND_PARTNAME, &ref, nullptr, nullptr);
        else if (label == &value)
            done = dialogs->editlabel("EDIT PART VALUE", LABELKIND_VALUE, &value, nullptr, nullptr);
        else
            done = dialogs->editblock("EDIT PART PROPERTIES", &props);
        if (!done)
            return 0;
        // Only a reference edit is pushed to the database.
        if (label == &ref)
            applyref();
        changed();
        return 1;
    }

    const int multi = ismultielement();
    COMPONENTEDIT values;
    // A multi-element component shows its part reference without the letter, and the element
    // separately.
    values.reference = multi ? partof(ref.gettext()) : ref.gettext();
    values.value = value.gettext();
    values.refhidden = !ref.isvisible();
    values.valuehidden = !value.isvisible();
    values.propshidden = !props.isvisible();
    if (multi) {
        values.element = ref.gettext();
        elementchoices(values.elements);
        values.maxreference = int(MULTIREFERENCEMAX);
    }
    for (int i = 0; i < numpins(); ++i) {
        // Only pins for which ispinvisible is true are listed.
        if (ispinvisible(i))
            values.pins.push_back(getpinname(i));
    }
    values.properties = props.gettext();
    if (device) {
        values.devicename = device->name;
        values.deviceproperties = device->getproperties().text ? device->getproperties().text : "";
        values.help = ::getprop(device->getproperties(), "DEVICE", "HELP");
        values.datasheet = ::getprop(device->getproperties(), "DEVICE", "DATA");
        values.prefix = ::getprop(device->getproperties(), "DEVICE", "PREFIX");
        values.notes = unescapedlines(::getprop(device->getproperties(), "DEVICE", "NOTES"));
        std::ostringstream definitions;
        device->getproperties().getblock("PROPDEFS", 1, definitions);
        parse_propdefs(definitions.str(), "STRING", values.definitions, nullptr);
        hiddenpowerpins(values.hiddenpins);
    }
    values.elementcount = packaging ? packaging->getelements() : 1;
    // A zero element id is reported to the dialog as nofirmware.
    values.nofirmware = getelementid() == 0;
    values.hidecommon = (compflags & COMP_COMMONPINS) != 0;
    const int answer = dialogs->editcomponent(*this, values);
    if (!answer)
        return 0;
    changed();
    applyedit(values);
    // Firmware opens only for that answer and a nonzero element id, after the edits are applied.
    if (answer == COMPEDIT_FIRMWARE && getelementid())
        dialogs->openfirmware(getelementid());
    return answer;
}

void COMPONENT::applyedit(COMPONENTEDIT& values)
{
    const int multi = ismultielement();
    // The reference the dialog started from: only a different one renames the part.
    const std::string before = partof(ref.gettext());
    // Another element: swapped with the part that holds it, else taken.
    if (multi && !values.element.empty() && strcasecmp(values.element.c_str(), ref.gettext()) != 0) {
        COMPONENT* other = holder(this, values.element);
        // Other sheets are searched only when no component on this sheet holds the element.
        ELEMENT* elsewhere = other ? nullptr : boardholder(this, bound.element, values.element);
        if (other || elsewhere) {
            // Declining leaves the element as it was; an element nobody holds is taken without
            // asking.
            if (telltext(1, "Swap element '%s' with '%s'", ref.gettext(), values.element.c_str())) {
                if (other) {
                    // The other component takes this one's old element name, so the two swap.
                    other->getref().settext(ref.gettext());
                    other->changed();
                } else {
                    // The element on the other sheet takes this one's place when its sheet loads.
                    getcdb()->rebindelement(bound.element, values.element.c_str());
                }
                ref.settext(values.element.c_str());
            }
        } else {
            ref.settext(values.element.c_str());
        }
    }

    ref.setvisible(!values.refhidden);
    value.setvisible(!values.valuehidden);
    props.setvisible(!values.propshidden);
    props.settext(values.properties.c_str());
    setcompflags(COMP_COMMONPINS, values.hidecommon);

    std::string reference = values.reference;
    // A colon in the typed reference is dropped with what follows it, so "U3:B" becomes "U3".
    if (reference.find(':') != std::string::npos) {
        telltext(0, "Part references should not contain colons.");
        reference = partof(reference);
    }
    // A multi-element reference is cut to 48 characters so its element letter still fits.
    if (multi && reference.size() > MULTIREFERENCEMAX) {
        telltext(0, "Part reference is too long for multi-element part and will be truncated.");
        reference.resize(MULTIREFERENCEMAX);
    }
    // Renaming needs a non-empty reference that differs from the starting one, ignoring case; an
    // empty entry keeps the old name.
    if (!reference.empty() && strcasecmp(reference.c_str(), before.c_str()) != 0) {
        std::vector<COMPONENT*> users;
        for (COMPONENT* other : othercomponents(this)) {
            if (strcasecmp(partof(other->getref().gettext()).c_str(), reference.c_str()) == 0)
                users.push_back(other);
        }
        // In use when a component on this sheet already has that part reference, or another part
        // of the board holds it.
        const bool inuse = !users.empty() || boardholds(bound.element, reference);
        // A reference in use is taken only when the user confirms.
        if (!inuse || telltext(1, "Part reference '%s' is already in use.", reference.c_str())) {
            // The part that held the reference gives it up.
            for (COMPONENT* other : users)
                other->unannotate();
            const std::string element = ref.gettext();
            const size_t colon = element.find(':');
            // The element letter is kept: "U3:B" renamed to "U7" becomes "U7:B".
            ref.settext((reference + (colon != std::string::npos ? element.substr(colon) : std::string())).c_str());
            applyref();
        }
    }

    // Runs after the property text from the dialog has replaced props.
    setprop(nullptr, "VALUE", values.value.c_str(), 0);
    setcompflags(COMP_EDITED, 1);
    changed();
}
