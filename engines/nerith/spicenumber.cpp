/*
 * Reads a number as SPICE writes it: an optional sign, digits with an optional fraction, an
 * optional exponent, then a scale suffix. The digits and the powers of ten are collected apart and
 * combined only once, at the end.
 */
#include "engines/nerith/spicenumber.h"

#include <cctype>
#include <cmath>

namespace nerith {

// Its digits make a whole mantissa scaled by a power of ten, suffix and exponent together, as the
// reference reads numbers: a coordinate then falls on the same side of a mesh line as there.
std::optional<double> spicenumber(std::string_view word)
{
    std::size_t k = 0;
    auto digit = [&](std::size_t at) {
        return at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]));
    };
    double sign = 1.0;
    // Only one sign is taken; a second one leaves no digit at the start, and the word is no
    // number.
    if (k < word.size() && (word[k] == '+' || word[k] == '-'))
        sign = word[k++] == '-' ? -1.0 : 1.0;
    const std::size_t start = k;
    double mantissa = 0.0;
    int exponent = 0;
    // Every digit, before and after the point, goes into one mantissa; e.g. "1.25" gives mantissa
    // 125 with exponent -2.
    for (; digit(k); ++k)
        mantissa = 10.0 * mantissa + (word[k] - '0');
    if (k < word.size() && word[k] == '.') {
        for (++k; digit(k); ++k) {
            mantissa = 10.0 * mantissa + (word[k] - '0');
            --exponent;
        }
    }
    // At least one digit is needed: "", "-" and "." give none, while "5." and ".5" are numbers.
    if (k == start || (k == start + 1 && word[start] == '.'))
        return std::nullopt;
    // The exponent counts only when digits follow it; in "2e" or "2ex" k stays at the 'e', which
    // then reads as a suffix letter that scales nothing.
    if (k < word.size() && (word[k] == 'e' || word[k] == 'E')) {
        std::size_t e = k + 1;
        int written = 1;
        if (e < word.size() && (word[e] == '+' || word[e] == '-'))
            written = word[e++] == '-' ? -1 : 1;
        if (digit(e)) {
            int power = 0;
            for (; digit(e); ++e)
                power = 10 * power + (word[e] - '0');
            exponent += written * power;
            k = e;
        }
    }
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
    // "meg" and "mil" are tested before the single letters, so "1meg" is 1e6, not 1e-3 as a lone
    // 'm' would make it.
    if (starts("meg")) {
        exponent += 6;
    } else if (starts("mil")) {
        // A mil is 25.4e-6 m; e.g. "2mil" gives 50.8e-6.
        mantissa *= 25.4;
        exponent -= 6;
    } else if (!suffix.empty()) {
        // Only the first letter of the suffix counts and the rest of the word is passed over:
        // "10kohm" gives 1e4, and "3x" gives 3.
        switch (std::tolower(static_cast<unsigned char>(suffix[0]))) {
        case 't':
            exponent += 12;
            break;
        case 'g':
            exponent += 9;
            break;
        case 'k':
            exponent += 3;
            break;
        case 'm':
            exponent -= 3;
            break;
        case 'u':
            exponent -= 6;
            break;
        case 'n':
            exponent -= 9;
            break;
        case 'p':
            exponent -= 12;
            break;
        case 'f':
            exponent -= 15;
            break;
        default:
            break;
        }
    }
    return sign * mantissa * std::pow(10.0, exponent);
}

} // namespace nerith
