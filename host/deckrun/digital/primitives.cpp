/*
 * Turns one parsed digital device card into code-model instance and .model cards appended to
 * made.cards. It dispatches by type through three lookup tables (plain and tristate gates and
 * their arrays, compound gates, flip-flops and latches) plus a pull-up and pull-down case. Each
 * translator first checks the counts in brackets, then uses Pins to walk the words after power and
 * ground in the order the card lists them, then asks made.models for the timing model's
 * parameters, and only then appends cards, so a card rejected for counts, pins or timing adds no
 * cards. Tied inputs and active-low pins set made.hilo or made.zeroinverter when the cards written
 * refer to the hilo_drive nodes or to the d_zero_inv99 model.
 */
#include "host/deckrun/digital/primitives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace deckrun::digital {
namespace {

// How many inputs a gate has: the count given (AND(3)), one, or two.
enum class Inputs { Counted, One, Two };

// One row of Gates: name is the card type it matches exactly; tristate means the card carries one
// enable pin after its inputs; array means the card holds several gates, whose number comes from
// the bracketed counts.
struct GateType {
    std::string_view name;
    std::string_view model; // of the gate itself; d_tristate for the tristate buffers
    Inputs inputs;
    bool tristate;
    bool array;
};

// The gates, their tristate forms and their arrays; a gate of counted or two inputs takes them
// as a vector.
constexpr std::array<GateType, 32> Gates { {
    { "and", "d_and", Inputs::Counted, false, false },
    { "nand", "d_nand", Inputs::Counted, false, false },
    { "or", "d_or", Inputs::Counted, false, false },
    { "nor", "d_nor", Inputs::Counted, false, false },
    { "xor", "d_xor", Inputs::Two, false, false },
    { "nxor", "d_xnor", Inputs::Two, false, false },
    { "buf", "d_buffer", Inputs::One, false, false },
    { "inv", "d_inverter", Inputs::One, false, false },
    { "and3", "d_and", Inputs::Counted, true, false },
    { "nand3", "d_nand", Inputs::Counted, true, false },
    { "or3", "d_or", Inputs::Counted, true, false },
    { "nor3", "d_nor", Inputs::Counted, true, false },
    { "xor3", "d_xor", Inputs::Two, true, false },
    { "nxor3", "d_xnor", Inputs::Two, true, false },
    { "buf3", "d_tristate", Inputs::One, true, false },
    { "inv3", "d_inverter", Inputs::One, true, false },
    { "anda", "d_and", Inputs::Counted, false, true },
    { "nanda", "d_nand", Inputs::Counted, false, true },
    { "ora", "d_or", Inputs::Counted, false, true },
    { "nora", "d_nor", Inputs::Counted, false, true },
    { "xora", "d_xor", Inputs::Two, false, true },
    { "nxora", "d_xnor", Inputs::Two, false, true },
    { "bufa", "d_buffer", Inputs::One, false, true },
    { "inva", "d_inverter", Inputs::One, false, true },
    { "and3a", "d_and", Inputs::Counted, true, true },
    { "nand3a", "d_nand", Inputs::Counted, true, true },
    { "or3a", "d_or", Inputs::Counted, true, true },
    { "nor3a", "d_nor", Inputs::Counted, true, true },
    { "xor3a", "d_xor", Inputs::Two, true, true },
    { "nxor3a", "d_xnor", Inputs::Two, true, true },
    { "buf3a", "d_tristate", Inputs::One, true, true },
    { "inv3a", "d_inverter", Inputs::One, true, true },
} };

// A linear search by exact name; nullptr when the type is no gate, which lets translateprimitive
// and primitivemodel go on to the next table.
const GateType* gatetype(std::string_view type)
{
    const auto found
        = std::find_if(Gates.begin(), Gates.end(), [&](const GateType& g) { return g.name == type; });
    return found == Gates.end() ? nullptr : &*found;
}

// A compound gate: gates of one kind feeding one of another.
struct CompoundType {
    std::string_view name;
    // inner is the code model of each of the gates fed from the card's inputs; outer is the code
    // model of the single gate they all feed, which alone takes the timing model's delays.
    std::string_view inner;
    std::string_view outer;
    std::string_view neutral; // an inner input that changes nothing, left out
};

// Each row pairs its inner gate with the level that does not affect it: high for an AND input, low
// for an OR input; the inverting forms differ only in the outer gate.
constexpr std::array<CompoundType, 4> Compounds { {
    { "ao", "d_and", "d_or", "$d_hi" },
    { "aoi", "d_and", "d_nor", "$d_hi" },
    { "oa", "d_or", "d_and", "$d_lo" },
    { "oai", "d_or", "d_nand", "$d_lo" },
} };

const CompoundType* compoundtype(std::string_view type)
{
    const auto found = std::find_if(
        Compounds.begin(), Compounds.end(), [&](const CompoundType& c) { return c.name == type; });
    return found == Compounds.end() ? nullptr : &*found;
}

// The pins of a card in order after its power and ground pins, taken once enough() holds.
class Pins {
public:
    // next starts at 2, so the card's first two words, power and ground, are never taken.
    explicit Pins(const UCard& card)
        : card(card)
        , next(2)
    {
    }
    // count includes every word still to be taken, the timing model too; callers check it once up
    // front because take() indexes the words without a bounds check.
    bool enough(std::size_t count) const { return card.words.size() >= 2 + count; }
    const std::string& take() { return card.words[next++]; }
    // Takes count words in order; a card's inputs, enables and outputs are consecutive runs, so
    // successive calls split them.
    std::vector<std::string> take(int count)
    {
        std::vector<std::string> taken;
        for (int k = 0; k < count; ++k)
            taken.push_back(take());
        return taken;
    }

private:
    // Held by reference, so a Pins must not outlive the UCard it reads.
    const UCard& card;
    std::size_t next;
};

// count excludes the timing model, which the message names separately, so callers pass their word
// total minus one.
std::string fewpins(const UCard& card, std::size_t count)
{
    return card.name + ": " + card.type + " needs " + std::to_string(count)
        + " pins after its power and ground pins and a timing model";
}

// Upper-cases the timing type for the message, so Timed::Tristate reads as UTGATE.
std::string notiming(const UCard& card, const std::string& model, Timed kind)
{
    std::string type(timingtype(kind));
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return card.name + ": no " + type + " timing model " + model + " in the subcircuit";
}

// The inputs as a gate takes them: a vector in brackets, or the one input.
std::string inputlist(const std::vector<std::string>& inputs, bool vector)
{
    // A one-input gate takes a single node, so only the first name is written.
    if (!vector)
        return inputs.front();
    std::string list = "[";
    for (const std::string& input : inputs)
        list += " " + input;
    return list + " ]";
}

// An input tied high or low drives from the nodes the translation adds for them.
std::string tied(const std::string& input, Translation& made)
{
    // Every tied level passes through here, so made.hilo records that some card refers to the
    // hilo_drive nodes.
    if (input == "$d_hi" || input == "$d_lo") {
        made.hilo = true;
        return input == "$d_hi" ? "hilo_drive___1" : "hilo_drive___0";
    }
    return input;
}

// Reads the width and gate count from the bracketed counts, checks the word total, then writes one
// instance per gate, with the .model line after the first instance only, since all gates of the
// card share it.
std::optional<std::string> translategate(const UCard& card, const GateType& gate, Translation& made)
{
    const bool counted = gate.inputs == Inputs::Counted;
    // needed is one for a counted gate's input count plus one for an array's gate count; every
    // count given, even one beyond these, must be at least one.
    const std::size_t needed = (counted ? 1 : 0) + (gate.array ? 1 : 0);
    if (card.counts.size() < needed
        || std::any_of(card.counts.begin(), card.counts.end(), [](int n) { return n < 1; }))
        return card.name + ": " + card.type + " needs "
            + (needed == 2 ? "its input and gate counts, as " : "its count, as ") + card.type
            + (needed == 2 ? "(2,4)" : "(2)");
    // For an array the gate count is the second number after an input count, else the first:
    // ANDA(2,4) gives width 2 and count 4, BUFA(3) width 1 and count 3.
    const int width = counted ? card.counts[0] : gate.inputs == Inputs::One ? 1 : 2;
    const int count = !gate.array ? 1 : counted ? card.counts[1] : card.counts[0];
    // Words after power and ground: inputs, the enable of a tristate form, one output per gate,
    // the timing model. ANDA(2,4) needs 8 + 0 + 4 + 1 = 13; AND3(3) needs 3 + 1 + 1 + 1 = 6.
    const std::size_t pins = static_cast<std::size_t>(width) * static_cast<std::size_t>(count)
        + (gate.tristate ? 1 : 0) + static_cast<std::size_t>(count) + 1;
    Pins pin(card);
    if (!pin.enough(pins))
        return fewpins(card, pins - 1);
    // Inputs are grouped per gate: gate k takes the names from k*width up to (k+1)*width.
    const std::vector<std::string> inputs = pin.take(width * count);
    // One enable serves every gate of a tristate array.
    const std::string enable = gate.tristate ? pin.take() : std::string();
    const std::vector<std::string> outputs = pin.take(count);
    const std::string& timing = pin.take();

    // A tristate gate other than the buffer is the gate at zero delay driving a d_tristate
    // driver, which takes the timing model's delay.
    const bool direct = gate.model == "d_tristate";
    // Only BUF3 and BUF3A are made directly as d_tristate with the enable among their pins; INV3
    // and the other tristate forms are split into a zero-delay gate and a driver.
    const bool driver = gate.tristate && !direct;
    const std::string base = "a" + card.name;
    const std::string model = "d_" + base + "_" + card.type;
    const std::string drivermodel = "d_" + base + "_tribuf";
    // A tristate form is timed by a UTGATE model, which yields the driver's single delay; a plain
    // gate takes rise and fall delays from a UGATE model.
    const Timed kind = gate.tristate ? Timed::Tristate : Timed::Gate;
    // Looked up before any card is pushed, so a missing timing model leaves made.cards as it was.
    const std::optional<std::string> delays = made.models.parameters(timing, kind);
    if (!delays)
        return notiming(card, timing, kind);
    const bool vector = gate.inputs != Inputs::One;
    for (int k = 0; k < count; ++k) {
        // An array's gates are numbered from zero after the base name, as aU1_0 and aU1_1; a
        // single gate keeps the base name.
        const std::string name = gate.array ? base + "_" + std::to_string(k) : base;
        const std::vector<std::string> in(inputs.begin() + k * width, inputs.begin() + (k + 1) * width);
        const std::string& out = outputs[static_cast<std::size_t>(k)];
        // The direct path: a plain gate, or a d_tristate buffer whose enable sits between its
        // input and its output.
        if (!driver) {
            made.cards.push_back(
                name + " " + inputlist(in, vector) + (direct ? " " + enable : "") + " " + out + " " + model);
            if (k == 0)
                made.cards.push_back(".model " + model + " " + std::string(gate.model) + *delays);
            continue;
        }
        // The connector joins this gate's output to its driver's input and carries both the gate's
        // name and its output, so each gate of the card gets its own.
        const std::string connector = "con_" + name + "_" + out;
        made.cards.push_back(name + " " + inputlist(in, vector) + " " + connector + " " + model);
        if (k == 0)
            made.cards.push_back(".model " + model + " " + std::string(gate.model) + std::string(ZeroDelays));
        // For AND3 named U1 with output Y: aU1 [ A B ] con_aU1_Y d_aU1_and3 at zero delay, then
        // aU1_tri con_aU1_Y EN Y d_aU1_tribuf carrying the UTGATE delay.
        made.cards.push_back(name + "_tri " + connector + " " + enable + " " + out + " " + drivermodel);
        if (k == 0)
            made.cards.push_back(".model " + drivermodel + " d_tristate" + *delays);
    }
    return std::nullopt;
}

// Builds the inner gates at zero delay feeding one outer gate with the UGATE delays; a neutral
// input is dropped, so an inner gate may become a plain wire or a tied level.
std::optional<std::string> translatecompound(
    const UCard& card, const CompoundType& compound, Translation& made)
{
    if (card.counts.size() < 2 || card.counts[0] < 1 || card.counts[1] < 1)
        return card.name + ": " + card.type + " needs its input and gate counts, as " + card.type + "(2,3)";
    const int width = card.counts[0];
    const int count = card.counts[1];
    // Inputs, then the one output, then the timing model: AO(2,3) needs 2*3 + 2 = 8 words.
    const std::size_t pins = static_cast<std::size_t>(width) * static_cast<std::size_t>(count) + 2;
    Pins pin(card);
    if (!pin.enough(pins))
        return fewpins(card, pins - 1);
    const std::vector<std::string> inputs = pin.take(width * count);
    const std::string& output = pin.take();
    const std::string& timing = pin.take();
    const std::optional<std::string> delays = made.models.parameters(timing, Timed::Gate);
    if (!delays)
        return notiming(card, timing, Timed::Gate);

    // Each inner gate drives a connector; one left with a single input is that input, one left
    // with none the level of the inputs left out.
    const std::string model = "d_" + card.name + "_" + card.type;
    // One entry per inner gate, in order, each a connector, a kept input or a tied level; together
    // they form the outer gate's input vector.
    std::vector<std::string> connectors;
    for (int k = 0; k < count; ++k) {
        std::vector<std::string> kept;
        for (int j = 0; j < width; ++j) {
            const std::string& input = inputs[static_cast<std::size_t>(k * width + j)];
            if (input != compound.neutral)
                kept.push_back(input);
        }
        // For AO(2,2) named U with inputs A $d_hi C D: gate 0 keeps only A and passes A on; gate 1
        // keeps C D and drives con_U_1; the outer d_or gets [ A con_U_1 ]. A gate of $d_hi $d_hi
        // passes hilo_drive___1.
        if (kept.size() < 2) {
            connectors.push_back(kept.empty() ? tied(std::string(compound.neutral), made) : kept.front());
            continue;
        }
        connectors.push_back("con_" + card.name + "_" + std::to_string(k));
        made.cards.push_back("a" + card.name + "_" + std::to_string(k) + " " + inputlist(kept, true) + " "
            + connectors.back() + " " + model);
    }
    // The inner gates share one zero-delay model; the outer gate's model name adds _out and
    // carries the timing delays.
    made.cards.push_back(".model " + model + " " + std::string(compound.inner) + std::string(ZeroDelays));
    made.cards.push_back(
        "a" + card.name + "_out " + inputlist(connectors, true) + " " + output + " " + model + "_out");
    made.cards.push_back(".model " + model + "_out " + std::string(compound.outer) + *delays);
    return std::nullopt;
}

// The flip-flops and latches: the pins before the per-bit ones (preset, clear, then the clock or
// gate), the per-bit inputs, and the code model.
struct StorageType {
    std::string_view name;
    std::string_view model;
    int inputs; // per bit
    // UEFF times both flip-flops and UGFF both latches; Latch versus SRLatch decides whether the
    // data delay is written as data_delay or sr_delay.
    Timed timed;
};

// srff is made as the SR latch code model and timed as a gated latch, not as an edge-triggered
// flip-flop.
constexpr std::array<StorageType, 4> Storages { {
    { "dff", "d_dff", 1, Timed::FlipFlop },
    { "jkff", "d_jkff", 2, Timed::FlipFlop },
    { "dltch", "d_dlatch", 1, Timed::Latch },
    { "srff", "d_srlatch", 2, Timed::SRLatch },
} };

// Reads preset, clear and clock, then each per-bit input group bits long, then all outputs, all
// inverted outputs and the timing model; JKFF(2) reads J0 J1 K0 K1 after the clock.
std::optional<std::string> translatestorage(const UCard& card, const StorageType& storage, Translation& made)
{
    if (card.counts.empty() || card.counts[0] < 1)
        return card.name + ": " + card.type + " needs its count of bits, as " + card.type + "(1)";
    const int bits = card.counts[0];
    // DFF(2) needs 3 + 2*(1+2) + 1 = 10 words; JKFF(2) needs 3 + 2*(2+2) + 1 = 12.
    const std::size_t pins
        = 3 + static_cast<std::size_t>(bits) * static_cast<std::size_t>(storage.inputs + 2) + 1;
    Pins pin(card);
    if (!pin.enough(pins))
        return fewpins(card, pins - 1);
    const std::string preset = pin.take();
    const std::string clear = pin.take();
    const std::string clock = pin.take();
    std::vector<std::vector<std::string>> data;
    // data[i][b] is input i of bit b, in the order the card lists the groups.
    for (int i = 0; i < storage.inputs; ++i)
        data.push_back(pin.take(bits));
    const std::vector<std::string> outputs = pin.take(bits);
    const std::vector<std::string> inverted = pin.take(bits);
    const std::string& timing = pin.take();

    const bool latch = storage.timed != Timed::FlipFlop;
    // Data inputs may not be left open; the open-gate check below applies only to the latches.
    for (const std::vector<std::string>& inputs : data) {
        if (std::find(inputs.begin(), inputs.end(), "$d_nc") != inputs.end())
            return card.name + ": an input of " + card.type + " is not connected ($d_nc)";
    }
    if (latch && clock == "$d_nc")
        return card.name + ": the gate of " + card.type + " is not connected ($d_nc)";
    // Preset and clear are active low, so $d_lo would hold them active and $d_nc has no form here;
    // both are refused, while $d_hi means inactive and becomes null below.
    for (const std::string* pinname : { &preset, &clear }) {
        if (*pinname == "$d_lo" || *pinname == "$d_nc")
            return card.name + ": the " + (pinname == &preset ? "preset" : "clear") + " of " + card.type
                + " is tied to " + *pinname + ", which the translation does not take";
    }
    const std::optional<std::string> delays = made.models.parameters(timing, storage.timed);
    if (!delays)
        return notiming(card, timing, storage.timed);

    // The code models' set, reset and clock are active high: an active-low pin drives them through
    // an inverter, one for each node.
    std::map<std::string, std::string> inverters;
    // Memoised by node, so preset, clear and the JK clock on one node share one inverter card;
    // made.zeroinverter records that the d_zero_inv99 model is used.
    auto inverse = [&](const std::string& node) {
        auto [at, added] = inverters.emplace(node, "not_a" + card.name + "_" + node);
        if (added) {
            made.cards.push_back(
                "a" + card.name + "_" + node + " " + node + " " + at->second + " d_zero_inv99");
            made.zeroinverter = true;
        }
        return at->second;
    };
    // An active-low pin tied high never asserts, so the code model's set or reset gets null.
    const std::string set = preset == "$d_hi" ? "null" : inverse(preset);
    const std::string reset = clear == "$d_hi" ? "null" : inverse(clear);
    // The JK flip-flop's clock is active low; the D flip-flop's high, the latches' gate high.
    const std::string edge = storage.name == "jkff" ? inverse(clock) : latch ? tied(clock, made) : clock;

    // One model name, d_a<name>_<type>, serves every bit.
    const std::string model = "d_a" + card.name + "_" + card.type;
    for (int k = 0; k < bits; ++k) {
        const std::size_t b = static_cast<std::size_t>(k);
        const std::string index = std::to_string(k);
        std::string text = "a" + card.name + "_" + index;
        for (const std::vector<std::string>& inputs : data)
            text += " " + tied(inputs[b], made);
        // The latches' code models take no unconnected output: each has a node of its own.
        auto output = [&](const std::string& node, std::string_view prefix) {
            // A flip-flop's open output becomes null; for bit 1 of latch U2 an open output becomes
            // nco_U2_1 and an open inverted output ncn_U2_1.
            if (node != "$d_nc")
                return node;
            return latch ? std::string(prefix) + card.name + "_" + index : std::string("null");
        };
        // Instance order: data inputs, clock or gate, set, reset, output, inverted output, then
        // the model.
        text += " " + edge + " " + set + " " + reset + " " + output(outputs[b], "nco_") + " "
            + output(inverted[b], "ncn_");
        made.cards.push_back(text + " " + model);
    }
    // The shared .model line follows all the bits.
    made.cards.push_back(".model " + model + " " + std::string(storage.model) + *delays);
    return std::nullopt;
}

// Each of the count words after power and ground gets its own pull instance, all sharing one model
// with a fixed 1pf load; no timing model is read and words past count are ignored.
std::optional<std::string> translatepull(const UCard& card, Translation& made)
{
    if (card.counts.empty() || card.counts[0] < 1)
        return card.name + ": " + card.type + " needs its count, as " + card.type + "(1)";
    const std::size_t count = static_cast<std::size_t>(card.counts[0]);
    if (card.words.size() < 2 + count)
        return card.name + ": " + card.type + " needs " + std::to_string(count)
            + " pins after its power and ground pins";
    const std::string model = "d_" + card.name + "_" + card.type;
    for (std::size_t k = 0; k < count; ++k)
        made.cards.push_back(
            "a" + card.name + "_" + std::to_string(k) + " " + card.words[2 + k] + " " + model);
    made.cards.push_back(
        ".model " + model + " " + (card.type == "pullup" ? "d_pullup" : "d_pulldown") + "(load=1pf)");
    return std::nullopt;
}

} // namespace

// Searches the same tables in the same order as translateprimitive; a compound gives its outer
// gate's model, a tristate form its gate's own model, d_tristate only for the buffers.
std::string_view primitivemodel(std::string_view type)
{
    if (const GateType* gate = gatetype(type))
        return gate->model;
    if (const CompoundType* compound = compoundtype(type))
        return compound->outer;
    for (const StorageType& storage : Storages) {
        if (storage.name == type)
            return storage.model;
    }
    if (type == "pullup")
        return "d_pullup";
    return type == "pulldn" ? "d_pulldown" : "";
}

// Dispatches by exact type name; the message covers any type no table knows.
std::optional<std::string> translateprimitive(const UCard& card, Translation& made)
{
    if (const GateType* gate = gatetype(card.type))
        return translategate(card, *gate, made);
    if (const CompoundType* compound = compoundtype(card.type))
        return translatecompound(card, *compound, made);
    for (const StorageType& storage : Storages) {
        if (storage.name == card.type)
            return translatestorage(card, storage, made);
    }
    if (card.type == "pullup" || card.type == "pulldn")
        return translatepull(card, made);
    return card.name + ": " + card.type + " is no digital primitive";
}

} // namespace deckrun::digital
