/*
 * Turns a part's instance properties into a Component's delays and timing, sets each output's
 * starting state at set-up, and evaluates each primitive kind when it is run. `readproperties` and
 * `start` prepare a component; `start` writes drivers' applied states directly through `drive`.
 * Evaluation reads input nets through `input` or `nets` and, for gates and storage kinds, sends
 * new output states through `schedulewithdelay`, which picks the rise, fall or off delay. Clocks,
 * patterns and generators instead apply their state at once and re-arm themselves with `timer`.
 * Sequential state lives in the component's `word`, `aux`, `flags` and `lastclock`, so these must
 * survive between evaluations.
 */
#include "engines/contract/instance.h"
#include "engines/contract/models.h"
#include "engines/pallex/engine.h"
#include "engines/pallex/options.h"
#include "engines/pallex/resolve.h"
#include "engines/pallex/stimulus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pallex {

namespace {

// The fallback for TD when a part gives none; TDLH, TDHL and TDZ fall back from TD in turn.
constexpr int64_t DEFAULTDELAY = 10000;  // 10 ns

double number(IINSTANCE* instance, const char* name, double def)
{
    // A part without an instance takes every default.
    return instance ? instance->getnumval(name, def) : def;
}

Level invert(Level level)
{
    // Relies on LOW and HIGH differing only in their lowest bit, as the casts of single bits to
    // Level elsewhere in this file also assume.
    return level == UNKNOWN ? UNKNOWN : static_cast<Level>(level ^ 1);
}

// Hexadecimal words separated by blanks or commas; reading stops at anything else.
std::vector<uint32_t> words(const char* text)
{
    std::vector<uint32_t> result;
    // A null text reads as empty and yields no words.
    for (const char* cursor = text ? text : ""; *cursor;) {
        if (*cursor == ' ' || *cursor == ',' || *cursor == '\t') {
            ++cursor;
            continue;
        }
        char* end = nullptr;
        // Example: "1F, 20 zz" gives 0x1F, skips the comma and blank, gives 0x20, then stops at
        // 'z' because strtoul consumes nothing there. Values wider than 32 bits are cut by the
        // cast below.
        unsigned long word = std::strtoul(cursor, &end, 16);
        if (end == cursor)
            break;
        result.push_back(static_cast<uint32_t>(word));
        cursor = end;
    }
    return result;
}

// The starting state of a flip-flop, latch or counter: INIT, else drawn from INITSEED.
uint64_t initial(IINSTANCE* instance)
{
    // INIT counts as given when its string value exists at all; its value is cut to 32 bits.
    if (instance && instance->getstrval("INIT", nullptr))
        return static_cast<uint32_t>(initvalof(instance, "INIT", 0));
    return randominit(instance, "INIT");
}

}  // namespace

void Engine::readproperties(PXobject* part, Component& component)
{
    IINSTANCE* instance = part->instance;
    switch (part->kind) {
    case Kind::CLOCK: {
        // PERIOD defaults to 1 µs, and a positive FREQ overrides it.
        double period = number(instance, "PERIOD", 1e-6);
        double frequency = number(instance, "FREQ", 0);
        if (frequency > 0)
            period = 1 / frequency;
        double duty = std::clamp(number(instance, "DUTY", 0.5), 0.0, 1.0);
        int64_t whole = picoseconds(period);
        // `rise` is the high time and `fall` the low time; taking `fall` as the rest keeps their
        // sum exactly the period. Example: FREQ 1e6 and DUTY 0.25 give 1000000 ps, so rise 250000
        // and fall 750000.
        component.rise = std::llround(static_cast<double>(whole) * duty);
        component.fall = whole - component.rise;
        // TDELAY holds back the clock's first edge.
        component.off = picoseconds(number(instance, "TDELAY", 0));
        return;
    }
    case Kind::PATTERN:
        // DATA gives the words, STEP the time between them, and REPEAT whether the list starts
        // over.
        part->words = words(instance ? instance->getstrval("DATA", nullptr) : nullptr);
        component.aux = picoseconds(number(instance, "STEP", 1e-6));
        component.off = picoseconds(number(instance, "TDELAY", 0));
        // `start` keeps only this REPEAT bit of the flags, so it has to be read here.
        component.flags = instance && instance->getboolval("REPEAT", 0) ? REPEAT : 0;
        return;
    case Kind::GENERATOR: {
        // The stimulus's states go into `words` with the initial state first and the slots after
        // it; `aux` is how many slots to play.
        Stimulus stimulus = readstimulus(instance);
        part->words = std::move(stimulus.states);
        component.off = stimulus.start;
        component.rise = stimulus.mark;
        component.fall = stimulus.space;
        component.aux = stimulus.count;
        return;
    }
    // These kinds take no delay properties.
    case Kind::PULLUP:
    case Kind::PULLDOWN:
    case Kind::SWITCH:
    case Kind::DPROBE:
    case Kind::DUMMY:
    case Kind::MODEL:
        return;
    default:
        break;
    }
    // Every other kind is a timed primitive. Example: no TD and a TDLH of 2 ns give rise 2000,
    // fall 10000 and, without TDZ, off 2000, the faster of the two.
    int64_t td = delayof(instance, "TD", DEFAULTDELAY, true);
    component.rise = delayof(instance, "TDLH", td, false);
    component.fall = delayof(instance, "TDHL", td, false);
    component.off = delayof(instance, "TDZ", std::min(component.rise, component.fall), false);
}

// Sets an output's starting state; only at set-up.
void Engine::drive(uint32_t output, STATE state)
{
    // NONE marks an unconnected output, which gets nothing.
    if (output != NONE)
        drivers[output].applied = state;
}

void Engine::start(PXobject* part, Component& component)
{
    IINSTANCE* instance = part->instance;
    const uint32_t* outputs = componentoutputs.data() + component.firstoutput;
    // Drops UNDEFINED and CLOSED so each set-up starts fresh, while keeping REPEAT, which comes
    // from the properties.
    component.flags &= REPEAT;
    switch (part->kind) {
    case Kind::BUFFER:
    case Kind::INVERTER:
    case Kind::AND:
    case Kind::NAND:
    case Kind::OR:
    case Kind::NOR:
    case Kind::XOR:
    case Kind::XNOR:
    case Kind::TRIBUF:
    case Kind::TRIINV: {
        // A gate starts strongly undefined unless INIT is given, and then it takes INIT's lowest
        // bit.
        bool given = instance && instance->getstrval("INIT", nullptr);
        drive(outputs[0], given ? strong(initvalof(instance, "INIT", 0) & 1 ? HIGH : LOW) : STATE_SUD);
        return;
    }
    case Kind::DFF:
    case Kind::JKFF:
    case Kind::DLATCH:
    case Kind::SRLATCH: {
        // Flip-flops and latches drive Q on output 0 and its inverse on output 1.
        Level q = (initial(instance) & 1) ? HIGH : LOW;
        component.word = q;
        drive(outputs[0], strong(q));
        drive(outputs[1], strong(invert(q)));
        return;
    }
    case Kind::COUNTER: {
        // Output 0 is the carry and outputs 1 and up are the count bits. Example: 5 outputs give
        // width 4 and mask 0xF, so INIT 0x1A starts the count at 0xA.
        uint32_t width = component.outputs > 0 ? component.outputs - 1 : 0;
        uint64_t mask = (uint64_t { 1 } << width) - 1;
        component.word = initial(instance) & mask;
        // -1 matches no output key that `evaluatecounter` builds, so the first evaluation
        // schedules every output.
        component.aux = -1;
        drive(outputs[0], STATE_SUD);
        for (uint32_t bit = 0; bit < width; ++bit)
            drive(outputs[1 + bit], strong((component.word >> bit) & 1 ? HIGH : LOW));
        return;
    }
    case Kind::SHIFTREG: {
        // Every output of a shift register is a bit; `aux` at 0 means no bit is unknown.
        uint64_t mask = (uint64_t { 1 } << component.outputs) - 1;
        component.word = initial(instance) & mask;
        component.aux = 0;
        for (uint32_t bit = 0; bit < component.outputs; ++bit)
            drive(outputs[bit], strong((component.word >> bit) & 1 ? HIGH : LOW));
        return;
    }
    case Kind::MUX:
    case Kind::DECODER:
        // Multiplexers and decoders start undefined until their first evaluation.
        for (uint32_t at = 0; at < component.outputs; ++at)
            drive(outputs[at], STATE_SUD);
        return;
    case Kind::CLOCK:
        // A clock starts low, so its first edge, a rise, comes after one low time past TDELAY;
        // with a zero low time it stays high for good, and with a zero high time it stays low.
        component.word = LOW;
        drive(outputs[0], STATE_SLO);
        if (component.rise > 0 && component.fall > 0)
            timer(component.part, component.off + component.fall);
        else if (component.rise > 0)
            drive(outputs[0], STATE_SHI);
        return;
    case Kind::PATTERN: {
        component.word = 0;
        // The first word shows at set-up; later words follow every STEP after TDELAY, but only
        // when there is more than one word and the step is positive.
        uint32_t word = part->words.empty() ? 0 : part->words[0];
        for (uint32_t bit = 0; bit < component.outputs; ++bit)
            drive(outputs[bit], (word >> bit) & 1 ? STATE_IHI : STATE_ILO);
        bool more = part->words.size() > 1;
        if (more && component.aux > 0)
            timer(component.part, component.off + component.aux);
        return;
    }
    case Kind::GENERATOR:
        component.word = 0;
        // `words[0]` is the initial state; the first slot plays at TDELAY when there are slots and
        // a nonzero count.
        for (uint32_t at = 0; at < component.outputs; ++at)
            drive(outputs[at], part->words[0]);
        if (component.aux != 0 && part->words.size() > 1)
            timer(component.part, component.off);
        return;
    case Kind::PULLUP:
    case Kind::PULLDOWN:
        // Pull-ups and pull-downs drive weak levels on every output for good.
        for (uint32_t at = 0; at < component.outputs; ++at)
            drive(outputs[at], part->kind == Kind::PULLUP ? STATE_WHI : STATE_WLO);
        return;
    default:
        return;
    }
}

void Engine::schedulewithdelay(const Component& component, uint32_t slot, STATE state)
{
    uint32_t driver = componentoutputs[component.firstoutput + slot];
    if (driver == NONE)
        return;
    int64_t delay = 0;
    // While settling every delay is zero. Otherwise a release (strength 0) waits `off`, a high
    // waits `rise`, a low waits `fall`, and an undefined level waits the faster of the two, so it
    // shows up no later than either level would.
    if (!settling) {
        if (strengthof(state) == 0)
            delay = component.off;
        else if (levelof(state) == HIGH)
            delay = component.rise;
        else if (levelof(state) == LOW)
            delay = component.fall;
        else
            delay = std::min(component.rise, component.fall);
    }
    // The time is absolute; the driver is scheduled, not applied in the current step.
    schedule(driver, state, now + delay);
}

void Engine::evaluate(uint32_t index)
{
    Component& component = components[index];
    // Clocks, patterns, generators and pulls fall to the default and do nothing here.
    switch (component.kind) {
    case Kind::BUFFER:
    case Kind::INVERTER:
    case Kind::AND:
    case Kind::NAND:
    case Kind::OR:
    case Kind::NOR:
    case Kind::XOR:
    case Kind::XNOR:
        return evaluategate(component);
    case Kind::TRIBUF:
    case Kind::TRIINV:
        return evaluatetristate(component);
    case Kind::DFF:
    case Kind::JKFF:
    case Kind::SRLATCH:
        return evaluateflipflop(component);
    case Kind::DLATCH:
        return evaluatelatch(component);
    case Kind::COUNTER:
        return evaluatecounter(component);
    case Kind::SHIFTREG:
        return evaluateshifter(component);
    case Kind::MUX:
        return evaluatemux(component);
    case Kind::DECODER:
        return evaluatedecoder(component);
    case Kind::SWITCH:
        return evaluateswitch(component);
    case Kind::DPROBE:
        // A probe records its pins each time it is evaluated.
        return sample(parts[component.part].get());
    case Kind::MODEL: {
        IPALLEXMODEL* model = parts[component.part]->model;
        // A part without a model does nothing when evaluated.
        if (model)
            model->simulate(now, SIM_EVALUATE);
        return;
    }
    default:
        return;
    }
}

void Engine::evaluategate(Component& component)
{
    const uint32_t* inputs = componentinputs.data() + component.firstinput;
    Level result = UNKNOWN;
    switch (component.kind) {
    case Kind::BUFFER:
    case Kind::INVERTER:
        // With no input a buffer or inverter drives undefined.
        result = component.inputs ? input(component, 0, UNKNOWN) : UNKNOWN;
        break;
    case Kind::AND:
    case Kind::NAND:
    case Kind::OR:
    case Kind::NOR: {
        // The controlling level decides alone; otherwise an unknown input leaves the result unknown.
        bool andgate = component.kind == Kind::AND || component.kind == Kind::NAND;
        Level controlling = andgate ? LOW : HIGH;
        // Starts at the non-controlling level. Example: a NAND with HIGH, UNKNOWN, LOW turns
        // UNKNOWN at the second input, LOW at the third and stops there, then inverts to HIGH.
        result = component.inputs ? invert(controlling) : UNKNOWN;
        for (uint32_t at = 0; at < component.inputs; ++at) {
            Level level = levelof(nets[inputs[at]].state);
            if (level == controlling) {
                result = controlling;
                break;
            }
            if (level == UNKNOWN)
                result = UNKNOWN;
        }
        break;
    }
    default: {
        uint32_t parity = 0;
        // XOR and XNOR take the parity, and the loop stops at the first unknown input. Example:
        // HIGH, HIGH, HIGH give parity 1, so XOR drives HIGH and XNOR LOW.
        result = component.inputs ? LOW : UNKNOWN;
        for (uint32_t at = 0; at < component.inputs && result != UNKNOWN; ++at) {
            Level level = levelof(nets[inputs[at]].state);
            if (level == UNKNOWN)
                result = UNKNOWN;
            parity ^= level;
        }
        if (result != UNKNOWN)
            result = static_cast<Level>(parity & 1);
        break;
    }
    }
    bool inverting = component.kind == Kind::INVERTER || component.kind == Kind::NAND || component.kind == Kind::NOR
        || component.kind == Kind::XNOR;
    // The output is always driven strongly, UNKNOWN included.
    schedulewithdelay(component, 0, strong(inverting ? invert(result) : result));
}

void Engine::evaluatetristate(Component& component)
{
    // Data is slot 0 and enable slot 1. A high enable drives the data strongly, a low one releases
    // the output (delayed by `off`), and an unknown one drives strong undefined.
    Level data = input(component, 0, UNKNOWN);
    Level enable = input(component, 1, UNKNOWN);
    if (component.kind == Kind::TRIINV)
        data = invert(data);
    STATE state = enable == HIGH ? strong(data) : enable == LOW ? STATE_NONE : STATE_SUD;
    schedulewithdelay(component, 0, state);
}

void Engine::setlevel(Component& component, Level q)
{
    // `word` holds Q, UNKNOWN included; output 0 gets Q and output 1 its inverse.
    component.word = q;
    schedulewithdelay(component, 0, strong(q));
    schedulewithdelay(component, 1, strong(invert(q)));
}

ClockEdge Engine::clockedge(Component& component, Level clock)
{
    // Only an unknown clock seen before any known level is recorded as UNKNOWN; later unknowns
    // keep the last known level. So LOW, UNKNOWN, HIGH counts as a rise, and a clock first seen
    // HIGH makes no edge at all.
    uint8_t last = component.lastclock;
    if (clock == UNKNOWN) {
        if (last == NOCLOCK)
            component.lastclock = UNKNOWN;
        return ClockEdge::NONE;
    }
    component.lastclock = clock;
    if (clock == LOW)
        return ClockEdge::NONE;
    return last == LOW ? ClockEdge::RISING : last == UNKNOWN ? ClockEdge::MAYBE : ClockEdge::NONE;
}

// Edge-triggered flip-flops and the SR latch: set and reset act at once, high, and win over the clock.
void Engine::evaluateflipflop(Component& component)
{
    Level q = static_cast<Level>(component.word);
    // Slots: a DFF has D 0, clock 1, set 2, reset 3; a JKFF has J 0, K 1, clock 2, set 3, reset 4;
    // an SR latch has set 0, reset 1. Unconnected set and reset read LOW.
    uint32_t setslot = component.kind == Kind::DFF ? 2 : component.kind == Kind::JKFF ? 3 : 0;
    Level set = input(component, setslot, LOW);
    Level reset = input(component, setslot + 1, LOW);
    if (component.kind == Kind::SRLATCH) {
        if (set == LOW && reset == LOW)
            return;
        // Set wins alone and reset wins alone; both high or any unknown make Q unknown.
        return setlevel(component, set == HIGH && reset == LOW ? HIGH : set == LOW && reset == HIGH ? LOW : UNKNOWN);
    }
    uint32_t clockslot = component.kind == Kind::DFF ? 1 : 2;
    Level clock = input(component, clockslot, LOW);
    // The edge is taken before set and reset are checked, so `lastclock` keeps following the clock
    // while they hold Q.
    ClockEdge edge = clockedge(component, clock);
    if (set != LOW || reset != LOW)
        return setlevel(component, set == HIGH && reset == LOW ? HIGH : set == LOW && reset == HIGH ? LOW : UNKNOWN);
    if (edge == ClockEdge::NONE)
        return;
    bool rising = edge == ClockEdge::RISING;
    Level next;
    if (component.kind == Kind::DFF) {
        next = input(component, 0, UNKNOWN);
    } else {
        Level j = input(component, 0, UNKNOWN);
        Level k = input(component, 1, UNKNOWN);
        // An unknown J or K gives unknown; both high toggle; otherwise J sets, K resets, and
        // neither holds.
        if (j == UNKNOWN || k == UNKNOWN)
            next = UNKNOWN;
        else if (j == HIGH && k == HIGH)
            next = invert(q);
        else
            next = j == HIGH ? HIGH : k == HIGH ? LOW : q;
    }
    // An edge that may or may not have happened keeps only what both outcomes agree on.
    setlevel(component, rising || next == q ? next : UNKNOWN);
}

void Engine::evaluatelatch(Component& component)
{
    // Slots: D 0, enable 1, set 2, reset 3; set and reset act as on the flip-flops.
    Level q = static_cast<Level>(component.word);
    Level set = input(component, 2, LOW);
    Level reset = input(component, 3, LOW);
    if (set != LOW || reset != LOW)
        return setlevel(component, set == HIGH && reset == LOW ? HIGH : set == LOW && reset == HIGH ? LOW : UNKNOWN);
    Level enable = input(component, 1, LOW);
    if (enable == LOW)
        return;
    Level data = input(component, 0, UNKNOWN);
    // Transparent while enable is high. With enable unknown, Q stays known only where D already
    // equals it.
    setlevel(component, enable == HIGH || data == q ? data : UNKNOWN);
}

void Engine::evaluatecounter(Component& component)
{
    // Slots: clock 0, enable 1 (unconnected reads HIGH), reset 2. Once marked UNDEFINED, only a
    // high reset clears the count; an unknown enable still counts but marks it.
    Level clock = input(component, 0, LOW);
    Level enable = input(component, 1, HIGH);
    Level reset = input(component, 2, LOW);
    ClockEdge edge = clockedge(component, clock);
    uint32_t width = component.outputs > 0 ? component.outputs - 1 : 0;
    uint64_t mask = (uint64_t { 1 } << width) - 1;
    if (reset == HIGH) {
        component.word = 0;
        component.flags &= ~UNDEFINED;
    } else if (reset == UNKNOWN) {
        component.flags |= UNDEFINED;
    } else if (edge == ClockEdge::RISING && enable != LOW) {
        // Wraps within the width. Example: with width 4, 15 plus one is 0.
        component.word = (component.word + 1) & mask;
        if (enable == UNKNOWN)
            component.flags |= UNDEFINED;
    } else if (edge == ClockEdge::MAYBE && enable != LOW) {
        component.flags |= UNDEFINED;
    }
    bool undefined = component.flags & UNDEFINED;
    // Most evaluations (the falling clock edge) leave every output as it was.
    int64_t outputs = static_cast<int64_t>(component.word | uint64_t { undefined } << 33 | uint64_t { enable } << 34);
    if (outputs == component.aux)
        return;
    component.aux = outputs;
    for (uint32_t bit = 0; bit < width; ++bit) {
        Level level = undefined ? UNKNOWN : static_cast<Level>((component.word >> bit) & 1);
        schedulewithdelay(component, 1 + bit, strong(level));
    }
    Level carry = LOW;
    if (undefined)
        carry = UNKNOWN;
    else if (component.word == mask && width > 0)
        carry = enable;
    schedulewithdelay(component, 0, strong(carry));
}

// A shift register keeps its bits in `word` and the bits it cannot know in `aux`.
void Engine::evaluateshifter(Component& component)
{
    // Slots: data 0, clock 1, enable 2 (unconnected reads HIGH), reset 3. Bits shift toward the
    // top and data enters bit 0. An unknown reset makes every set bit unknown, since clearing them
    // leaves zeros known either way.
    Level clock = input(component, 1, LOW);
    Level enable = input(component, 2, HIGH);
    Level reset = input(component, 3, LOW);
    ClockEdge edge = clockedge(component, clock);
    uint64_t mask = (uint64_t { 1 } << component.outputs) - 1;
    uint64_t word = component.word;
    uint64_t unknown = static_cast<uint64_t>(component.aux);
    bool rising = edge == ClockEdge::RISING;
    if (reset == HIGH) {
        word = unknown = 0;
    } else if (reset == UNKNOWN) {
        unknown |= word;
    } else if (edge != ClockEdge::NONE && enable != LOW) {
        Level data = input(component, 0, UNKNOWN);
        uint64_t shifted = ((word << 1) | (data == HIGH)) & mask;
        uint64_t shiftedunknown = ((unknown << 1) | (data == UNKNOWN)) & mask;
        // A shift that may or may not have happened keeps only the bits both outcomes agree on.
        if (rising && enable == HIGH)
            unknown = shiftedunknown;
        else
            unknown |= shiftedunknown | (word ^ shifted);
        word = shifted;
    }
    // Unknown bits are kept as 0 in `word`, so the comparison below sees each state one way only.
    word &= ~unknown;
    // No change schedules nothing.
    if (word == component.word && static_cast<int64_t>(unknown) == component.aux)
        return;
    component.word = word;
    component.aux = static_cast<int64_t>(unknown);
    for (uint32_t bit = 0; bit < component.outputs; ++bit) {
        Level level = (unknown >> bit) & 1 ? UNKNOWN : static_cast<Level>((word >> bit) & 1);
        schedulewithdelay(component, bit, strong(level));
    }
}

// The select word of the select inputs from slot `first` on: known bits in *select, undefined ones
// in *unknown; unconnected bits read low.
void Engine::selectof(const Component& component, uint32_t first, uint32_t* select, uint32_t* unknown) const
{
    *select = *unknown = 0;
    for (uint32_t bit = 0; bit < MAXSELECT; ++bit) {
        // Reads MAXSELECT bits whatever the part has; bits beyond its inputs read LOW.
        Level level = input(component, first + bit, LOW);
        if (level == HIGH)
            *select |= 1u << bit;
        else if (level == UNKNOWN)
            *unknown |= 1u << bit;
    }
}

void Engine::evaluatemux(Component& component)
{
    constexpr uint32_t DATA = 1;
    uint32_t select;
    uint32_t unknown;
    // Slots: enable 0, data from 1 for MAXWIDTH inputs, then the selects. The loop runs through
    // every nonempty subset of the unknown bits. Example: select 0b00 with bit 1 unknown compares
    // data input 2 against data input 0.
    selectof(component, DATA + MAXWIDTH, &select, &unknown);
    // With undefined select bits the output is known only when every input they may pick agrees.
    Level result = input(component, DATA + select, UNKNOWN);
    for (uint32_t also = unknown; also && result != UNKNOWN; also = (also - 1) & unknown) {
        if (input(component, DATA + (select | also), UNKNOWN) != result)
            result = UNKNOWN;
    }
    Level enable = input(component, 0, HIGH);
    // A low enable forces LOW; an unknown enable keeps only a LOW result.
    if (enable == LOW)
        result = LOW;
    else if (enable == UNKNOWN && result != LOW)
        result = UNKNOWN;
    schedulewithdelay(component, 0, strong(result));
    // Output 1 carries the inverse.
    schedulewithdelay(component, 1, strong(invert(result)));
}

void Engine::evaluatedecoder(Component& component)
{
    uint32_t select;
    uint32_t unknown;
    selectof(component, 1, &select, &unknown);
    Level enable = input(component, 0, HIGH);
    // Enable is slot 0 and the selects follow. Outputs whose known bits match the select are
    // candidates: they go HIGH when the choice is certain and UNKNOWN otherwise, and every other
    // output goes LOW. Example: select 0b01 with bit 1 unknown makes outputs 1 and 3 UNKNOWN and
    // the rest LOW.
    Level chosen = enable == HIGH && unknown == 0 ? HIGH : UNKNOWN;
    for (uint32_t output = 0; output < component.outputs; ++output) {
        bool candidate = enable != LOW && (output & ~unknown) == select;
        schedulewithdelay(component, output, strong(candidate ? chosen : LOW));
    }
}

void Engine::evaluateclock(Component& component, uint32_t index)
{
    // A clock changes in the current step without propagation delay, then waits out the phase it
    // just entered: `rise` when high, `fall` when low.
    component.word ^= 1;
    bool high = component.word == HIGH;
    apply(componentoutputs[component.firstoutput], high ? STATE_SHI : STATE_SLO);
    timer(index, now + (high ? component.rise : component.fall));
}

void Engine::evaluatepattern(Component& component, uint32_t index)
{
    const std::vector<uint32_t>& list = parts[component.part]->words;
    // Advances, wrapping to the first word, which is reached only when REPEAT re-arms the timer.
    // Example: 3 words without REPEAT show words 0, 1 and 2, then stop.
    component.word = component.word + 1 < list.size() ? component.word + 1 : 0;
    uint32_t word = list[component.word];
    for (uint32_t bit = 0; bit < component.outputs; ++bit) {
        uint32_t driver = componentoutputs[component.firstoutput + bit];
        if (driver != NONE)
            apply(driver, (word >> bit) & 1 ? STATE_IHI : STATE_ILO);
    }
    if (component.word + 1 < list.size() || (component.flags & REPEAT))
        timer(index, now + component.aux);
}

void Engine::evaluategenerator(Component& component, uint32_t index)
{
    // words holds the initial state, then the slots.
    const std::vector<uint32_t>& slots = parts[component.part]->words;
    // Slots cycle by modulo past the initial state while `word` counts the slots played. Example:
    // a count of 3 with 2 slots plays slot 1, slot 2, slot 1, then stops. A negative count plays
    // forever.
    const STATE state = slots[1 + component.word % (slots.size() - 1)];
    ++component.word;
    for (uint32_t at = 0; at < component.outputs; ++at) {
        uint32_t driver = componentoutputs[component.firstoutput + at];
        if (driver != NONE)
            apply(driver, state);
    }
    if (component.aux < 0 || component.word < static_cast<uint64_t>(component.aux))
        timer(index, now + (levelof(state) == HIGH ? component.rise : component.fall));
}

STATE Engine::exclude(uint32_t index, uint32_t own)
{
    // An unconnected side contributes nothing.
    if (index == NONE)
        return STATE_NONE;
    Resolver resolver;
    const Net& record = nets[index];
    for (uint32_t at = 0; at < record.drivers; ++at) {
        uint32_t driver = netdrivers[record.firstdriver + at];
        // Leaving out the switch's own driver keeps its drive from feeding back into what it
        // passes on.
        if (driver != own)
            resolver.add(drivers[driver].applied);
    }
    STATE state = resolver.result();
    // The contention bit is stripped, and a state without strength becomes a plain release.
    return strengthof(state) ? state & ~STATE_CONTENTION : STATE_NONE;
}

// A closed switch drives each side with what the other side's own drivers give, without delay.
void Engine::evaluateswitch(Component& component)
{
    // A connected control (slot 2) closes the switch when high; without one, the CLOSED flag set
    // by actuation decides. Input slots 0 and 1 are the nets of sides a and b, and outputs 0 and 1
    // are the switch's drivers on them.
    bool closed = componentinputs[component.firstinput + 2] == NONE ? (component.flags & CLOSED) != 0
                                                                     : input(component, 2, LOW) == HIGH;
    uint32_t sidea = componentoutputs[component.firstoutput];
    uint32_t sideb = componentoutputs[component.firstoutput + 1];
    if (sidea == NONE || sideb == NONE)
        return;
    STATE toa = closed ? exclude(componentinputs[component.firstinput + 1], sideb) : STATE_NONE;
    STATE tob = closed ? exclude(componentinputs[component.firstinput], sidea) : STATE_NONE;
    // Scheduled at now rather than through `schedulewithdelay`, so a switch adds no delay even
    // outside settling; an open switch releases both sides.
    schedule(sidea, toa, now);
    schedule(sideb, tob, now);
}

}  // namespace pallex
