#pragma once

// The vtable slot of a virtual member function, for tests that pin an interface's slot order
// (Itanium C++ ABI: the member pointer holds 1 + the byte offset of the slot); -1 for a member that
// is not virtual.

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class M> std::ptrdiff_t slotof(M member)
{
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adjust;
    } rep;
    static_assert(sizeof member == sizeof rep);
    std::memcpy(&rep, &member, sizeof rep);
    if ((rep.ptr & 1) == 0)
        return -1;
    return static_cast<std::ptrdiff_t>((rep.ptr - 1) / sizeof(void*));
}
