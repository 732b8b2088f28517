/*
 * Warns when an R, C or L card's value is in RKM form. rkmform checks the shape: an optional sign,
 * digits, a scale letter or "meg", then digits to the token's end. rkmwarning takes the value word
 * that follows the nodes and, when it has that shape, builds the warning.
 */
#include "host/deckrun/rkm.h"

#include "host/deckrun/cardwords.h"

#include <algorithm>
#include <cctype>

namespace deckrun {
namespace {

// Digits, a scale letter (or "meg") and digits again.
bool rkmform(std::string_view token)
{
    auto digits = [&](std::size_t at) {
        while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])))
            ++at;
        return at;
    };
    std::size_t at = digits(token.starts_with('-') || token.starts_with('+') ? 1 : 0);
    // A sign with no digits after it, as in "+k7", fails here: token[0] is not a digit.
    if (at == 0 || !std::isdigit(static_cast<unsigned char>(token[at - 1])) || at == token.size())
        return false;
    if (token.substr(at).starts_with("meg"))
        at += 3;
    else if (std::string_view("tgkmunpfr").find(token[at]) != std::string_view::npos)
        ++at;
    else
        return false;
    const std::size_t end = digits(at);
    // Digits are needed after the scale, so a plain "4k" gives no warning.
    return end > at && end == token.size();
}

} // namespace

std::optional<std::string> rkmwarning(std::string_view card)
{
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string_view::npos || (card[first] != 'r' && card[first] != 'c' && card[first] != 'l'))
        return std::nullopt;
    const std::size_t at = afternodes(card);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view value = card.substr(at, std::min(card.find_first_of(" \t", at), card.size()) - at);
    if (!rkmform(value))
        return std::nullopt;
    const std::size_t scale = value.find_first_not_of("+-0123456789");
    const std::size_t after = value.find_first_of("0123456789", scale);
    const std::string_view whole = value.substr(0, scale);
    // For "4k7", scale 1 and after 2 give whole "4" and letters "k": read as 4k, not 4.7k. An "r"
    // adds no letters.
    const std::string_view letters = value[scale] == 'r' ? "" : value.substr(scale, after - scale);
    return std::string(card.substr(first, card.find_first_of(" \t", first) - first)) + ": value \""
        + std::string(value) + "\" is read as " + std::string(whole) + std::string(letters)
        + ": what follows a number's scale is ignored (not read as " + std::string(whole) + "."
        + std::string(value.substr(after)) + std::string(letters) + ")";
}

} // namespace deckrun
