#include "host/deckrun/subcktparams.h"
#include "host/deckrun/cardwords.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace deckrun {

namespace {

// Instances of parameterised subcircuits nest at most this deep: a definition that instantiates
// itself with ever new values would not end.
constexpr int MostNesting = 100;

struct Assignment {
    std::string name;
    std::string value;
};

// A card split where its assignments start ("params:" or the first "name=value"): the words
// before, and the assignments.
struct Split {
    std::vector<std::string> words;
    std::vector<Assignment> assignments;
    std::string problem;
};

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::vector<std::string> words(std::string_view text)
{
    const std::vector<std::string_view> found = splitwords(text, blank);
    return { found.begin(), found.end() };
}

Split split(std::string_view card)
{
    Split s;
    std::size_t at = card.find("params:");
    std::size_t rest = at == std::string_view::npos ? at : at + 7;
    if (at == std::string_view::npos) {
        const std::size_t equals = card.find('=');
        if (equals != std::string_view::npos) {
            // The name before the first '=', blanks around it allowed.
            std::size_t end = equals;
            while (end > 0 && blank(card[end - 1]))
                --end;
            at = end;
            while (at > 0 && !blank(card[at - 1]))
                --at;
            rest = at;
        }
    }
    s.words = words(card.substr(0, at));
    if (rest == std::string_view::npos)
        return s;
    for (std::size_t k = rest; k < card.size();) {
        while (k < card.size() && (blank(card[k]) || card[k] == ','))
            ++k;
        if (k >= card.size())
            break;
        const std::size_t equals = card.find('=', k);
        if (equals == std::string_view::npos) {
            s.problem = "\"" + std::string(trimmed(card.substr(k))) + "\": name=value expected";
            return s;
        }
        const std::string name(trimmed(card.substr(k, equals - k)));
        std::size_t start = equals + 1;
        while (start < card.size() && blank(card[start]))
            ++start;
        std::size_t end = start;
        if (start < card.size() && (card[start] == '{' || card[start] == '\'' || card[start] == '"')) {
            end = card.find(card[start] == '{' ? '}' : card[start], start + 1);
            if (end == std::string_view::npos) {
                s.problem = "the value of " + name + " is not closed";
                return s;
            }
            ++end;
        } else {
            // To a blank or ',' outside parentheses: "w=aunif(1, 0.5)".
            for (int depth = 0; end < card.size() && (depth > 0 || (!blank(card[end]) && card[end] != ','));
                 ++end)
                depth += card[end] == '(' ? 1 : card[end] == ')' ? -1 : 0;
        }
        if (name.empty() || end == start) {
            s.problem = "\"" + std::string(trimmed(card.substr(k, end - k))) + "\": name=value expected";
            return s;
        }
        s.assignments.push_back({ name, std::string(card.substr(start, end - start)) });
        k = end;
    }
    return s;
}

bool starts(std::string_view card, std::string_view word)
{
    const std::string_view text = trimmed(card);
    return text.compare(0, word.size(), word) == 0 && (text.size() == word.size() || blank(text[word.size()]));
}

bool instance(std::string_view card)
{
    const std::string_view text = trimmed(card);
    return !text.empty() && text.front() == 'x';
}

struct Definition {
    std::string name;
    std::vector<std::string> ports;
    std::vector<Assignment> defaults;
    std::vector<LineText> body; // between the .subckt and .ends cards
    bool parameterised = false;
    // A card of it calls a random function or instantiates a definition that draws: each
    // instance has a copy of its own, with draws of its own.
    bool draws = false;
};

// Whether a card of a subcircuit's body takes its instance's multiplier M, as the reference gives it:
// devices and instances, but not behavioural or independent voltage sources, voltage-controlled
// voltage sources, couplings, lines, switches and the like.
bool multipliable(std::string_view card)
{
    const std::string_view text = trimmed(card);
    return !text.empty() && std::string_view("*.bvehaknopstuwy").find(text.front()) == std::string_view::npos;
}

// The card with its own M times `factor`, or M `factor` where it gives none: devices in parallel
// within parallel instances multiply.
std::string multiplied(const std::string& card, double factor)
{
    char scale[40];
    std::snprintf(scale, sizeof scale, "%.17g", factor);
    for (std::size_t at = card.find("m="); at != std::string::npos; at = card.find("m=", at + 1)) {
        if (at == 0 || !blank(card[at - 1]))
            continue;
        std::size_t start = at + 2, end = start;
        std::string value;
        if (start < card.size() && (card[start] == '{' || card[start] == '\'')) {
            end = card.find(card[start] == '{' ? '}' : '\'', start + 1);
            if (end == std::string::npos)
                return card;
            value = card.substr(start + 1, end - start - 1);
            ++end;
        } else {
            while (end < card.size() && !blank(card[end]))
                ++end;
            value = card.substr(start, end - start);
        }
        return card.substr(0, start) + "{(" + value + ")*" + scale + "}" + card.substr(end);
    }
    return card + " m=" + scale;
}

// The name of the subcircuit an instance card names.
std::string instanced(std::string_view card)
{
    const Split s = split(card);
    return s.words.empty() ? std::string() : s.words.back();
}

// The names the ".param" cards of a definition's body give.
std::vector<std::string> bodyparameters(const Definition& d)
{
    std::vector<std::string> names;
    for (const LineText& card : d.body) {
        if (!starts(card.text, ".param"))
            continue;
        for (const Assignment& a : split(card.text).assignments)
            names.push_back(a.name);
    }
    return names;
}

// The values in `scope` of the parameters the definition gives: on its .subckt card and in its body.
ScopeValues givenvalues(const Definition& d, const Params& scope)
{
    std::vector<std::string> names = bodyparameters(d);
    for (const Assignment& parameter : d.defaults)
        names.push_back(parameter.name);
    ScopeValues values;
    for (const std::string& name : names) {
        std::string problem;
        if (const std::optional<double> v = scope.evaluate(name, &problem))
            values[name] = *v;
    }
    return values;
}

class Plainer {
public:
    Plainer(const Params& deck, std::vector<std::string>& problems, std::vector<std::string>& warnings,
        std::map<std::string, ScopeValues, std::less<>>& scopes)
        : deck(deck)
        , problems(problems)
        , warnings(warnings)
        , scopes(scopes)
    {
    }

    std::map<std::string, Definition> definitions;
    std::vector<LineText> made; // the plain copies

    // The card as it stands in `scope`: an instance of a parameterised subcircuit naming its copy;
    // with `braces`, its braced expressions evaluated.
    std::string plain(const LineText& card, const Params& scope, bool braces, int depth)
    {
        if (instance(card.text)) {
            Split s = split(card.text);
            if (!s.words.empty()) {
                const auto found = definitions.find(s.words.back());
                if (found != definitions.end()) {
                    if (!s.problem.empty()) {
                        report(card.line, s.problem);
                        return card.text;
                    }
                    s.words.back() = copy(found->second, s.assignments, scope, card, depth + 1);
                    std::string text;
                    for (const std::string& word : s.words)
                        text += (text.empty() ? "" : " ") + word;
                    return text;
                }
            }
        }
        std::string text = card.text;
        if (braces) {
            if (std::optional<std::string> problem = scope.substitute(text))
                report(card.line, *problem);
            if (std::optional<std::string> problem = scope.bareparameters(text))
                report(card.line, *problem);
        }
        return text;
    }

private:
    void report(int32_t line, const std::string& problem)
    {
        problems.push_back("line " + std::to_string(line) + ": " + problem);
    }

    // The name of the plain copy of `d` for the values the instance `card` gives in `caller`.
    std::string copy(const Definition& d, const std::vector<Assignment>& given, const Params& caller,
        const LineText& instancecard, int depth)
    {
        const int32_t line = instancecard.line;
        if (depth > MostNesting) {
            report(line, "subcircuit " + d.name + " instantiates itself without end");
            return d.name;
        }
        Params scope = deck;
        scope.drawfor(caller, instancecard.text);
        // The instance's values, taken in the definition's order, read its parameters valued so
        // far over the caller's, as the reference reads them: "b='a+1'" is the instance's a.
        Params instancescope = caller;
        // The instance's values stand over the body's own ".param" cards.
        std::vector<std::pair<std::string, double>> overrides;
        std::vector<std::pair<std::string, std::string>> textoverrides;
        std::string key = d.name;
        bool valued = true;
        // A value of `text` in `where`, written into the copy's key after `tag`; none, reported,
        // when it does not evaluate.
        auto evaluated = [&](const Params& where, const std::string& text, const std::string& name,
                             const std::string& site, const std::string& tag) {
            std::string problem;
            const std::optional<double> v = where.evaluate(text, &problem, site);
            if (!v) {
                report(line, name + ": " + problem);
                valued = false;
                return v;
            }
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.17g", *v);
            key += " " + tag + digits;
            return v;
        };
        // A string value of `text` in `where`, written into the copy's key after `tag`.
        auto string = [&](const Params& where, const std::string& text, const std::string& tag) {
            std::optional<std::string> made = where.text(text);
            if (made)
                key += " " + tag + "\"" + *made + "\"";
            return made;
        };
        for (const Assignment& parameter : d.defaults) {
            const Assignment* instead = nullptr;
            for (const Assignment& a : given)
                instead = a.name == parameter.name ? &a : instead;
            if (const std::optional<std::string> text
                = instead ? string(instancescope, instead->value, "") : string(scope, parameter.value, "")) {
                scope.settext(parameter.name, *text);
                instancescope.settext(parameter.name, *text);
                if (instead)
                    textoverrides.emplace_back(parameter.name, *text);
                continue;
            }
            // Each value draws where it is given: on the instance card, or as the default.
            const std::optional<double> v = instead
                ? evaluated(instancescope, instead->value, parameter.name,
                    instancecard.text + " " + parameter.name, "")
                : evaluated(scope, parameter.value, parameter.name, parameter.name, "");
            if (!v)
                continue;
            scope.set(parameter.name, *v);
            instancescope.set(parameter.name, *v);
            if (instead)
                overrides.emplace_back(parameter.name, *v);
        }
        // A value for one of the body's own parameters stands in for its definition there too; M where the
        // definition has no such parameter multiplies its devices; one for a name the definition does not
        // have is left out.
        std::optional<double> multiplier;
        for (const Assignment& a : given) {
            bool known = false;
            for (const Assignment& parameter : d.defaults)
                known = known || parameter.name == a.name;
            if (known)
                continue;
            const bool body = definesinbody(d, a.name);
            if (!body && a.name == "m") {
                multiplier = evaluated(instancescope, a.value, "m", instancecard.text + " m", "*");
            } else if (!body) {
                warnings.push_back("line " + std::to_string(line) + ": subcircuit " + d.name
                    + " has no parameter " + a.name + "; left out");
            } else if (std::optional<std::string> text = string(instancescope, a.value, a.name + "=")) {
                textoverrides.emplace_back(a.name, std::move(*text));
            } else if (const std::optional<double> v
                = evaluated(instancescope, a.value, a.name, instancecard.text + " " + a.name, a.name + "=")) {
                overrides.emplace_back(a.name, *v);
            }
        }
        if (!valued)
            return d.name;
        if (const auto found = copies.find(key); found != copies.end() && !d.draws)
            return found->second;
        const std::string name = d.name + "#" + std::to_string(++counts[d.name]);
        copies.emplace(key, name);
        // The body's own parameters first, in their order, then its cards.
        for (const LineText& card : d.body) {
            if (Params::isdefinition(card.text)) {
                if (std::optional<std::string> problem = scope.define(card.text))
                    report(card.line, *problem);
                for (const auto& [overridden, value] : overrides)
                    scope.set(overridden, value);
                for (const auto& [overridden, value] : textoverrides)
                    scope.settext(overridden, value);
            }
        }
        scopes[name] = givenvalues(d, scope);
        std::vector<LineText> body;
        std::string ports;
        for (const std::string& port : d.ports)
            ports += " " + port;
        body.push_back({ line, ".subckt " + name + ports });
        for (const LineText& card : d.body) {
            if (Params::isdefinition(card.text))
                continue;
            if (multiplier && multipliable(card.text))
                body.push_back({ card.line,
                    plain({ card.line, multiplied(card.text, *multiplier) }, scope, true, depth) });
            else
                body.push_back({ card.line, plain(card, scope, true, depth) });
        }
        body.push_back({ line, ".ends " + name });
        made.insert(made.end(), body.begin(), body.end());
        return name;
    }

    // Whether a ".param" card of the body of `d` defines `name`.
    static bool definesinbody(const Definition& d, const std::string& name)
    {
        const std::vector<std::string> names = bodyparameters(d);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    const Params& deck;
    std::vector<std::string>& problems;
    std::vector<std::string>& warnings;
    std::map<std::string, ScopeValues, std::less<>>& scopes;
    std::unordered_map<std::string, std::string> copies; // by name and values
    std::unordered_map<std::string, int> counts;
};

// Whether the definition draws, given the definitions known to draw, by name.
bool drawing(const Definition& d, const Params& deck, const std::map<std::string, bool>& draws)
{
    for (const Assignment& parameter : d.defaults) {
        if (deck.draws(parameter.value))
            return true;
    }
    for (const LineText& card : d.body) {
        if (deck.draws(card.text))
            return true;
        if (instance(card.text)) {
            const auto found = draws.find(instanced(card.text));
            if (found != draws.end() && found->second)
                return true;
        }
    }
    return false;
}

} // namespace

namespace {

// The card with its `index`th word (from 0) replaced by `word`.
std::string withword(const std::string& card, std::size_t index, const std::string& word)
{
    std::size_t at = 0;
    for (std::size_t k = 0;; ++k) {
        while (at < card.size() && blank(card[at]))
            ++at;
        std::size_t end = at;
        while (end < card.size() && !blank(card[end]))
            ++end;
        if (k == index || end == at)
            return end == at ? card : card.substr(0, at) + word + card.substr(end);
        at = end;
    }
}

} // namespace

std::vector<LineText> unnestedsubckts(std::vector<LineText> cards)
{
    constexpr int Deck = -1;
    struct Scope {
        std::string name;
        int holder = Deck;
        std::string unique;
        std::vector<std::size_t> cards; // its .subckt card, its own body's and its .ends card
    };
    std::vector<Scope> scopes;
    std::vector<int> owner(cards.size(), Deck); // the scope whose body holds each card
    std::vector<int> open;
    bool nested = false;
    for (std::size_t k = 1; k < cards.size(); ++k) {
        const std::string& text = cards[k].text;
        if (starts(text, ".subckt")) {
            const std::vector<std::string> w = words(text);
            const int holder = open.empty() ? Deck : open.back();
            nested = nested || holder != Deck;
            scopes.push_back({ w.size() > 1 ? w[1] : std::string(), holder,
                holder == Deck || w.size() < 2 ? (w.size() > 1 ? w[1] : std::string())
                                               : w[1] + "@" + scopes[static_cast<std::size_t>(holder)].unique,
                { k } });
            open.push_back(static_cast<int>(scopes.size() - 1));
            owner[k] = holder;
            continue;
        }
        owner[k] = open.empty() ? Deck : open.back();
        if (owner[k] != Deck)
            scopes[static_cast<std::size_t>(owner[k])].cards.push_back(k);
        if (starts(text, ".ends") && !open.empty())
            open.pop_back();
    }
    if (!nested)
        return cards;
    // An instance names the innermost definition of that name around it, else the deck's.
    auto resolve = [&](int scope, const std::string& name) {
        for (; scope != Deck; scope = scopes[static_cast<std::size_t>(scope)].holder) {
            for (const Scope& s : scopes) {
                if (s.holder == scope && s.name == name)
                    return s.unique;
            }
        }
        return name;
    };
    for (std::size_t k = 1; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        if (instance(text)) {
            const Split s = split(text);
            if (s.words.size() >= 2) {
                const std::string named = resolve(owner[k], s.words.back());
                if (named != s.words.back())
                    text = withword(text, s.words.size() - 1, named);
            }
        }
    }
    for (const Scope& s : scopes) {
        if (s.holder == Deck)
            continue;
        std::string& opening = cards[s.cards.front()].text;
        opening = withword(opening, 1, s.unique);
        std::string& closing = cards[s.cards.back()].text;
        if (starts(closing, ".ends") && words(closing).size() > 1 && words(closing)[1] == s.name)
            closing = withword(closing, 1, s.unique);
    }
    // The deck's cards in order, each definition as its own cards, those held within it after it.
    std::vector<LineText> flat { std::move(cards[0]) };
    std::function<void(std::size_t)> emit = [&](std::size_t scope) {
        for (const std::size_t k : scopes[scope].cards)
            flat.push_back(std::move(cards[k]));
        for (std::size_t c = 0; c < scopes.size(); ++c) {
            if (scopes[c].holder == static_cast<int>(scope))
                emit(c);
        }
    };
    for (std::size_t k = 1; k < cards.size(); ++k) {
        if (owner[k] != Deck)
            continue;
        const auto top = std::find_if(scopes.begin(), scopes.end(),
            [&](const Scope& s) { return s.holder == Deck && s.cards.front() == k; });
        if (top != scopes.end())
            emit(static_cast<std::size_t>(top - scopes.begin()));
        else
            flat.push_back(std::move(cards[k]));
    }
    return flat;
}

std::vector<LineText> plainsubckts(std::vector<LineText> cards, const Params& deck,
    std::vector<std::string>& problems, std::vector<std::string>& warnings,
    std::map<std::string, ScopeValues, std::less<>>& scopes)
{
    // The definitions some instance gives values: those without parameters of their own too.
    std::set<std::string> valued;
    for (const LineText& card : cards) {
        if (!instance(card.text))
            continue;
        const Split s = split(card.text);
        if (!s.words.empty() && !s.assignments.empty())
            valued.insert(s.words.back());
    }
    // The cards outside definitions, in order, each definition standing as its .subckt card with
    // its index in `found`.
    std::vector<std::pair<LineText, std::size_t>> outside;
    std::vector<Definition> found;
    // The .ends card of each definition that has one, to give a plain definition back as it was.
    std::vector<std::optional<LineText>> closings;
    constexpr std::size_t None = ~std::size_t { 0 };
    for (std::size_t k = 0; k < cards.size(); ++k) {
        if (k == 0 || !starts(cards[k].text, ".subckt")) {
            outside.emplace_back(std::move(cards[k]), None);
            continue;
        }
        const Split s = split(cards[k].text);
        if (s.words.size() < 2) {
            outside.emplace_back(std::move(cards[k]), None);
            continue;
        }
        Definition d { s.words[1], { s.words.begin() + 2, s.words.end() }, s.assignments, {} };
        d.parameterised = !s.assignments.empty() || cards[k].text.find("params:") != std::string::npos
            || valued.count(d.name) > 0;
        if (d.parameterised && !s.problem.empty())
            problems.push_back("line " + std::to_string(cards[k].line) + ": " + s.problem);
        outside.emplace_back(std::move(cards[k]), found.size());
        // The body to the matching .ends, nested definitions in it.
        const int32_t line = outside.back().first.line;
        int open = 1;
        for (++k; k < cards.size(); ++k) {
            open += starts(cards[k].text, ".subckt") ? 1 : starts(cards[k].text, ".ends") ? -1 : 0;
            if (open == 0)
                break;
            d.body.push_back(std::move(cards[k]));
        }
        if (d.parameterised && open != 0)
            problems.push_back("line " + std::to_string(line) + ": subcircuit " + d.name + " has no .ends card");
        closings.push_back(k < cards.size() ? std::optional<LineText>(std::move(cards[k])) : std::nullopt);
        found.push_back(std::move(d));
    }
    // An instance's values reach the definitions its definition instantiates (a multiplier M, or
    // copies of their own): those are copied too, settled when no more turn.
    for (bool changed = true; changed;) {
        changed = false;
        for (Definition& d : found) {
            if (!d.parameterised)
                continue;
            for (const LineText& card : d.body) {
                if (!instance(card.text))
                    continue;
                for (Definition& inner : found) {
                    if (!inner.parameterised && inner.name == instanced(card.text))
                        changed = inner.parameterised = true;
                }
            }
        }
    }
    // A definition draws when it instantiates one that draws: settled when no more turn.
    std::map<std::string, bool> draws;
    for (bool changed = true; changed;) {
        changed = false;
        for (Definition& d : found) {
            if (!d.draws && drawing(d, deck, draws))
                changed = d.draws = draws[d.name] = true;
        }
    }
    Plainer plainer(deck, problems, warnings, scopes);
    std::vector<LineText> rest;
    for (auto& [card, index] : outside) {
        if (index == None) {
            rest.push_back(std::move(card));
            continue;
        }
        Definition& d = found[index];
        if (d.parameterised || d.draws) {
            plainer.definitions[d.name] = std::move(d);
            continue;
        }
        // A plain definition's own parameters read the deck's alone.
        if (!bodyparameters(d).empty()) {
            Params scope = deck;
            for (const LineText& body : d.body) {
                if (Params::isdefinition(body.text))
                    scope.define(body.text);
            }
            scopes[d.name] = givenvalues(d, scope);
        }
        rest.push_back(std::move(card));
        rest.insert(
            rest.end(), std::make_move_iterator(d.body.begin()), std::make_move_iterator(d.body.end()));
        if (closings[index])
            rest.push_back(std::move(*closings[index]));
    }
    if (plainer.definitions.empty())
        return rest;
    for (std::size_t k = 1; k < rest.size(); ++k)
        rest[k].text = plainer.plain(rest[k], deck, false, 0);
    rest.insert(rest.begin() + (rest.empty() ? 0 : 1), plainer.made.begin(), plainer.made.end());
    return rest;
}

SubcircuitScopes::SubcircuitScopes(
    const std::vector<LineText>& cards, std::map<std::string, ScopeValues, std::less<>> scopes)
    : values(std::move(scopes))
{
    if (values.empty())
        return;
    std::string holder;
    for (std::size_t k = 1; k < cards.size(); ++k) {
        const std::string& text = cards[k].text;
        if (starts(text, ".subckt")) {
            const std::vector<std::string> w = words(text);
            holder = w.size() > 1 ? w[1] : std::string();
        } else if (starts(text, ".ends")) {
            holder.clear();
        } else if (instance(text)) {
            // The expansion labels an instance's names by its own name without the 'x'.
            const std::vector<std::string> w = split(text).words;
            const std::size_t label = w.empty() ? std::string::npos : w.front().find_first_not_of(":", 1);
            if (w.size() >= 2 && label != std::string::npos)
                holds[holder][w.front().substr(label)] = w.back();
        }
    }
}

std::optional<double> SubcircuitScopes::value(std::string_view path, std::string_view name) const
{
    std::optional<double> found;
    std::string holder;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t colon = std::min(path.find(':', start), path.size());
        const auto held = holds.find(holder);
        if (held == holds.end())
            break;
        const auto instance = held->second.find(path.substr(start, colon - start));
        if (instance == held->second.end())
            break;
        holder = instance->second;
        if (const auto given = values.find(holder); given != values.end()) {
            if (const auto v = given->second.find(name); v != given->second.end())
                found = v->second;
        }
        start = colon + 1;
    }
    return found;
}

} // namespace deckrun
