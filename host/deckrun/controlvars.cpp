#include "host/deckrun/controlvars.h"

#include "engines/mavro/mavro.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace deckrun {

std::string lowered(std::string_view text)
{
    std::string low(text);
    std::transform(low.begin(), low.end(), low.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return low;
}

namespace {

// A word of a value as the language keeps it: a number as it prints one, anything else as written.
std::string setword(const std::string& word)
{
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || std::strchr("+-.", word[0])))
        return word;
    std::string text = word;
    char* cursor = text.data();
    int error = 0;
    const double value = INPevaluate(&cursor, &error, 1);
    if (error || *cursor)
        return word;
    if (value == std::floor(value) && std::fabs(value) <= std::numeric_limits<int32_t>::max())
        return std::to_string(static_cast<int64_t>(value));
    return ControlVariables::printed(value);
}

// A character of a reference's name after '$', as the language spans one.
bool namecharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$-_<#?@.()[]&", c);
}

// Where the reference starting at `from` (after its '$') ends: brackets and parentheses close
// within it.
std::size_t referenceend(std::string_view text, std::size_t from)
{
    int brackets = 0;
    int parentheses = 0;
    std::size_t at = from;
    while (at < text.size() && text[at] != '\0' && namecharacter(text[at])) {
        const char c = text[at++];
        if (c == '[')
            ++brackets;
        else if (c == '(')
            ++parentheses;
        else if (c == ']' && brackets <= 0)
            return at - 1;
        else if (c == ']' && --brackets <= 0)
            return at;
        else if (c == ')' && parentheses <= 0)
            return at - 1;
        else if (c == ')' && --parentheses <= 0)
            return at;
    }
    return at;
}

// The command line's words: blanks part them, quotes hold blanks in them.
std::vector<std::string> lexed(std::string_view command)
{
    std::vector<std::string> list;
    std::size_t at = 0;
    while (at < command.size()) {
        at = command.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            break;
        std::string& word = list.emplace_back();
        char quote = 0;
        for (; at < command.size() && (quote || (command[at] != ' ' && command[at] != '\t')); ++at) {
            const char c = command[at];
            if (quote ? c == quote : c == '\'' || c == '"')
                quote = quote ? 0 : c;
            word += c;
        }
    }
    return list;
}

// A word with each "{...}" as what it holds.
std::string unbraced(std::string word)
{
    for (std::size_t open = word.find('{'); open != std::string::npos; open = word.find('{', open)) {
        const std::size_t close = word.find('}', open);
        if (close == std::string::npos)
            break;
        word.erase(close, 1);
        word.erase(open, 1);
    }
    return word;
}

// The condition's text in the comparisons and joins Params::holds reads: "=", "<>" and "><",
// the words, and the single "&", "|" and "~" of the language.
std::string condition(const std::vector<std::string>& words)
{
    static const std::map<std::string, std::string, std::less<>> spelled
        = { { "eq", "==" }, { "ne", "!=" }, { "lt", "<" }, { "gt", ">" }, { "le", "<=" }, { "ge", ">=" },
              { "and", "&&" }, { "or", "||" }, { "not", "!" } };
    std::string text;
    for (const std::string& word : words) {
        const auto named = spelled.find(lowered(word));
        text += (named != spelled.end() ? named->second : word) + " ";
    }
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char before = k > 0 ? text[k - 1] : ' ';
        const char after = k + 1 < text.size() ? text[k + 1] : ' ';
        if ((text[k] == '<' && after == '>') || (text[k] == '>' && after == '<')) {
            out += "!=";
            ++k;
        } else if ((text[k] == '&' || text[k] == '|') && after != text[k] && before != text[k]) {
            out += std::string(2, text[k]);
        } else if (text[k] == '~') {
            out += '!';
        } else if (text[k] == '=' && !std::strchr("<>!=", before) && after != '=') {
            out += "==";
        } else {
            out += text[k];
        }
    }
    return out;
}

} // namespace

std::string ControlVariables::printed(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%G", value);
    return text;
}

std::optional<std::string> ControlVariables::set(const std::vector<std::string>& words)
{
    if (words.empty())
        return "set: no variable named";
    std::vector<std::string> rest(words.begin() + 1, words.end());
    std::string name = words[0];
    // "name=value" and "name= value" read as "name = value".
    if (const std::size_t equals = name.find('='); equals != std::string::npos) {
        if (equals + 1 < name.size())
            rest.insert(rest.begin(), name.substr(equals + 1));
        rest.insert(rest.begin(), "=");
        name.resize(equals);
    }
    if (!rest.empty() && rest[0] != "=" && rest[0].starts_with('=')) {
        rest[0].erase(0, 1);
        rest.insert(rest.begin(), "=");
    }
    if (name.empty())
        return "set: no variable named";
    if (!rest.empty() && rest[0] == "=")
        rest.erase(rest.begin());
    std::vector<std::string>& value = variables[name];
    value.clear();
    const bool list = !rest.empty() && rest.front() == "(";
    if (list && rest.back() != ")")
        return "set " + name + ": a list without its ')'";
    for (std::size_t k = list ? 1 : 0; k < rest.size() - (list ? 1 : 0); ++k)
        value.push_back(setword(rest[k]));
    // A single value of several words ("set x = a b") is its first word, as the language reads it.
    if (!list && value.size() > 1)
        value.resize(1);
    return std::nullopt;
}

std::optional<std::string> ControlVariables::let(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += word + " ";
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return "let: \"name = expression\" expected";
    const std::string name = lowered(text.substr(0, text.find_first_of(" =")));
    if (name.empty())
        return "let: no vector named";
    std::string problem;
    const std::optional<double> value = vectors.evaluate(lowered(text.substr(equals + 1)), &problem);
    if (!value)
        return "let " + name + ": " + problem;
    setvector(name, *value);
    return std::nullopt;
}

void ControlVariables::setvector(const std::string& name, double value)
{
    const std::string low = lowered(name);
    values[low] = value;
    vectors.set(low, value);
}

std::optional<bool> ControlVariables::holds(const std::vector<std::string>& words, std::string* problem) const
{
    return vectors.holds(lowered(condition(words)), problem);
}

// The words of a variable, or of a vector after '&'; nullopt when there is none of that name.
std::optional<std::vector<std::string>> ControlVariables::words(std::string_view name) const
{
    if (name.starts_with('&')) {
        const auto found = values.find(lowered(name.substr(1)));
        if (found == values.end())
            return std::nullopt;
        return std::vector<std::string> { printed(found->second) };
    }
    const auto found = variables.find(name);
    if (found == variables.end())
        return std::nullopt;
    return found->second;
}

// The words a reference (the text after its '$') stands for.
std::vector<std::string> ControlVariables::value(
    std::string_view reference, std::vector<std::string>* problems) const
{
    if (reference.empty())
        return { "$" };
    if (reference[0] == '?')
        return { words(reference.substr(1)) ? "1" : "0" };
    if (reference[0] == '#') {
        const auto found = words(reference.substr(1));
        if (!found) {
            problems->push_back(std::string(reference.substr(1)) + ": no such variable");
            return {};
        }
        return { std::to_string(found->size()) };
    }
    const std::size_t open = reference.find('[');
    const std::string_view name = reference.substr(0, open);
    auto found = words(name);
    if (!found) {
        problems->push_back(std::string(name) + ": no such variable");
        return {};
    }
    if (open == std::string_view::npos)
        return *found;
    // "[i]", "[i-j]" or "[i-]", from 1; an index may itself be a reference.
    std::string range(reference.substr(open + 1));
    if (range.ends_with(']'))
        range.pop_back();
    if (range.starts_with('$')) {
        const std::vector<std::string> inner = value(range.substr(1), problems);
        if (inner.size() != 1) {
            problems->push_back(std::string(name) + ": illegal index");
            return {};
        }
        range = inner[0];
    }
    std::size_t at = 0;
    int64_t low = 0;
    for (; at < range.size() && std::isdigit(static_cast<unsigned char>(range[at])) && low < 1'000'000'000;
         ++at)
        low = low * 10 + (range[at] - '0');
    int64_t up = low;
    if (at < range.size() && range[at] == '-') {
        up = static_cast<int64_t>(found->size());
        if (at + 1 < range.size() && std::isdigit(static_cast<unsigned char>(range[at + 1]))) {
            up = 0;
            for (++at; at < range.size() && std::isdigit(static_cast<unsigned char>(range[at]))
                 && up < 1'000'000'000;
                 ++at)
                up = up * 10 + (range[at] - '0');
        }
    }
    // As the language takes a range: one given backwards gives its words backwards, and the count
    // of words is the range's width (from a first index of 0 too) but at least one.
    int64_t first = low - 1;
    int64_t last = up - 1;
    const bool backwards = first > last;
    if (backwards)
        std::swap(first, last);
    const int64_t skipped
        = std::min<int64_t>(std::max<int64_t>(first, 0), static_cast<int64_t>(found->size()));
    const int64_t count = std::min<int64_t>(last - first + 1, static_cast<int64_t>(found->size()) - skipped);
    std::vector<std::string> taken(found->begin() + skipped, found->begin() + skipped + count);
    if (backwards)
        std::reverse(taken.begin(), taken.end());
    return taken;
}

std::vector<std::string> ControlVariables::substitute(
    std::string_view command, std::vector<std::string>* problems, bool quoted) const
{
    std::vector<std::string> list;
    for (const std::string& word : lexed(command)) {
        // The words this one becomes; a reference to a list splits it, the text before the
        // reference on the list's first word and the text after it on the last.
        std::vector<std::string> made(1);
        std::size_t at = 0;
        while (at < word.size()) {
            const std::size_t dollar = word.find('$', at);
            if (dollar == std::string::npos) {
                made.back() += word.substr(at);
                break;
            }
            made.back() += word.substr(at, dollar - at);
            const std::size_t end = referenceend(word, dollar + 1);
            const std::vector<std::string> values
                = value(std::string_view(word).substr(dollar + 1, end - dollar - 1), problems);
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (k > 0)
                    made.emplace_back();
                made.back() += values[k];
            }
            at = end;
        }
        // A word that was only references to nothing is gone; an empty word in quotes stays.
        if (made.size() == 1 && made[0].empty() && word.find('$') != std::string::npos)
            continue;
        for (std::string& text : made) {
            if (!quoted)
                std::erase_if(text, [](char c) { return c == '\'' || c == '"'; });
            list.push_back(unbraced(std::move(text)));
        }
    }
    return list;
}

} // namespace deckrun
