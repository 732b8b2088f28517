// The state machine of a state file. Each state opens with a line of its number, the value (state
// and strength, as "0s" or "1z") of each output in it, one input word (0, 1, or x for either) and
// "->" with the state a rising clock goes to on that word; lines of a word and a next state alone
// go on with the state above them:
//
//     * an up/down counter: input 1 counts up
//     0  0s 0s  0 -> 3
//               1 -> 1
//     1  0s 1s  x -> 2
//
// Lines opening with '*' are comments. A rising clock moves to the next state of the first word
// of the present state that the inputs match (an unknown input matches x alone) and drives that
// state's outputs after clk_delay; a rising reset, and the operating point, go to reset_state
// after reset_delay. A state number the file does not open takes the first state's lines, as the
// reference does.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/spicenumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace nerith::codemodels {

namespace {

using events::Digital;
using events::State;
using events::Strength;

constexpr int32_t In = 0;
constexpr int32_t Clock = 1;
constexpr int32_t Reset = 2;
constexpr int32_t Out = 3;
constexpr int32_t ClockDelay = parameterof("d_state", "clk_delay");
constexpr int32_t ResetDelay = parameterof("d_state", "reset_delay");
constexpr int32_t File = parameterof("d_state", "state_file");
constexpr int32_t ResetState = parameterof("d_state", "reset_state");

// Kept over event calls: the present state, the clock and the reset as last seen.
constexpr int32_t KeptState = 0;
constexpr int32_t KeptClock = 1;
constexpr int32_t KeptReset = 2;

// The file's lines as rows of cells: the state, the next state, each output's value code (the
// index into events::text's list), each input's state (unknown for x).
struct Table {
    int32_t width = 0; // cells a row
    std::vector<int32_t> cells;
    std::string error; // why the file does not read; empty when it does
};

std::vector<std::string_view> words(std::string_view line)
{
    constexpr std::string_view parting = " \t\r\v\f=(),";
    std::vector<std::string_view> made;
    for (std::size_t at = line.find_first_not_of(parting); at != std::string_view::npos;
         at = line.find_first_not_of(parting, at)) {
        const std::size_t end = std::min(line.find_first_of(parting, at), line.size());
        made.push_back(line.substr(at, end - at));
        at = end;
    }
    return made;
}

int32_t inputcode(std::string_view word)
{
    if (word == "0" || word == "1")
        return word == "1" ? static_cast<int32_t>(State::One) : static_cast<int32_t>(State::Zero);
    if (word == "x" || word == "X")
        return static_cast<int32_t>(State::Unknown);
    return -1;
}

// A state's number: the word's value, its fraction dropped as the reference drops it; none for a
// word that is no number or lies beyond the states' range.
std::optional<int32_t> statenumber(std::string_view word)
{
    const std::optional<double> value = spicenumber(word);
    if (!value || !(std::fabs(*value) < std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

Table readtable(const Values& values)
{
    const int32_t inputs = values.ports[In];
    const int32_t outputs = values.ports[Out];
    Table table;
    table.width = 2 + outputs + inputs;
    const std::string_view text = values.text(File);
    auto refuse = [&](int32_t line, const std::string& why) {
        table.error = "state file line " + std::to_string(line) + ": " + why;
        table.cells.clear();
        return table;
    };
    int32_t line = 0;
    std::vector<int32_t> opened; // the states opened so far
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view content = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (content.find_first_not_of(" \t\r\v\f*") == std::string_view::npos || content.front() == '*')
            continue;
        const std::vector<std::string_view> w = words(content);
        const bool opening = static_cast<int32_t>(w.size()) == 3 + outputs + inputs;
        if (!opening && static_cast<int32_t>(w.size()) != 2 + inputs)
            return refuse(line,
                std::to_string(w.size()) + " words: a state's first line has "
                    + std::to_string(3 + outputs + inputs) + ", a line going on "
                    + std::to_string(2 + inputs));
        if (!opening && opened.empty())
            return refuse(line, "a word before any state");
        int32_t state = opened.empty() ? 0 : opened.back();
        std::size_t next = 0;
        if (opening) {
            const std::optional<int32_t> number = statenumber(w[0]);
            if (!number)
                return refuse(line, "state " + std::string(w[0]) + " is not a state number");
            state = *number;
            if (std::find(opened.begin(), opened.end(), state) != opened.end() && state != opened.back())
                return refuse(line, "state " + std::to_string(state) + " opens again away from its lines");
            opened.push_back(state);
            next = 1;
        }
        std::vector<int32_t> row { state, 0 };
        for (int32_t k = 0; opening && k < outputs; ++k, ++next) {
            const int32_t code = events::codeof(w[next]);
            if (code < 0)
                return refuse(
                    line, "output value " + std::string(w[next]) + " is not one of 0s, 1s, Us ... Uu");
            row.push_back(code);
        }
        // Words that go on keep the outputs of the state they belong to.
        for (int32_t k = 0; !opening && k < outputs; ++k)
            row.push_back(table.cells[table.cells.size() - static_cast<std::size_t>(table.width) + 2
                + static_cast<std::size_t>(k)]);
        for (int32_t k = 0; k < inputs; ++k, ++next) {
            const int32_t code = inputcode(w[next]);
            if (code < 0)
                return refuse(line, "input " + std::string(w[next]) + " is not 0, 1 or x");
            row.push_back(code);
        }
        const std::optional<int32_t> following = statenumber(w[next + 1]);
        if (!following)
            return refuse(line, "next state " + std::string(w[next + 1]) + " is not a state number");
        row[1] = *following;
        table.cells.insert(table.cells.end(), row.begin(), row.end());
    }
    if (table.cells.empty())
        table.error = "the state file holds no state";
    return table;
}

std::string refusal(const Values& values)
{
    return readtable(values).error;
}

int32_t tablesize(const Values& values)
{
    return static_cast<int32_t>(readtable(values).cells.size());
}

struct Rows {
    int32_t first, last;
};

// The rows of a state; the first row alone for a state the file does not open.
Rows rowsof(const Call& call, int32_t state, int32_t width, int32_t count)
{
    auto stateof = [&](int32_t row) {
        return static_cast<int32_t>(call.statics[static_cast<std::size_t>(row * width)]);
    };
    int32_t first = 0;
    while (first < count && stateof(first) != state)
        ++first;
    if (first == count)
        return { 0, 0 };
    int32_t last = first;
    while (last + 1 < count && stateof(last + 1) == state)
        ++last;
    return { first, last };
}

void enter(Call& call, int32_t state, double delay)
{
    const int32_t width = 2 + call.size(Out) + call.size(In);
    const auto count = static_cast<int32_t>(call.statics.size()) / width;
    const Rows rows = rowsof(call, state, width, count);
    call.eventkept(KeptState) = state;
    for (int32_t k = 0; k < call.size(Out); ++k) {
        const auto code
            = static_cast<int32_t>(call.statics[static_cast<std::size_t>(rows.first * width + 2 + k)]);
        call.drive(Out, k, events::fromcode(code), delay);
    }
}

// The next state from the present one's first word the inputs match; -1 when none does.
int32_t nextstate(const Call& call)
{
    const int32_t inputs = call.size(In);
    const int32_t width = 2 + call.size(Out) + inputs;
    const auto count = static_cast<int32_t>(call.statics.size()) / width;
    const Rows rows = rowsof(call, static_cast<int32_t>(call.eventbefore(KeptState)), width, count);
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        const std::size_t word = static_cast<std::size_t>(row * width + width - inputs);
        bool matches = true;
        for (int32_t k = 0; k < inputs && matches; ++k) {
            const auto wanted = static_cast<State>(call.statics[word + static_cast<std::size_t>(k)]);
            matches = wanted == State::Unknown || wanted == call.level(In, k);
        }
        if (matches)
            return static_cast<int32_t>(call.statics[static_cast<std::size_t>(row * width + 1)]);
    }
    return -1;
}

void statemachine(Call& call)
{
    if (!call.event)
        return;
    if (call.init) {
        const Table table = readtable(call.values());
        std::copy(table.cells.begin(), table.cells.end(), call.statics.begin());
    }
    const State clock = call.level(Clock);
    const State reset = call.null(Reset) ? State::Zero : call.level(Reset);
    const auto clockbefore = static_cast<State>(call.eventbefore(KeptClock));
    const auto resetbefore = static_cast<State>(call.eventbefore(KeptReset));
    call.eventkept(KeptClock) = static_cast<double>(clock);
    call.eventkept(KeptReset) = static_cast<double>(reset);
    const auto resetstate = static_cast<int32_t>(call.real(ResetState));
    // The clock and reset are kept from the operating point on: the reference keeps them at zero
    // there, so that a clock high from the start makes any later input change a rising edge.
    if (call.analysis == Analysis::Dc || call.time == 0) {
        enter(call, resetstate, 0);
        return;
    }
    if (reset != resetbefore) {
        if (reset == State::One)
            enter(call, resetstate, call.real(ResetDelay));
        return;
    }
    if (reset == State::One || clock == clockbefore || clock != State::One)
        return;
    if (const int32_t next = nextstate(call); next >= 0)
        enter(call, next, call.real(ClockDelay));
}

constexpr Behaviour behaviours[] = {
    { "d_state", statemachine, nullptr, tablesize, fixedcount<3>, refusal },
};

} // namespace

std::span<const Behaviour> statemachinebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
