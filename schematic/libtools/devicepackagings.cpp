/*
 * Reads a device's pins and property text for the package tool, and writes the text back with its
 * packagings. buildpinentries makes one entry per pin, or per bus member through busmembers.
 * defaultpackaging, pinswaptext and swapgroups read COMPONENT properties. builddevicepackagings
 * copies the old text line by line. It tracks the block each line lies in through opensblock and
 * drops the packaging lines it rewrites, found by setsproperty. It then adds the new PACKAGE
 * properties and appends the pinout scripts last.
 */
#include "schematic/libtools/devicepackagings.h"
#include "core/text/strutil.h"
#include "schematic/libtools/fieldtext.h"

#include "core/text/proptext.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/pinout.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/pin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace {

// A null text reads as empty, and a missing property gives an empty string. The value is trimmed
// of blanks, tabs and carriage returns before it is cut to limit characters.
std::string componentproperty(const char* propertytext, const char* name, size_t limit)
{
    const PROPTEXT text(propertytext ? propertytext : "");
    const char* value = text.get("COMPONENT", name);
    return trimmed(value ? value : "", " \t\r").substr(0, limit);
}

// The block a line opens ("{*NAME}" or "*NAME"), upper-cased; empty when it opens none.
std::string opensblock(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && line[at] == '{')
        at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '*')
        return {};
    const size_t start = at + 1;
    const size_t end = line.find_first_of(" \t}", start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A star with no name, as in "{*}", still opens a block, named "*", so the block before it
    // ends there; "{*Device}" gives "DEVICE".
    return name.empty() ? std::string("*") : name;
}

// Whether the line sets the property ("NAME=..." or "{NAME=...}").
bool setsproperty(const std::string& line, const char* name)
{
    size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && line[at] == '{')
        at = line.find_first_not_of(" \t", at + 1);
    const size_t length = std::char_traits<char>::length(name);
    // The name is matched case-insensitively as a prefix, so only the '=' test below tells "NAME="
    // from "NAMES=".
    if (at == std::string::npos || strncasecmp(line.c_str() + at, name, length) != 0)
        return false;
    at = line.find_first_not_of(" \t", at + length);
    return at != std::string::npos && line[at] == '=';
}

} // namespace

bool buildpinentries(const std::vector<const PIN*>& pins, const ELEMENTRANGES* ranges, PINENTRIES& entries)
{
    int buses = 0;
    for (size_t i = 0; i < pins.size(); ++i) {
        const PIN& pin = *pins[i];
        PACKAGING_PIN entry;
        entry.pinid = std::string(pin.getname(nullptr)).substr(0, MAXPINNAMELENGTH);
        // A bus that is too long returns at once, and the entries already added for earlier pins
        // stay in entries.
        if ((pin.flags & PIN_BUS) && bustoolong(entry.pinid)) {
            reportfault(0, "Bus pin '%s' has more than %d members: a bus may have at most %d.", entry.pinid.c_str(),
                BUSMOSTMEMBERS, BUSMOSTMEMBERS);
            return false;
        }
        entry.number = trimmed(pin.getnumber(nullptr));
        entry.type = pin.gettype();
        entry.hidden = (pin.flags & PIN_DRAWN) ? 0 : 1;
        entry.physical = 1;
        entry.common = -1;
        // Without ranges, or past their end, the element fields keep their PACKAGING_PIN defaults.
        if (ranges && i < ranges->size()) {
            entry.firstelement = (*ranges)[i].first;
            entry.lastelement = (*ranges)[i].second;
        }
        std::vector<std::pair<std::string, std::string>> names; // key, display name
        // A bus pin whose name gives no members falls through to one entry under its own name and
        // gets no bus id; each expanded bus takes the next id, from 1.
        if (pin.flags & PIN_BUS)
            names = busmembers(entry.pinid);
        if (!names.empty())
            entry.busid = ++buses;
        else
            names.emplace_back(entry.pinid, entry.pinid);
        for (const auto& [key, display] : names) {
            // The check covers every entry so far, earlier pins included; only this member is
            // skipped.
            if (entries.find(key.c_str()) >= 0) {
                reportfault(0, "Duplicate pin name (%s) found!", key.c_str());
                continue;
            }
            // One entry serves every member of a pin, so members differ only in name and name
            // shown.
            entry.name = key.substr(0, MAXPINNAMELENGTH);
            entry.displayname = display.substr(0, MAXPINNAMELENGTH);
            entries.add(entry);
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> busmembers(const std::string& pinid)
{
    std::vector<std::pair<std::string, std::string>> members;
    int first = 0;
    int count = 0;
    if (!getbusrange(pinid.c_str(), &first, &count) || count > BUSMOSTMEMBERS)
        return members;
    int last = first;
    // Reads only the range's second number; if it cannot be read, last stays first and the indexes
    // ascend. With first 0 and count 4, last 3 gives D0 to D3, shown as D[0] to D[3]; a last below
    // first counts down.
    std::sscanf(pinid.c_str() + pinid.find('['), "[%*d..%d]", &last);
    const std::string base = pinid.substr(0, pinid.find('['));
    for (int k = 0; k < count; ++k) {
        const int index = last >= first ? first + k : first - k;
        members.emplace_back(base + std::to_string(index), base + "[" + std::to_string(index) + "]");
    }
    return members;
}

bool bustoolong(const std::string& pinid)
{
    int first = 0;
    int count = 0;
    return getbusrange(pinid.c_str(), &first, &count) && count > BUSMOSTMEMBERS;
}

std::string defaultpackaging(const char* propertytext)
{
    return componentproperty(propertytext, "PACKAGE", MAXPACKAGINGNAMELENGTH);
}

std::string pinswaptext(const char* propertytext)
{
    return componentproperty(propertytext, "PINSWAP", 1023);
}

std::vector<std::string> swapgroups(const std::string& text)
{
    std::vector<std::string> groups;
    for (const std::string& group : splitat(text, ';')) {
        std::string joined;
        for (const std::string& field : splitat(group, ',')) {
            // Trimmed again because the cut can leave trailing blanks; "A, B ; ;C" gives the
            // groups "A, B" and "C".
            const std::string name = trimmed(trimmed(field).substr(0, 50));
            if (!name.empty())
                joined += (joined.empty() ? "" : ", ") + name;
        }
        if (!joined.empty())
            groups.push_back(joined);
    }
    return groups;
}

std::string builddevicepackagings(
    const char* oldtext, const PACKAGINGS& packagings, const std::string& defaultname, int dropname)
{
    // Lines of any length: a cut line would corrupt the device.
    std::string kept;
    std::string block;
    const std::string old = oldtext ? oldtext : "";
    size_t from = 0;
    // A trailing newline ends the loop without an extra empty line.
    while (from < old.size()) {
        const size_t end = std::min(old.find('\n', from), old.size());
        std::string line = old.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string opened = opensblock(line);
        if (!opened.empty())
            block = opened;
        // The block opened on this line already counts, so a PINOUT block goes whole, opening line
        // included, until a line opens another block. PACKAGE and PINSWAP lines go even when
        // packagings is empty, and PINSWAP is not written back here.
        const bool dropped = block == "PINOUT"
            || (block == "DEVICE" && dropname && setsproperty(line, "NAME"))
            || (block == "DEVICE" && setsproperty(line, "PINOUT"))
            || ((block == "PROPDEFS" || block == "COMPONENT") && setsproperty(line, "PACKAGE"))
            || (block == "COMPONENT" && setsproperty(line, "PINSWAP"));
        if (!dropped && !trimmed(line).empty())
            kept += line + "\n";
    }
    PROPTEXT text(kept.c_str());
    if (!packagings.empty()) {
        // Packagings A and B give "PCB Package",PACKAGE,2,A,B; the default name is added as given.
        std::string definition = "\"PCB Package\",PACKAGE," + std::to_string(packagings.size());
        for (const auto& packaging : packagings)
            definition += "," + packaging->name;
        text.add("PROPDEFS", "PACKAGE", definition.c_str(), 0);
        text.add("COMPONENT", "PACKAGE", defaultname.c_str(), 0);
    }
    // The scripts go last: a script ends at the next block, and a section added after them would
    // be read as part of the last one.
    std::string out = text.text ? text.text : "";
    for (const auto& packaging : packagings) {
        if (packaging->pinout && !packaging->pinout->getscript().empty())
            out += "\n" + packaging->pinout->getscript();
    }
    return out;
}
