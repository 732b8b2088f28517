/*
 * Rewrites a deck's cards so that each subcircuit holding only digital U cards and timing models
 * is replaced by translated A and .model cards. Every other card is left as it was, and each card
 * keeps its source line. translatedigital walks the cards. For a .subckt closed by .ends with no
 * other .subckt between, it calls translatesubckt. That function first classifies the body and
 * collects its timing models, then translates each U card through translateone into one
 * Translation. A single Counters lives for the whole walk and is reached through Translation's
 * pointers, so gate and inner-node numbers continue from one subcircuit to the next.
 */
#include "host/deckrun/digital/udevices.h"

#include "host/deckrun/digital/logicexp.h"
#include "host/deckrun/digital/pindly.h"
#include "host/deckrun/digital/primitives.h"
#include "host/deckrun/digital/translation.h"

#include <algorithm>

namespace deckrun::digital {
namespace {

std::string_view firstword(std::string_view text)
{
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(first, std::min(text.find_first_of(" \t", first), text.size()) - first);
}

// Drivers of the nodes that stand for inputs tied high and low, as the reference makes them.
constexpr std::string_view TiedDrivers[] = {
    ".subckt hilo_dollar___lo drive___0",
    "a1 0 drive___0 dbuf1",
    ".model dbuf1 d_buffer(rise_delay=1.0e-12 fall_delay=1.0e-12)",
    ".ends hilo_dollar___lo",
    ".subckt hilo_dollar___hi drive___1",
    "a2 0 drive___1 dinv1",
    ".model dinv1 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)",
    ".ends hilo_dollar___hi",
    "x8100000 hilo_drive___1 hilo_dollar___hi",
    "x8100001 hilo_drive___0 hilo_dollar___lo",
};

// The .subckt card without its "optional:" pins, whose defaults name the global power and ground
// nodes the translated cards no longer use.
std::string withoutoptional(const std::string& text)
{
    // Drops everything from "optional:" up to "params:" and trims the blanks before it. So
    // ".subckt s a y optional: p=q params: d=1" becomes ".subckt s a y params: d=1". With no
    // "params:" after "optional:", the rest of the card goes.
    const std::size_t optional = text.find("optional:");
    if (optional == std::string::npos)
        return text;
    const std::size_t params = text.find("params:", optional);
    std::string kept = text.substr(0, optional);
    kept.erase(kept.find_last_not_of(" \t") + 1);
    return params == std::string::npos ? kept : kept + " " + text.substr(params);
}

// Returns the problem with one U card, or nullopt when it translated; a CONSTRAINT card adds no
// cards. LOGICEXP and PINDLY cards are handed the whole text to read themselves, while other types
// get the parsed words.
std::optional<std::string> translateone(const std::string& text, Translation& made)
{
    const std::optional<UCard> card = ucardof(text);
    if (!card)
        return std::string(firstword(text)) + ": the counts of its type do not read";
    if (card->type == "logicexp")
        return translatelogic(text, made);
    if (card->type == "pindly")
        return translatepindly(text, made);
    if (card->type == "constraint")
        return std::nullopt;
    return translateprimitive(*card, made);
}

// Counted over one whole call of translatedigital, so each translated subcircuit's gates and inner
// nodes continue the numbering of the ones before.
struct Counters {
    int instances = 0;
    int temporaries = 0;
};

// The translation of the subcircuit of cards [open, close], its .ends card at `close`; false
// when it is no subcircuit of digital U cards.
bool translatesubckt(const std::vector<LineText>& cards, std::size_t open, std::size_t close,
    Counters& counters, std::vector<LineText>& into, std::vector<std::string>& problems,
    std::vector<std::string>& warnings)
{
    // The first pass only classifies. It collects the timing models, so a U card finds its model
    // whether that model is written above or below it. It also keeps the first digital U card and
    // the first other card for the warning. Any card that is neither a U card nor a .model the
    // timing models accept counts as other.
    TimingModels models;
    const LineText* digital = nullptr;
    const LineText* other = nullptr;
    for (std::size_t k = open + 1; k < close; ++k) {
        const std::string& text = cards[k].text;
        if (text.starts_with('u')) {
            const std::optional<UCard> card = ucardof(text);
            if (card && digitaltype(card->type))
                digital = digital ? digital : &cards[k];
            else
                other = other ? other : &cards[k];
        } else if (!(firstword(text) == ".model" && models.add(text))) {
            other = other ? other : &cards[k];
        }
    }
    // Returning false before anything is pushed leaves `into` untouched, which translatedigital
    // relies on when it copies the subcircuit as it is.
    if (!digital)
        return false;
    if (other) {
        // substr(7) skips the seven characters of ".subckt", so the first word left is the
        // subcircuit's name.
        warnings.push_back("line " + std::to_string(digital->line) + ": "
            + std::string(firstword(digital->text)) + ": the digital U cards of subcircuit "
            + std::string(firstword(cards[open].text.substr(7))) + " are not translated: it holds "
            + std::string(firstword(other->text)) + " (line " + std::to_string(other->line)
            + "), neither a digital U card nor a timing model");
        return false;
    }

    // `placed` lives for the whole subcircuit, so each gate model is written once there, however
    // many U cards use it.
    Translation made(models);
    made.instances = &counters.instances;
    made.temporaries = &counters.temporaries;
    into.push_back({ cards[open].line, withoutoptional(cards[open].text) });
    for (std::size_t k = open + 1; k < close; ++k) {
        // The non-U cards are the timing models, already taken into `models`; they are not copied.
        if (!cards[k].text.starts_with('u'))
            continue;
        // Cleared for each U card so every made card carries its own U card's line. Whatever is in
        // made.cards after a problem is still copied.
        made.cards.clear();
        if (std::optional<std::string> problem = translateone(cards[k].text, made))
            problems.push_back("line " + std::to_string(cards[k].line) + ": " + *problem);
        for (std::string& text : made.cards)
            into.push_back({ cards[k].line, std::move(text) });
    }
    // The zero-delay inverter's model and the tied-high and tied-low drivers go in once, just
    // before .ends, under its line.
    const int32_t end = cards[close].line;
    if (made.zeroinverter)
        into.push_back({ end, ".model d_zero_inv99 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)" });
    if (made.hilo) {
        for (const std::string_view text : TiedDrivers)
            into.push_back({ end, std::string(text) });
    }
    into.push_back(cards[close]);
    return true;
}

} // namespace

std::vector<LineText> translatedigital(std::vector<LineText> cards, std::vector<std::string>& problems,
    std::vector<std::string>& warnings, const std::set<int32_t>* only)
{
    auto opens = [](const std::string& text) { return firstword(text) == ".subckt"; };
    auto closes = [](const std::string& text) { return firstword(text) == ".ends"; };
    Counters counters;
    std::vector<LineText> made;
    made.reserve(cards.size());
    std::size_t k = 0;
    while (k < cards.size()) {
        if (!opens(cards[k].text)) {
            made.push_back(std::move(cards[k++]));
            continue;
        }
        // Only a subcircuit holding no other is translated, as the reference does.
        std::size_t close = k + 1;
        // A .subckt reached first means a nested subcircuit. The outer .subckt card is then copied
        // and the walk resumes at the next card, so the inner subcircuit is still tried.
        while (close < cards.size() && !opens(cards[close].text) && !closes(cards[close].text))
            ++close;
        if (close < cards.size() && closes(cards[close].text) && (!only || only->contains(cards[k].line))
            && translatesubckt(cards, k, close, counters, made, problems, warnings)) {
            k = close + 1;
            continue;
        }
        // An untranslated subcircuit's .subckt card is copied here; its body cards follow one by
        // one through the loop's first branch.
        made.push_back(std::move(cards[k++]));
    }
    return made;
}

} // namespace deckrun::digital
