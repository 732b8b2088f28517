#include "host/deckrun/deck.h"

#include "host/deckrun/akomodels.h"
#include "host/deckrun/autobridge.h"
#include "host/deckrun/behavioural.h"
#include "host/deckrun/cardwords.h"
#include "host/deckrun/currentmeters.h"
#include "host/deckrun/digital/optionalpins.h"
#include "host/deckrun/digital/udevices.h"
#include "host/deckrun/logicoperators.h"
#include "host/deckrun/ltcards.h"
#include "host/deckrun/params.h"
#include "host/deckrun/parvectors.h"
#include "host/deckrun/rkm.h"
#include "host/deckrun/subcktparams.h"
#include "host/deckrun/switchmodels.h"

#include "engines/mavro/expression_parse.h"
#include "engines/nerith/largepages.h"
#include "platform/win/boundedread.h"
#include "simulator/kernel/spicedeck/sourcetranslate.h"
#include "simulator/kernel/spicedeck/spicedeck.h"
#include "simulator/kernel/spicedeck/subcktexpand.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace deckrun {

namespace {

// Included files may include others, up to this depth (a file including itself stops there).
constexpr int MostNesting = 16;

// How the runner reads outside decks, on top of the simulator's reading.
DECKREADING outsidedecks()
{
    DECKREADING reading;
    reading.upper = false;
    reading.sourcetitles = false;
    reading.semicolons = true;
    reading.endcomments = true;
    reading.carriagereturns = true;
    reading.controlblocks = true;
    reading.endcard = true;
    reading.shortinclude = true;
    reading.blanktitle = true;
    return reading;
}

char* copy(std::string_view text)
{
    char* made = static_cast<char*>(std::malloc(text.size() + 1));
    if (!made)
        throw std::bad_alloc();
    std::memcpy(made, text.data(), text.size());
    made[text.size()] = '\0';
    return made;
}

SPICECARD* makecard(int32_t line, std::string_view text)
{
    auto* card = static_cast<SPICECARD*>(std::calloc(1, sizeof(SPICECARD)));
    if (!card)
        throw std::bad_alloc();
    card->line = line;
    card->text = copy(text);
    return card;
}

// The file an ".include" card names, relative to the folder of the deck naming it.
// Past the last card of the list at `link`.
SPICECARD** tail(SPICECARD** link)
{
    while (*link)
        link = &(*link)->next;
    return link;
}

std::string includepath(const std::string& name, const std::string& from)
{
    if (name.empty() || name.front() == '/')
        return name;
    const std::size_t slash = from.rfind('/');
    return slash == std::string::npos ? name : from.substr(0, slash + 1) + name;
}

// The controlled sources' POLY and VALUE forms as the simulator translates them: in upper case, read
// in lower case. A behavioural source made so takes a '$' after its letter while its name is one of
// the deck's own B cards' (`taken`), so that the two stand side by side.
void translate(SPICECARD* card, const std::unordered_set<std::string>& taken)
{
    const char* first = card->text + std::strspn(card->text, " \t");
    if (!*first || std::strchr("efgh", *first) == nullptr)
        return;
    for (char* c = card->text; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    translatesource(card);
    for (char* c = card->text; *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    std::string text(card->text);
    std::size_t length = std::min(text.find_first_of(" \t"), text.size());
    if (text.front() != 'b' || taken.count(text.substr(0, length)) == 0)
        return;
    do {
        text.insert(1, "$");
        ++length;
    } while (taken.count(text.substr(0, length)) != 0);
    std::free(card->text);
    card->text = copy(text);
}

// The words of a card after its first.
std::vector<std::string_view> arguments(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = text.find_first_of(" \t", text.find_first_not_of(" \t"));
    while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string_view firstword(std::string_view text)
{
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(first, std::min(text.find_first_of(" \t", first), text.size()) - first);
}

// The reference's expression forms of E and G cards, "vol='expression'" and "cur='expression'", are
// the VALUE form; and it takes "VALUE {expression}" without its '=', as the translation does not.
void valueform(std::string& card)
{
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string::npos || std::string_view("efgh").find(card[first]) == std::string_view::npos)
        return;
    const std::size_t p = afternodes(card);
    if (p == std::string::npos)
        return;
    if (card.compare(p, 5, "value") == 0 && p + 5 < card.size() && std::strchr(" \t({", card[p + 5])) {
        const std::size_t next = card.find_first_not_of(" \t", p + 5);
        if (next != std::string::npos && card[next] != '=')
            card.insert(p + 5, "=");
        return;
    }
    if ((card[first] != 'e' && card[first] != 'g')
        || card.compare(p, 3, card[first] == 'e' ? "vol" : "cur") != 0)
        return;
    const std::size_t equals = card.find_first_not_of(" \t", p + 3);
    if (equals != std::string::npos && card[equals] == '=')
        card.replace(p, 3, "value");
}

// The reference's ground name: "gnd" standing alone (between blanks, commas or parentheses) is
// node 0, wherever it stands but first on the card.
void groundnames(std::string& card)
{
    auto apart = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')'; };
    for (std::size_t at = card.find("gnd", 1); at != std::string::npos; at = card.find("gnd", at + 1)) {
        if (apart(card[at - 1]) && (at + 3 == card.size() || apart(card[at + 3])))
            card.replace(at, 3, "0");
    }
}

// The first place in the text, outside parentheses (an opening one at the place counting), where
// `found` holds; npos when there is none. From an opening parenthesis, its closing one.
template <typename Found> std::size_t outside(std::string_view text, Found found)
{
    int depth = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
        if (depth == 0 && found(k))
            return k;
    }
    return std::string_view::npos;
}

// The words between blanks, parentheses and commas, as the reference reads a table's pairs.
std::vector<std::string_view> pairwords(std::string_view text)
{
    std::vector<std::string_view> words;
    constexpr const char* Separators = " \t(),";
    std::size_t at = 0;
    while ((at = text.find_first_not_of(Separators, at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(Separators, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// A G card's multiplier "m=value" at its end: the value's text, taken off the card's `rest`; empty
// when there is none.
std::string multiplier(std::string_view& rest)
{
    const std::size_t at = outside(rest, [&](std::size_t k) {
        if (rest[k] != 'm' || (k > 0 && rest[k - 1] != ' ' && rest[k - 1] != '\t'))
            return false;
        const std::size_t equals = rest.find_first_not_of(" \t", k + 1);
        return equals != std::string_view::npos && rest[equals] == '=';
    });
    if (at == std::string_view::npos)
        return {};
    std::string value(rest.substr(rest.find('=', at) + 1));
    rest = rest.substr(0, at);
    return value;
}

std::string shortest(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The reference's TABLE form of E and G cards, "table {expression} = (x1, y1) (x2, y2) ...", is the
// VALUE form of the smoothed table of the expression: the reference's table, its corners rounded and
// flat beyond its ends. The expression stands in braces or quotes (parentheses by now), or bare
// before the '='; the '=' may also stand before it or nowhere. The pairs' numbers stand between
// blanks, parentheses and commas; a G card may end with a multiplier "m=value". The problem when the
// form does not read.
std::optional<std::string> tableform(std::string& card, const Params& params)
{
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string::npos || (card[first] != 'e' && card[first] != 'g'))
        return std::nullopt;
    const std::size_t p = afternodes(card);
    if (p == std::string::npos || card.compare(p, 5, "table") != 0
        || (p + 5 < card.size() && std::strchr(" \t=(", card[p + 5]) == nullptr))
        return std::nullopt;
    const std::string name(firstword(card));
    std::string_view rest = std::string_view(card).substr(p + 5);
    const std::string gain = card[first] == 'g' ? multiplier(rest) : std::string();
    rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.empty() && rest.front() == '=')
        rest = rest.substr(1);
    rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
    std::string_view expression;
    std::string_view pairs;
    // A lone '=', no comparison's, ends an expression written bare.
    const std::size_t equals = outside(rest, [&](std::size_t k) {
        return rest[k] == '=' && (k == 0 || std::strchr("=<>!", rest[k - 1]) == nullptr)
            && (k + 1 == rest.size() || rest[k + 1] != '=');
    });
    if (equals != std::string_view::npos) {
        expression = rest.substr(0, equals);
        pairs = rest.substr(equals + 1);
    } else if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = outside(rest, [](std::size_t) { return true; });
        if (close == std::string_view::npos)
            return name + ": TABLE's expression is not closed";
        expression = rest.substr(0, close + 1);
        pairs = rest.substr(close + 1);
    } else {
        const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
        expression = rest.substr(0, end);
        pairs = rest.substr(end);
    }
    expression = expression.substr(0, expression.find_last_not_of(" \t") + 1);
    if (expression.empty())
        return name + ": TABLE has no expression";

    std::string problem;
    std::string points;
    std::vector<double> values;
    for (const std::string_view word : pairwords(pairs)) {
        const std::optional<double> value = params.evaluate(word, &problem);
        if (!value)
            return name + ": TABLE value \"" + std::string(word) + "\" is no number";
        if (values.size() % 2 == 0 && !values.empty() && *value < values[values.size() - 2])
            return name + ": the x of TABLE's pairs must not descend";
        values.push_back(*value);
        points += ", " + shortest(*value);
    }
    if (values.empty())
        return name + ": TABLE has no pairs";
    if (values.size() % 2 != 0)
        return name + ": TABLE's values are not in pairs";
    std::string scale;
    if (!gain.empty()) {
        const std::optional<double> value = params.evaluate(gain, &problem);
        if (!value)
            return name + ": multiplier \"" + gain + "\" is no number";
        scale = shortest(*value) + "*";
    }
    const std::string controlling = params.withvalues(expression, &problem);
    if (!problem.empty())
        return name + ": " + problem;
    card = card.substr(0, p) + "value=" + scale + std::string(mavro::SmoothTable) + "(" + controlling + points
        + ")";
    return std::nullopt;
}

// Where a MOSFET .model card gives LEVEL 8 or 49 (perhaps with a fraction of zeros): the start and
// end of the number; nullopt when it gives neither. A plain scan: a regular expression with word
// boundaries costs more on a deck of long model cards than its analysis.
std::optional<std::pair<std::size_t, std::size_t>> bsim3level(std::string_view t)
{
    auto blanks = [&](std::size_t p) {
        while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p])))
            ++p;
        return p;
    };
    std::size_t p = blanks(0);
    if (t.compare(p, 6, ".model") != 0)
        return std::nullopt;
    // The keyword and the name, each followed by blanks.
    std::size_t after = blanks(p + 6);
    if (after == p + 6)
        return std::nullopt;
    p = after;
    while (p < t.size() && !std::isspace(static_cast<unsigned char>(t[p])))
        ++p;
    after = blanks(p);
    if (after == p)
        return std::nullopt;
    p = after;
    if (p < t.size() && t[p] == '(')
        p = blanks(p + 1);
    if (p + 4 > t.size() || (t[p] != 'n' && t[p] != 'p') || t.compare(p + 1, 3, "mos") != 0
        || (p + 4 < t.size() && identifiercharacter(t[p + 4])))
        return std::nullopt;
    for (std::size_t at = t.find("level", p + 4); at != std::string_view::npos; at = t.find("level", at + 1)) {
        if (identifiercharacter(t[at - 1]))
            continue;
        std::size_t q = blanks(at + 5);
        if (q < t.size() && t[q] == '=')
            q = blanks(q + 1);
        const std::size_t number = q;
        if (t.compare(q, 2, "49") == 0)
            q += 2;
        else if (q < t.size() && t[q] == '8')
            q += 1;
        else
            continue;
        if (q < t.size() && t[q] == '.') {
            ++q;
            while (q < t.size() && t[q] == '0')
                ++q;
        }
        if (q < t.size() && (identifiercharacter(t[q]) || t[q] == '.'))
            continue;
        return std::pair { number, q };
    }
    return std::nullopt;
}

// The reference's MOSFET levels 8 and 49 are BSIM3, the engine's level 7 (the suite's own SPICE
// parts keep their level table).
void relevel(SPICECARD* card)
{
    const std::string_view text = card->text;
    const auto level = bsim3level(text);
    if (!level)
        return;
    const std::string made = std::string(text.substr(0, level->first)) + "7" + std::string(text.substr(level->second));
    std::free(card->text);
    card->text = copy(made);
}

} // namespace

// A card handed out: its parameters defined or its braced and quoted expressions evaluated, then
// translated. The title is taken as it stands.
SPICECARD* Deck::make(int32_t line, std::string_view text, CardKind kind)
{
    std::string card(text);
    const bool device = kind == CardKind::Device;
    if (kind != CardKind::Title)
        groundnames(card);
    // As the digital translation, in mode "ps" alone only the cards of included files.
    if (kind != CardKind::Title && behaviour.ps && (behaviour.all || includelines.count(line) != 0))
        logicoperators(card);
    if (device) {
        if (std::optional<std::string> rkm = rkmwarning(card))
            notes.push_back("line " + std::to_string(line) + ": " + *rkm);
        if (SPICECARD* passive = behavioural(line, card))
            return passive;
    }
    const std::string_view first = firstword(card);
    if ((first == ".print" || first == ".four" || first == ".meas" || first == ".measure")
        && card.find("par(") != std::string::npos)
        return parcard(line, card, kind);
    // A .print card's braces hold another simulator's print expressions, which it leaves out; a
    // measure's expressions name measures, which exist only once the analysis has run.
    const bool verbatim = first == ".print" || first == ".meas" || first == ".measure";
    std::optional<std::string> problem;
    if (Params::isdefinition(card))
        problem = params.define(card);
    else if (!verbatim && kind != CardKind::Title)
        problem = params.substitute(card);
    if (problem)
        problems.push_back("line " + std::to_string(line) + ": " + *problem);
    if (device) {
        valueform(card);
        // A TABLE that does not read is left out, so that its error stands alone.
        if (std::optional<std::string> table = tableform(card, params)) {
            problems.push_back("line " + std::to_string(line) + ": " + *table);
            card = "* " + card;
        }
        if (std::optional<std::string> bare = params.bareparameters(card))
            problems.push_back("line " + std::to_string(line) + ": " + *bare);
    } else if (kind == CardKind::Other && firstword(card) == ".temp")
        temperature(line, card);
    SPICECARD* made = makecard(line, Params::isdefinition(card) ? "* " + card : card);
    if (device)
        translate(made, behaviouralnames);
    else
        relevel(made);
    return made;
}

// A card rewritten as `texts`, the first made as a card of `kind`, the others as device cards; the
// card left out when the rewrite has a problem; null when there is neither.
SPICECARD* Deck::rewritten(
    int32_t line, const std::string& card, const std::string& problem, const std::vector<std::string>& texts, CardKind kind)
{
    if (!problem.empty()) {
        problems.push_back("line " + std::to_string(line) + ": " + problem);
        return makecard(line, "* " + card);
    }
    SPICECARD* head = nullptr;
    SPICECARD** link = &head;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        *link = make(line, texts[k], k == 0 ? kind : CardKind::Device);
        link = tail(link);
    }
    return head;
}

// A behavioural resistor, capacitor or inductor as the cards that make it; null for any other card.
SPICECARD* Deck::behavioural(int32_t line, const std::string& card)
{
    const BehaviouralPassive passive = behaviouralpassive(card);
    for (const std::string& parameter : passive.leftout)
        notes.push_back("line " + std::to_string(line) + ": " + std::string(firstword(card)) + ": \"" + parameter
            + "\" left out: a behavioural element takes no such parameter");
    return rewritten(line, card, passive.problem, passive.cards, CardKind::Device);
}

// An output card with par('expression') vectors, then the behavioural sources that give them.
SPICECARD* Deck::parcard(int32_t line, const std::string& card, CardKind kind)
{
    const ParVectors vectors = parvectors(card, &parnodes);
    std::vector<std::string> texts { vectors.card };
    texts.insert(texts.end(), vectors.sources.begin(), vectors.sources.end());
    return rewritten(line, card, vectors.problem, texts, kind);
}

// ".temp value" is the option TEMP, as the reference takes it; with more values (or none) it keeps
// the default, with a warning.
void Deck::temperature(int32_t line, std::string& card)
{
    const std::vector<std::string_view> words = arguments(card);
    if (words.size() == 1) {
        card = ".options temp=" + std::string(words[0]);
        return;
    }
    notes.push_back("line " + std::to_string(line) + ": .temp takes one temperature; left out");
    card = "* " + card;
}

Deck::Deck()
    : DECKREADER(outsidedecks())
{
    // The conditions' definitions draw and read the temperature as the deck's own do.
    early = params;
}

Deck::~Deck()
{
    release();
}

void Deck::unmap(Stretch& stretch)
{
    nerith::freelarge(stretch.base, stretch.size);
    stretch = Stretch {};
}

void Deck::release()
{
    freecards(owned);
    owned = nullptr;
    for (Stretch& stretch : stretches)
        unmap(stretch);
    std::vector<Stretch>().swap(stretches);
    handed = handedcards = handedbytes = 0;
}

bool Deck::read(const std::string& path, std::string* error)
{
    std::string contents;
    std::string problem;
    if (!readbounded(path.c_str(), contents, problem)) {
        *error = "cannot read " + path + ": " + problem;
        return false;
    }
    return read(path, contents, error);
}

bool Deck::read(const std::string& path, std::string_view text, std::string* error)
{
    Source deck;
    behaviour = digital::deckbehaviour(path);
    DECKREADER::reading.dollarcomments = !behaviour.ps;
    if (readsource(path, text, Source {}, &deck)) {
        // Where mode "ps" translates cards, the reference adds the function `if` to the deck.
        if (translates(behaviour.ps))
            params.define(".func if(condition, then, otherwise) {ternary_fcn(condition, then, otherwise)}");
        // And mode "lt" its soft limits (uplim, dnlim and their tanh forms).
        if (translates(behaviour.lt))
            for (const std::string_view function : ltfunctions)
                params.define(function);
        runscript();
        settle();
        if (!branches.empty())
            problems.push_back("an .if block is not closed by .endif");
        if (deck.insection)
            problems.push_back("line " + std::to_string(deck.opened) + ": a .lib section is not closed by .endl");
        return true;
    }
    *error = failure;
    return false;
}

// The title is no device card, nor is a card that is no device's (a control, a continuation that
// continues nothing).
bool Deck::isdevice(std::size_t stretch, std::size_t card, std::string_view text) const
{
    return kindof(stretch, card, text) == CardKind::Device;
}

Deck::CardKind Deck::kindof(std::size_t stretch, std::size_t card, std::string_view text) const
{
    if (titled && stretch == 0 && card == 0)
        return CardKind::Title;
    return isdevicetext(text) ? CardKind::Device : CardKind::Other;
}

bool Deck::isdevicetext(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first != std::string_view::npos && text[first] != '.' && text[first] != '+';
}

// The cards as one list, the device cards too or not; it replaces the list handed out before.
SPICECARD* Deck::list(bool devicestoo)
{
    parnodes = 0;
    freecards(owned);
    owned = nullptr;
    // The deck's parameters hold from its first card, as the reference sorts them: a card may use
    // one defined below it.
    std::vector<std::string_view> definitions;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        std::size_t offset = 0;
        for (std::size_t k = 0; k < stretches[s].count; ++k) {
            const std::string_view text(stretches[s].base + offset, stretches[s].card(k).length);
            offset += text.size();
            if (kindof(s, k, text) != CardKind::Title && Params::isdefinition(text))
                definitions.push_back(text);
        }
    }
    params.defineall(definitions);
    SPICECARD** link = &owned;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const Stretch& stretch = stretches[s];
        std::size_t offset = 0;
        for (std::size_t k = 0; k < stretch.count; ++k) {
            const Card& card = stretch.card(k);
            const std::string_view text(stretch.base + offset, card.length);
            offset += card.length;
            const CardKind kind = kindof(s, k, text);
            if (!devicestoo && kind == CardKind::Device)
                continue;
            *link = make(card.line, text, kind);
            link = tail(link);
        }
    }
    return owned;
}

SPICECARD* Deck::expanded()
{
    parnodes = 0;
    freecards(owned);
    owned = nullptr;
    std::vector<LineText> cards;
    for (const Stretch& stretch : stretches) {
        std::size_t offset = 0;
        for (std::size_t k = 0; k < stretch.count; ++k) {
            const Card& card = stretch.card(k);
            // Leading blanks off: the expansion knows an indented .model or .subckt card for one.
            const std::string_view text(stretch.base + offset, card.length);
            cards.push_back({ card.line,
                std::string(text.substr(std::min(text.find_first_not_of(" \t"), text.size()))) });
            offset += card.length;
        }
    }
    // In modes "lt" and "ps" alone the reference translates the cards of included files only.
    if (behaviour.lt)
        cards = translatelt(std::move(cards), behaviour.all ? nullptr : &includelines);
    if (behaviour.ps) {
        cards = digital::optionalpins(digital::translatedigital(
            std::move(cards), problems, notes, behaviour.all ? nullptr : &includelines));
        cards = translateswitches(std::move(cards), problems, behaviour.all ? nullptr : &includelines);
    }
    // The deck's parameters as its instances of parameterised subcircuits see them; the cards'
    // own reading defines them again, in order, and reports what does not read.
    std::vector<std::string_view> definitions;
    int depth = 0;
    for (std::size_t k = titled ? 1 : 0; k < cards.size(); ++k) {
        const std::string_view text = cards[k].text;
        const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
        depth += text.compare(first, 7, ".subckt") == 0 ? 1 : text.compare(first, 5, ".ends") == 0 ? -1 : 0;
        if (depth == 0 && Params::isdefinition(text))
            definitions.push_back(text);
    }
    Params deck = params;
    deck.defineall(definitions);
    std::map<std::string, ScopeValues, std::less<>> given;
    cards = plainsubckts(
        currentmeters(unnestedsubckts(akomodels(std::move(cards), problems))), deck, problems, notes, given);
    scopes = SubcircuitScopes(cards, std::move(given));
    // The deck's parameters hold from its first card, as the reference takes them: a card may use
    // one defined below it (as the decks without subcircuits read, their devices after the rest).
    params = deck;
    SPICECARD** link = &owned;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        *link = make(cards[k].line, cards[k].text,
            titled && k == 0                 ? CardKind::Title
                : isdevicetext(cards[k].text) ? CardKind::Device
                                              : CardKind::Other);
        link = tail(link);
    }
    SPICECARD* head = owned;
    if (!head || !head->next)
        return head;
    head->next = expandsubckts(head->next);
    return head->next ? head : nullptr;
}

SPICECARD* Deck::controls()
{
    return list(false);
}

SPICECARD* Deck::nextdevices(std::size_t count)
{
    SPICECARD* head = nullptr;
    SPICECARD** link = &head;
    while (count > 0 && handed < stretches.size()) {
        Stretch& stretch = stretches[handed];
        if (handedcards == stretch.count) {
            unmap(stretch);
            ++handed;
            handedcards = handedbytes = 0;
            continue;
        }
        const Card& card = stretch.card(handedcards);
        const std::string_view text(stretch.base + handedbytes, card.length);
        handedbytes += card.length;
        if (!isdevice(handed, handedcards++, text))
            continue;
        *link = make(card.line, text, CardKind::Device);
        link = tail(link);
        --count;
    }
    return head;
}

// Room for `bytes` more text at the end of the last stretch, for a new card or for the last card
// to grow (`continuing`); a card that does not fit moves whole to a new stretch, one twice its size
// when it outgrows a stretch, so that a card of a million continuation lines is not copied often.
char* Deck::room(std::size_t bytes, bool continuing)
{
    const std::size_t record = continuing ? 0 : sizeof(Card);
    if (!stretches.empty() && stretches.back().room() >= bytes + record)
        return stretches.back().base + stretches.back().used;
    stretches.reserve(stretches.size() + 1);
    Stretch* last = continuing ? &stretches.back() : nullptr;
    const std::size_t moved = last ? last->card(last->count - 1).length : 0;
    const std::size_t needed = moved + bytes + sizeof(Card);
    Stretch fresh;
    const std::size_t planned
        = stretchesmade < 8 ? std::min(StretchBytes, FirstStretchBytes << stretchesmade) : StretchBytes;
    fresh.size = std::max(planned, (2 * needed + sizeof(Card) - 1) / sizeof(Card) * sizeof(Card));
    ++stretchesmade;
    fresh.base = static_cast<char*>(nerith::allocatelarge(fresh.size));
    if (last) {
        const Card card = last->card(--last->count);
        last->used -= card.length;
        std::memcpy(fresh.base, last->base + last->used, card.length);
        fresh.card(0) = card;
        fresh.count = 1;
        fresh.used = card.length;
        if (last->count == 0) {
            unmap(*last);
            stretches.pop_back();
        }
    }
    stretches.push_back(fresh);
    return fresh.base + fresh.used;
}

// Reads the deck or a file it includes, as `source`; *after is the source as its reading left it.
bool Deck::readfile(const std::string& path, Source source, Source* after)
{
    std::string contents;
    std::string problem;
    if (!readbounded(path.c_str(), contents, problem)) {
        failure = "cannot read " + path + ": " + problem;
        return false;
    }
    return readsource(path, contents, std::move(source), after);
}

bool Deck::readsource(const std::string& path, std::string_view contents, Source source, Source* after)
{
    files.push_back(path);
    sources.push_back(std::move(source));
    DECKREADER::read(contents, files.size() > 1);
    if (after)
        *after = sources.back();
    sources.pop_back();
    files.pop_back();
    return failure.empty();
}

// A new card at the end of the last stretch. An included file's cards take the line of the deck's
// ".include" card.
void Deck::store(int32_t line, std::string_view text)
{
    std::memcpy(room(text.size(), false), text.data(), text.size());
    Stretch& last = stretches.back();
    last.card(last.count++) = Card { static_cast<uint32_t>(text.size()), includeline ? includeline : line };
    last.used += text.size();
}

void Deck::card(int32_t line, std::string_view text, DECKLINE kind)
{
    if (kind != DECKLINE::CONTROL)
        runscript();
    if (kind == DECKLINE::COMMENT)
        return;
    settle();
    if (kind == DECKLINE::CARD && sectionmark(line, text))
        return;
    if (!sources.back().reads())
        return;
    if (kind == DECKLINE::CARD && conditional(line, text))
        return;
    if (!reading(branches.size()) || (kind == DECKLINE::CARD && librarycall(line, text)))
        return;
    if (kind == DECKLINE::CONTROL) {
        control(line, text);
        return;
    }
    titled = titled || kind == DECKLINE::TITLE;
    joinable = kind == DECKLINE::CARD;
    const std::size_t first = text.find_first_not_of(" \t");
    const bool subckt = kind == DECKLINE::CARD && text.compare(first, 7, ".subckt") == 0
        && (text.size() == first + 7 || text[first + 7] == ' ' || text[first + 7] == '\t');
    subcircuits = subcircuits || subckt
        || (kind == DECKLINE::CARD && (readsdevicecurrents(text) || isakomodel(text)));
    depth += subckt ? 1 : kind == DECKLINE::CARD && text.compare(first, 5, ".ends") == 0 ? -1 : 0;
    defining = kind == DECKLINE::CARD && depth == 0 && Params::isdefinition(text);
    noting = kind == DECKLINE::CARD;
    if (kind == DECKLINE::CARD && firstword(text) == ".csparam")
        csparam(line, text);
    if (kind == DECKLINE::CARD && text[first] == 'b')
        behaviouralnames.emplace(firstword(text));
    store(line, text);
}

// Whether the card where the reading stands is left out: outside the library section asked for,
// or in a branch not taken.
bool Deck::skipping() const
{
    return !sources.back().reads() || !reading(branches.size());
}


// A ".lib name" card, which starts a section of a library, or the ".endl" card ending it.
bool Deck::sectionmark(int32_t line, std::string_view text)
{
    const std::string_view word = firstword(text);
    Source& source = sources.back();
    if (word == ".endl") {
        source.insection = false;
        joinable = false;
        return true;
    }
    // A quoted word is a file's name, the card a call missing its section.
    const std::vector<std::string_view> words = arguments(text);
    if (word != ".lib" || words.size() != 1 || words[0].front() == '\'' || words[0].front() == '"')
        return false;
    source.insection = true;
    source.opened = includeline ? includeline : line;
    source.wantedsection = source.library && arguments(text)[0] == source.wanted;
    source.found = source.found || source.wantedsection;
    joinable = false;
    return true;
}

// A ".lib file section" card: the section's cards read in its place.
bool Deck::librarycall(int32_t line, std::string_view text)
{
    if (firstword(text) != ".lib")
        return false;
    joinable = false;
    // The file's name as written, in its own case.
    const std::vector<std::string_view> words = arguments(written());
    const std::string where = "line " + std::to_string(includeline ? includeline : line) + ": ";
    if (words.size() != 2) {
        problems.push_back(where + ".lib file section expected");
        return true;
    }
    if (files.size() > MostNesting) {
        failure = files.back() + ":" + std::to_string(line) + ": libraries nested too deep";
        stop();
        return true;
    }
    Source source;
    source.library = true;
    source.wanted = arguments(text)[1];
    const std::string name = includedname(words[0]);
    const int32_t outer = includeline;
    if (files.size() == 1) {
        includeline = line;
        includelines.insert(line);
    }
    Source after;
    if (!readfile(includepath(name, files.back()), source, &after))
        stop();
    else if (!after.found)
        problems.push_back(where + "library " + name + " has no section " + source.wanted);
    includeline = outer;
    return true;
}

// Whether the branches of the first `levels` open blocks are all being read.
bool Deck::reading(std::size_t levels) const
{
    return std::all_of(branches.begin(), branches.begin() + static_cast<std::ptrdiff_t>(levels),
        [](const Branching& b) { return b.reading; });
}

// The last card kept is whole once another card starts: the parameters note what their values
// depend on (the seed, the temperature; `early` shares it with the deck's, and holds the
// definitions a ".temp {expression}" may name), and a definition is defined for the conditions.
void Deck::settle()
{
    if (!noting && !defining)
        return;
    const Stretch& last = stretches.back();
    const Card& card = last.card(last.count - 1);
    const std::string_view text(last.base + last.used - card.length, card.length);
    if (noting)
        early.note(text);
    if (defining)
        early.define(text);
    noting = defining = false;
}

// An ".if", ".elseif", ".else" or ".endif" card: the branch to read from here.
bool Deck::conditional(int32_t line, std::string_view text)
{
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    const std::size_t end = std::min(text.find_first_of(" \t(", first), text.size());
    const std::string_view word = text.substr(first, end - first);
    if (word != ".if" && word != ".elseif" && word != ".else" && word != ".endif")
        return false;
    joinable = false;
    const std::string where = "line " + std::to_string(includeline ? includeline : line) + ": ";
    auto holds = [&]() {
        std::string problem;
        const std::optional<bool> held = early.holds(text.substr(end), &problem);
        if (!held)
            problems.push_back(where + std::string(word) + ": " + problem);
        return held.value_or(false);
    };
    if (word == ".if") {
        const bool outer = reading(branches.size());
        const bool taken = !outer || holds();
        branches.push_back({ taken, outer && taken });
        return true;
    }
    if (branches.empty()) {
        problems.push_back(where + std::string(word) + " without .if");
        return true;
    }
    Branching& b = branches.back();
    if (word == ".endif") {
        branches.pop_back();
        return true;
    }
    const bool now = !b.taken && (word == ".else" || holds());
    b.reading = now;
    b.taken = b.taken || now;
    return true;
}

// A command of a .control block, kept as written until the block's end: the block runs as a whole.
void Deck::control(int32_t line, std::string_view)
{
    const std::string_view text = written();
    const std::size_t first = text.find_first_not_of(" \t");
    // A '+' line continues the command before it.
    if (first != std::string_view::npos && text[first] == '+' && !script.empty()) {
        script.back().text += " " + std::string(text.substr(first + 1));
        return;
    }
    script.push_back({ includeline ? includeline : line, std::string(text) });
}

// The control block read so far, run by the control language (host/deckrun/controlflow.h).
void Deck::runscript()
{
    if (script.empty())
        return;
    ControlFlow flow(
        variables, [this](int32_t line, const std::vector<std::string>& words) { command(line, words); },
        notes);
    flow.run(script);
    script.clear();
}

// A command the control language hands on, its words substituted: "echo" prints its words.
void Deck::command(int32_t line, const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t k = 1; k < words.size(); ++k)
        text += (k > 1 ? " " : "") + words[k];
    const std::string verb = lowered(words.front());
    if (verb == "echo") {
        echoed.push_back({ analysiscommands, text });
        return;
    }
    execute(line, lowered(verb + (text.empty() ? "" : " ") + text));
}

// ".csparam name=value ...": each value a vector of the control block.
void Deck::csparam(int32_t line, std::string_view text)
{
    const std::size_t start = text.find(".csparam") + 8;
    for (std::size_t at = text.find('=', start); at != std::string_view::npos; at = text.find('=', at + 1)) {
        const std::size_t nameend = text.find_last_not_of(" \t", at - 1) + 1;
        const std::size_t namestart = text.find_last_of(" \t", nameend - 1) + 1;
        const std::size_t valuestart = text.find_first_not_of(" \t", at + 1);
        if (valuestart == std::string_view::npos || namestart < start)
            break;
        std::size_t valueend = text.find_first_of(" \t", valuestart);
        if (text[valuestart] == '{')
            valueend = text.find('}', valuestart) + 1;
        else if (text[valuestart] == '\'')
            valueend = text.find('\'', valuestart + 1) + 1;
        valueend = std::min(valueend, text.size());
        std::string problem;
        const std::optional<double> value
            = early.evaluate(text.substr(valuestart, valueend - valuestart), &problem);
        if (value)
            variables.setvector(std::string(text.substr(namestart, nameend - namestart)), *value);
        else
            problems.push_back(
                "line " + std::to_string(includeline ? includeline : line) + ": .csparam: " + problem);
    }
}

// A command of a .control block, as the reference's batch mode runs it: an analysis command is the
// analysis card of its name; "run" runs the deck's own analyses, which run anyway; "eprint",
// "eprvcd" and "edisplay" print event-driven nodes once the analyses ran; "alter" and "altermod"
// change a parameter once the analyses before them ran; "optran" sets how the run's operating
// points are found; any other command is left out with a warning.
void Deck::execute(int32_t line, std::string_view text)
{
    static constexpr std::string_view analyses[]
        = { "op", "tran", "ac", "dc", "tf", "noise", "disto", "sens", "pz", "sp" };
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    const std::string_view command = text.substr(first, text.find_first_of(" \t", first) - first);
    if (command == "pre_set" && bridgevariable(text.substr(first + command.size()))) {
        presets.emplace_back(text.substr(first + command.size()));
    } else if (std::find(std::begin(analyses), std::end(analyses), command) != std::end(analyses)) {
        store(line, "." + std::string(text.substr(first)));
        joinable = false;
        noting = true;
        ++analysiscommands;
    } else if (command == "eprint" || command == "eprvcd" || command == "edisplay") {
        EventCommand& made = eprints.emplace_back();
        made.verb = command;
        bool tofile = false;
        for (std::size_t at = first + command.size(); at < text.size();) {
            const std::size_t start = text.find_first_not_of(" \t", at);
            if (start == std::string_view::npos)
                break;
            const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
            std::string_view word = text.substr(start, end - start);
            at = end;
            if (word.starts_with('>')) {
                tofile = true;
                word.remove_prefix(1);
            }
            if (word.empty())
                continue;
            if (tofile)
                made.file = word;
            else
                made.nodes.emplace_back(word);
        }
    } else if (command == "alter" || command == "altermod") {
        std::string problem;
        std::optional<Alteration> made
            = readalteration(text.substr(first + command.size()), command == "altermod", &problem);
        if (!made) {
            notes.push_back("line " + std::to_string(line) + ": " + std::string(command) + ": " + problem);
            return;
        }
        made->line = line;
        made->after = analysiscommands;
        alters.push_back(std::move(*made));
    } else if (command == "optran") {
        std::string problem;
        if (std::optional<Optran> made = readoptran(text.substr(first + command.size()), &problem))
            optrancommand = made;
        else
            problems.push_back("line " + std::to_string(line) + ": " + problem);
    } else if (command != "run") {
        notes.push_back(
            "line " + std::to_string(line) + ": control command \"" + std::string(command) + "\" left out");
    }
}

// The line continues the last card in place: that card's text is the last text.
void Deck::join(int32_t line, std::string_view text, std::string_view rest)
{
    if (skipping())
        return;
    if (!joinable) {
        store(line, text);
        return;
    }
    if (stretches.back().card(stretches.back().count - 1).length + 1 + rest.size()
        > std::numeric_limits<uint32_t>::max()) {
        failure = files.back() + ":" + std::to_string(line) + ": a card longer than 4 GB";
        stop();
        return;
    }
    char* to = room(1 + rest.size(), true);
    *to = ' ';
    std::memcpy(to + 1, rest.data(), rest.size());
    Stretch& last = stretches.back();
    last.card(last.count - 1).length += static_cast<uint32_t>(1 + rest.size());
    last.used += 1 + rest.size();
}

// The ".include" card itself is no card of the deck: it gives way to the file's cards.
void Deck::include(int32_t line, const std::string& name)
{
    if (skipping())
        return;
    Stretch& last = stretches.back();
    last.used -= last.card(--last.count).length;
    joinable = false;
    noting = false;
    if (files.size() > MostNesting) {
        failure = files.back() + ":" + std::to_string(line) + ": includes nested too deep";
        stop();
        return;
    }
    const int32_t outer = includeline;
    if (files.size() == 1) {
        includeline = line;
        includelines.insert(line);
    }
    if (!readfile(includepath(name, files.back()), Source {}, nullptr))
        stop();
    includeline = outer;
}

} // namespace deckrun
