/*
 * Holds every code model's card shape as compile-time tables. Each Connection and Parameter is a
 * plain aggregate, and the helpers in table build or copy-and-adjust one so calls nest, as in
 * between(real(name, x), lo, hi). Port arrays, parameter arrays and the model list are all static,
 * and each CodeModel entry spans one port array and one parameter array, so models of the same
 * shape share arrays. A parameter's place in its array is the index pairedwith and findparameter
 * use, and sizedby indexes the model's connections. Lookups scan the tables in order and match
 * names with sameletters.
 */
#pragma once

// The code models an A card may name: each one's connections and parameters, as the deck reader
// parses cards by them and the engine checks and evaluates instances by them. Header only: the deck
// reader uses it without the engine.

#include "engines/nerith/letters.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace nerith::codemodels {

// How a port meets the circuit: a voltage or current sensed or driven, single-ended (to ground) or
// across two nodes; a conductance port senses a voltage and drives a current, a resistance port the
// reverse; a named source's port senses the current through that voltage source. A digital, real
// or integer port reads or drives an event-driven node of its type.
enum class PortType : uint8_t { V, Vd, I, Id, G, Gd, H, Hd, Vnam, D, Real, Int };

// The twelve names follow the enum's order, so a type's name sits at its underlying value:
// PortType::Vnam, value 8, reads "vnam".
inline constexpr std::string_view porttypenames[]
    = { "v", "vd", "i", "id", "g", "gd", "h", "hd", "vnam", "d", "real", "int" };

constexpr uint16_t bit(PortType type)
{
    // Each type gets one bit at its underlying value, so all twelve fit the 16 bits of allowed;
    // bit(PortType::G) is 1 << 4, which is 16.
    return static_cast<uint16_t>(1u << static_cast<unsigned>(type));
}
constexpr bool differential(PortType type)
{
    // These are the d forms of the voltage, current, conductance and resistance ports, which span
    // a node pair.
    return type == PortType::Vd || type == PortType::Id || type == PortType::Gd || type == PortType::Hd;
}
constexpr bool eventdriven(PortType type)
{
    // True only for the three types that read or drive event-driven nodes.
    return type == PortType::D || type == PortType::Real || type == PortType::Int;
}

enum class Direction : uint8_t { In, Out, InOut };

// One connection of a model. The tables often fill it positionally, so field order matters; the
// defaults describe a single port, least 1, not nullable, with no upper bound.
struct Connection {
    std::string_view name;
    Direction direction;
    PortType initial; // the type of its ports when the card gives none
    // A mask of bit() values; Sensed, for instance, accepts V, Vd, I, Id and Vnam.
    uint16_t allowed; // bit() of each type it takes
    bool array = false; // a vector of ports in brackets
    int32_t least = 1; // the fewest ports of a vector
    bool nullable = false;
    // Only the ram's select vector sets a cap here, 16 ports; every other connection leaves it at
    // 0.
    int32_t most = 0; // the most ports of a vector; 0 unbounded
};

// A text parameter is a word on the card, a file parameter names a file whose text the model gets;
// either comes as its characters, one an element. A named file's model gets the file's name, a
// NUL, then its text, to name the file in its errors.
enum class Kind : uint8_t { Real, Integer, Boolean, Text, File, NamedFile };

// Infinity, so the default lowest and highest bounds reject no finite value.
inline constexpr double Unbounded = std::numeric_limits<double>::infinity();

// One parameter of a model. The tables often spell it positionally, so field order must stay as it
// is: the file entries give all eleven fields in turn.
struct Parameter {
    std::string_view name;
    Kind kind = Kind::Real;
    bool required = false; // no default: the model card must give it
    // A number for every kind: a boolean's 1 or 0, a text's default character code, or an
    // integer's value held as a double.
    double initial = 0; // the default of every element
    bool array = false;
    int32_t least = 1; // the fewest elements of an array
    // The summer's in_offset has sizedby 0, the index of its in vector, so it holds one element
    // per in port.
    int32_t sizedby = -1; // the connection whose port count an array's length follows; -1 none
    int32_t pairedwith = -1; // the parameter whose length an array's must equal (a table's); -1 none
    double lowest = -Unbounded;
    double highest = Unbounded;
    std::string_view file = {}; // the file a file parameter names when the card does not
};

// A model's card shape as views into static arrays; it owns none of them.
struct CodeModel {
    std::string_view name;
    std::span<const Connection> connections;
    std::span<const Parameter> parameters;
};

namespace table {

// The analog port types a model may drive: single-ended or differential voltage or current.
inline constexpr uint16_t Driven
    = bit(PortType::V) | bit(PortType::Vd) | bit(PortType::I) | bit(PortType::Id);
// Sensing adds Vnam, so a named source's current can be an input but never a driven output.
inline constexpr uint16_t Sensed = Driven | bit(PortType::Vnam);
inline constexpr Connection in { "in", Direction::In, PortType::V, Sensed };
inline constexpr Connection out { "out", Direction::Out, PortType::V, Driven };
// A vector of sensed inputs needing at least two ports.
inline constexpr Connection inarray { "in", Direction::In, PortType::V, Sensed, true, 2 };
inline constexpr Connection control { "cntl_in", Direction::In, PortType::V, Sensed };

// Positional: name, kind, required, initial; the rest keep Parameter's defaults.
constexpr Parameter real(std::string_view name, double initial)
{
    return { name, Kind::Real, false, initial };
}
// A required real with initial left at 0.
constexpr Parameter given(std::string_view name)
{
    return { name, Kind::Real, true };
}
// A boolean stored as a real: true is 1.0, false is 0.0.
constexpr Parameter boolean(std::string_view name, bool initial)
{
    return { name, Kind::Boolean, false, initial ? 1.0 : 0.0 };
}
// Takes p by value and returns the copy with its bounds set, so it can wrap any other helper.
constexpr Parameter between(Parameter p, double lowest, double highest)
{
    p.lowest = lowest;
    p.highest = highest;
    return p;
}
// An array as long as the parameter at `index`: the other coordinate of a table.
constexpr Parameter pairedwith(Parameter p, int32_t index)
{
    // Sets the index of the parameter whose length this array's must equal.
    p.pairedwith = index;
    return p;
}
constexpr Parameter array(Parameter p, int32_t least, int32_t sizedby = -1)
{
    // Marks p as an array with at least `least` elements, whose length follows connection sizedby.
    // A least of 0 permits an empty array, as the summer's offsets and gains allow.
    p.array = true;
    p.least = least;
    p.sizedby = sizedby;
    return p;
}

// in then out: the shape shared by gain, limit, pwl, hyst, int, d_dt and slew.
inline constexpr Connection gainports[] = { in, out };
inline constexpr Parameter gainparameters[]
    = { real("in_offset", 0), real("gain", 1), real("out_offset", 0) };

inline constexpr Connection sumports[] = { inarray, out };
// Both vectors may be empty and follow connection 0, the in vector; summer and mult share these
// arrays.
inline constexpr Parameter sumparameters[] = { array(real("in_offset", 0), 0, 0),
    array(real("in_gain", 1), 0, 0), real("out_gain", 1), real("out_offset", 0) };

inline constexpr Connection divideports[]
    = { { "num", Direction::In, PortType::V, Sensed }, { "den", Direction::In, PortType::V, Sensed }, out };
// den_lower_limit may not go below its default of 1e-10.
inline constexpr Parameter divideparameters[] = { real("num_offset", 0), real("num_gain", 1),
    real("den_offset", 0), real("den_gain", 1), between(real("den_lower_limit", 1e-10), 1e-10, Unbounded),
    real("den_domain", 1e-16), boolean("fraction", false), real("out_gain", 1), real("out_offset", 0) };

// The output limits are required; the limit model uses the gain's in and out ports.
inline constexpr Parameter limitparameters[]
    = { real("in_offset", 0), real("gain", 1), given("out_lower_limit"), given("out_upper_limit"),
          real("limit_range", 1e-6), boolean("fraction", false) };

inline constexpr Connection climitports[] = { in, { "cntl_upper", Direction::In, PortType::V, Sensed },
    { "cntl_lower", Direction::In, PortType::V, Sensed }, out };
inline constexpr Parameter climitparameters[] = { real("in_offset", 0), real("gain", 1),
    real("upper_delta", 0), real("lower_delta", 0), real("limit_range", 1e-6), boolean("fraction", false) };

inline constexpr uint16_t Conducting = bit(PortType::G) | bit(PortType::Gd);
// The power connections are single nullable conductance ports, spelt positionally as array false,
// least 1, nullable true; out is single and not nullable.
inline constexpr Connection ilimitports[]
    = { in, { "pos_pwr", Direction::InOut, PortType::G, Conducting, false, 1, true },
          { "neg_pwr", Direction::InOut, PortType::G, Conducting, false, 1, true },
          { "out", Direction::InOut, PortType::G, Conducting } };
// Each output resistance is held to 1e-9 through 1e9, and every limit and range has a positive
// lower bound.
inline constexpr Parameter ilimitparameters[]
    = { real("in_offset", 0), real("gain", 1), between(real("r_out_source", 1), 1e-9, 1e9),
          between(real("r_out_sink", 1), 1e-9, 1e9), between(real("i_limit_source", 10e-3), 1e-12, Unbounded),
          between(real("i_limit_sink", 10e-3), 1e-12, Unbounded),
          between(real("v_pwr_range", 1e-6), 1e-15, Unbounded),
          between(real("i_source_range", 1e-9), 1e-15, Unbounded),
          between(real("i_sink_range", 1e-9), 1e-15, Unbounded),
          between(real("r_out_domain", 1e-9), 1e-15, Unbounded) };

// x_array sits at index 0, so y_array, paired with 0, must match its length; both need at least
// two points. pwl and pwlts share this list.
inline constexpr Parameter pwlparameters[] = { array(given("x_array"), 2),
    pairedwith(array(given("y_array"), 2), 0), between(real("input_domain", 0.01), 1e-12, 0.5),
    boolean("fraction", true), boolean("limit", false) };

// pwlts has only an output connection.
inline constexpr Connection pwltsports[] = { out };

// A vector of driven outputs, at least one port.
inline constexpr Connection filesourceports[] = { { "out", Direction::Out, PortType::V, Driven, true, 1 } };
// The file entry is spelt in full: an optional character array of at least one element, unbounded,
// whose default file is filesource.txt.
inline constexpr Parameter filesourceparameters[]
    = { real("timeoffset", 0), real("timescale", 1), boolean("timerelative", false),
          boolean("amplstep", false), array(given("amploffset"), 1), array(given("amplscale"), 1),
          { "file", Kind::File, false, 0, true, 1, -1, -1, -Unbounded, Unbounded, "filesource.txt" } };

// cntrl is a single nullable port of driven types only, while in also takes Vnam.
inline constexpr Connection delayports[] = { { "in", Direction::In, PortType::V, Sensed }, out,
    { "cntrl", Direction::In, PortType::V, Driven, false, 1, true } };
// buffer_size is an integer of at least 1, default 1024; delmin and delmax may not be negative.
inline constexpr Parameter delayparameters[]
    = { real("delay", 0), between(Parameter { "buffer_size", Kind::Integer, false, 1024 }, 1, Unbounded),
          boolean("has_delay_cnt", false), between(real("delmin", 0), 0, Unbounded),
          between(real("delmax", 0), 0, Unbounded) };

// hyst may not be negative; the limits and domain are unbounded.
inline constexpr Parameter hystparameters[] = { real("in_low", 0), real("in_high", 1),
    between(real("hyst", 0.1), 0, Unbounded), real("out_lower_limit", 0), real("out_upper_limit", 1),
    real("input_domain", 0.01), boolean("fraction", true) };

// The integrator's output limits are required; out_ic defaults to 0.
inline constexpr Parameter intparameters[] = { real("in_offset", 0), real("gain", 1),
    given("out_lower_limit"), given("out_upper_limit"), real("limit_range", 1e-6), real("out_ic", 0) };

inline constexpr Parameter ddtparameters[] = { real("out_offset", 0), real("gain", 1),
    given("out_lower_limit"), given("out_upper_limit"), real("limit_range", 1e-6) };

inline constexpr Connection xferports[] = { { "in", Direction::In, PortType::V, Driven }, out };
// num_coeff and den_coeff need at least one element each; int_ic may be empty.
inline constexpr Parameter xferparameters[]
    = { real("in_offset", 0), real("gain", 1), array(given("num_coeff"), 1), array(given("den_coeff"), 1),
          array(real("int_ic", 0), 0), real("denormalized_freq", 1) };

inline constexpr Parameter slewparameters[] = { real("rise_slope", 1e-9), real("fall_slope", 1e-9) };

// cntl_in then out, shared by sine, triangle and square.
inline constexpr Connection oscillatorports[] = { control, out };
// freq_array pairs with cntl_array at index 0, so each control point has a frequency, and no
// frequency may be negative.
inline constexpr Parameter sineparameters[] = { array(real("cntl_array", 0), 2),
    pairedwith(array(between(real("freq_array", 1e3), 0, Unbounded), 2), 0), real("out_low", -1),
    real("out_high", 1) };
// duty_cycle is held between 1e-6 and 0.999999, strictly inside 0 and 1.
inline constexpr Parameter triangleparameters[] = { array(real("cntl_array", 0), 2),
    pairedwith(array(between(real("freq_array", 1e3), 0, Unbounded), 2), 0), real("out_low", -1),
    real("out_high", 1), between(real("duty_cycle", 0.5), 1e-6, 0.999999) };
inline constexpr Parameter squareparameters[] = { array(real("cntl_array", 0), 2),
    pairedwith(array(between(real("freq_array", 1e3), 0, Unbounded), 2), 0), real("out_low", -1),
    real("out_high", 1), between(real("duty_cycle", 0.5), 1e-6, 0.999999), real("rise_time", 1e-9),
    real("fall_time", 1e-9) };

// cntl_in and clear are nullable; clk is not.
inline constexpr Connection oneshotports[] = { { "clk", Direction::In, PortType::V, Sensed },
    { "cntl_in", Direction::In, PortType::V, Sensed, false, 1, true },
    { "clear", Direction::In, PortType::V, Sensed, false, 1, true }, out };
// pw_array pairs with cntl_array at index 0, and no pulse width may be negative.
inline constexpr Parameter oneshotparameters[] = { array(real("cntl_array", 0), 2),
    pairedwith(array(between(real("pw_array", 1e-6), 0, Unbounded), 2), 0), real("clk_trig", 0.5),
    boolean("pos_edge_trig", true), real("out_low", 0), real("out_high", 1), real("rise_time", 1e-9),
    real("rise_delay", 1e-9), real("fall_delay", 1e-9), real("fall_time", 1e-9), boolean("retrig", false) };

// The switched output accepts only the differential conductance port.
inline constexpr Connection switchports[]
    = { control, { "out", Direction::InOut, PortType::Gd, bit(PortType::Gd) } };
inline constexpr Parameter switchparameters[] = { real("cntl_off", 0), real("cntl_on", 1),
    boolean("log", true), real("r_off", 1e12), real("r_on", 1), boolean("limit", false) };

// The switch of the compatibility mode: its control port draws a current through its own resistance.
inline constexpr Connection pswitchports[]
    = { { "cntl_in", Direction::InOut, PortType::Gd, Conducting }, switchports[1] };
// r_cntl_in takes the place limit holds in the plain switch's list, index 5.
inline constexpr Parameter pswitchparameters[] = { real("cntl_off", 0), real("cntl_on", 1),
    boolean("log", true), real("r_off", 1e12), real("r_on", 1), real("r_cntl_in", 1e12) };

inline constexpr Connection zenerports[] = { { "z", Direction::InOut, PortType::Gd, bit(PortType::Gd) } };
// v_breakdown is required and held within 1e-6 to 1e6; n_forward lies between 0.1 and 10.
inline constexpr Parameter zenerparameters[] = { between(given("v_breakdown"), 1e-6, 1e6),
    between(real("i_breakdown", 2e-2), 1e-9, Unbounded), between(real("r_breakdown", 1), 1e-12, Unbounded),
    between(real("i_rev", 1e-6), 1e-9, Unbounded), between(real("i_sat", 1e-12), 1e-15, Unbounded),
    between(real("n_forward", 1), 0.1, 10), boolean("limit_switch", false) };

// Only voltage types may feed the meter; cmeter and lmeter share this shape and this single gain.
inline constexpr Connection meterports[]
    = { { "in", Direction::In, PortType::V, bit(PortType::V) | bit(PortType::Vd) }, out };
inline constexpr Parameter meterparameters[] = { real("gain", 1) };

// Both sides default to Hd; l also accepts single-ended H.
inline constexpr Connection coupleports[]
    = { { "l", Direction::InOut, PortType::Hd, bit(PortType::H) | bit(PortType::Hd) },
          { "mmf_out", Direction::InOut, PortType::Hd, bit(PortType::Hd) } };
inline constexpr Parameter coupleparameters[] = { real("num_turns", 1) };

inline constexpr Connection coreports[] = { { "mc", Direction::InOut, PortType::Gd, Conducting } };
// h_array and b_array pair at index 0; area and length are required; mode is an integer, 1 or 2.
inline constexpr Parameter coreparameters[]
    = { array(given("h_array"), 2), pairedwith(array(given("b_array"), 2), 0), given("area"), given("length"),
          between(real("input_domain", 0.01), 1e-12, 0.5), boolean("fraction", true),
          between(Parameter { "mode", Kind::Integer, false, 1 }, 1, 2), real("in_low", 0), real("in_high", 1),
          between(real("hyst", 0.1), 0, Unbounded), real("out_lower_limit", 0), real("out_upper_limit", 1) };

inline constexpr uint16_t Digital = bit(PortType::D);
inline constexpr Connection digitalin { "in", Direction::In, PortType::D, Digital };
inline constexpr Connection digitalout { "out", Direction::Out, PortType::D, Digital };
// The gate's input vector, at least two digital ports.
inline constexpr Connection digitalinarray { "in", Direction::In, PortType::D, Digital, true, 2 };
// The reference states 1 ps as the least delay but does not hold a model to it: a zero delay that
// is never used (a flip-flop's set tied low) runs, and one that is changes its output at once.
inline constexpr Parameter delay(std::string_view name)
{
    // Defaults to 1 ns, bounded below by 0 only.
    return between(real(name, 1e-9), 0, Unbounded);
}

inline constexpr Connection bufferports[] = { digitalin, digitalout };
inline constexpr Connection gateports[] = { digitalinarray, digitalout };
// Shared by d_and, d_buffer, d_inverter, d_nand, d_nor, d_or, d_xnor and d_xor.
inline constexpr Parameter gateparameters[]
    = { delay("rise_delay"), delay("fall_delay"), real("input_load", 1e-12) };

// An analog input vector and a digital output vector, each needing at least one port.
inline constexpr Connection adcports[] = { { "in", Direction::In, PortType::V, Sensed, true, 1 },
    { "out", Direction::Out, PortType::D, Digital, true, 1 } };
inline constexpr Parameter adcparameters[]
    = { real("in_low", 0.1), real("in_high", 0.9), delay("rise_delay"), delay("fall_delay") };
inline constexpr Connection dacports[] = { { "in", Direction::In, PortType::D, Digital, true, 1 },
    { "out", Direction::Out, PortType::V, Driven, true, 1 } };
inline constexpr Parameter dacparameters[] = { real("out_low", 0), real("out_high", 1),
    real("out_undef", 0.5), real("input_load", 1e-12), delay("t_rise"), delay("t_fall") };

constexpr Connection digital(std::string_view name, Direction direction, bool nullable = false)
{
    // A single digital port accepting D only.
    return { name, direction, PortType::D, Digital, false, 1, nullable };
}
inline constexpr Connection clock = digital("clk", Direction::In);
inline constexpr Connection set = digital("set", Direction::In, true);
inline constexpr Connection reset = digital("reset", Direction::In, true);
// Both outputs are nullable, as are set and reset; the data inputs and the clock are not.
inline constexpr Connection qout = digital("out", Direction::Out, true);
inline constexpr Connection nout = digital("Nout", Direction::Out, true);
// Each flip-flop lists its data inputs first, then the same clock, set, reset, out and Nout.
inline constexpr Connection dffports[] = { digital("data", Direction::In), clock, set, reset, qout, nout };
inline constexpr Connection tffports[] = { digital("t", Direction::In), clock, set, reset, qout, nout };
inline constexpr Connection jkffports[]
    = { digital("j", Direction::In), digital("k", Direction::In), clock, set, reset, qout, nout };
inline constexpr Connection srffports[]
    = { digital("s", Direction::In), digital("r", Direction::In), clock, set, reset, qout, nout };
// The same order for every flip-flop: the device reads them by place.
constexpr std::array<Parameter, 10> flipflopparameters(std::string_view dataload)
{
    // ic, an integer from 0 to 2, sits at index 3; only the data load's name at index 6 differs
    // between flip-flops.
    return { delay("clk_delay"), delay("set_delay"), delay("reset_delay"),
        between(Parameter { "ic", Kind::Integer, false, 0 }, 0, 2), delay("rise_delay"), delay("fall_delay"),
        real(dataload, 1e-12), real("clk_load", 1e-12), real("set_load", 1e-12), real("reset_load", 1e-12) };
}
inline constexpr auto dffparameters = flipflopparameters("data_load");
inline constexpr auto tffparameters = flipflopparameters("t_load");
inline constexpr auto jkffparameters = flipflopparameters("jk_load");
inline constexpr auto srffparameters = flipflopparameters("sr_load");
inline constexpr Connection enable = digital("enable", Direction::In);
inline constexpr Connection dlatchports[]
    = { digital("data", Direction::In), enable, set, reset, qout, nout };
inline constexpr Connection srlatchports[]
    = { digital("s", Direction::In), digital("r", Direction::In), enable, set, reset, qout, nout };
// A flip-flop's with the delay of the data inputs first and the enable in the clock's place.
constexpr std::array<Parameter, 11> latchparameters(std::string_view datadelay, std::string_view dataload)
{
    // Eleven entries: the data delay at index 0 shifts the flip-flop order by one, so ic sits at
    // index 4.
    return { delay(datadelay), delay("enable_delay"), delay("set_delay"), delay("reset_delay"),
        between(Parameter { "ic", Kind::Integer, false, 0 }, 0, 2), delay("rise_delay"), delay("fall_delay"),
        real(dataload, 1e-12), real("enable_load", 1e-12), real("set_load", 1e-12),
        real("reset_load", 1e-12) };
}
inline constexpr auto dlatchparameters = latchparameters("data_delay", "data_load");
inline constexpr auto srlatchparameters = latchparameters("sr_delay", "sr_load");

// Three single digital ports, none nullable.
inline constexpr Connection tristateports[]
    = { digital("in", Direction::In), digital("enable", Direction::In), digital("out", Direction::Out) };
inline constexpr Parameter tristateparameters[]
    = { delay("delay"), real("input_load", 1e-12), real("enable_load", 1e-12) };
// open_delay takes rise_delay's place for the open collector and fall_delay's place for the open
// emitter.
inline constexpr Parameter opencparameters[]
    = { delay("open_delay"), delay("fall_delay"), real("input_load", 1e-12) };
inline constexpr Parameter openeparameters[]
    = { delay("rise_delay"), delay("open_delay"), real("input_load", 1e-12) };
inline constexpr Connection pullports[] = { digital("out", Direction::Out) };
inline constexpr Parameter pullparameters[] = { real("load", 1e-12) };

constexpr Parameter file(std::string_view name)
{
    // A required array of characters.
    return { name, Kind::File, true, 0, true };
}
// A text whose default is one character.
constexpr Parameter text(std::string_view name, char initial)
{
    // An optional character array whose initial holds the character's code as a double.
    return { name, Kind::Text, false, static_cast<double>(initial), true };
}
inline constexpr Connection lutports[]
    = { { "in", Direction::In, PortType::D, Digital, true, 1 }, digitalout };
// table_values defaults to the character '0'.
inline constexpr Parameter lutparameters[]
    = { delay("rise_delay"), delay("fall_delay"), real("input_load", 1e-12), text("table_values", '0') };

inline constexpr Connection sourceports[] = { { "out", Direction::Out, PortType::D, Digital, true, 1 } };
inline constexpr Parameter sourceparameters[] = { file("input_file"), real("input_load", 1e-12) };

inline constexpr Connection genlutports[] = { { "in", Direction::In, PortType::D, Digital, true, 1 },
    { "out", Direction::Out, PortType::D, Digital, true, 1 } };
// Every delay and load here is an array of at least one element.
inline constexpr Parameter genlutparameters[]
    = { array(delay("rise_delay"), 1), array(delay("fall_delay"), 1), array(real("input_load", 1e-12), 1),
          array(real("input_delay", 0), 1), text("table_values", '0') };

// The input vector is nullable; clk and reset are the shared digital ports.
inline constexpr Connection stateports[] = { { "in", Direction::In, PortType::D, Digital, true, 1, true },
    clock, reset, { "out", Direction::Out, PortType::D, Digital, true, 1 } };
// state_file is an optional file array defaulting to state.txt; reset_state is an unbounded
// integer defaulting to 0.
inline constexpr Parameter stateparameters[] = { real("clk_delay", 1e-9), real("reset_delay", 1e-9),
    { "state_file", Kind::File, false, 0, true, 1, -1, -1, -Unbounded, Unbounded, "state.txt" },
    Parameter { "reset_state", Kind::Integer, false, 0 }, real("input_load", 1e-12), real("clk_load", 1e-12),
    real("reset_load", 1e-12) };

// select holds 1 to 16 ports; write_en is a single port.
inline constexpr Connection ramports[] = { { "data_in", Direction::In, PortType::D, Digital, true, 1 },
    { "data_out", Direction::Out, PortType::D, Digital, true, 1 },
    { "address", Direction::In, PortType::D, Digital, true, 1 }, digital("write_en", Direction::In),
    { "select", Direction::In, PortType::D, Digital, true, 1, false, 16 } };
// select_value is an integer from 0 to 32767, ic an integer from 0 to 2 defaulting to 2, and
// read_delay at least 1e-12.
inline constexpr Parameter ramparameters[]
    = { between(Parameter { "select_value", Kind::Integer, false, 1 }, 0, 32767),
          between(Parameter { "ic", Kind::Integer, false, 2 }, 0, 2),
          between(real("read_delay", 100e-9), 1e-12, Unbounded), real("data_load", 1e-12),
          real("address_load", 1e-12), real("select_load", 1e-12), real("enable_load", 1e-12) };

// a is a conductance vector, d a digital vector and dir a nullable digital vector.
inline constexpr Connection bidiports[] = { { "a", Direction::InOut, PortType::G, Conducting, true, 1 },
    { "d", Direction::InOut, PortType::D, Digital, true, 1 },
    { "dir", Direction::In, PortType::D, Digital, true, 1, true } };
// A setting of the bidirectional bridge: 0, 1 or 2.
constexpr Parameter bidisetting(std::string_view name, double initial)
{
    // An integer parameter held to 0 through 2.
    return between(Parameter { name, Kind::Integer, false, initial }, 0, 2);
}
// All four resistances are at least 1e-6.
inline constexpr Parameter bidiparameters[] = { bidisetting("direction", 2), real("input_load", 1e-12),
    bidisetting("strength", 0), bidisetting("smooth", 0), real("in_low", 0.1), real("in_high", 0.9),
    real("out_low", 0), real("out_high", 3.3), real("drive_low", 0.02), real("drive_high", 0.02),
    between(real("r_stl", 20), 1e-6, Unbounded), between(real("r_sth", 20), 1e-6, Unbounded),
    between(real("r_low", 1e4), 1e-6, Unbounded), between(real("r_high", 1e4), 1e-6, Unbounded),
    delay("t_rise"), delay("t_fall"), delay("rise_delay"), delay("fall_delay") };

// cntl_in takes only driven types, not Vnam.
inline constexpr Connection doscports[]
    = { { "cntl_in", Direction::In, PortType::V, Driven }, digital("out", Direction::Out) };
// Both arrays are required and pair at index 0; init_phase lies between -180 and 360.
inline constexpr Parameter doscparameters[]
    = { array(given("cntl_array"), 2), pairedwith(array(between(given("freq_array"), 0, Unbounded), 2), 0),
          between(real("duty_cycle", 0.5), 1e-6, 0.999999), between(real("init_phase", 0), -180, 360),
          between(real("rise_delay", 1e-9), 0, Unbounded), between(real("fall_delay", 1e-9), 0, Unbounded) };

inline constexpr Connection fdivports[]
    = { digital("freq_in", Direction::In), digital("freq_out", Direction::Out) };
// div_factor and high_cycles are at least 1, i_count at least 0.
inline constexpr Parameter fdivparameters[]
    = { between(Parameter { "div_factor", Kind::Integer, false, 2 }, 1, Unbounded),
          between(Parameter { "high_cycles", Kind::Integer, false, 1 }, 1, Unbounded),
          between(Parameter { "i_count", Kind::Integer, false, 0 }, 0, Unbounded), delay("rise_delay"),
          delay("fall_delay"), real("freq_in_load", 1e-12) };

// d_pwm uses the digital oscillator's ports; each dc_array entry lies in 0 to 1, and frequency is
// at least 1e-6.
inline constexpr Parameter pwmparameters[]
    = { array(given("cntl_array"), 2), pairedwith(array(between(given("dc_array"), 0, 1), 2), 0),
          between(real("frequency", 1e6), 1e-6, Unbounded), between(real("init_phase", 0), -180, 360),
          between(real("rise_delay", 1e-9), 0, Unbounded), between(real("fall_delay", 1e-9), 0, Unbounded) };

inline constexpr Connection realin { "in", Direction::In, PortType::Real, bit(PortType::Real) };
inline constexpr Connection realout { "out", Direction::Out, PortType::Real, bit(PortType::Real) };
// enable is nullable; in is not.
inline constexpr Connection dtorealports[]
    = { digital("in", Direction::In), digital("enable", Direction::In, true), realout };
inline constexpr Parameter dtorealparameters[]
    = { real("zero", 0), real("one", 1), between(real("delay", 1e-9), 1e-15, Unbounded) };
inline constexpr Connection realdelayports[] = { realin, clock, realout };
inline constexpr Parameter realdelayparameters[] = { between(real("delay", 1e-9), 1e-15, Unbounded) };
// The real gain's delay below has denorm_min, the least positive double, as its lower bound, so 0
// fails while any positive delay passes.
inline constexpr Connection realgainports[] = { realin, realout };
// The reference bounds no delay, and drops a change of none with an error at each call: a delay
// of none is refused.
inline constexpr Parameter realgainparameters[]
    = { real("in_offset", 0), real("gain", 1), real("out_offset", 0),
          between(real("delay", 1e-9), std::numeric_limits<double>::denorm_min(), Unbounded), real("ic", 0) };
inline constexpr Connection realtovports[] = { realin, out };
// transition_time is at least 1e-15.
inline constexpr Parameter realtovparameters[]
    = { real("gain", 1), between(real("transition_time", 1e-9), 1e-15, Unbounded) };

// The table models: an output interpolated in a grid of values over two or three inputs, read from
// a file. An order below 2 runs as 2, as the reference's does.
constexpr Connection tableinput(std::string_view name)
{
    // A single sensed voltage input.
    return { name, Direction::In, PortType::V, Sensed };
}
// Driven types only, current by default.
inline constexpr Connection tableoutput { "out", Direction::Out, PortType::I, Driven };
inline constexpr Connection table2dports[] = { tableinput("inx"), tableinput("iny"), tableoutput };
inline constexpr Connection table3dports[]
    = { tableinput("inx"), tableinput("iny"), tableinput("inz"), tableoutput };
constexpr std::array<Parameter, 5> tableparameters(std::string_view file)
{
    // order is an unbounded integer defaulting to 3, and verbose runs 0 to 2. The file is a named
    // file with a default name per dimension.
    return { Parameter { "order", Kind::Integer, false, 3 },
        between(Parameter { "verbose", Kind::Integer, false, 0 }, 0, 2), real("offset", 0), real("gain", 1),
        { "file", Kind::NamedFile, false, 0, true, 1, -1, -1, -Unbounded, Unbounded, file } };
}
inline constexpr auto table2dparameters = tableparameters("2D-table-model.txt");
inline constexpr auto table3dparameters = tableparameters("3D-table-model.txt");

// A gate of analog inputs: its table's input is the least of them (and, nand) or the greatest (or,
// nor); the model's name is a word, "and" when not given.
inline constexpr uint16_t DifferentialDriven = bit(PortType::Vd) | bit(PortType::Id);
// At least two inputs; both connections accept only differential voltage or current.
inline constexpr Connection multipwlports[]
    = { { "in", Direction::In, PortType::Vd, DifferentialDriven, true, 2 },
          { "out", Direction::Out, PortType::Vd, DifferentialDriven } };
// x and y pair at index 0 with at least two points each; model is an optional text array.
inline constexpr Parameter multipwlparameters[]
    = { array(given("x"), 2), pairedwith(array(given("y"), 2), 0), { "model", Kind::Text, false, 0, true } };

inline constexpr Connection memristorports[]
    = { { "memris", Direction::InOut, PortType::Gd, bit(PortType::Gd) } };
inline constexpr Parameter memristorparameters[] = { real("rmin", 10), real("rmax", 10000),
    real("rinit", 7000), real("alpha", 0), real("beta", 1), real("vt", 0) };

inline constexpr Connection sidiodeports[] = { { "ds", Direction::InOut, PortType::Gd, bit(PortType::Gd) } };
// ron is at least 1e-6 and roff at least 1e-12; rrev is unbounded.
inline constexpr Parameter sidiodeparameters[] = { between(real("ron", 1), 1e-6, Unbounded),
    between(real("roff", 1), 1e-12, Unbounded), between(real("vfwd", 0), 0, Unbounded),
    between(real("vrev", 1e30), 0, Unbounded), between(real("ilimit", 1e30), 1e-15, Unbounded),
    between(real("revilimit", 1e30), 1e-15, Unbounded), between(real("epsilon", 0), 0, Unbounded),
    between(real("revepsilon", 0), 0, Unbounded), real("rrev", 0) };

inline constexpr Connection capacitorports[]
    = { { "cap", Direction::InOut, PortType::Hd, bit(PortType::Hd) } };
// c is required; the port is a differential resistance port, Hd only.
inline constexpr Parameter capacitorparameters[] = { given("c"), real("ic", 0) };
inline constexpr Connection inductorports[]
    = { { "ind", Direction::InOut, PortType::Gd, bit(PortType::Gd) } };
// l is required; the port is a differential conductance port, Gd only.
inline constexpr Parameter inductorparameters[] = { given("l"), real("ic", 0) };

constexpr Connection conductance(std::string_view name)
{
    // A single-ended conductance port, G only.
    return { name, Direction::InOut, PortType::G, bit(PortType::G) };
}
inline constexpr Connection potentiometerports[]
    = { conductance("r0"), conductance("wiper"), conductance("r1") };
// position is held to 0 through 1.
inline constexpr Parameter potentiometerparameters[] = { between(real("position", 0.5), 0, 1),
    boolean("log", false), real("r", 1e5), real("log_multiplier", 1) };

// Each entry names a model and spans its arrays; models of one card shape share them, as summer
// and mult, or the gates, do.
inline constexpr CodeModel models[] = {
    { "gain", gainports, gainparameters },
    { "summer", sumports, sumparameters },
    { "mult", sumports, sumparameters },
    { "divide", divideports, divideparameters },
    { "limit", gainports, limitparameters },
    { "climit", climitports, climitparameters },
    { "ilimit", ilimitports, ilimitparameters },
    { "pwl", gainports, pwlparameters },
    { "hyst", gainports, hystparameters },
    { "int", gainports, intparameters },
    { "d_dt", gainports, ddtparameters },
    { "s_xfer", xferports, xferparameters },
    { "slew", gainports, slewparameters },
    { "sine", oscillatorports, sineparameters },
    { "triangle", oscillatorports, triangleparameters },
    { "square", oscillatorports, squareparameters },
    { "oneshot", oneshotports, oneshotparameters },
    { "aswitch", switchports, switchparameters },
    { "zener", zenerports, zenerparameters },
    { "cmeter", meterports, meterparameters },
    { "lmeter", meterports, meterparameters },
    { "lcouple", coupleports, coupleparameters },
    { "core", coreports, coreparameters },
    { "multi_input_pwl", multipwlports, multipwlparameters },
    { "filesource", filesourceports, filesourceparameters },
    { "delay", delayports, delayparameters },
    { "pwlts", pwltsports, pwlparameters },
    { "adc_bridge", adcports, adcparameters },
    { "dac_bridge", dacports, dacparameters },
    { "bidi_bridge", bidiports, bidiparameters },
    { "d_and", gateports, gateparameters },
    { "d_buffer", bufferports, gateparameters },
    { "d_dff", dffports, dffparameters },
    { "d_dlatch", dlatchports, dlatchparameters },
    { "d_fdiv", fdivports, fdivparameters },
    { "d_genlut", genlutports, genlutparameters },
    { "d_inverter", bufferports, gateparameters },
    { "d_jkff", jkffports, jkffparameters },
    { "d_lut", lutports, lutparameters },
    { "d_nand", gateports, gateparameters },
    { "d_nor", gateports, gateparameters },
    { "d_open_c", bufferports, opencparameters },
    { "d_open_e", bufferports, openeparameters },
    { "d_or", gateports, gateparameters },
    { "d_osc", doscports, doscparameters },
    { "d_pulldown", pullports, pullparameters },
    { "d_pullup", pullports, pullparameters },
    { "d_pwm", doscports, pwmparameters },
    { "d_ram", ramports, ramparameters },
    { "d_source", sourceports, sourceparameters },
    { "d_srff", srffports, srffparameters },
    { "d_srlatch", srlatchports, srlatchparameters },
    { "d_state", stateports, stateparameters },
    { "d_tff", tffports, tffparameters },
    { "d_tristate", tristateports, tristateparameters },
    { "d_xnor", gateports, gateparameters },
    { "d_xor", gateports, gateparameters },
    { "table2d", table2dports, table2dparameters },
    { "table3d", table3dports, table3dparameters },
    { "capacitoric", capacitorports, capacitorparameters },
    { "inductoric", inductorports, inductorparameters },
    { "potentiometer", potentiometerports, potentiometerparameters },
    { "memristor", memristorports, memristorparameters },
    { "sidiode", sidiodeports, sidiodeparameters },
    { "pswitch", pswitchports, pswitchparameters },
    { "d_to_real", dtorealports, dtorealparameters },
    { "real_delay", realdelayports, realdelayparameters },
    { "real_gain", realgainports, realgainparameters },
    { "real_to_v", realtovports, realtovparameters },
};

} // namespace table

// The most parameters any code model has.
inline constexpr int32_t MaxParameters = 20;

// The code model of that name; null when there is none.
constexpr const CodeModel* findcodemodel(std::string_view name)
{
    // A linear scan in table order, returning the first entry whose name matches by sameletters.
    for (const CodeModel& model : table::models) {
        if (sameletters(model.name, name))
            return &model;
    }
    return nullptr;
}

// The index of a model's parameter of that name; -1 when it has none.
constexpr int32_t findparameter(const CodeModel& model, std::string_view name)
{
    // The returned index is the parameter's place in its array, the same index pairedwith uses.
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        if (sameletters(model.parameters[i].name, name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace nerith::codemodels
