#pragma once

#include "engines/nerith/devices/vbic/dual.h"
#include "engines/nerith/devices/vbic/equations.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

// Where the VBIC transistor's branches sit among its nodes, and which entries of its matrix they
// fill, worked out once at compile time.

namespace nerith::vbic::layout {

// The nodes of the transistor: its terminals (collector, base, emitter, substrate, thermal), the
// ends of its series resistances inside them and ground.
enum Local : std::size_t { Col, Bas, Emi, Sub, Thm, Cx, Ci, Bx, Bi, Bp, Ei, Si, Gnd, Locals };

using Span = std::pair<Local, Local>;

// The nodes a voltage is taken between.
constexpr Span span(std::size_t variable)
{
    switch (variable) {
    case Vbei:
        return { Bi, Ei };
    case Vbci:
        return { Bi, Ci };
    case Vrth:
        return { Thm, Gnd };
    case Vbex:
        return { Bx, Ei };
    case Vbcx:
        return { Bi, Cx };
    case Vrci:
        return { Cx, Ci };
    case Vbep:
        return { Bx, Bp };
    case Vbcp:
        return { Si, Bp };
    case Vrbi:
        return { Bx, Bi };
    case Vrbp:
        return { Bp, Cx };
    case Vrcx:
        return { Col, Cx };
    case Vrbx:
        return { Bas, Bx };
    case Vre:
        return { Emi, Ei };
    case Vrs:
        return { Sub, Si };
    case Vbe:
        return { Bas, Emi };
    default:
        return { Bas, Col };
    }
}
constexpr std::array<Span, Variables> spans = [] {
    std::array<Span, Variables> all {};
    for (std::size_t k = 0; k < Variables; ++k)
        all[k] = span(k);
    return all;
}();

// The ends of each current and charge, in the order of Current and Charge.
constexpr std::array<Span, Currents> currentends { { { Bi, Ei }, { Bx, Ei }, { Ci, Ei }, { Ei, Ci },
    { Bi, Ci }, { Bx, Bp }, { Col, Cx }, { Cx, Ci }, { Bas, Bx }, { Bx, Bi }, { Emi, Ei }, { Bp, Cx },
    { Si, Bp }, { Bx, Si }, { Sub, Si }, { Thm, Gnd }, { Thm, Gnd } } };
constexpr std::array<Span, Charges> chargeends { { { Bi, Ei }, { Bx, Ei }, { Bi, Ci }, { Bi, Cx }, { Bx, Bp },
    { Si, Bp }, { Bas, Emi }, { Bas, Col }, { Thm, Gnd } } };

constexpr uint32_t bit(Variable v)
{
    return 1u << v;
}
// The voltages each current and charge depends on besides the temperature.
constexpr std::array<uint32_t, Currents> currentuses { bit(Vbei), bit(Vbex), bit(Vbei) | bit(Vbci),
    bit(Vbei) | bit(Vbci), bit(Vbei) | bit(Vbci), bit(Vbep), bit(Vrcx), bit(Vrci) | bit(Vbci) | bit(Vbcx),
    bit(Vrbx), bit(Vrbi) | bit(Vbei) | bit(Vbci), bit(Vre), bit(Vrbp) | bit(Vbep) | bit(Vbci), bit(Vbcp),
    bit(Vbep) | bit(Vbci) | bit(Vbcp), bit(Vrs), 0, (1u << Variables) - 1 };
constexpr std::array<uint32_t, Charges> chargeuses { bit(Vbei) | bit(Vbci), bit(Vbex), bit(Vbci), bit(Vbcx),
    bit(Vbep) | bit(Vbci), bit(Vbcp), bit(Vbe), bit(Vbc), 0 };

// Which entries of the transistor's matrix its branches can fill: each end of a branch against each
// node of the voltages it depends on, the temperature among them.
using Pattern = std::array<std::array<bool, Locals>, Locals>;
constexpr Pattern pattern()
{
    Pattern used {};
    auto mark = [&](Span ends, uint32_t uses) {
        uses |= bit(Vrth);
        for (std::size_t k = 0; k < Variables; ++k) {
            if (!(uses & (1u << k)))
                continue;
            for (Local row : { ends.first, ends.second }) {
                for (Local column : { spans[k].first, spans[k].second }) {
                    if (row != Gnd && column != Gnd)
                        used[row][column] = true;
                }
            }
        }
    };
    for (std::size_t b = 0; b < Currents; ++b)
        mark(currentends[b], currentuses[b]);
    for (std::size_t b = 0; b < Charges; ++b)
        mark(chargeends[b], chargeuses[b]);
    return used;
}
constexpr std::size_t countentries()
{
    std::size_t count = 0;
    for (const auto& row : pattern()) {
        for (bool used : row)
            count += used;
    }
    return count;
}
constexpr std::size_t Entries = countentries();

// The entries, each as its row and column, and the index of each (row, column) among them (Entries
// where none is).
struct Layout {
    std::array<Span, Entries> entries {};
    std::array<std::array<std::size_t, Locals>, Locals> index {};
};
constexpr Layout layout()
{
    Layout l {};
    const Pattern used = pattern();
    std::size_t next = 0;
    for (std::size_t r = 0; r < Locals; ++r) {
        for (std::size_t c = 0; c < Locals; ++c) {
            l.index[r][c] = Entries;
            if (used[r][c]) {
                l.entries[next] = { static_cast<Local>(r), static_cast<Local>(c) };
                l.index[r][c] = next++;
            }
        }
    }
    return l;
}
constexpr Layout entrylayout = layout();

// Where the derivatives of a branch between the nodes `ends` go: for each variable, the entries of
// the first end's row at the variable's first and second node, then the second end's (Entries
// where ground takes it).
using Reach = std::array<std::array<std::size_t, 4>, Variables>;
constexpr Reach reach(Span ends)
{
    Reach r {};
    for (std::size_t k = 0; k < Variables; ++k) {
        std::size_t j = 0;
        for (Local row : { ends.first, ends.second }) {
            for (Local column : { spans[k].first, spans[k].second })
                r[k][j++] = row == Gnd ? Entries : entrylayout.index[row][column];
        }
    }
    return r;
}
template <std::size_t N> constexpr std::array<Reach, N> reaches(const std::array<Span, N>& ends)
{
    std::array<Reach, N> all {};
    for (std::size_t b = 0; b < N; ++b)
        all[b] = reach(ends[b]);
    return all;
}
constexpr std::array<Reach, Currents> currentreach = reaches(currentends);
constexpr std::array<Reach, Charges> chargereach = reaches(chargeends);

// A branch as the companion sees it: a current (or a charge where IsCharge) by its index, its ends,
// where its derivatives go and the variables it depends on, the temperature among them, in their
// order.
template <bool IsCharge, std::size_t B> struct Branch {
    static constexpr Span ends = IsCharge ? chargeends[B] : currentends[B];
    static constexpr const Reach& to = IsCharge ? chargereach[B] : currentreach[B];
    static constexpr uint32_t uses = (IsCharge ? chargeuses[B] : currentuses[B]) | bit(Vrth);
    static constexpr auto variables = [] {
        std::array<Variable, std::popcount(uses)> all {};
        std::size_t next = 0;
        for (std::size_t k = 0; k < Variables; ++k) {
            if (uses & (1u << k))
                all[next++] = static_cast<Variable>(k);
        }
        return all;
    }();
};

} // namespace nerith::vbic::layout
