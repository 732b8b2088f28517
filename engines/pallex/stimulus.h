#pragma once

#include "engines/pallex/state.h"

#include <cstdint>
#include <vector>

class IINSTANCE;

// DIGITAL!: the stimulus of the schematic's digital generators. Its pins hold the initial state
// until START, then play slots one after another: a high slot lasts the mark time, any other the
// space time. Properties (times in seconds):
//   INIT       the initial state: LOW, HIGH (or any text starting L, 0, H or 1), SLO, SHI, WLO, WHI,
//              FLOAT, PLO/ILO, PHI/IHI (absent: LOW)
//   START      when the first slot begins (0)
//   COUNT      how many slots play: 0 none, -1 without end (the slots repeat), decimal or 0x hex
//   PATTERN    the slots, one a character: H, 1 or + high; h weak high; L, 0 or - low; l weak low;
//              anything else floating. Without it the slots toggle between the initial state's
//              opposite and the initial state.
//   MARK, SPACE, or WIDTH for both: the slot times; else half the period of CLOCK (Hz); else 0.5 s
//   PEDGE, NEDGE (time): one rising or falling edge then; PPULSE, NPULSE ("<start> FOR <width>" or
//   "<start> TO <stop>"): one high or low pulse. The older forms of the same stimuli.
namespace pallex {

struct Stimulus {
    std::vector<STATE> states; // [0] the initial state, then the slots in turn
    int64_t start = 0; // picoseconds
    int64_t mark = 0;
    int64_t space = 0;
    int64_t count = 0; // slots played; -1 without end
};

// The stimulus the instance's properties give. Slots that would take no time, or that follow one
// another without end at one instant, are refused with a warning through the instance: the pins
// then hold the initial state.
Stimulus readstimulus(IINSTANCE* instance);

} // namespace pallex
