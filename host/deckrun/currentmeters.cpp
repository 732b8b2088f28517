#include "host/deckrun/currentmeters.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace deckrun {

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view firstword(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    return text.substr(0, end);
}

// Where each "i(name)" of an expression on a device card starts (at its 'i') and its name, for the
// names that are no voltage source's: after an operator, a brace, '=' or a blank, never first on the
// card, nor a code model's "%i(" port.
template <typename Found> void eachread(std::string_view card, Found found)
{
    if (card.empty() || card.front() == '.' || card.front() == '*')
        return;
    for (std::size_t at = card.find("i(", 1); at != std::string_view::npos; at = card.find("i(", at + 1)) {
        const char before = card[at - 1];
        if (before == '%'
            || !(
                blank(before) || std::string_view("+-*/^(,{=<>!&|?:").find(before) != std::string_view::npos))
            continue;
        std::size_t start = at + 2;
        while (start < card.size() && blank(card[start]))
            ++start;
        const std::size_t close = card.find(')', start);
        if (close == std::string_view::npos || start == close || card[start] == 'v')
            continue;
        std::size_t end = close;
        while (end > start && blank(card[end - 1]))
            --end;
        found(at, close, card.substr(start, end - start));
    }
}

// Whether the card is a voltage-controlled or current-controlled voltage source of its plain linear
// form, with a branch current of its own.
bool linearsource(std::string_view card)
{
    return (card.front() == 'e' || card.front() == 'h') && card.find('=') == std::string_view::npos
        && card.find("poly") == std::string_view::npos;
}

} // namespace

bool readsdevicecurrents(std::string_view card)
{
    bool reads = false;
    eachread(card, [&](std::size_t, std::size_t, std::string_view) { reads = true; });
    return reads;
}

std::vector<LineText> currentmeters(std::vector<LineText> cards)
{
    // The devices of each scope by name: the scope is the index of its .subckt card, or the deck's.
    constexpr std::size_t Deck = static_cast<std::size_t>(-1);
    std::vector<std::size_t> scopes(cards.size(), Deck);
    std::map<std::pair<std::size_t, std::string>, std::size_t> devices;
    std::size_t scope = Deck;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::string_view word = firstword(cards[k].text);
        if (word == ".subckt")
            scope = k;
        scopes[k] = scope;
        if (word == ".ends")
            scope = Deck;
        else if (!word.empty() && word.front() != '.' && word.front() != '*')
            devices.emplace(std::pair { scope, std::string(word) }, k);
    }
    std::set<std::size_t> metered;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        std::vector<std::size_t> names; // where the names to read through a meter start
        eachread(text, [&](std::size_t, std::size_t, std::string_view name) {
            const auto device = devices.find({ scopes[k], std::string(name) });
            if (device == devices.end() || linearsource(cards[device->second].text))
                return;
            metered.insert(device->second);
            names.push_back(static_cast<std::size_t>(name.data() - text.data()));
        });
        for (auto at = names.rbegin(); at != names.rend(); ++at)
            text.insert(*at, "v_");
    }
    if (metered.empty())
        return cards;
    std::vector<LineText> made;
    made.reserve(cards.size() + metered.size());
    int count = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        if (metered.count(k) == 0) {
            made.push_back(std::move(cards[k]));
            continue;
        }
        const std::string& text = cards[k].text;
        const std::string name(firstword(text));
        std::size_t start = name.size();
        while (start < text.size() && blank(text[start]))
            ++start;
        const std::string node(firstword(std::string_view(text).substr(start)));
        const std::string inner = node + "_vmeas_" + std::to_string(count++);
        const int32_t line = cards[k].line;
        made.push_back({ line, text.substr(0, start) + inner + text.substr(start + node.size()) });
        made.push_back({ line, "v_" + name + " " + node + " " + inner + " 0" });
    }
    return made;
}

} // namespace deckrun
