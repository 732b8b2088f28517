#include "engines/pallex/stimulus.h"

#include "engines/contract/instance.h"
#include "engines/pallex/options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pallex {

namespace {

bool either(const char* text, const char* first, const char* second)
{
    return strcasecmp(text, first) == 0 || strcasecmp(text, second) == 0;
}

// The drive state a keyword names, in the order the schematic's state lists read them; `def` for
// a text naming none.
STATE statenamed(const char* text, STATE def)
{
    if (!text || !*text)
        return def;
    if (either(text, "PLO", "ILO"))
        return STATE_PLO;
    if (text[0] == 'L' || text[0] == 'l' || text[0] == '0' || strcasecmp(text, "SLO") == 0)
        return STATE_SLO;
    if (strcasecmp(text, "WLO") == 0)
        return STATE_WLO;
    if (strcasecmp(text, "FLOAT") == 0)
        return STATE_FLT;
    if (strcasecmp(text, "WHI") == 0)
        return STATE_WHI;
    if (text[0] == 'H' || text[0] == 'h' || text[0] == '1' || strcasecmp(text, "SHI") == 0)
        return STATE_SHI;
    if (either(text, "PHI", "IHI"))
        return STATE_PHI;
    return def;
}

// The opposite level at the same strength; a floating state stays floating.
STATE opposite(STATE state)
{
    const STATE level = state & STATE_LEVEL;
    if (level != STATE_LOW && level != STATE_HIGH)
        return state;
    return (state & ~STATE_LEVEL) | (level == STATE_LOW ? STATE_HIGH : STATE_LOW);
}

STATE slotof(char c)
{
    switch (c) {
    case 'H':
    case '1':
    case '+':
        return STATE_SHI;
    case 'h':
        return STATE_WHI;
    case 'L':
    case '0':
    case '-':
        return STATE_SLO;
    case 'l':
        return STATE_WLO;
    default:
        return STATE_FLT;
    }
}

// A number with an engineering suffix ("500m", "2MEG"); false when the text starts with none.
bool engineering(const char*& text, double* value)
{
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text)
        return false;
    static constexpr struct {
        const char* suffix;
        double scale;
    } suffixes[] = { { "MEG", 1e6 }, { "T", 1e12 }, { "G", 1e9 }, { "K", 1e3 }, { "M", 1e-3 }, { "U", 1e-6 },
        { "N", 1e-9 }, { "P", 1e-12 }, { "F", 1e-15 } };
    for (const auto& entry : suffixes) {
        if (strncasecmp(end, entry.suffix, std::strlen(entry.suffix)) == 0) {
            number *= entry.scale;
            end += std::strlen(entry.suffix);
            break;
        }
    }
    while (std::isalpha(static_cast<unsigned char>(*end)))
        ++end;
    text = end;
    *value = number;
    return true;
}

// "<start> FOR <width>" or "<start> TO <stop>": the start and the width; false when it is neither.
bool pulsetimes(const char* text, double* start, double* width)
{
    double second = 0;
    if (!engineering(text, start))
        return false;
    while (*text == ' ')
        ++text;
    const bool until = strncasecmp(text, "TO", 2) == 0;
    if (!until && strncasecmp(text, "FOR", 3) != 0)
        return false;
    text += until ? 2 : 3;
    while (*text == ' ')
        ++text;
    if (!engineering(text, &second))
        return false;
    *width = until ? second - *start : second;
    return true;
}

// COUNT: decimal, or hexadecimal after "0x"; -1 when absent.
int64_t countof(IINSTANCE* instance)
{
    const char* text = instance->getstrval("COUNT", nullptr);
    if (!text)
        return -1;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return std::strtoll(text + 2, nullptr, 16);
    return std::llround(instance->getnumval("COUNT", -1));
}

// The older forms: an edge or a pulse of the given polarity at a time; false when none is set.
bool readolder(IINSTANCE* instance, Stimulus& made, double* width)
{
    for (const char* edge : { "PEDGE", "NEDGE" }) {
        if (!instance->getstrval(edge, nullptr))
            continue;
        made.states = { edge[0] == 'P' ? STATE_SLO : STATE_SHI };
        made.start = picoseconds(instance->getnumval(edge, 0));
        made.count = 1;
        return true;
    }
    for (const char* pulse : { "PPULSE", "NPULSE" }) {
        const char* text = instance->getstrval(pulse, nullptr);
        double start = 0;
        if (!text)
            continue;
        if (!pulsetimes(text, &start, width)) {
            instance->warning("%s of %s is neither '<start> FOR <width>' nor '<start> TO <stop>'.", pulse,
                instance->getname());
            return false;
        }
        made.states = { pulse[0] == 'P' ? STATE_SLO : STATE_SHI };
        made.start = picoseconds(start);
        made.count = 2;
        return true;
    }
    return false;
}

} // namespace

Stimulus readstimulus(IINSTANCE* instance)
{
    Stimulus made;
    made.states = { STATE_SLO };
    if (!instance)
        return made;
    double width = -1;
    const char* pattern = instance->getstrval("PATTERN", nullptr);
    if (!readolder(instance, made, &width)) {
        made.states = { statenamed(instance->getstrval("INIT", nullptr), STATE_SLO) };
        made.start = picoseconds(instance->getnumval("START", 0));
        made.count = countof(instance);
    }
    if (pattern && *pattern) {
        for (const char* c = pattern; *c; ++c)
            made.states.push_back(slotof(*c));
    } else {
        made.states.push_back(opposite(made.states[0]));
        made.states.push_back(made.states[0]);
    }
    if (width < 0) {
        const double clock = instance->getnumval("CLOCK", 1);
        width = instance->getnumval("WIDTH", clock > 0 ? 0.5 / clock : 0);
    }
    made.mark = picoseconds(instance->getnumval("MARK", width));
    made.space = picoseconds(instance->getnumval("SPACE", width));
    if (made.count < -1)
        made.count = 0;
    // A slot of no time would keep the run at one instant when the slots go on without end.
    const bool endless = made.count == -1 || made.count > 1;
    if (endless && (made.mark <= 0 || made.space <= 0)) {
        instance->warning(
            "Generator %s has no time for its slots (MARK, SPACE, WIDTH or CLOCK); it holds its "
            "initial state.",
            instance->getname());
        made.count = 0;
    }
    return made;
}

} // namespace pallex
