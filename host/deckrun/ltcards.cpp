/*
 * Translates another simulator's cards in two passes over the deck. The first pass turns .backanno
 * into a note, rewrites NOISELESS on R cards and turns each qualifying diode .model into a sidiode
 * model, recording its name with the .subckt card it sits in. The second pass runs only if some
 * model was made, and rewrites each D card naming one of those models into an A card. Both passes
 * step a Nesting, so a D card matches a model in its own subcircuit or at the top.
 */
#include "host/deckrun/ltcards.h"

#include "host/deckrun/cardwords.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace deckrun {

const std::array<std::string_view, 4> ltfunctions {
    ".func uplim(x, pos, z) {min(x, pos - z) + (1 - (min(max(0, x - pos + z), 2 * z) / (2 * z) - 1) "
    "* (min(max(0, x - pos + z), 2 * z) / (2 * z) - 1)) * z}",
    ".func dnlim(x, neg, z) {max(x, neg + z) - (1 - (min(max(0, neg + z - x), 2 * z) / (2 * z) - 1) "
    "* (min(max(0, neg + z - x), 2 * z) / (2 * z) - 1)) * z}",
    ".func uplim_tanh(x, pos, z) {min(x, pos - z) + tanh(max(0, x - pos + z) / z) * z}",
    ".func dnlim_tanh(x, neg, z) {max(x, neg + z) - tanh(max(0, neg + z - x) / z) * z}",
};

namespace {

constexpr std::string_view Noiseless = "noiseless";

// Where `name` stands in the text as a word of its own (not part of a longer name); npos if nowhere.
std::size_t findword(std::string_view text, std::string_view name)
{
    // Tries each occurrence in turn, so "ron" in "iron=1 ron=2" is skipped at "iron" and found at
    // "ron".
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !identifiercharacter(text[at - 1]))
            && (end == text.size() || !identifiercharacter(text[end])))
            return at;
    }
    return std::string_view::npos;
}

// The parameters only the other simulator's diode takes, which make it a sidiode.
bool sidiodeparameters(std::string_view parameters)
{
    constexpr std::string_view names[]
        = { "roff", "ron", "rrev", "vfwd", "vrev", "revepsilon", "epsilon", "revilimit", "ilimit" };
    return std::any_of(std::begin(names), std::end(names),
        [&](std::string_view name) { return findword(parameters, name) != std::string_view::npos; });
}

// NOISELESS as a word of its own, with a blank or the card's end after it, is noisy=0.
void noiselessresistor(std::string& card)
{
    for (std::size_t at = card.find(Noiseless); at != std::string::npos; at = card.find(Noiseless, at + 1)) {
        const std::size_t end = at + Noiseless.size();
        // Requiring a blank before the word means a NOISELESS at the card's very start is never
        // touched; only the first match that qualifies is replaced.
        if (at > 0 && (card[at - 1] == ' ' || card[at - 1] == '\t')
            && (end == card.size() || card[end] == ' ' || card[end] == '\t')) {
            card.replace(at, Noiseless.size(), "noisy=0");
            return;
        }
    }
}

struct Scope {
    std::string subckt; // its .subckt card; empty at the top
    std::string model;
};

// Follows the .subckt and .ends cards: the innermost subcircuit's card, or empty at the top.
class Nesting {
public:
    void step(std::string_view card)
    {
        // The whole .subckt card text is kept, so scopes compare by the card as written; an .ends
        // with nothing open is ignored.
        if (card.starts_with(".subckt"))
            open.emplace_back(card);
        else if (card.starts_with(".ends") && !open.empty())
            open.pop_back();
    }
    std::string inner() const { return open.empty() ? std::string() : open.back(); }

private:
    std::vector<std::string> open;
};

} // namespace

std::vector<LineText> translatelt(std::vector<LineText> cards, const std::set<int32_t>* only)
{
    const auto inscope = [&](const LineText& card) { return !only || only->count(card.line) != 0; };
    std::vector<Scope> made;
    Nesting nesting;
    // Index 0 is the title and is never translated. Stepping the nesting before the scope test
    // keeps .subckt and .ends cards outside `only` counting.
    for (std::size_t k = 1; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        nesting.step(text);
        if (!inscope(cards[k]))
            continue;
        if (text.starts_with(".backanno")) {
            text = "* " + text;
            continue;
        }
        if (text.starts_with('r')) {
            noiselessresistor(text);
            continue;
        }
        if (!text.starts_with(".model"))
            continue;
        const std::vector<std::string_view> card = cardwords(text);
        if (card.size() < 3 || card[2] != "d")
            continue;
        // card[2] is the one-letter "d", so `after` is just past it: ".model x d(ron=1)" gives
        // parameters "(ron=1)" and then ".model ax sidiode(ron=1)".
        const std::size_t after = static_cast<std::size_t>(card[2].data() - text.data()) + 1;
        std::string parameters = text.substr(after);
        if (!sidiodeparameters(parameters))
            continue;
        // The sidiode makes no noise whatever the card says.
        if (const std::size_t at = findword(parameters, Noiseless); at != std::string::npos)
            parameters.erase(at, Noiseless.size());
        const std::string name(card[1]);
        text = ".model a" + name + " sidiode" + parameters;
        made.push_back({ nesting.inner(), name });
    }
    // With no sidiode made there is no D card to rewrite, so the second pass is skipped.
    if (made.empty())
        return cards;
    const auto madein = [&](std::string_view within, std::string_view model) {
        return std::any_of(made.begin(), made.end(),
            [&](const Scope& scope) { return scope.subckt == within && scope.model == model; });
    };
    // Starts the nesting afresh so the second pass sees the same subcircuit cards as the first.
    nesting = Nesting();
    for (std::size_t k = 1; k < cards.size(); ++k) {
        std::string& text = cards[k].text;
        nesting.step(text);
        if (!text.starts_with('d') || !inscope(cards[k]))
            continue;
        const std::vector<std::string_view> card = cardwords(text);
        // The model is the fourth word, after the name and two nodes; a model made at the top has
        // an empty subckt, which madein("") matches.
        if (card.size() < 4 || !(madein(nesting.inner(), card[3]) || madein("", card[3])))
            continue;
        // Only the name, the two nodes and the model survive: "d1 a b mod area=2" becomes "ad1 a b
        // amod".
        text = "a" + std::string(card[0]) + " " + std::string(card[1]) + " " + std::string(card[2]) + " a"
            + std::string(card[3]);
    }
    return cards;
}

} // namespace deckrun
