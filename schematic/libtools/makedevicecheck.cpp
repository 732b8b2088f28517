/*
 * Checks a device's pins, picks its origin, words the error box for the pin faults and builds the
 * device's starting property text; the functions do not depend on one another.
 */
#include "schematic/libtools/makedevicecheck.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/text/proptext.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/pin.h"

namespace {

// The range written after the name ("D[0..7]"): whether there is one, and whether it ascends.
bool busrange(const char* name, bool& ascending)
{
    int first = 0;
    int count = 0;
    if (!getbusrange(name, &first, &count))
        return false;
    int low = 0;
    int high = 0;
    // Both numbers after '[' are read, and equal ones count as not ascending, so "D[3..3]" is
    // reported like "D[7..0]".
    std::sscanf(std::strchr(name, '['), "[%d..%d]", &low, &high);
    ascending = low < high;
    return true;
}

} // namespace

std::vector<PINFAULT> checkpins(GDPA<PIN>& pins)
{
    std::vector<PINFAULT> faults;
    std::vector<POINT> ends;
    bool unnamed = false;
    for (PIN* pin : pins) {
        const std::string name = pin->getname(nullptr);
        if (!*pin->getbasename(nullptr))
            unnamed = true;
        const bool visible = (pin->flags & PIN_DRAWN) != 0;
        // Bus checks run for hidden pins too, so a hidden bus can be reported for both its range
        // and its being hidden.
        if (pin->flags & PIN_BUS) {
            bool ascending = false;
            if (!busrange(name.c_str(), ascending))
                faults.push_back({ MSG_MAKEDEVICE_NOBUSRANGE, name });
            else if (!ascending)
                faults.push_back({ MSG_MAKEDEVICE_BADBUSRANGE, name });
            if (!visible)
                faults.push_back({ MSG_MAKEDEVICE_HIDDENBUS, name });
        }
        // Hidden pins take no part in the shared-end check and are not recorded as ends.
        if (!visible)
            continue;
        const POINT end = pin->getnode(CTS());
        // Ends are taken under the default transform, and a pin that meets several earlier ends is
        // reported once.
        for (const POINT& earlier : ends)
            if (earlier == end) {
                faults.push_back({ MSG_MAKEDEVICE_SAMEPINEND, name });
                break;
            }
        ends.push_back(end);
    }
    if (unnamed)
        faults.push_back({ MSG_MAKEDEVICE_UNNAMEDPIN, std::string() });
    return faults;
}

POINT deviceorigin(const POINT* originmarker, GDPA<PIN>& pins)
{
    if (originmarker)
        return *originmarker;
    POINT best;
    bool found = false;
    for (PIN* pin : pins) {
        const POINT end = pin->getnode(CTS());
        // x minus y is taken in 64 bits so that it cannot overflow, and the strict comparison
        // keeps the first of equals. Ends (0,10) and (5,0) give -10 and 5, so (0,10) wins.
        if (!found || int64_t(end.x) - end.y < int64_t(best.x) - best.y)
            best = end;
        found = true;
    }
    return best;
}

std::string pinfaultreport(const std::vector<std::string>& texts, const char* one, const char* many)
{
    char line[4096];
    // An empty list takes the many form with a count of 0 and no entries.
    if (texts.size() == 1) {
        std::string text = texts[0];
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        // The fixed buffer cuts any report line longer than it.
        std::snprintf(line, sizeof line, one, text.c_str());
        return line;
    }
    std::snprintf(line, sizeof line, many, static_cast<int>(texts.size()));
    std::string report = std::string(line) + "\n";
    for (size_t i = 0; i < texts.size(); ++i) {
        std::istringstream lines(texts[i]);
        std::string part;
        for (int first = 1; std::getline(lines, part); first = 0) {
            if (first)
                std::snprintf(line, sizeof line, "%2d: %s\n", static_cast<int>(i + 1), part.c_str());
            else
                std::snprintf(line, sizeof line, "     %s\n", part.c_str());
            report += line;
        }
    }
    return report;
}

std::string makedevicetext(const PROPTEXT& gathered)
{
    std::ostringstream text;
    text << "{*DEVICE}\n";
    for (const char* name : { "NAME", "PREFIX", "PINOUT", "MODULE", "ACTIVE", "HELP", "DATA", "NOTES" })
        if (const char* value = gathered.get("DEVICE", name))
            text << "{" << name << "=" << value << "}\n";
    for (const char* block : { "PROPDEFS", "INDEX", "COMPONENT", "PINOUT" })
        gathered.getblock(block, 1, text);
    return text.str();
}
