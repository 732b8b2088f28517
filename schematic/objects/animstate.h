#pragma once

// What a simulation tells an object to show while it animates the sheet (BASE::animate): a
// record of a kind, for a pin of the object, with a logic state or an analog voltage and current.

#include <cstdint>

#include "platform/win/colour.h"

constexpr int ANIM_LOGICSTATE = 3; // a wire's logic state
constexpr int ANIM_PINSTATE = 5; // a component pin's logic state
constexpr int ANIM_ANALOG = 6; // a wire's voltage and current
constexpr int ANIM_VALUE = 0; // a probe's reading: the number in voltage
constexpr int ANIM_TEXT = 100; // a probe's reading as text

// The design's animation option flags: logic states of pins, wire voltage by colour, wire current
// by arrows, the interactive options changed from the animation dialog, voltage and current on
// probes.
constexpr int32_t ANIM_PINSTATES = 0x01;
constexpr int32_t ANIM_WIRECOLOURS = 0x02;
constexpr int32_t ANIM_WIREARROWS = 0x04;
constexpr int32_t ANIM_OPTIONSCHANGED = 0x10;
constexpr int32_t ANIM_PROBEVALUES = 0x20;

struct ANIMSTATE {
    int kind = 0;
    int pin = 0;
    uint32_t state = 0; // logic state bits
    double voltage = 0;
    double current = 0;
    const char* text = nullptr; // ANIM_TEXT
};

// No colour: the object's own.
constexpr COLORREF ANIM_NOCOLOUR = 0xFFFFFFFF;

// The colour of a logic state: bit 0x20 cyan; else the two low bits 3 high, 1 low; any other
// non-zero state undefined; 0 none (ANIM_NOCOLOUR). The logic colours are the drawing settings'.
COLORREF getstatecolour(uint32_t state);
// The colour of a voltage: beyond the maximum voltage the positive or negative colour itself,
// exactly 0 the zero colour; else per channel E sqrt(t) + Z sqrt(1 - t), limited to 255, with t the
// magnitude over the maximum, E the positive (negative) colour and Z the zero colour.
COLORREF getvoltagecolour(double volts);
