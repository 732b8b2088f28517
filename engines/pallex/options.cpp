/*
 * Reads a circuit's seed and delay-scale options into an Options value, and turns a part's
 * properties into delays in picoseconds and 32-bit initial values. Options::read fills a value,
 * and options() holds the one shared copy that delayof, randominit and initvalof consult. Each
 * random draw hashes the part name, then the property name, and then mixes in the seed. The result
 * depends on those three alone and not on the order in which parts read their properties.
 */
#include "engines/pallex/options.h"

#include "engines/contract/instance.h"
#include "engines/pallex/pallex.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace pallex {

namespace {

// Null text is never RANDOM, so an absent option falls through to its default.
bool israndom(const char* text)
{
    return text && strcasecmp(text, "RANDOM") == 0;
}

// A seed option: its number when it is one, else the fixed seed.
uint32_t seedof(IOPTIONS* circuit, const char* name)
{
    double value = 0;
    // Gives 1, the same as the Options defaults, for RANDOM or a non-number. Otherwise the number
    // is truncated through int64 and wrapped to 32 bits: 4294967297 gives 1, and -1.7 gives
    // 4294967295.
    if (israndom(circuit->getoptiontext(name)) || !circuit->getoption(name, &value))
        return 1;
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

uint64_t mix(uint64_t value)
{
    // Adds a constant, then runs two xor-shift-multiply rounds, so nearby inputs such as seeds 1
    // and 2 give unrelated outputs.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

uint64_t hashtext(uint64_t hash, const char* text)
{
    // Null text hashes as empty and leaves the hash unchanged.
    for (const char* c = text ? text : ""; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ull;
    return hash;
}

uint64_t draw(uint32_t seed, IINSTANCE* instance, const char* property)
{
    uint64_t hash = hashtext(0xCBF29CE484222325ull, instance ? instance->getname() : nullptr);
    hash = hashtext(hash ^ 0xFF, property);
    // The seed is mixed on its own before it joins the name hash.
    return mix(hash ^ mix(seed));
}

int64_t topicoseconds(double seconds)
{
    double ps = seconds * 1e12;
    // Near 9.2e18 ps, just under INT64_MAX, llround could not hold the result, so it clamps to
    // INT64_MAX / 2.
    if (ps >= 9.2e18)
        return INT64_MAX / 2;
    return std::llround(ps);
}

}  // namespace

Options Options::read(IOPTIONS* circuit)
{
    Options result;
    // A null circuit yields all defaults.
    if (!circuit)
        return result;
    const char* init = circuit->getoptiontext("INITSEED");
    // RANDOM or an absent INITSEED keeps the fixed seed 1.
    if (init && !israndom(init))
        result.initseed = seedof(circuit, "INITSEED");
    // TDSCALE RANDOM turns on scatter and takes its seed from TDSEED. Otherwise TDSCALE is read as
    // a plain factor.
    if (israndom(circuit->getoptiontext("TDSCALE"))) {
        result.scatter = true;
        result.delayseed = seedof(circuit, "TDSEED");
    } else {
        circuit->getoption("TDSCALE", &result.scale);
    }
    // The bounds are read even without scatter, where they go unused.
    circuit->getoption("TDLOWER", &result.lower);
    circuit->getoption("TDUPPER", &result.upper);
    return result;
}

Options& options()
{
    // A function-local static: one Options per process, default-built on first call and changed
    // through the returned reference.
    static Options current;
    return current;
}

int64_t delayof(IINSTANCE* instance, const char* property, int64_t def, bool scaledefault)
{
    double seconds = std::nan("");
    // The property is read as a number only when its text exists. NaN stands for "no usable
    // value".
    if (instance && property && instance->getstrval(property, nullptr))
        seconds = instance->getnumval(property, std::nan(""));
    // NaN compares false here and passes on to the absent case.
    if (seconds < 0) {
        instance->warning("Negative delay %s=%g ignored.", property, seconds);
        seconds = std::nan("");
    }
    if (std::isnan(seconds)) {
        if (!scaledefault)
            return def;
        // With scaledefault, def goes from picoseconds to seconds so it is scaled like a read
        // value: 10000 ps becomes 1e-8 s.
        seconds = static_cast<double>(def) * 1e-12;
    }
    const Options& used = options();
    if (!used.scatter)
        return topicoseconds(seconds * used.scale);
    // The top 53 bits times 2^-53 give a unit in [0, 1). The factor runs from lower to upper: 0.9
    // + 0.5 * 0.2 = 1.0 for unit 0.5.
    double unit = static_cast<double>(draw(used.delayseed, instance, property) >> 11) * 0x1p-53;
    return topicoseconds(seconds * (used.lower + unit * (used.upper - used.lower)));
}

uint32_t randominit(IINSTANCE* instance, const char* property)
{
    return static_cast<uint32_t>(draw(options().initseed, instance, property) >> 32);
}

int32_t initvalof(IINSTANCE* instance, const char* property, int32_t def)
{
    const char* text = instance && property ? instance->getstrval(property, nullptr) : nullptr;
    if (!text)
        return def;
    if (israndom(text))
        return static_cast<int32_t>(randominit(instance, property));
    double value = instance->getnumval(property, std::nan(""));
    // Out-of-range values fall back to def. In range, the rounded value wraps to 32 bits, so
    // 4294967295 gives -1.
    if (std::isnan(value) || std::fabs(value) > 4294967295.0)
        return def;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(value))));
}

int64_t picoseconds(double seconds)
{
    // The negated test also catches NaN. 9.2e6 s is the same 9.2e18 ps limit that topicoseconds
    // uses.
    if (!(seconds > 0))
        return 0;
    return seconds >= 9.2e6 ? INT64_MAX / 4 : std::llround(seconds * 1e12);
}

}  // namespace pallex
