#include "host/deckrun/params.h"

#include "host/deckrun/cardwords.h"

#include "engines/mavro/deck/values.h"
#include "engines/mavro/expression_parse.h"
#include "engines/nerith/devices/randomdraws.h"
#include "host/deckrun/randomfunctions.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <utility>
#include <vector>

namespace deckrun {

namespace {

bool letter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c));
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The expression with its quotes or braces taken off.
std::string_view unwrapped(std::string_view text)
{
    if (text.size() >= 2
        && ((text.front() == '\'' && text.back() == '\'') || (text.front() == '{' && text.back() == '}')))
        return text.substr(1, text.size() - 2);
    return text;
}

// How deep the deck's functions may call one another: deeper is a function calling itself.
constexpr int MostCalls = 64;

bool startswith(std::string_view card, std::string_view word)
{
    const std::size_t first = card.find_first_not_of(" \t");
    return first != std::string_view::npos && card.compare(first, word.size(), word) == 0
        && (card.size() == first + word.size() || card[first + word.size()] == ' '
            || card[first + word.size()] == '\t');
}

// Where the parenthesis at `open` closes; npos when it does not.
std::size_t closing(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t k = open; k < text.size(); ++k) {
        depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
        if (depth == 0)
            return k;
    }
    return std::string_view::npos;
}

// The arguments of a call, split at the commas outside parentheses.
std::vector<std::string_view> splitarguments(std::string_view text)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
        if (depth == 0 && text[k] == ',') {
            parts.push_back(text.substr(start, k - start));
            start = k + 1;
        }
    }
    if (text.find_first_not_of(" \t") != std::string_view::npos || !parts.empty())
        parts.push_back(text.substr(start));
    return parts;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Where a value that is neither quoted nor braced ends: at a blank or ',' outside parentheses.
std::size_t plainend(std::string_view card, std::size_t start)
{
    int depth = 0;
    for (std::size_t k = start; k < card.size(); ++k) {
        depth += card[k] == '(' ? 1 : card[k] == ')' ? -1 : 0;
        if (depth <= 0 && (card[k] == ' ' || card[k] == '\t' || card[k] == ','))
            return k;
    }
    return card.size();
}

// Where a definition's value ends: at a blank or ',' outside parentheses, quotes and braces (a
// string joins its pieces without blanks: "or{and}"); npos when a quote or brace is not closed.
std::size_t valueend(std::string_view card, std::size_t start)
{
    int depth = 0;
    for (std::size_t k = start; k < card.size(); ++k) {
        const char c = card[k];
        if (c == '"' || c == '\'' || c == '{') {
            k = card.find(c == '{' ? '}' : c, k + 1);
            if (k == std::string_view::npos)
                return k;
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth <= 0 && (c == ' ' || c == '\t' || c == ','))
            return k;
    }
    return card.size();
}

// The definitions a card holds, as the reference counts them: its '=' signs outside '==', '!=',
// '<=' and '>='.
int32_t assignmentcount(std::string_view card)
{
    int32_t count = 0;
    for (std::size_t k = 0; k < card.size(); ++k) {
        if (card[k] != '=')
            continue;
        if (k + 1 < card.size() && card[k + 1] == '=') {
            ++k;
            continue;
        }
        if (k == 0 || (card[k - 1] != '!' && card[k - 1] != '<' && card[k - 1] != '>'))
            ++count;
    }
    return count;
}

// Why an expression of numbers has no value: a function outside its domain, a division by zero.
constexpr std::string_view NoFiniteValue = "has no finite value";

// The value of an expression of numbers and functions alone; the parser's message when it does
// not read.
std::optional<double> constant(const std::string& text, std::string* problem)
{
    mavro::ParseError error;
    const std::unique_ptr<mavro::Expression> parsed
        = mavro::parseexpression(text, nullptr, nullptr, &error, mavro::Expression::Dialect::Parameter);
    double value = 0;
    if (!parsed) {
        *problem = "does not evaluate: " + error.message;
        return std::nullopt;
    }
    if (parsed->quantities() != 0) {
        *problem = "has no constant value";
        return std::nullopt;
    }
    if (!parsed->eval(nullptr, &value, nullptr)) {
        *problem = NoFiniteValue;
        return std::nullopt;
    }
    return value;
}

} // namespace

bool Params::isdefinition(std::string_view card)
{
    return startswith(card, ".param") || startswith(card, ".func");
}

std::string Params::withvalues(std::string_view expression, std::string* problem) const
{
    Site here = site(expression);
    return withvalues(expression, Bound {}, 0, problem, here);
}

Params::Site Params::site(std::string_view place) const
{
    return { nerith::mixbits(scope ^ textkey(place)), 0 };
}

// The expression with each parameter's name, where it is no function's, as its value, each bound
// argument of a function being called as its text, and each call of the deck's functions as its
// body; each random function's call is drawn at `site`, and temper is the temperature.
std::string Params::withvalues(
    std::string_view expression, const Bound& bound, int depth, std::string* problem, Site& site) const
{
    // Numbers keep their scale suffixes.
    std::string text;
    for (std::size_t k = 0; k < expression.size();) {
        const char c = expression[k];
        if (digit(c) || (c == '.' && k + 1 < expression.size() && digit(expression[k + 1]))) {
            const std::size_t start = k;
            while (k < expression.size() && (digit(expression[k]) || expression[k] == '.'))
                ++k;
            if (k < expression.size() && (expression[k] == 'e' || expression[k] == 'E')
                && k + 1 < expression.size()
                && (digit(expression[k + 1])
                    || ((expression[k + 1] == '+' || expression[k + 1] == '-') && k + 2 < expression.size()
                        && digit(expression[k + 2]))))
                k += 2;
            while (k < expression.size() && (std::isalnum(static_cast<unsigned char>(expression[k]))))
                ++k;
            text.append(expression.substr(start, k - start));
        } else if (letter(c)) {
            const std::size_t start = k;
            while (k < expression.size() && (letter(expression[k]) || digit(expression[k])))
                ++k;
            const std::string name(expression.substr(start, k - start));
            const std::size_t next = expression.find_first_not_of(" \t", k);
            const bool call = next != std::string_view::npos && expression[next] == '(';
            if (call && (name == "v" || name == "i")) {
                // Node and device names, not parameters.
                const std::size_t close = std::min(expression.find(')', next), expression.size() - 1);
                text.append(expression.substr(start, close + 1 - start));
                k = close + 1;
                continue;
            }
            if (const auto function = call ? functions.find(name) : functions.end(); function != functions.end()) {
                const std::size_t close = closing(expression, next);
                if (close == std::string_view::npos) {
                    *problem = "the call of " + name + " is not closed";
                    return text;
                }
                text += called(name, function->second, expression.substr(next + 1, close - next - 1), bound,
                    depth, problem, site);
                k = close + 1;
                continue;
            }
            if (call && randomarguments(name) > 0) {
                const std::size_t close = closing(expression, next);
                if (close == std::string_view::npos) {
                    *problem = "the call of " + name + " is not closed";
                    return text;
                }
                const std::vector<std::string_view> arguments
                    = splitarguments(expression.substr(next + 1, close - next - 1));
                if (israndomcall(name, arguments.size())) {
                    text += drawn(name, arguments, bound, depth, problem, site);
                    k = close + 1;
                    continue;
                }
            }
            if (const auto argument = call ? bound.end() : bound.find(name); argument != bound.end()) {
                text += "(" + argument->second + ")";
                continue;
            }
            const auto found = call ? values.end() : values.find(name);
            if (const auto unset = unvalued.find(name);
                found == values.end() && !call && unset != unvalued.end())
                *problem = "parameter " + name + ": " + unset->second;
            if (found == values.end() && !call && texts.count(name) != 0)
                *problem = "parameter " + name + " is a string, not a number";
            if (found == values.end() && !call && name == "temper") {
                shared->tempered = true;
                text += "(" + number(shared->temperature) + ")";
                continue;
            }
            text += found != values.end() ? "(" + number(found->second) + ")" : name;
        } else {
            // A braced part within an expression ("1 + {fact}") groups as parentheses do.
            text += c == '{' ? '(' : c == '}' ? ')' : c;
            ++k;
        }
    }
    return text;
}

// A call of the deck's function `name` with its arguments' text, as its body in parentheses.
std::string Params::called(const std::string& name, const Function& f, std::string_view arguments,
    const Bound& bound, int depth, std::string* problem, Site& site) const
{
    if (depth >= MostCalls) {
        *problem = "function " + name + " calls itself without end";
        return {};
    }
    const std::vector<std::string_view> given = splitarguments(arguments);
    if (given.size() != f.arguments.size()) {
        *problem = "function " + name + " takes " + std::to_string(f.arguments.size()) + " arguments, not "
            + std::to_string(given.size());
        return {};
    }
    Bound inner;
    for (std::size_t a = 0; a < given.size(); ++a)
        inner[f.arguments[a]] = withvalues(given[a], bound, depth, problem, site);
    return "(" + withvalues(f.body, inner, depth + 1, problem, site) + ")";
}

std::string Params::drawn(const std::string& name, const std::vector<std::string_view>& arguments,
    const Bound& bound, int depth, std::string* problem, Site& site) const
{
    const int count = randomarguments(name);
    if (static_cast<int>(arguments.size()) != count) {
        *problem = name + " takes " + std::to_string(count) + " arguments, not "
            + std::to_string(arguments.size());
        return {};
    }
    std::vector<double> numbers;
    for (const std::string_view argument : arguments) {
        std::string wrong;
        const std::string text = withvalues(argument, bound, depth, &wrong, site);
        const std::optional<double> value = wrong.empty() ? constant(text, &wrong) : std::nullopt;
        if (!value) {
            *problem = name + ": \"" + std::string(trimmed(argument)) + "\" " + wrong;
            return {};
        }
        numbers.push_back(*value);
    }
    const std::optional<double> value
        = drawrandom(name, numbers, shared->seed, site.key, site.count++, problem);
    if (!value)
        return {};
    if (shared->drawn.empty())
        shared->drawn = name;
    return "(" + number(*value) + ")";
}

// ".func name(a, b) {body}", the body also quoted, or after '='.
std::optional<std::string> Params::definefunction(std::string_view card)
{
    const std::size_t at = card.find(".func") + 5;
    const std::size_t open = card.find('(', at);
    if (open == std::string_view::npos)
        return "\"" + std::string(trimmed(card)) + "\": .func name(arguments) {expression} expected";
    const std::string name(trimmed(card.substr(at, open - at)));
    const std::size_t close = closing(card, open);
    if (name.empty() || !letter(name.front()) || close == std::string_view::npos)
        return "\"" + std::string(trimmed(card)) + "\": .func name(arguments) {expression} expected";
    Function f;
    for (const std::string_view argument : splitarguments(card.substr(open + 1, close - open - 1))) {
        const std::string_view word = trimmed(argument);
        if (word.empty() || !letter(word.front()))
            return "function " + name + ": \"" + std::string(word) + "\" is no argument name";
        f.arguments.emplace_back(word);
    }
    std::string_view body = trimmed(card.substr(close + 1));
    if (!body.empty() && body.front() == '=')
        body = trimmed(body.substr(1));
    body = unwrapped(body);
    if (trimmed(body).empty())
        return "function " + name + " has no expression";
    f.body = std::string(body);
    functions[name] = std::move(f);
    return std::nullopt;
}

std::optional<double> Params::evaluate(
    std::string_view expression, std::string* problem, std::string_view place) const
{
    Site here = site(place.empty() ? expression : place);
    return evaluate(expression, problem, here);
}

std::optional<double> Params::evaluate(std::string_view expression, std::string* problem, Site& site) const
{
    expression = unwrapped(expression);
    std::string unexpanded;
    const std::string text = withvalues(expression, Bound {}, 0, &unexpanded, site);
    if (!unexpanded.empty()) {
        *problem = "\"" + std::string(expression) + "\": " + unexpanded;
        return std::nullopt;
    }
    std::string wrong;
    const std::optional<double> value = constant(text, &wrong);
    if (!value)
        *problem = "\"" + std::string(expression) + "\" " + wrong;
    return value;
}

// A ".param" card's definitions, each "name=value" or "name(arguments)=body", as the reference
// splits the card: a value to the next blank or comma outside its quotes, braces and parentheses
// (a function's plain body, and the one definition of a card, to the card's end).
std::optional<std::string> Params::assignments(std::string_view card, std::vector<Assignment>* made)
{
    const bool alone = assignmentcount(card) == 1;
    std::size_t at = card.find(".param") + 6;
    while (at < card.size()) {
        const std::size_t name = card.find_first_not_of(" \t,", at);
        if (name == std::string_view::npos)
            break;
        const std::size_t equals = card.find('=', name);
        if (equals == std::string_view::npos)
            return "\"" + std::string(card.substr(name)) + "\": name=value expected";
        const std::string_view key = trimmed(card.substr(name, equals - name));
        const bool function = key.find('(') != std::string_view::npos;
        std::size_t start = card.find_first_not_of(" \t", equals + 1);
        if (start == std::string_view::npos)
            return "no value for " + std::string(key);
        const bool plainbody = (function || alone) && card[start] != '\'' && card[start] != '{';
        const std::size_t end = plainbody ? card.size() : valueend(card, start);
        if (end == std::string_view::npos)
            return "the value of " + std::string(key) + " is not closed";
        made->push_back({ key, trimmed(card.substr(start, end - start)), function });
        at = end;
    }
    return std::nullopt;
}

std::optional<std::string> Params::define(const Assignment& a, Site& site)
{
    if (a.function)
        return definefunction(".func " + std::string(a.name) + " " + std::string(a.value));
    const std::string name(a.name);
    if (std::optional<std::string> string = text(a.value)) {
        settext(name, std::move(*string));
        unvalued.erase(name);
        return std::nullopt;
    }
    std::string problem;
    const std::optional<double> value = evaluate(a.value, &problem, site);
    // As the reference, a value outside its functions' domains fails only the cards that read it.
    if (!value && problem.ends_with(NoFiniteValue)) {
        values.erase(name);
        unvalued[name] = problem;
        return std::nullopt;
    }
    if (!value)
        return problem;
    set(name, *value);
    unvalued.erase(name);
    return std::nullopt;
}

std::optional<std::string> Params::text(std::string_view expression) const
{
    expression = trimmed(expression);
    if (expression.empty())
        return std::nullopt;
    std::string made;
    for (std::size_t k = 0; k < expression.size();) {
        if (expression[k] == '"') {
            const std::size_t close = expression.find('"', k + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            made.append(expression.substr(k + 1, close - k - 1));
            k = close + 1;
            continue;
        }
        const bool braced = expression[k] == '{';
        const std::size_t start = k + (braced ? 1 : 0);
        std::size_t end = start;
        while (end < expression.size() && (letter(expression[end]) || digit(expression[end])))
            ++end;
        if (end == start || (braced && (end == expression.size() || expression[end] != '}')))
            return std::nullopt;
        const auto found = texts.find(std::string(expression.substr(start, end - start)));
        if (found == texts.end())
            return std::nullopt;
        made += found->second;
        k = end + (braced ? 1 : 0);
    }
    return made;
}

std::optional<std::string> Params::define(std::string_view card)
{
    if (startswith(card, ".func"))
        return definefunction(card);
    // What reads before a definition that does not is defined.
    std::vector<Assignment> made;
    const std::optional<std::string> malformed = assignments(card, &made);
    Site here = site(card);
    for (const Assignment& a : made)
        if (std::optional<std::string> problem = define(a, here))
            return problem;
    return malformed;
}

void Params::defineall(const std::vector<std::string_view>& cards)
{
    // Functions first, in order: a value may call one defined anywhere.
    std::vector<std::pair<Assignment, std::string_view>> pending;
    for (const std::string_view card : cards) {
        if (startswith(card, ".func")) {
            definefunction(card);
            continue;
        }
        std::vector<Assignment> made;
        assignments(card, &made);
        for (const Assignment& a : made) {
            if (!a.function) {
                pending.emplace_back(a, card);
                continue;
            }
            Site here = site(card);
            define(a, here);
        }
    }
    // Then each value once what it reads is valued, in as many rounds as the chain is long; what
    // never reads stays undefined for the cards' own reading to report.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto p = pending.begin(); p != pending.end();) {
            Site here = site(p->second);
            if (define(p->first, here)) {
                ++p;
                continue;
            }
            p = pending.erase(p);
            progress = true;
        }
    }
}

// Braces the bare words of a device or .model card that name a parameter, as the reference reads
// them: a value after '=' ("l=lnmos", "vto=vt") and a resistor's, capacitor's or inductor's value
// ("r1 a b rv"). A behavioural source's expression takes them by itself.
void Params::braceparameters(std::string& card) const
{
    const std::size_t first = card.find_first_not_of(" \t");
    // Without parameters only a call after '=' may need braces ("vth0=agauss(0.6, 0.1, 3)").
    if (first == std::string::npos || card[first] == 'b'
        || (values.empty() && texts.empty() && card.find('(') == std::string::npos))
        return;
    if (card[first] == '.' ? !startswith(card, ".model") : !letter(card[first]))
        return;
    const bool passive = card[first] == 'r' || card[first] == 'c' || card[first] == 'l';
    char enclosing = 0; // the quote or brace the scan is in
    int word = 0;
    for (std::size_t k = first; k < card.size(); ++k) {
        const char c = card[k];
        if (enclosing) {
            enclosing = c == enclosing ? 0 : enclosing;
            continue;
        }
        if (c == '\'' || c == '{') {
            enclosing = c == '{' ? '}' : '\'';
            continue;
        }
        const bool blankbefore = k > first && (card[k - 1] == ' ' || card[k - 1] == '\t');
        word += blankbefore && c != ' ' && c != '\t' ? 1 : 0;
        if (k == first || !letter(c) || (!blankbefore && card[k - 1] != '='))
            continue;
        std::size_t end = k;
        while (end < card.size() && (letter(card[end]) || digit(card[end])))
            ++end;
        const std::size_t before = card.find_last_not_of(" \t", k - 1);
        const bool assigned = before != std::string::npos && card[before] == '=';
        const bool whole = end == card.size() || card[end] == ' ' || card[end] == '\t' || card[end] == ','
            || card[end] == ')';
        const std::string name = card.substr(k, end - k);
        bool braced = (assigned || (passive && word == 3)) && whole
            && (values.count(name) != 0 || texts.count(name) != 0);
        // After '=' the reference takes a whole expression without braces ("r=val1+val2") when it
        // begins with a letter; here when it evaluates, so that other words stay as they are.
        if (assigned && !whole) {
            const std::size_t stop = plainend(card, k);
            std::string problem;
            if (card.find_first_of("{}'\"", k) >= stop
                && evaluate(std::string_view(card).substr(k, stop - k), &problem)) {
                end = stop;
                braced = true;
            }
        }
        if (braced) {
            card.insert(end, "}");
            card.insert(k, "{");
            end += 2;
        }
        k = end - 1;
    }
}

std::optional<std::string> Params::substitute(std::string& card) const
{
    braceparameters(card);
    // Quotes hold expressions on device, .model, .ic and .nodeset cards and the analysis cards of
    // numbers; on the other dot cards they hold file names and other words.
    const std::size_t first = std::min(card.find_first_not_of(" \t"), card.size());
    const bool quoting = first == card.size() || card[first] != '.' || startswith(card, ".model")
        || startswith(card, ".ic") || startswith(card, ".nodeset") || startswith(card, ".tran")
        || startswith(card, ".ac") || startswith(card, ".dc");
    const char* marks = quoting ? "{'" : "{";
    // Most cards have no expression: their text is not read again to key draws.
    if (card.find_first_of(marks) == std::string::npos)
        return std::nullopt;
    Site here = site(card);
    for (std::size_t open = card.find_first_of(marks); open != std::string::npos;
         open = card.find_first_of(marks, open)) {
        // Braces around an expression of node voltages, currents, time or hertz belong to a
        // behavioural source: they become parentheses. (Made at the first brace: most decks have
        // none.)
        static const std::regex quantities(R"((^|[^a-z0-9_])([vi]\s*\(|(time|hertz)([^a-z0-9_]|$)))");
        const bool quoted = card[open] == '\'';
        const std::size_t close = card.find(quoted ? '\'' : '}', open + 1);
        if (close == std::string::npos)
            return quoted ? "a quote is not closed" : "a brace is not closed";
        const std::string_view inside = unwrapped(std::string_view(card).substr(open + 1, close - open - 1));
        // A string stands as its text, without quotes, as the reference writes it in.
        if (const std::optional<std::string> string = quoted ? std::nullopt : text(inside)) {
            card.replace(open, close + 1 - open, *string);
            open += string->size();
            continue;
        }
        // The deck's functions called in it may bring the quantities in.
        std::string problem;
        const std::string expanded = withvalues(inside, Bound {}, 0, &problem, here);
        if (!problem.empty())
            return "\"" + std::string(inside) + "\": " + problem;
        std::string text;
        if (std::regex_search(expanded, quantities)) {
            text = "(" + expanded + ")";
        } else {
            const std::optional<double> value = constant(expanded, &problem);
            if (!value)
                return "\"" + std::string(inside) + "\" " + problem;
            text = number(*value);
        }
        card.replace(open, close + 1 - open, text);
        open += text.size();
    }
    return std::nullopt;
}

std::optional<std::string> Params::bareparameters(std::string& card) const
{
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string::npos || card[first] != 'b')
        return std::nullopt;
    // After the name and the two nodes, V= or I=.
    const std::size_t p = afternodes(card);
    if (p == std::string::npos || (card[p] != 'v' && card[p] != 'i'))
        return std::nullopt;
    const std::size_t equals = card.find_first_not_of(" \t", p + 1);
    if (equals == std::string::npos || card[equals] != '=')
        return std::nullopt;
    const std::size_t start = equals + 1;
    const std::size_t length = mavro::expressionlength(std::string_view(card).substr(start));
    std::string problem;
    Site here = site(card);
    const std::string text
        = withvalues(std::string_view(card).substr(start, length), Bound {}, 0, &problem, here);
    if (!problem.empty())
        return problem;
    card.replace(start, length, text);
    return std::nullopt;
}

void Params::note(std::string_view card)
{
    // Most cards are devices': they are passed over at once.
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string_view::npos || card[first] != '.')
        return;
    std::vector<std::string_view> words;
    for (std::size_t k = 0; k < card.size();) {
        const std::size_t start = card.find_first_not_of(" \t=", k);
        if (start == std::string_view::npos)
            break;
        k = std::min(card.find_first_of(" \t=", start), card.size());
        words.push_back(card.substr(start, k - start));
    }
    if (words.empty())
        return;
    const std::string_view command = words[0];
    if (command == ".temp" && words.size() == 2) {
        std::string problem;
        shared->temperature = evaluate(words[1], &problem).value_or(shared->temperature);
        return;
    }
    if (command == ".dc") {
        // The sweep's source, and the second's after its start, stop and step.
        shared->swept = shared->swept || (words.size() > 1 && words[1] == "temp")
            || (words.size() > 5 && words[5] == "temp");
        return;
    }
    if (command != ".options" && command != ".option" && command != ".opt")
        return;
    // A keyword's value is the word after it, the '=' between them passed over.
    for (std::size_t w = 1; w + 1 < words.size(); ++w) {
        if (words[w] == "temp") {
            std::string problem;
            shared->temperature = evaluate(words[w + 1], &problem).value_or(shared->temperature);
        } else if (words[w] == "seed") {
            const std::string text(words[w + 1]);
            char* end = nullptr;
            const long long seed = std::strtoll(text.c_str(), &end, 10);
            if (*end == '\0' && seed > 0)
                shared->seed = static_cast<uint64_t>(seed);
        }
    }
}

std::vector<std::string> Params::warnings() const
{
    std::vector<std::string> list;
    for (const auto& [name, problem] : unvalued)
        list.push_back("parameter " + name + " has no value: " + problem);
    if (!shared->drawn.empty())
        list.push_back(shared->drawn + " draws random values: seed " + std::to_string(shared->seed)
            + ", the same values on every run (\".options seed=n\" draws others)");
    if (shared->tempered && shared->swept) {
        char degrees[32];
        std::snprintf(degrees, sizeof degrees, "%g", shared->temperature);
        list.push_back("temper keeps the deck's temperature, " + std::string(degrees)
            + " degrees, through the .dc sweep of temp");
    }
    return list;
}

void Params::drawfor(const Params& caller, std::string_view instance)
{
    scope = nerith::mixbits(caller.scope ^ textkey(instance));
}

bool Params::draws(std::string_view text) const
{
    return draws(text, 0);
}

bool Params::draws(std::string_view text, int depth) const
{
    for (std::size_t k = 0; k < text.size();) {
        if (digit(text[k])) {
            // A number's exponent and scale suffix are no names.
            while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '.'))
                ++k;
            continue;
        }
        if (!letter(text[k])) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < text.size() && (letter(text[k]) || digit(text[k])))
            ++k;
        const std::size_t next = text.find_first_not_of(" \t", k);
        if (next == std::string_view::npos || text[next] != '(')
            continue;
        const std::string name(text.substr(start, k - start));
        if (const auto function = functions.find(name); function != functions.end()) {
            if (depth < MostCalls && draws(function->second.body, depth + 1))
                return true;
            continue;
        }
        const std::size_t close = closing(text, next);
        const std::size_t arguments = close == std::string_view::npos
            ? 0
            : splitarguments(text.substr(next + 1, close - next - 1)).size();
        if (israndomcall(name, arguments))
            return true;
    }
    return false;
}

namespace {

// A condition's parts: where the first of `operators` stands outside parentheses, from the right
// so that a chain groups from the left.
std::optional<std::pair<std::size_t, std::string_view>> outermost(
    std::string_view text, std::initializer_list<std::string_view> operators)
{
    int depth = 0;
    for (std::size_t k = text.size(); k-- > 0;) {
        depth += text[k] == ')' ? 1 : text[k] == '(' ? -1 : 0;
        if (depth != 0)
            continue;
        for (const std::string_view op : operators) {
            if (text.compare(k, op.size(), op) != 0 || k == 0)
                continue;
            // '<' and '>' are not the first character of "<=" or ">=", nor '=' of "==" the second.
            if (op.size() == 1 && k + 1 < text.size() && text[k + 1] == '=')
                continue;
            if (op.size() == 1 && (text[k - 1] == '<' || text[k - 1] == '>' || text[k - 1] == '!' || text[k - 1] == '='))
                continue;
            return std::pair { k, op };
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> Params::holds(std::string_view condition, std::string* problem) const
{
    condition = trimmed(unwrapped(trimmed(condition)));
    if (condition.empty()) {
        *problem = "a condition is empty";
        return std::nullopt;
    }
    if (condition.front() == '(' && closing(condition, 0) == condition.size() - 1)
        return holds(condition.substr(1, condition.size() - 2), problem);
    for (const auto& operators : { std::initializer_list<std::string_view> { "||" }, { "&&" } }) {
        if (const auto at = outermost(condition, operators)) {
            const std::optional<bool> left = holds(condition.substr(0, at->first), problem);
            const std::optional<bool> right = left ? holds(condition.substr(at->first + 2), problem) : std::nullopt;
            if (!right)
                return std::nullopt;
            return at->second == "||" ? *left || *right : *left && *right;
        }
    }
    if (condition.front() == '!' && (condition.size() < 2 || condition[1] != '=')) {
        const std::optional<bool> inner = holds(condition.substr(1), problem);
        return inner ? std::optional<bool>(!*inner) : std::nullopt;
    }
    if (const auto at = outermost(condition, { "==", "!=", "<=", ">=", "<", ">" })) {
        const std::optional<double> left = evaluate(trimmed(condition.substr(0, at->first)), problem);
        const std::optional<double> right
            = left ? evaluate(trimmed(condition.substr(at->first + at->second.size())), problem) : std::nullopt;
        if (!right)
            return std::nullopt;
        const std::string_view op = at->second;
        return op == "==" ? *left == *right
            : op == "!="  ? *left != *right
            : op == "<="  ? *left <= *right
            : op == ">="  ? *left >= *right
            : op == "<"   ? *left < *right
                          : *left > *right;
    }
    const std::optional<double> value = evaluate(condition, problem);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

} // namespace deckrun
