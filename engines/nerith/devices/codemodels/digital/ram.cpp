// The random access memory: 2^n words of the data inputs' width, n the address lines (the first the
// lowest bit). It is selected while each select line equals its bit of select_value. Selected and
// not writing, the outputs drive the addressed word strongly after read_delay; writing, the word
// at the address takes the data inputs and the outputs show them at high impedance (an unknown
// address makes the whole memory unknown); deselected, the outputs go to high impedance unless a
// write is under way. The operating point fills the memory with ic.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nerith::codemodels {

namespace {

using events::State;
using events::Strength;

constexpr int32_t DataIn = 0;
constexpr int32_t DataOut = 1;
constexpr int32_t Address = 2;
constexpr int32_t WriteEnable = 3;
constexpr int32_t Select = 4;
constexpr int32_t SelectValue = parameterof("d_ram", "select_value");
constexpr int32_t Initial = parameterof("d_ram", "ic");
constexpr int32_t ReadDelay = parameterof("d_ram", "read_delay");

// The memory's bits, two bits of a double's integer each, after the select state kept first.
constexpr int32_t KeptSelect = 0;
constexpr int32_t BitsAKept = 16;
// The most bits a memory may hold: each event call copies them.
constexpr int32_t MostAddressLines = 24;
constexpr uint64_t MostBits = uint64_t { 1 } << MostAddressLines;

uint64_t bitcount(const Values& values)
{
    return (uint64_t { 1 } << values.ports[Address]) * static_cast<uint64_t>(values.ports[DataIn]);
}

std::string refusal(const Values& values)
{
    if (values.ports[DataIn] != values.ports[DataOut])
        return std::to_string(values.ports[DataIn]) + " data inputs but "
            + std::to_string(values.ports[DataOut]) + " data outputs";
    if (values.ports[Address] > MostAddressLines || bitcount(values) > MostBits)
        return "a memory of " + std::to_string(values.ports[Address]) + " address lines and "
            + std::to_string(values.ports[DataIn]) + " bits a word is larger than this simulator keeps";
    return {};
}

int32_t keptcount(const Values& values)
{
    if (!refusal(values).empty())
        return 1;
    return 1 + static_cast<int32_t>((bitcount(values) + BitsAKept - 1) / BitsAKept);
}

class Memory {
public:
    explicit Memory(Call& call)
        : call_(call)
        , width_(call.size(DataIn))
    {
    }

    State get(uint64_t bit) const
    {
        const auto word = static_cast<uint64_t>(call_.eventkept(slot(bit)));
        return static_cast<State>((word >> shift(bit)) & 3);
    }
    void set(uint64_t bit, State s)
    {
        double& kept = call_.eventkept(slot(bit));
        const auto word = static_cast<uint64_t>(kept);
        kept = static_cast<double>(
            (word & ~(uint64_t { 3 } << shift(bit))) | (static_cast<uint64_t>(s) << shift(bit)));
    }
    void fill(State s)
    {
        const uint64_t bits = (uint64_t { 1 } << call_.size(Address)) * static_cast<uint64_t>(width_);
        for (uint64_t bit = 0; bit < bits; ++bit)
            set(bit, s);
    }
    // The first bit of the addressed word; none for an unknown address.
    std::optional<uint64_t> addressed() const
    {
        uint64_t word = 0;
        for (int32_t k = 0; k < call_.size(Address); ++k) {
            const State s = call_.level(Address, k);
            if (s == State::Unknown)
                return std::nullopt;
            word |= static_cast<uint64_t>(s == State::One) << k;
        }
        return word * static_cast<uint64_t>(width_);
    }

private:
    static int32_t slot(uint64_t bit) { return 1 + static_cast<int32_t>(bit / BitsAKept); }
    static int32_t shift(uint64_t bit) { return static_cast<int32_t>(bit % BitsAKept) * 2; }

    Call& call_;
    int32_t width_;
};

bool selected(const Call& call)
{
    auto value = static_cast<int32_t>(call.real(SelectValue));
    bool all = true;
    for (int32_t k = 0; k < call.size(Select); ++k, value >>= 1)
        all = all && call.level(Select, k) == ((value & 1) ? State::One : State::Zero);
    return all;
}

void driveall(Call& call, State s, Strength strength, double delay)
{
    for (int32_t k = 0; k < call.size(DataOut); ++k)
        call.drive(DataOut, k, { s, strength }, delay);
}

// Writes the data inputs at the address and shows them at high impedance.
void write(Call& call, Memory& memory)
{
    const std::optional<uint64_t> at = memory.addressed();
    const double delay = call.real(ReadDelay);
    if (!at) {
        memory.fill(State::Unknown);
        driveall(call, State::Unknown, Strength::HighImpedance, delay);
        return;
    }
    for (int32_t k = 0; k < call.size(DataIn); ++k) {
        const State s = call.level(DataIn, k);
        memory.set(*at + static_cast<uint64_t>(k), s);
        call.drive(DataOut, k, { s, Strength::HighImpedance }, delay);
    }
}

void read(Call& call, const Memory& memory)
{
    const std::optional<uint64_t> at = memory.addressed();
    for (int32_t k = 0; k < call.size(DataOut); ++k) {
        const State s = at ? memory.get(*at + static_cast<uint64_t>(k)) : State::Unknown;
        call.drive(DataOut, k, { s, Strength::Strong }, call.real(ReadDelay));
    }
}

void ram(Call& call)
{
    if (!call.event)
        return;
    Memory memory(call);
    const State writing = call.level(WriteEnable);
    const bool select = selected(call);
    const bool selectbefore = call.eventbefore(KeptSelect) != 0;
    call.eventkept(KeptSelect) = select ? 1 : 0;
    if (call.analysis == Analysis::Dc || call.time == 0) {
        const auto initial = static_cast<State>(call.real(Initial));
        memory.fill(initial);
        if (select && writing == State::Zero)
            driveall(call, initial, Strength::Strong, 0);
        else
            driveall(call, State::Unknown, Strength::HighImpedance, 0);
        return;
    }
    // A change of select reads or writes (an unknown write enable writing, as the reference does),
    // or lets the outputs go.
    if (select != selectbefore) {
        if (select && writing == State::Zero)
            read(call, memory);
        else if (select)
            write(call, memory);
        else if (writing == State::Zero)
            driveall(call, State::Unknown, Strength::HighImpedance, call.real(ReadDelay));
        return;
    }
    // Otherwise the address, the data or the write enable changed: an unknown write enable reads.
    if (!select)
        return;
    if (writing == State::One)
        write(call, memory);
    else
        read(call, memory);
}

constexpr Behaviour behaviours[] = {
    { "d_ram", ram, nullptr, nullptr, keptcount, refusal },
};

} // namespace

std::span<const Behaviour> rambehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
