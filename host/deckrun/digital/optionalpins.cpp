/*
 * Rewrites .subckt cards that have an "optional:" section, along with the x instances of those
 * subcircuits. The first pass collapses each "name = default" pair and lists the optional names as
 * ordinary pins in the head, dropping the section. It also records, under each subcircuit's name,
 * its pin count and defaults, and collects any "$g_" default. The second pass inserts, before the
 * subcircuit name of an instance that gives too few nodes, the defaults of the pins it leaves out.
 * The collected global nodes become one .global card placed second.
 */
#include "host/deckrun/digital/optionalpins.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace deckrun::digital {
namespace {

// A word's offset in its text, so that text can be inserted in front of it.
struct Word {
    std::size_t at;
    std::string_view text;
};

std::vector<Word> wordsof(std::string_view text)
{
    std::vector<Word> list;
    for (std::size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;
         at = text.find_first_not_of(" \t", at)) {
        // The last word runs to the end of the text, where find_first_of gives npos, which min
        // clips.
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        list.push_back({ at, text.substr(at, end - at) });
        at = end;
    }
    return list;
}

// The words of a card up to its parameters ("params:", or the first "name=value").
std::vector<Word> beforeparameters(std::string_view text)
{
    std::vector<Word> list = wordsof(text);
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].text == "params:" || list[k].text.find('=') != std::string_view::npos) {
            // A word starting with '=' means the word before it is the parameter's name: in "x1 a
            // b sub w =1" the list is cut before "w", ending at "sub".
            list.resize(list[k].text.front() == '=' && k > 0 ? k - 1 : k);
            break;
        }
    }
    return list;
}

// A subcircuit's pins and the defaults of its optional ones.
struct Pins {
    std::size_t count = 0; // all of them
    std::vector<std::string> defaults; // of the last ones
};

} // namespace

std::vector<LineText> optionalpins(std::vector<LineText> cards)
{
    std::map<std::string, Pins> subckts;
    std::set<std::string> globals;
    for (LineText& card : cards) {
        const std::size_t optional = card.text.find("optional:");
        // Cards that are not .subckt cards with an optional section pass through unchanged.
        if (optional == std::string::npos || !card.text.starts_with(".subckt"))
            continue;
        std::size_t end = card.text.find("params:", optional);
        // The section ends at the first "params:" or "text:" after it, or at the card's end, since
        // npos loses in min.
        end = std::min(std::min(end, card.text.find("text:", optional)), card.text.size());
        // "name = default" pairs, blanks about the '=' allowed.
        std::string section = card.text.substr(optional + 9, end - optional - 9);
        // Blanks on both sides of each '=' are removed, so "p = $g_dpwr" becomes "p=$g_dpwr" and
        // is one word; at = from + 1 resumes the search just past the '=' that was kept.
        for (std::size_t at = section.find('='); at != std::string::npos; at = section.find('=', at)) {
            std::size_t from = at;
            while (from > 0 && (section[from - 1] == ' ' || section[from - 1] == '\t'))
                --from;
            std::size_t to = at + 1;
            while (to < section.size() && (section[to] == ' ' || section[to] == '\t'))
                ++to;
            section.replace(from, to - from, "=");
            at = from + 1;
        }
        std::string names;
        Pins pins;
        for (const Word& w : wordsof(section)) {
            const std::size_t equals = w.text.find('=');
            // A word without '=' is a pin named by the whole word with an empty default; names
            // starts with a blank so it joins the head directly.
            names += " " + std::string(w.text.substr(0, equals));
            const std::string value(equals == std::string_view::npos ? "" : w.text.substr(equals + 1));
            pins.defaults.push_back(value);
            if (value.starts_with("$g_"))
                globals.insert(value);
        }
        std::string head = card.text.substr(0, optional);
        head.erase(head.find_last_not_of(" \t") + 1);
        const std::vector<Word> before = wordsof(head);
        // A head without a subcircuit name is left as it is; the card has not been changed yet at
        // this point.
        if (before.size() < 2)
            continue;
        // ".subckt g a b optional: p=x q=y" gives 2 fixed pins plus 2 optional ones, so a count of
        // 4; a later .subckt with the same name replaces the entry.
        pins.count = before.size() - 2 + pins.defaults.size();
        subckts[std::string(before[1].text)] = pins;
        // The head, then the optional pin names, then everything from "params:" or "text:" on.
        card.text = head + names + (end < card.text.size() ? " " + card.text.substr(end) : "");
    }
    if (subckts.empty())
        return cards;
    for (LineText& card : cards) {
        if (!card.text.starts_with('x'))
            continue;
        const std::vector<Word> words = beforeparameters(card.text);
        if (words.size() < 2)
            continue;
        const auto found = subckts.find(std::string(words.back().text));
        // The words before the parameters are the instance name, its nodes, and last the
        // subcircuit name, so nodes excludes the first and last.
        const std::size_t nodes = words.size() - 2;
        if (found == subckts.end() || nodes >= found->second.count)
            continue;
        const std::vector<std::string>& defaults = found->second.defaults;
        const std::size_t first = found->second.count - defaults.size();
        // An instance giving fewer nodes than the fixed pins is left unchanged.
        if (nodes < first)
            continue;
        std::string missing;
        // For count 4 and 2 defaults, first is 2; an instance giving 3 nodes gets defaults[1]
        // alone.
        for (std::size_t k = nodes - first; k < defaults.size(); ++k)
            missing += defaults[k] + " ";
        // Each default is followed by a blank, so inserting the defaults just before the
        // subcircuit name keeps the words apart.
        card.text.insert(words.back().at, missing);
    }
    if (!globals.empty()) {
        std::string global = ".global";
        for (const std::string& node : globals)
            global += " " + node;
        cards.insert(
            cards.begin() + (cards.empty() ? 0 : 1), { cards.empty() ? 0 : cards.front().line, global });
    }
    return cards;
}

} // namespace deckrun::digital
