#pragma once

#include "engines/nerith/devices/hicum/evaluate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

// Duals over a few of the controls. Most of the equations depend on one or two junction voltages
// and the temperature alone: carried over those lanes rather than over all the controls, their
// arithmetic costs a fraction, and the results widen to all the controls where they meet.

namespace nerith::hicum {

// Lanes standing for the controls K, in order.
template <Control... K> struct Over {
    static constexpr std::size_t Width = sizeof...(K);
    static constexpr std::array<Control, Width> controls { K... };
    using Value = Dual<Width>;

    // The lane of control `c`; Width where there is none.
    static constexpr std::size_t lane(Control c)
    {
        for (std::size_t k = 0; k < Width; ++k) {
            if (controls[k] == c)
                return k;
        }
        return Width;
    }
};

// The controls K followed, where the device heats itself, by the thermal node's rise.
template <bool Heated, Control... K> using Local = std::conditional_t<Heated, Over<K..., Vrth>, Over<K...>>;

// Every control, each in its own lane.
using All = Over<Vbiei, Vbici, Vbpei, Vbpci, Vsici, Vbpbi, Vbci, Vsc, Vbe, Vbpe, Vcic, Vbbp, Veie, Vsis, Vrth,
    Vxf, Vxf1, Vxf2>;
static_assert(All::Width == Controls && All::lane(Vxf2) == Vxf2);

// The control `k` at `value`, over the lanes of L (which has one for it).
template <class L> typename L::Value variable(double value, Control k)
{
    typename L::Value r(value);
    r.d[L::lane(k)] = 1;
    return r;
}

// A parameter at the device temperature, `p` carrying its slope by the rise, over the lanes of L:
// the slope is dropped where L has no lane for the rise (the device does not heat itself).
template <class L> typename L::Value parameter(const Rise& p)
{
    typename L::Value r(p.v);
    if constexpr (L::lane(Vrth) < L::Width)
        r.d[L::lane(Vrth)] = p.d[0];
    return r;
}

// `x`, over the lanes of From, over the lanes of To, which holds all of them.
template <class To, class From> typename To::Value widen(const typename From::Value& x)
{
    static constexpr auto places = [] {
        std::array<std::size_t, From::Width> at {};
        for (std::size_t k = 0; k < From::Width; ++k)
            at[k] = To::lane(From::controls[k]);
        return at;
    }();
    static_assert([] {
        for (std::size_t at : places) {
            if (at >= To::Width)
                return false;
        }
        return true;
    }());
    typename To::Value r(x.v);
    for (std::size_t k = 0; k < From::Width; ++k)
        r.d[places[k]] = x.d[k];
    return r;
}

// The list of the lanes of L, which an entry takes: in increasing order, as the stamps visit them.
template <class L> constexpr LaneList lanelist()
{
    static_assert(L::Width <= MostLanes && std::ranges::is_sorted(L::controls));
    LaneList r;
    r.count = L::Width;
    std::copy(L::controls.begin(), L::controls.end(), r.controls.begin());
    return r;
}

// `x`, over the lanes of From, into an entry over the lanes of To.
template <class To, class From> void store(Entry& entry, const typename From::Value& x)
{
    const typename To::Value r = widen<To, From>(x);
    entry.v = r.v;
    std::copy(r.d.begin(), r.d.end(), entry.d.begin());
}

} // namespace nerith::hicum
