#include "simulator/kernel/spicedeck/relabel.h"

#include "core/files/pathopen.h"
#include "core/text/ascii.h"
#include "simulator/kernel/spicedeck/spicedeck.h"

#include <cstdio>
#include <vector>

namespace {

std::string labelname(std::string_view name, std::string_view label)
{
    std::string out(label);
    out += ':';
    out += name;
    return out;
}

std::string labelnode(std::string_view node, std::string_view label, const BINDINGS& bindings)
{
    if (node == "0")
        return "0";
    auto bound = bindings.find(namekey(node));
    if (bound != bindings.end())
        return bound->second;
    return labelname(node, label);
}

// Where the model names may stand on a device card: the tokens before the first, and how many.
struct MODELPOSITION {
    int before;
    int lookups;
};

MODELPOSITION modelposition(char letter)
{
    switch (asciilower(letter)) {
    case 'c':
    case 'r':
        return { 3, 2 };
    case 'd':
        return { 3, 2 };
    case 'j':
    case 'u':
    case 'w':
    case 'z':
        return { 4, 1 };
    case 'm':
    case 'o':
    case 's':
        return { 5, 1 };
    case 'q':
        return { 4, 2 };
    default:
        return { 0, 0 };
    }
}

// A code model's card (A) names its model last.
void relabelcodemodelref(
    SPICECARD* card, std::string_view label, const std::unordered_set<std::string>& locals)
{
    std::string_view model = lastword(card->text);
    if (model.empty() || !locals.count(namekey(model)))
        return;
    const std::string_view text(card->text);
    settext(card,
        std::string(text.substr(0, static_cast<std::size_t>(model.data() - card->text)))
            + labelname(model, label));
}

void relabelmodelrefs(SPICECARD* card, std::string_view label, const std::unordered_set<std::string>& locals)
{
    if (asciilower(card->text[0]) == 'a') {
        relabelcodemodelref(card, label, locals);
        return;
    }
    MODELPOSITION position = modelposition(card->text[0]);
    if (position.lookups == 0)
        return;
    const char* p = card->text;
    std::string out;
    for (int i = 0; i < position.before; ++i) {
        auto token = nexttoken(p);
        if (!token)
            return;
        out.append(*token).append(" ");
    }
    // Only a card that names one of the models is rewritten.
    bool named = false;
    for (int found = 0; found < position.lookups; ++found) {
        auto token = nexttoken(p);
        if (!token)
            break;
        bool local = locals.count(namekey(*token)) != 0;
        out.append(local ? labelname(*token, label) : std::string(*token)).append(" ");
        named = named || local;
    }
    if (!named)
        return;
    out += p;
    settext(card, out);
}

// The number of node tokens after the device name, by the card's device letter.
int nodecount(const char* text, const EXPANSIONNAMES& names)
{
    const char* p = text;
    while (asciispace(*p))
        ++p;
    switch (asciilower(*p)) {
    case '\0':
    case '*':
    case '.':
    case 'k':
        return 0;
    case 'x': {
        // As many nodes as the subcircuit it names has formals.
        std::string_view subckt = lastword(text);
        int count = names.formalcount(subckt);
        if (count >= 0)
            return count;
        fprintf(modulestdout(), "Error: no such subcircuit: %.*s\n", static_cast<int>(subckt.size()),
            subckt.data());
        return 0;
    }
    case 'b':
    case 'c':
    case 'f':
    case 'h':
    case 'i':
    case 'l':
    case 'r':
    case 'v':
    case 'w': // two nodes and a controlling source
        return 2;
    case 'd': {
        // Two nodes, or three (the thermal node) when the fourth token is no model and the fifth is.
        std::vector<std::string_view> tokens;
        for (const char* q = text; tokens.size() < 5;) {
            auto token = nexttoken(q);
            if (!token)
                break;
            tokens.push_back(*token);
        }
        return tokens.size() == 5 && !names.ismodelname(tokens[3]) && names.ismodelname(tokens[4]) ? 3 : 2;
    }
    case 'j':
    case 'u':
    case 'z':
        return 3;
    case 'q': {
        // Three nodes, or four when the fifth token (the device name counted) is no model name.
        std::vector<std::string_view> tokens;
        for (const char* q = text; tokens.size() < 5;) {
            auto token = nexttoken(q);
            if (!token)
                break;
            tokens.push_back(*token);
        }
        if (tokens.size() < 3) {
            fprintf(modulestdout(), "Error: too few nodes for BJT: %s\n", text);
            return 0;
        }
        if (tokens.size() == 3)
            return 3;
        return tokens.size() == 5 && names.ismodelname(tokens[4]) ? 3 : 4;
    }
    case 'm': {
        // The nodes before its model: a power MOSFET's three, or five with its thermal nodes, an
        // SOI MOSFET's four to seven; four where no model name stands there.
        std::vector<std::string_view> tokens;
        for (const char* q = text; tokens.size() < 9;) {
            auto token = nexttoken(q);
            if (!token)
                break;
            tokens.push_back(*token);
        }
        for (std::size_t at = 4; at < tokens.size(); ++at) {
            if (names.ismodelname(tokens[at]))
                return static_cast<int>(at) - 1;
        }
        return 4;
    }
    case 'e':
    case 'g':
    case 'o':
    case 's':
    case 't':
    case 'y':
        return 4;
    case 'p': {
        // Coupled lines: every word after the name up to the model name, which stands last or before len=.
        int words = 0;
        for (const char* q = p; auto token = nexttoken(q);) {
            if (words > 0 && token->size() >= 3 && asciilower((*token)[0]) == 'l'
                && asciilower((*token)[1]) == 'e' && asciilower((*token)[2]) == 'n')
                break;
            ++words;
        }
        return words > 2 ? words - 2 : 0;
    }
    default:
        fprintf(modulestdout(), "Warning: unknown device type: %c\n", asciilower(*p));
        return 2;
    }
}

// The ports of a code model's card (A) after its name, its nodes relabelled: every word before the
// model, which stands last, but the brackets of a vector, the port type after a '%', "null" and
// '~'; a named source's port is a device's name. Parentheses and commas only part words.
std::string relabelports(std::string_view rest, std::string_view label, const BINDINGS& bindings)
{
    constexpr std::string_view parting = " \t\r\n(),";
    constexpr std::string_view single = "[]%~<>";
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < rest.size();) {
        if (parting.find(rest[at]) != std::string_view::npos) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        if (single.find(rest[at]) == std::string_view::npos) {
            while (end < rest.size() && parting.find(rest[end]) == std::string_view::npos
                && single.find(rest[end]) == std::string_view::npos)
                ++end;
        }
        words.push_back(rest.substr(at, end - at));
        at = end;
    }
    // A named source's port ("%vnam v1", or every port of "%vnam [v1 v2]") names a device.
    std::string out;
    bool named = false;
    bool vector = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string_view word = words[k];
        const bool typed = k > 0 && words[k - 1] == "%";
        const bool port = k + 1 < words.size() && !typed && single.find(word[0]) == std::string_view::npos
            && namekey(word) != "null";
        if (typed)
            named = namekey(word) == "vnam";
        vector = word == "[" || (vector && word != "]");
        if (!port)
            out.append(word);
        else if (named)
            out.append(labeldevice(word, label));
        else
            out.append(labelnode(word, label, bindings));
        out += word == "%" ? "" : " ";
        named = named && (vector || !port) && word != "]";
    }
    return out;
}

// The number of controlling device names after the nodes.
int devicecount(char letter)
{
    switch (asciilower(letter)) {
    case 'k':
        return 2;
    case 'f':
    case 'h':
    case 'w':
        return 1;
    default:
        return 0;
    }
}

// The rest of a card with its V(...) and I(...) references relabelled.
std::string relabelreferences(std::string_view rest, std::string_view label, const BINDINGS& bindings)
{
    std::string out;
    out.reserve(rest.size() + 16);
    size_t i = 0;
    auto namelength = [&](size_t from, std::string_view stops) {
        size_t end = from;
        while (end < rest.size() && !asciispace(rest[end]) && stops.find(rest[end]) == std::string_view::npos)
            ++end;
        return end - from;
    };
    while (i < rest.size()) {
        char c = rest[i];
        bool voltage = c == 'v' || c == 'V';
        bool current = c == 'i' || c == 'I';
        size_t open = i + 1;
        while (open < rest.size() && asciispace(rest[open]))
            ++open;
        if (!(voltage || current) || (i > 0 && asciialpha(rest[i - 1])) || open >= rest.size()
            || rest[open] != '(') {
            out += c;
            ++i;
            continue;
        }
        out += c;
        out += '(';
        size_t at = open + 1;
        while (at < rest.size() && asciispace(rest[at]))
            ++at;
        std::string_view name = rest.substr(at, namelength(at, ",)"));
        at += name.size();
        if (current) {
            if (!name.empty())
                out += name[0] == 'v' || name[0] == 'V' ? labeldevice(name, label) : labelname(name, label);
        } else {
            if (!name.empty())
                out += labelnode(name, label, bindings);
            size_t next = at;
            while (next < rest.size() && (asciispace(rest[next]) || rest[next] == ','))
                ++next;
            if (next < rest.size() && rest[next] != ')') {
                std::string_view second = rest.substr(next, namelength(next, ")"));
                out += ',';
                out += labelnode(second, label, bindings);
                next += second.size();
            }
            at = next;
        }
        i = at;
    }
    return out;
}

} // namespace

std::string namekey(std::string_view name)
{
    std::string key(name.size(), '\0');
    for (size_t i = 0; i < name.size(); ++i)
        key[i] = static_cast<char>(asciilower(name[i]));
    return key;
}

std::string_view lastword(const char* text)
{
    std::string_view card(text);
    // A card the kernel adds ends in a line feed (a subcircuit part's X card).
    constexpr const char* blanks = " \t\r\n";
    size_t end = card.find_last_not_of(blanks);
    if (end == std::string_view::npos)
        return {};
    size_t start = card.find_last_of(blanks, end);
    start = start == std::string_view::npos ? 0 : start + 1;
    return card.substr(start, end + 1 - start);
}

bool beginswith(const char* text, std::string_view keyword)
{
    for (char k : keyword) {
        if (asciilower(*text++) != asciilower(k))
            return false;
    }
    return true;
}

std::string labeldevice(std::string_view device, std::string_view label)
{
    if (device.empty())
        return std::string(label);
    std::string out(1, device[0]);
    out += ':';
    out += label;
    std::string_view rest = device.substr(1);
    if (rest.empty())
        return out;
    if (rest[0] == ':')
        rest.remove_prefix(1);
    out += ':';
    out += rest;
    return out;
}

void relabelmodels(SPICECARD* copy, std::string_view label, std::unordered_set<std::string>& newmodels)
{
    // Only this copy's own models: a device of the copy that names a model defined elsewhere keeps
    // that model, even when another copy at the same level has a model of the same name.
    std::unordered_set<std::string> local;
    for (SPICECARD* card = copy; card; card = card->next) {
        if (!beginswith(card->text, ".model"))
            continue;
        const char* p = card->text;
        auto keyword = nexttoken(p);
        auto model = nexttoken(p);
        if (!keyword || !model)
            continue;
        std::string name = labelname(*model, label);
        std::string text(*keyword);
        text.append(" ").append(name).append(" ").append(p);
        local.emplace(namekey(*model));
        newmodels.insert(namekey(name));
        settext(card, text);
    }
    if (local.empty())
        return;
    for (SPICECARD* card = copy; card; card = card->next)
        relabelmodelrefs(card, label, local);
}

bool relabelcard(
    SPICECARD* card, std::string_view label, const BINDINGS& bindings, const EXPANSIONNAMES& names)
{
    const char* text = card->text;
    // A copy's initial conditions and node sets name its own nodes.
    for (std::string_view keyword : { std::string_view(".ic"), std::string_view(".nodeset") }) {
        if (beginswith(text, keyword) && (text[keyword.size()] == '\0' || asciispace(text[keyword.size()]))) {
            settext(card,
                std::string(text, keyword.size())
                    + relabelreferences(text + keyword.size(), label, bindings));
            return true;
        }
    }
    if (*text == '\0' || *text == '*' || *text == '.')
        return true;
    const char* p = text;
    auto device = nexttoken(p);
    if (!device)
        return true;
    std::string out = labeldevice(*device, label);
    out += ' ';
    if (asciilower((*device)[0]) == 'a') {
        settext(card, out + relabelports(p, label, bindings));
        return true;
    }
    int nodes = nodecount(text, names);
    for (int i = 0; i < nodes; ++i) {
        auto node = nexttoken(p);
        if (!node) {
            fprintf(modulestdout(), "Error: too few nodes: %s\n", text);
            return false;
        }
        out.append(labelnode(*node, label, bindings)).append(" ");
    }
    for (int i = devicecount((*device)[0]); i > 0; --i) {
        auto controlling = nexttoken(p);
        if (!controlling) {
            fprintf(modulestdout(), "Error: too few devs: %s\n", text);
            return false;
        }
        out.append(labeldevice(*controlling, label)).append(" ");
    }
    out += relabelreferences(p, label, bindings);
    settext(card, out);
    return true;
}
