/*
 * Splits a card line into tokens and reads number tokens. nexttoken skips separators and returns a
 * view of the next token, and it moves the caller's pointer past the token. tokenvalue reads an
 * optional sign, a mantissa and an exponent, but reads the exponent only when it has digits. It
 * converts with from_chars, uses overflows to tell a too-large result from a too-small one, and
 * multiplies by nerith::scalesuffix of the letters that remain. heapcopy gives malloc'd
 * NUL-terminated copies for C callers.
 */
#include "engines/mavro/token.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mavro {

namespace {

bool isblank(char c)
{
    // These local tests take a char and look at plain ASCII values only, so they do not depend on
    // the locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isseparator(char c)
{
    // '=' and parentheses end a token just as white space and commas do.
    return isblank(c) || c == ',' || c == '=' || c == '(' || c == ')';
}

bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number that does not fit a double is too large rather than too small, from its decimal
// exponent: the position of its first significant digit plus the written exponent.
bool overflows(std::string_view number)
{
    // Adds the decimal place of the first significant digit to the written exponent. For
    // 0.001e-400 the fraction gives -3, and -3 - 400 = -403 is not positive, so the number is too
    // small. For 12e400, 2 + 400 is positive, so the number is too large.
    std::size_t i = 0;
    long position = 0;
    bool significant = false;
    for (; i < number.size() && isdigit(number[i]); ++i) {
        significant = significant || number[i] != '0';
        position += significant ? 1 : 0;
    }
    if (i < number.size() && number[i] == '.') {
        // Each zero after the point moves the place one lower, until the first nonzero digit,
        // which also counts.
        for (++i; !significant && i < number.size() && isdigit(number[i]); ++i) {
            significant = number[i] != '0';
            --position;
        }
        while (i < number.size() && isdigit(number[i]))
            ++i;
    }
    long exponent = 0;
    if (i < number.size()) {
        // Skips the 'e'; the span always ends in an exponent digit when it has an 'e', so the
        // index stays in range.
        bool negative = number[++i] == '-';
        if (number[i] == '+' || number[i] == '-')
            ++i;
        for (; i < number.size(); ++i)
            exponent = exponent < 100000 ? exponent * 10 + (number[i] - '0') : exponent;
        exponent = negative ? -exponent : exponent;
    }
    return position + exponent > 0;
}

}  // namespace

std::string_view nexttoken(const char*& line, bool gobble)
{
    const char* p = line;
    while (*p && isseparator(*p))
        ++p;
    const char* start = p;
    while (*p && !isseparator(*p))
        ++p;
    std::string_view token(start, static_cast<std::size_t>(p - start));
    if (gobble) {
        // With gobble, '=' and parentheses after the token are left for the next call to skip.
        while (*p && (isblank(*p) || *p == ','))
            ++p;
    }
    line = p;
    return token;
}

std::optional<double> tokenvalue(std::string_view token)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < token.size() && isdigit(token[i]))
        ++i, ++digits;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && isdigit(token[i]))
            ++i, ++digits;
    }
    // A sign or point with no digit, such as "." or "-x", is not a number.
    if (digits == 0)
        return std::nullopt;
    // An 'e' without digits after it is a unit letter, not an exponent.
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < token.size() && (token[j] == '+' || token[j] == '-'))
            ++j;
        if (j < token.size() && isdigit(token[j])) {
            while (j < token.size() && isdigit(token[j]))
                ++j;
            i = j;
        }
    }
    double value = 0;
    const char* first = token.data() + mantissa;
    const char* last = token.data() + i;
    // from_chars rather than strtod: the host may have set a locale with a decimal comma.
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // A value too large to fit is refused, while one too small is read as 0; from_chars leaves
        // value unchanged on this error, so it is zeroed here.
        if (overflows(token.substr(mantissa, i - mantissa)))
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    value *= nerith::scalesuffix(token.substr(i));
    // The scale can push a finite value to infinity, which is refused.
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

char* heapcopy(std::string_view text)
{
    // Allocated with malloc so that C callers can release the copy, which holds the text plus the
    // NUL.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

}  // namespace mavro
