/*
 * Rewrites voltage-controlled switch models and the S cards that use them into cards the simulator
 * reads. A first pass over the cards after the title keeps the enclosing .subckt card and turns
 * each in-scope vswitch model into a "sw" model or an "a"-prefixed pswitch model. Each pswitch
 * model is recorded in `made` with that subckt text. A second pass then rewrites each in-scope S
 * card whose model was made in its own subcircuit or at the top into an A card. A vswitch model
 * with neither form goes to `problems` and keeps its text.
 */
#include "host/deckrun/switchmodels.h"

#include "host/deckrun/cardwords.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>
#include <utility>

namespace deckrun {

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startswith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The text with the blanks around each '=' taken out.
std::string tightened(std::string_view text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (blank(text[k])) {
            std::size_t next = k;
            while (next < text.size() && blank(text[next]))
                ++next;
            // A run of blanks is dropped when the next non-blank is '=' or the last kept character
            // is '=', so "ron = 2" becomes "ron=2".
            if ((next < text.size() && text[next] == '=') || (!out.empty() && out.back() == '=')) {
                // Setting k to next - 1 lets the loop's ++k land on the first non-blank.
                k = next - 1;
                continue;
            }
        }
        out += text[k];
    }
    return out;
}

// Where `name=` starts as a word of the parameters; npos when it does not.
std::size_t findsetting(std::string_view parameters, std::string_view name)
{
    const std::string key = std::string(name) + "=";
    for (std::size_t at = parameters.find(key); at != std::string_view::npos;
         at = parameters.find(key, at + 1)) {
        // A match counts only at the start or after a non-word character, so looking for "on=" in
        // "von=1" skips the hit at offset 1.
        if (at == 0
            || !(std::isalnum(static_cast<unsigned char>(parameters[at - 1])) || parameters[at - 1] == '_'))
            return at;
    }
    return std::string_view::npos;
}

// The parameters with `from=` renamed `to=`, or `to=initial` put first when not given.
std::string renamed(
    std::string parameters, std::string_view from, std::string_view to, std::string_view initial)
{
    const std::size_t at = findsetting(parameters, from);
    if (at == std::string::npos)
        return std::string(to) + "=" + std::string(initial) + " " + parameters;
    // Only the name is replaced, so the "=value" after it stays.
    return parameters.replace(at, from.size(), to);
}

struct Scope {
    std::string subckt; // its .subckt card; empty at the top
    std::string model;
};

} // namespace

std::vector<LineText> translateswitches(
    std::vector<LineText> cards, std::vector<std::string>& problems, const std::set<int32_t>* only)
{
    const auto inscope = [&](const LineText& card) { return !only || only->count(card.line) != 0; };
    std::vector<Scope> made;
    std::string subckt;
    for (std::size_t k = 1; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        if (startswith(text, ".subckt"))
            subckt = text;
        else if (startswith(text, ".ends"))
            subckt.clear();
        if (!startswith(text, ".model") || !inscope(cards[k]))
            continue;
        const std::vector<std::string_view> card = cardwords(text);
        if (card.size() < 3 || !startswith(card[2], "vswitch"))
            continue;
        const std::string name(card[1]);
        std::string parameters
            = tightened(text.substr(static_cast<std::size_t>(card[2].data() - text.data()) + 7));
        // The closing ')' is checked before the '(' is erased, and only one enclosing pair is
        // stripped.
        const bool closed = !parameters.empty() && parameters.back() == ')';
        std::size_t open = parameters.find_first_not_of(" \t");
        if (open != std::string::npos && parameters[open] == '(')
            parameters.erase(0, open + 1);
        if (closed)
            parameters.pop_back();
        if (findsetting(parameters, "vt") != std::string::npos
            || findsetting(parameters, "vh") != std::string::npos) {
            text = ".model " + name + " sw(" + parameters + ")";
            continue;
        }
        if (findsetting(parameters, "von") == std::string::npos
            && findsetting(parameters, "voff") == std::string::npos) {
            problems.push_back("line " + std::to_string(cards[k].line) + ": bad switch model " + name);
            continue;
        }
        parameters = renamed(std::move(parameters), "ron", "r_on", "1.0");
        parameters = renamed(std::move(parameters), "roff", "r_off", "1.0e6");
        parameters = renamed(std::move(parameters), "von", "cntl_on", "1");
        parameters = renamed(std::move(parameters), "voff", "cntl_off", "0");
        text = ".model a" + name + " pswitch(log=true " + parameters + ")";
        made.push_back({ subckt, name });
    }
    // With no pswitch model made, no S card needs rewriting.
    if (made.empty())
        return cards;
    const auto madein = [&](std::string_view within, std::string_view model) {
        return std::any_of(made.begin(), made.end(),
            [&](const Scope& scope) { return scope.subckt == within && scope.model == model; });
    };
    subckt.clear();
    for (std::size_t k = 1; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        if (startswith(text, ".subckt"))
            subckt = text;
        else if (startswith(text, ".ends"))
            subckt.clear();
        // Only cards starting with 's' are switch instances here.
        if (text.empty() || text.front() != 's' || !inscope(cards[k]))
            continue;
        const std::vector<std::string_view> card = cardwords(text);
        // The card needs six words (name, two switched nodes, two control nodes, model). Scopes
        // are compared by the whole .subckt card text.
        if (card.size() < 6 || !((!subckt.empty() && madein(subckt, card[5])) || madein("", card[5])))
            continue;
        // For example, "s1 1 2 3 4 m" becomes "as1 %gd(3 4) %gd(1 2) am": control nodes first,
        // then switched nodes.
        text = "a" + std::string(card[0]) + " %gd(" + std::string(card[3]) + " " + std::string(card[4])
            + ") %gd(" + std::string(card[1]) + " " + std::string(card[2]) + ") a" + std::string(card[5]);
    }
    return cards;
}

} // namespace deckrun
