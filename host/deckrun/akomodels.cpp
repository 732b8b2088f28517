/*
 * Turns each ako model card of a deck into a whole .model card holding its original's parameters
 * and then its own changes. Helpers split a card into words and read a model card, and findmodel
 * scans one scope while counting subcircuit depth. akomodels passes once over its own copy of the
 * cards, so a card rewritten earlier reads as an ordinary model to the cards after it.
 */
#include "host/deckrun/akomodels.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace deckrun {
namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A text of blanks alone gives an empty view; any other runs from the first to the last
    // non-blank, so "  r1 \t" gives "r1".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The next word, up to a blank or (with `parens`) an opening parenthesis, taken off `rest`.
std::string_view word(std::string_view& rest, bool parens)
{
    rest = trimmed(rest);
    const std::size_t end = std::min(rest.find_first_of(parens ? " \t(" : " \t"), rest.size());
    const std::string_view found = rest.substr(0, end);
    // The delimiter stays in rest: with parens, "r(rs=2)" gives "r" and leaves "(rs=2)".
    rest.remove_prefix(end);
    return found;
}

bool starts(std::string_view text, std::string_view prefix)
{
    text = trimmed(text);
    // The prefix must end the text or be followed by a blank, so ".models" is not a ".model" card.
    return text.starts_with(prefix)
        && (text.size() == prefix.size() || blanks.find(text[prefix.size()]) != std::string_view::npos);
}

// A model card read as its name, type and parameters (without the parentheses around them).
struct ModelCard {
    std::string_view name;
    std::string_view type;
    std::string_view parameters;
};

ModelCard modelcard(std::string_view card)
{
    std::string_view rest = card;
    word(rest, false);
    ModelCard model;
    model.name = word(rest, false);
    model.type = word(rest, true);
    model.parameters = trimmed(rest);
    // The parentheses are stripped only when both are there; "(a=1" stays whole.
    if (model.parameters.starts_with('(') && model.parameters.ends_with(')'))
        model.parameters = trimmed(model.parameters.substr(1, model.parameters.size() - 2));
    return model;
}

// The card of the model `name` among the cards from `first` to the end of their subcircuit (or of
// the deck), those of subcircuits within them left out.
std::optional<std::size_t> findmodel(
    const std::vector<LineText>& cards, std::size_t first, std::string_view name)
{
    int depth = 0;
    for (std::size_t k = first; k < cards.size(); ++k) {
        const std::string_view text = cards[k].text;
        // Only cards at depth 0 are models of this scope. An .ends at depth 0 closes the
        // subcircuit that holds first, so the search stops there.
        if (starts(text, ".subckt"))
            ++depth;
        else if (starts(text, ".ends") && --depth < 0)
            return std::nullopt;
        else if (depth == 0 && starts(text, ".model") && modelcard(text).name == name)
            return k;
    }
    return std::nullopt;
}

} // namespace

bool isakomodel(std::string_view card)
{
    if (!starts(card, ".model"))
        return false;
    const std::size_t ako = card.find("ako:");
    // The check ako > 0 guards the look back at the character before it, and "ako:" must begin a
    // word.
    return ako != std::string_view::npos && ako > 0 && blanks.find(card[ako - 1]) != std::string_view::npos;
}

std::vector<LineText> akomodels(std::vector<LineText> cards, std::vector<std::string>& problems)
{
    std::optional<std::size_t> holder;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::string_view text = cards[k].text;
        if (starts(text, ".subckt"))
            holder = k + 1;
        else if (starts(text, ".ends"))
            holder.reset();
        if (!isakomodel(text))
            continue;
        // Only the name is used from this read, since it takes the "ako:original" word as the
        // type.
        const ModelCard kind = modelcard(text);
        std::string_view rest = text.substr(text.find("ako:") + 4);
        const std::string_view originalname = word(rest, false);
        const std::string_view type = word(rest, true);
        std::string_view changes = trimmed(rest);
        if (changes.starts_with('(') && changes.ends_with(')'))
            changes = trimmed(changes.substr(1, changes.size() - 2));
        std::optional<std::size_t> found = holder ? findmodel(cards, *holder, originalname) : std::nullopt;
        if (!found)
            found = findmodel(cards, 0, originalname);
        const std::string where
            = "line " + std::to_string(cards[k].line) + ": model " + std::string(kind.name);
        if (!found) {
            problems.push_back(where + " is a kind of " + std::string(originalname) + ", a model not found");
            continue;
        }
        const ModelCard original = modelcard(cards[*found].text);
        if (original.type != type) {
            problems.push_back(where + " of type " + std::string(type) + " is a kind of "
                + std::string(originalname) + ", a model of type " + std::string(original.type));
            continue;
        }
        // ".model r2 ako:r1 r (tc1=1)" with ".model r1 r (rsh=10 tc1=0)" becomes ".model r2 r
        // (rsh=10 tc1=0 tc1=1)", and the card keeps its line number.
        cards[k].text = ".model " + std::string(kind.name) + " " + std::string(type) + " ("
            + std::string(original.parameters) + " " + std::string(changes) + ")";
    }
    return cards;
}

} // namespace deckrun
