#include "engines/nerith/spicenumber.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace nerith {

std::optional<double> spicenumber(std::string_view word)
{
    std::size_t k = 0;
    auto digit = [&](std::size_t at) {
        return at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]));
    };
    if (k < word.size() && (word[k] == '+' || word[k] == '-'))
        ++k;
    const std::size_t mantissa = k;
    while (digit(k))
        ++k;
    if (k < word.size() && word[k] == '.')
        ++k;
    while (digit(k))
        ++k;
    if (k == mantissa || (k == mantissa + 1 && word[mantissa] == '.'))
        return std::nullopt;
    if (k < word.size() && (word[k] == 'e' || word[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < word.size() && (word[e] == '+' || word[e] == '-'))
            ++e;
        if (digit(e)) {
            while (digit(e))
                ++e;
            k = e;
        }
    }
    const double value = std::strtod(std::string(word.substr(0, k)).c_str(), nullptr);
    const std::string_view suffix = word.substr(k);
    auto starts = [&](std::string_view s) {
        if (suffix.size() < s.size())
            return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(suffix[i])) != s[i])
                return false;
        }
        return true;
    };
    if (starts("meg"))
        return value * 1e6;
    if (starts("mil"))
        return value * 25.4e-6;
    if (suffix.empty())
        return value;
    switch (std::tolower(static_cast<unsigned char>(suffix[0]))) {
    case 't':
        return value * 1e12;
    case 'g':
        return value * 1e9;
    case 'k':
        return value * 1e3;
    case 'm':
        return value * 1e-3;
    case 'u':
        return value * 1e-6;
    case 'n':
        return value * 1e-9;
    case 'p':
        return value * 1e-12;
    case 'f':
        return value * 1e-15;
    default:
        return value;
    }
}

} // namespace nerith
