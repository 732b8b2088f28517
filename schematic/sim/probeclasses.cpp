// What the voltage probe, the current probe and the tape add to every probe: their symbols and
// descriptions, the live reading a simulation shows on the probes, the tape's mode.

#include <cstdio>
#include <string>

#include "core/text/format.h"
#include "platform/kelmar/drawmodes.h"
#include "schematic/objects/animstate.h"
#include "schematic/sim/probe.h"

namespace tavi {

namespace {

// What a probe reads: the property it shows the reading in, the unit, and the magnitude below
// which the solver's residue reads as zero.
struct QUANTITY {
    const char* key;
    const char* unit;
    double floor;
};
constexpr QUANTITY VOLTAGE { "V", "V", 1e-6 };
constexpr QUANTITY CURRENT { "I", "A", 1e-9 };

// The reading as the property text shows it; empty when the state carries none.
std::string reading(const ANIMSTATE* state, const QUANTITY& quantity)
{
    if (!state)
        return {};
    if (state->kind == ANIM_VALUE)
        return fmtreading(state->voltage, quantity.floor, quantity.unit);
    if (state->kind == ANIM_TEXT && state->text)
        return state->text;
    return {};
}

// The reading into the property, its name hidden as the unit tells what it is (the animation
// ended: the property goes), the block redrawn.
void showreading(PROBE& probe, const QUANTITY& quantity, const ANIMSTATE* state, VGDVC* device)
{
    const std::string text = reading(state, quantity);
    if (state && text.empty())
        return;
    TEXTBLOCK& block = probe.getprops();
    if (device && state)
        block.plot(device, DRAW_ERASE, drawmodeword(DRAW_ERASE));
    block.getproptext().add(nullptr, quantity.key, state ? text.c_str() : nullptr, 1);
    block.changed();
    if (device && state)
        block.plot(device, DRAW_VIEW, drawmodeword(DRAW_VIEW));
    probe.changed();
}

} // namespace

VPROBE::VPROBE(const CTS& at)
    : PROBE(CLASS_VPROBE, at, "$VPROBE", "VPROBE LABEL")
{
    setsize(sizeof(VPROBE));
}

int VPROBE::describe(int index, std::string& text)
{
    char line[256];
    std::snprintf(line, sizeof line, "VOLTAGE PROBE %s, Instance=%s", getname(), instancename());
    text = line;
    return 1;
}

void VPROBE::animate(const ANIMSTATE* state, VGDVC* device)
{
    showreading(*this, VOLTAGE, state, device);
}

IPROBE::IPROBE(const CTS& at)
    : PROBE(CLASS_IPROBE, at, "$IPROBE", "IPROBE LABEL")
{
    setsize(sizeof(IPROBE));
}

int IPROBE::describe(int index, std::string& text)
{
    char line[256];
    std::snprintf(line, sizeof line, "CURRENT PROBE %s, Instance=%s", getname(), instancename());
    text = line;
    return 1;
}

void IPROBE::animate(const ANIMSTATE* state, VGDVC* device)
{
    showreading(*this, CURRENT, state, device);
}

TAPE::TAPE(const CTS& at)
    : PROBE(CLASS_TAPE, at, "$TAPE", "TAPE LABEL")
{
    setsize(sizeof(TAPE));
}

int TAPE::modeofprops()
{
    PROPTEXT& text = props.getproptext();
    return text["PLAY"] ? 1 : text["RECORD"] ? 2 : 0;
}

void TAPE::update(BOX& old, BOX& now)
{
    if (getflags() & OBJ_DRAW)
        tapemode = modeofprops();
    PROBE::update(old, now);
}

} // namespace tavi
