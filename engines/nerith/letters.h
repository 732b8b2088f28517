#pragma once

#include <string_view>

namespace nerith {

// The lower case of an ASCII letter; any other character as it is, in every locale.
constexpr char asciilower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two names are equal without regard to ASCII case.
constexpr bool sameletters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciilower(a[i]) != asciilower(b[i]))
            return false;
    }
    return true;
}

} // namespace nerith
