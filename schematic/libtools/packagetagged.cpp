/*
 * Checks that tagged sheet objects form one packageable device and gathers what the package tool
 * opens with. gathertagged stops at the first failing step, in the order notcomponentsonly,
 * samedevice, then elementsinsequence for heterogeneous devices, and alert tells which later step
 * stopped it. Only after that are packagings merged over all parts, and only after the merge are
 * pins gathered, because gatherpins reads bus ranges from the merged packagings. Problems are
 * formatted messages in errors or warnings. proposelibrary separately proposes one library for all
 * the devices.
 */
#include "schematic/libtools/packagetagged.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "core/containers/dpa.h"
#include "core/text/strutil.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/pinout.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/design/design.h"
#include "schematic/libtools/devicepackagings.h"
#include "schematic/libtools/fieldtext.h"
#include "schematic/libtools/packagetaggedmessages.h"
#include "schematic/libtools/pieces.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/pin.h"

namespace {

// Longest PINSWAP property text kept from a component; longer text is cut.
constexpr size_t SWAPTEXTMAX = 1023;

std::string basename(const std::string& name)
{
    // Drops a two-character element suffix: "X:B" gives "X", while "X" or "X:1" come back
    // unchanged.
    return elementofname(name) < 0 ? name : name.substr(0, name.size() - 2);
}

std::string letter(int element)
{
    return std::string(1, char('A' + element));
}

struct TAGGEDPART {
    COMPONENT* component;
    std::string device;
    std::string reference;
};

// The element slots: each the part whose reference names that element.
using SLOTS = std::array<const TAGGEDPART*, MAXELEMENTS>;

// Steps of the checks that stop the command; each false when it found problems.
bool samedevice(const std::vector<TAGGEDPART>& parts, TAGGEDPACKAGE& result)
{
    // parts is never empty here, because notcomponentsonly refuses an empty tag list first. The
    // first part decides whether the set is heterogeneous, and every other part is compared only
    // with it.
    const TAGGEDPART& first = parts.front();
    result.heterogeneous = elementofname(first.device) >= 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        const TAGGEDPART& part = parts[i];
        const bool heterogeneous = elementofname(part.device) >= 0;
        const std::vector<std::string> args { part.device, part.reference, first.device, first.reference };
        // The mixture test comes first, so "X:A" with a plain "X" is reported as a mixture. "X:A"
        // with "Y:B" has bases X and Y, compared without case, and gives MSG_PKGNOTSAMEPART.
        if (heterogeneous != bool(result.heterogeneous))
            result.errors.push_back(formatmessage(MSG_PKGMIXTURE, args));
        else if (strcasecmp(basename(part.device).c_str(), basename(first.device).c_str()) != 0)
            result.errors.push_back(formatmessage(MSG_PKGNOTSAMEPART, args));
    }
    return result.errors.empty();
}

bool elementsinsequence(const std::vector<TAGGEDPART>& parts, TAGGEDPACKAGE& result)
{
    if (parts.size() == 1) {
        result.errors.push_back(formatmessage(MSG_PKGONEELEMENT, { parts.front().device }));
        return false;
    }
    // Slots are filled by each reference's element letter. A reference without one fills no slot,
    // and a later part with the same letter replaces an earlier one.
    SLOTS slots {};
    for (const TAGGEDPART& part : parts)
        if (const int element = elementofname(part.reference); element >= 0)
            slots[size_t(element)] = &part;
    const int count = int(parts.size());
    int previous = -1;
    for (int k = 0; k < MAXELEMENTS; ++k) {
        const TAGGEDPART* part = slots[size_t(k)];
        // With count parts, slots A up to count-1 must all be filled and every higher slot must be
        // empty. Example: three parts referenced "U:A", "U:B" and "U:D" give slot C missing and
        // slot D extra.
        if (k >= count) {
            if (part)
                result.errors.push_back(formatmessage(MSG_PKGELEMENTEXTRA, { part->reference, letter(k) }));
            continue;
        }
        if (!part) {
            result.errors.push_back(formatmessage(MSG_PKGELEMENTMISSING, { letter(k) }));
            continue;
        }
        // Along the slots, the devices' element letters must not go down, and previous holds the
        // highest so far. Example: slot A holding device "X:B" and slot B holding "X:A" gives 0 <
        // 1, reported for B against "X:B".
        const int element = elementofname(part->device);
        if (element < previous)
            result.errors.push_back(formatmessage(
                MSG_PKGELEMENTORDER, { letter(k), basename(part->device) + ":" + letter(previous) }));
        previous = std::max(previous, element);
    }
    // errors was empty on entry because samedevice passed, so the closing rule text is added once,
    // after the specific problems.
    if (result.errors.empty())
        return true;
    result.errors.push_back(formatmessage(MSG_PKGELEMENTRULE));
    return false;
}

// Merges the part's packagings by name; a packaging that differs from the one of its name taken
// from another part is a warning.
void mergepackagings(const TAGGEDPART& part, TAGGEDPACKAGE& result)
{
    GDPA<PACKAGINGCHOICE> offered;
    part.component->getpackagings(offered);
    for (PACKAGINGCHOICE* choice : offered) {
        const int at = findpackaging(result.packagings, choice->package.c_str());
        if (at < 0) {
            result.packagings.push_back(std::make_unique<PACKAGING>(
                choice->package.c_str(), part.reference.c_str(), part.device.c_str(), choice->pinout));
            continue;
        }
        const PACKAGING& stored = *result.packagings[size_t(at)];
        // A warning needs all three conditions: different pinout objects, scripts that differ
        // ignoring case (or a missing pinout), and a stored packaging taken from another
        // reference.
        const bool samescript = stored.pinout && choice->pinout
            && strcasecmp(stored.pinout->getscript().c_str(), choice->pinout->getscript().c_str()) == 0;
        if (stored.pinout != choice->pinout && !samescript && stored.component != part.reference)
            result.warnings.push_back(formatmessage(
                MSG_PKGPACKAGINGDIFFERS, { choice->package, part.reference, stored.component }));
    }
    offered.zap();
}

// The range of a bus pin named without one, from the first packaging that knows the bus.
std::string busrange(const std::string& name, const PACKAGINGS& packagings)
{
    // Packagings are searched in list order and the first non-empty bus name wins.
    for (const auto& packaging : packagings)
        if (packaging->pinout)
            if (std::string ranged = packaging->pinout->getbusname(name.c_str()); !ranged.empty())
                return ranged;
    return {};
}

// The part's pins as pin entries; false when a pin clashes with one of another part.
void gatherpins(const TAGGEDPART& part, DESIGN& design, int single, int& buses, TAGGEDPACKAGE& result)
{
    PIECES pieces(design);
    pieces.take(*part.component);
    const int element = std::max(0, elementofname(part.reference));
    // Keys already reported for this part, so a pin repeated in a single-part set is reported
    // once.
    std::vector<std::string> told;
    for (PIN* pin : pieces.pins) {
        std::string name = std::string(pin->getname(nullptr)).substr(0, MAXPINNAMELENGTH);
        std::vector<std::pair<std::string, std::string>> members; // key, display name
        int busid = 0;
        if (pin->flags & PIN_BUS) {
            // A bus drawn without its range takes the range its packagings give it.
            if (name.find('[') == std::string::npos)
                if (const std::string ranged = busrange(name, result.packagings); !ranged.empty())
                    name = ranged;
            // A bus that is too long or yields no members is skipped entirely. Too long is an
            // error, whose limit fills two message slots; no members is only a warning.
            if (bustoolong(name)) {
                const std::string most = std::to_string(BUSMOSTMEMBERS);
                result.errors.push_back(formatmessage(MSG_PKGBUSTOOLONG, { name, part.device, most, most }));
                continue;
            }
            members = busmembers(name);
            if (members.empty()) {
                result.warnings.push_back(formatmessage(MSG_PKGBUSNORANGE, { name, part.device }));
                continue;
            }
            // Bus ids start at 1 and count across every part through the shared counter; plain
            // pins keep 0.
            busid = ++buses;
        } else {
            members.emplace_back(name, name);
        }
        for (const auto& [key, display] : members) {
            if (const int at = result.entries.find(key.c_str()); at >= 0) {
                PACKAGING_PIN& entry = result.entries[at];
                // With one part, a name seen twice is a duplicate within that component. With
                // several parts, the same name on another device is an error. On the same device,
                // compared without case, it widens the element range: "VCC" on the parts of
                // elements A and C ends with first 0 and last 2.
                if (single) {
                    if (std::find(told.begin(), told.end(), key) == told.end()) {
                        told.push_back(key);
                        result.errors.push_back(
                            formatmessage(MSG_PKGLEGACYDUPLICATE, { display, part.device }));
                    }
                } else if (strcasecmp(entry.device.c_str(), part.device.c_str()) != 0) {
                    result.errors.push_back(
                        formatmessage(MSG_PKGPINTWODEVICES, { display, entry.device, part.device }));
                } else {
                    entry.firstelement = std::min(entry.firstelement, element);
                    entry.lastelement = std::max(entry.lastelement, element);
                }
                continue;
            }
            PACKAGING_PIN entry;
            entry.name = key;
            entry.displayname = display;
            entry.pinid = name;
            entry.device = part.device;
            entry.component = part.reference;
            entry.number = trimmed(pin->getnumber(nullptr));
            entry.type = pin->gettype();
            entry.hidden = (pin->flags & PIN_DRAWN) ? 0 : 1;
            entry.physical = 1;
            entry.common = -1;
            entry.busid = busid;
            entry.firstelement = entry.lastelement = element;
            result.entries.add(entry);
        }
    }
}

} // namespace

PACKAGEMESSAGE formatmessage(const MODELMESSAGE& message, const std::vector<std::string>& args)
{
    std::string text;
    size_t next = 0;
    for (const char* c = message.text; *c; ++c) {
        // A lone '%' at the end, and any code other than %s, %c or %%, is copied as it stands;
        // arguments are inserted as text and never scanned. Example: "Pin '%s' at %d" with {"A1"}
        // gives "Pin 'A1' at %d".
        if (*c != '%' || !c[1]) {
            text += *c;
            continue;
        }
        ++c;
        if (*c == 's' || *c == 'c')
            text += next < args.size() ? args[next++] : std::string();
        else
            text += *c == '%' ? "%" : std::string("%") + *c;
    }
    return { message.id, text };
}

std::string joined(const std::vector<PACKAGEMESSAGE>& messages)
{
    std::string text;
    for (const PACKAGEMESSAGE& message : messages)
        text += message.text;
    return text;
}

int elementofname(const std::string& name)
{
    const size_t n = name.size();
    // "U1:b" gives 1 and "X:A" gives 0; "X:1", "A" and "" give -1.
    if (n < 2 || name[n - 2] != ':' || !std::isalpha(static_cast<unsigned char>(name[n - 1])))
        return -1;
    return std::toupper(static_cast<unsigned char>(name[n - 1])) - 'A';
}

const MODELMESSAGE* notcomponentsonly(const std::vector<BASE*>& tagged)
{
    for (BASE* item : tagged)
        if (auto* component = dynamic_cast<COMPONENT*>(item); !component || !component->getdevice())
            return &MSG_PKGONLYCOMPONENTS;
    // Checked only after the loop: an empty list passes the loop and is refused as having no
    // components.
    return tagged.empty() ? &MSG_PKGNOCOMPONENTS : nullptr;
}

TAGGEDPACKAGE gathertagged(const std::vector<BASE*>& tagged)
{
    TAGGEDPACKAGE result;
    if (const MODELMESSAGE* refused = notcomponentsonly(tagged)) {
        result.errors = { formatmessage(*refused) };
        return result;
    }
    std::vector<TAGGEDPART> parts;
    for (BASE* item : tagged) {
        // notcomponentsonly has already checked that every item is a COMPONENT with a device; this
        // cast and the getdevice calls below rest on that check.
        auto* component = static_cast<COMPONENT*>(item);
        const char* reference = component->getprop("REF");
        parts.push_back(
            { component, component->getdevice()->name, reference && *reference ? reference : "?" });
    }
    if (!samedevice(parts, result)) {
        result.alert = 464;
        return result;
    }
    if (result.heterogeneous && !elementsinsequence(parts, result)) {
        result.alert = 465;
        return result;
    }
    // Each part overwrites defaultname and swaptext, so the last part's values stay. devicepinout
    // changes only when a PINOUT property names a pinout that is found, wrapped in brackets for
    // the lookup.
    for (const TAGGEDPART& part : parts) {
        result.components.push_back(part.component);
        // The component's own, else its device's.
        const char* devicetext = part.component->getdevice()->getproperties().text;
        std::string package = part.component->prop("PACKAGE");
        result.defaultname
            = package.empty() ? defaultpackaging(devicetext) : package.substr(0, MAXPACKAGINGNAMELENGTH);
        std::string swap = part.component->prop("PINSWAP");
        result.swaptext = swap.empty() ? pinswaptext(devicetext) : swap.substr(0, SWAPTEXTMAX);
        if (const std::string pinout = part.component->prop("PINOUT"); !pinout.empty())
            if (const PINOUT* found = findbracketdevice(("[" + pinout + "]").c_str()))
                result.devicepinout = found;
        mergepackagings(part, result);
    }
    int buses = 0;
    for (const TAGGEDPART& part : parts)
        gatherpins(part, getdesign(), parts.size() == 1, buses, result);
    // Only errors set alert 466; warnings alone leave it at 0.
    if (!result.errors.empty())
        result.alert = 466;
    return result;
}

std::vector<std::string> distinctdevices(const std::vector<COMPONENT*>& components)
{
    std::vector<std::string> names;
    for (COMPONENT* component : components) {
        const std::string name = component->getdevice() ? component->getdevice()->name : "";
        if (std::none_of(names.begin(), names.end(),
                [&](const std::string& known) { return strcasecmp(known.c_str(), name.c_str()) == 0; }))
            names.push_back(name);
    }
    return names;
}

LIBRARYPROPOSAL proposelibrary(const MLIB& libraries, const std::vector<std::string>& devices)
{
    LIBRARYPROPOSAL proposal;
    DLIB* shared = nullptr;
    for (const std::string& name : devices) {
        std::vector<DLIB*> holding;
        for (int i = 0; i < libraries.count(); ++i)
            if (DLIB* library = libraries.rdlib(i); library && library->entry(name.c_str()))
                holding.push_back(library);
        // Each device must sit in exactly one library, that library must not be read-only, and it
        // must be the same one as every device accepted before. Example: X only in L1 and Y only
        // in L2 makes L1 the proposal and reports Y as being in another library.
        if (holding.empty()) {
            proposal.problems.push_back(formatmessage(MSG_PKGNOTFOUND, { name }));
        } else if (holding.size() > 1) {
            proposal.problems.push_back(formatmessage(MSG_PKGSEVERALLIBRARIES, { name }));
        } else if (holding.front()->isreadonly()) {
            proposal.problems.push_back(formatmessage(MSG_PKGREADONLY, { name, holding.front()->name }));
        } else if (shared && shared != holding.front()) {
            proposal.problems.push_back(formatmessage(MSG_PKGOTHERLIBRARY, { name, holding.front()->name }));
        } else {
            shared = holding.front();
        }
    }
    // writable stays 0 when no device was accepted or when the shared library is not among the
    // writable ones.
    for (int i = 0; shared && i < libraries.wrcount(); ++i)
        if (libraries.wrlib(i) == shared)
            proposal.writable = i;
    return proposal;
}
