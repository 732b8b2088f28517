// A model library for the tests of active components, built against activemodel.h alone: a lamp
// whose bulb glows with the analogue value (0 dark, 1 full), its brightness written under it. It
// records every call it gets, a line each, which the tests read through testmodelcalls. Built three
// ways: whole (LAMPTEST), without createactivemodel (NOCREATE) and without deleteactivemodel
// (NODELETE), for the loader's failures. It makes no model for the device "NOMODEL".

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <strings.h>

#include "schematic/sim/active/activemodel.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string calls;

void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void record(const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    (calls += line) += '\n';
}

// Model units: thousandths of an inch. The bulb: a circle of 100 about the origin.
constexpr int BULB = 100;

uint32_t rgb(int red, int green, int blue)
{
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

class LAMPMODEL final : public ICOMPONENTMODEL {
public:
    void attach(ICOMPONENT* part) override
    {
        record("attach");
        component = part;
        component->setscale(1000);
        outline = component->creategstyle(nullptr);
        label = component->createtstyle(nullptr);
        component->setheight(60);
        // The tests bind keys through the part's properties.
        if (const char* keys = component->getprop("MODELKEYS"))
            component->registerkey(uint32_t(std::strtoul(keys, nullptr, 16)));
    }
    void reservedslot2() override { record("slot 2"); }
    void reservedslot3() override { record("slot 3"); }
    void draw(int state) override
    {
        record("draw %d", state);
        drawlamp();
    }
    void animate(int element, STATEDATA* data) override
    {
        if (data->kind != STATEDATA_ANALOG) {
            record("animate %d kind %u %d", element, data->kind, data->number);
            return;
        }
        record("animate %d kind 0 %g", element, data->value);
        const double value = data->value; // the packed record's field, which clamp may not bind
        const double now = std::clamp(value, 0.0, 1.0);
        if (now == brightness)
            return;
        brightness = now;
        drawlamp();
    }
    int actuate(uint32_t key, int x, int y, uint32_t flags) override
    {
        record("actuate %X %d %d %08X", key, x, y, flags);
        return flags == ACTUATE_PROBE ? 1 : int(flags & ACTUATE_LEFTBUTTON);
    }

private:
    void drawlamp()
    {
        const int level = int(brightness * 255 + 0.5);
        component->selectgstyle(outline);
        component->setpenwidth(8);
        component->setpencolour(rgb(0, 0, 0));
        component->setbrush(rgb(48 + level * 207 / 255, 48 + level * 207 / 255, 48 - level * 48 / 255));
        component->drawcircle(0, 0, BULB);
        component->drawline(-70, -70, 70, 70);
        component->drawline(-70, 70, 70, -70);
        component->selecttstyle(label);
        component->drawtext(0, -BULB - 80, 0, 0, "%d%%", int(brightness * 100 + 0.5));
    }

    ICOMPONENT* component = nullptr;
    GSTYLE* outline = nullptr;
    TSTYLE* label = nullptr;
    double brightness = 0;
};

} // namespace

EXPORT const char* testmodelcalls()
{
    return calls.c_str();
}

EXPORT void cleartestmodelcalls()
{
    calls.clear();
}

#ifndef NOCREATE
EXPORT ICOMPONENTMODEL* createactivemodel(const char* device)
{
    record("create %s", device);
    if (strcasecmp(device, "NOMODEL") == 0)
        return nullptr;
#ifdef NODELETE
    // Nothing will free it: one model of the library's own serves every part.
    static LAMPMODEL kept;
    return &kept;
#else
    return new LAMPMODEL;
#endif
}
#endif

#ifndef NODELETE
EXPORT void deleteactivemodel(ICOMPONENTMODEL* model)
{
    record("delete");
    delete static_cast<LAMPMODEL*>(model);
}
#endif
