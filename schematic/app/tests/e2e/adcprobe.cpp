/*
 * Builds the probe case through the sheet user: the converter is placed from the picked ADC
 * device, a SINE generator is built and dropped to its left, and a wire runs from the generator's
 * pin 0 to the converter's pin named "A". A probe is clicked onto that wire's middle. Each failed
 * step returns early, so later report lines are simply missing.
 */
#include "schematic/app/tests/e2e/adcprobe.h"

#include <cstring>

#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch

POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

int pin(OBJECT* part, const char* name)
{
    for (int i = 0; i < part->numpins(); ++i)
        if (const char* pinname = part->getpinname(i); pinname && std::strcmp(pinname, name) == 0)
            return i;
    // When no pin's name matches, pin 0 is used.
    return 0;
}

} // namespace

void drawadcprobe(SHEETUSER& user, std::ostream& out)
{
    user.pickdevice("ADC");
    OBJECT* converter = user.placepart("ADC", at(0, 12));
    auto* sine = new tavi::GENERATOR(CTS(at(-20, 12)), "SINE");
    OBJECT* source = user.dropon(sine, at(-20, 12));
    // The two bools add as integers, giving 0, 1 or 2.
    out << "placed=" << (converter != nullptr) + (source != nullptr) << '\n';
    if (!converter || !source)
        return;
    WIRE* fed = user.wire(source, 0, converter, pin(converter, "A"));
    if (!fed)
        return;
    tavi::VPROBE* probe = user.clickprobe(middleof(*fed));
    if (!probe)
        return;
    out << "probe=" << probe->getname() << '\n';
    out << "source=" << sine->getname() << '\n';
    const char* listed = probe->getprop("PROBENAME");
    // A null PROBENAME prints "(none)" rather than streaming a null pointer.
    out << "probe.listed=" << (listed ? listed : "(none)") << '\n';
    listed = sine->getprop("PROBENAME");
    out << "source.listed=" << (listed ? listed : "(none)") << '\n';
}

} // namespace e2e
