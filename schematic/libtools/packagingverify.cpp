/*
 * Verifies the packagings used in a design. verifypackagings walks the sheets and hands every part
 * component to PACKAGINGCHECK. For each packaging, the check confirms the preview can show it,
 * flags bus pins with too many members, and checks each pad in the pinout. A pad fails when two
 * different pins use it or when the package lacks it. Errors go to the report under one header per
 * failing packaging, and a summary with the counts ends the report.
 */
#include "schematic/libtools/packagingverify.h"

#include <strings.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/pinout.h"
#include "schematic/design/design.h"
#include "schematic/libtools/devicepackagings.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/sheetwalk.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pin.h"

namespace {

// A case-insensitive ordering, so pad names that differ only in case share one owner entry.
struct CASEFREE {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// The packagings to check: "PROPDEFS"/"PACKAGE" from its fourth field on, else the part's own.
std::vector<std::string> packagingsof(COMPONENT& part)
{
    // Fields are split at commas and trimmed, and empty fields are skipped. For example,
    // "a,b,c,DIL14, SO14" gives DIL14 and SO14.
    std::vector<std::string> names;
    if (const char* definition = part.getdevice()->getproperties().get("PROPDEFS", "PACKAGE")) {
        std::istringstream fields(definition);
        std::string field;
        for (int i = 0; std::getline(fields, field, ','); ++i) {
            const size_t start = field.find_first_not_of(" \t");
            const size_t end = field.find_last_not_of(" \t\r");
            if (i >= 3 && start != std::string::npos)
                names.push_back(field.substr(start, end - start + 1));
        }
    }
    if (!names.empty())
        return names;
    const char* own = part.getprop("PACKAGE");
    // Falls back to the component's own PACKAGE, or to the device default when that is empty. The
    // list is empty when neither gives a name.
    const std::string chosen = own && *own ? own : part.getdevice()->getdefaultpackage();
    if (!chosen.empty())
        names.push_back(chosen);
    return names;
}

// The names a device pin is asked for by: itself, or each member of a bus ("D3" of "D[0..7]");
// none for a bus of more members than a bus may have.
std::vector<std::string> membersof(const PIN& pin)
{
    const std::string name = pin.getname(nullptr);
    if (!(pin.flags & PIN_BUS))
        return { name };
    const std::vector<std::pair<std::string, std::string>> members = busmembers(name);
    // A bus with no members is asked for by its own name, unless it has too many members, in which
    // case it gets no names.
    if (members.empty())
        return bustoolong(name) ? std::vector<std::string>() : std::vector<std::string> { name };
    std::vector<std::string> keys;
    for (const auto& member : members)
        keys.push_back(member.first);
    return keys;
}

class PACKAGINGCHECK {
public:
    PACKAGINGCHECK(IPACKAGEPREVIEW& packages, std::ostream& report, PACKAGINGCOUNTS& counts)
        : packages(packages)
        , report(report)
        , counts(counts)
    {
    }

    void checkpart(COMPONENT& part)
    {
        const char* reference = part.getprop("REF");
        DEVICE* device = part.getdevice();
        // A part without a reference, a device or a device name is skipped and not counted.
        if (!reference || !device || !*device->name)
            return;
        // This counts per part, so a device used by several parts is counted more than once.
        ++counts.devices;
        std::string annotation;
        int elements = 1;
        part.getannotinfo(annotation, &elements);
        for (const std::string& name : packagingsof(part))
            checkpackaging(*device, reference, name, elements);
    }

private:
    void checkpackaging(DEVICE& device, const char* reference, const std::string& name, int elements)
    {
        ++counts.packagings;
        PINOUT* pinout = device.getpinout(name.c_str());
        // The pinout is fetched before the existence check. A packaging the preview cannot show
        // adds one error, is reported without the header, and is not checked further.
        if (!packages.showpackage(name.c_str())) {
            report << "Packaging '" << name << "' of device '" << device.name << "' not found.\n\n";
            ++counts.errors;
            return;
        }
        header
            = "Packaging '" + name + "' of device '" + device.name + "' in component '" + reference + "'\n";
        failed = false;
        // Owners are cleared for each packaging. A pad is compared across all elements of one
        // packaging, but never across packagings.
        owners.clear();
        // A part that is one element of a heterogeneous device checks the element it names.
        const int first = elements ? 0 : getelementidx(reference);
        const int last = elements ? elements : first + 1;
        std::vector<std::vector<std::string>> pins;
        for (int i = 0; i < device.numpins(); ++i) {
            pins.push_back(membersof(*device.getpin(i)));
            if (pins.back().empty())
                error("  Bus pin '" + std::string(device.getpin(i)->getname(nullptr)) + "' has more than "
                    + std::to_string(BUSMOSTMEMBERS) + " members: a bus may have at most "
                    + std::to_string(BUSMOSTMEMBERS) + ".\n");
        }
        // Without a pinout no pads are checked, but the bus errors above still count.
        for (int element = first; element < last && pinout; ++element)
            for (const std::vector<std::string>& members : pins)
                for (const std::string& pin : members)
                    if (const char* pads = pinout->getelementpinnum(element, pin.c_str()))
                        checkpads(pin, pads, elements > 1 ? element : -1);
        if (failed)
            report << "\n";
    }

    void checkpads(const std::string& pin, const std::string& pads, int element)
    {
        std::istringstream tokens(pads);
        // Pads are split at '/', for example "3/4" gives "3" and "4". Empty parts and "*" (absent
        // from the element) are skipped.
        for (std::string token; std::getline(tokens, token, '/');) {
            if (token.empty() || token == "*")
                continue;
            // The first pin to take a pad keeps it. The same pin taking it again, compared without
            // regard to case, is not an error.
            const auto [owner, added] = owners.emplace(token, pin);
            if (!added && strcasecmp(owner->second.c_str(), pin.c_str()) != 0)
                error("  Pin '" + token + "' used on multiple pins.\n");
            if (!packages.padexists(token.c_str()))
                error("  Pin '" + token + "' not found"
                    + (element < 0 ? std::string(".\n")
                                   : " in element '" + std::string(1, char('A' + element)) + "'.\n"));
        }
    }

    void error(const std::string& line)
    {
        // The header is written once, before the first error of the packaging. Each line written
        // counts as one error.
        if (!failed)
            report << header;
        failed = true;
        report << line;
        ++counts.errors;
    }

    IPACKAGEPREVIEW& packages;
    std::ostream& report;
    PACKAGINGCOUNTS& counts;
    std::string header; // of the packaging being checked
    bool failed = false; // it had errors
    std::map<std::string, std::string, CASEFREE> owners; // each pad and the pin that took it first
};

} // namespace

PACKAGINGCOUNTS verifypackagings(
    DESIGN& design, IPACKAGEPREVIEW& packages, int allsheets, std::ostream& report)
{
    PACKAGINGCOUNTS counts;
    PACKAGINGCHECK check(packages, report, counts);
    walksheets(design, allsheets, [&] {
        // Only COMPONENT objects for which ispart is true are checked, on each sheet the walk
        // makes current.
        if (CCT_ENTRY* circuit = design.getcurrentcircuit())
            for (BASE* item = circuit->objects.first(); item; item = item->getnext())
                if (auto* part = dynamic_cast<COMPONENT*>(item); part && part->ispart())
                    check.checkpart(*part);
        return true;
    });
    // The summary is written even when there were no parts.
    report << "\nProcessed " << counts.devices << " devices and " << counts.packagings << " packagings\n";
    if (counts.errors)
        report << "\n" << counts.errors << " errors found\n";
    else
        report << "\nNo errors found.\n";
    return counts;
}
