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

// The scale a number's suffix at the start of `rest` gives, in any case; 1 when there is none.
// "meg" and "mil" are taken before "m" (milli).
constexpr double scalesuffix(std::string_view rest)
{
    const auto starts = [&](std::string_view prefix) {
        return rest.size() >= prefix.size() && sameletters(rest.substr(0, prefix.size()), prefix);
    };
    if (starts("meg"))
        return 1e6;
    if (starts("mil"))
        return 25.4e-6;
    if (rest.empty())
        return 1;
    switch (asciilower(rest[0])) {
    case 't':
        return 1e12;
    case 'g':
        return 1e9;
    case 'k':
        return 1e3;
    case 'm':
        return 1e-3;
    case 'u':
        return 1e-6;
    case 'n':
        return 1e-9;
    case 'p':
        return 1e-12;
    case 'f':
        return 1e-15;
    default:
        return 1;
    }
}

} // namespace nerith
