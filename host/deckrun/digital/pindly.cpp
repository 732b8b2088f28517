/*
 * Translates a PINDLY card into one buffer or tristate buffer per output, each with its own .model
 * card. translate reads the header counts and the pin names, then pairs the k-th input with the
 * k-th output as a Driver. It then walks the PINDLY: and TRISTATE: sections, skipping any other
 * section word by word. For each group of outputs, outputgroup finds their drivers, and longest
 * picks the largest typical DELAY of the group's braced expression. The group's drivers take that
 * delay and, within TRISTATE:, the enable in force. Every output must end up with a delay, or the
 * card fails.
 */
#include "host/deckrun/digital/pindly.h"

#include "host/deckrun/digital/lexer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace deckrun::digital {
namespace {

// An input driving its output.
struct Driver {
    std::string input;
    std::string output;
    std::string enable; // for a tristate driver; "~node" when enabled low
    // The typical delay text as written, put into the .model card unchanged.
    std::string delay;
};

// The typical delay of "(min,typ,max)"; empty when it gives none.
std::string typical(const std::string& delays)
{
    // Starts with one field, and each ',' opens another: "(1ns,2ns,3ns)" gives "1ns", "2ns" and
    // "3ns"; the outer parentheses are dropped by the substr.
    std::vector<std::string> fields(1);
    for (const char c : delays.substr(1, delays.size() - 2)) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    // Fewer than three fields are padded with empty ones, so "(1ns)" passes "1ns", "" and ""; only
    // the first three fields are passed on.
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    return typicaldelay(fields[0], fields[1], fields[2]);
}

class Delays {
public:
    // The card is held as a view, so its text must outlive the Delays object.
    Delays(std::string_view card, Translation& made)
        : card(card)
        , made(made)
    {
    }

    std::optional<std::string> translate();

private:
    std::optional<std::string> outputgroup(Lexer& lexer, const std::string& enable);
    std::optional<std::string> longest(Lexer& lexer, const std::string& outputs, std::string* delay);

    std::string_view card;
    Translation& made;
    std::string name;
    std::vector<Driver> drivers;
};

// The longest typical delay of the DELAY terms of an output's braced expression, the lexer on its
// '='; the lexer then stands past the closing brace.
std::optional<std::string> Delays::longest(Lexer& lexer, const std::string& outputs, std::string* delay)
{
    if (!lexer.mark('='))
        return name + ": '=' expected after " + outputs;
    lexer.next();
    if (!lexer.mark('{'))
        return name + ": the delays of " + outputs + " must stand in braces";
    // Only a value above 0 is taken, so if every DELAY of a group reads 0 or less, *delay is left
    // as it was.
    float most = 0.0f;
    lexer.next();
    while (!lexer.mark('}')) {
        if (lexer.end())
            return name + ": the braces of " + outputs + " are not closed";
        // Words inside the braces other than DELAY and its parentheses are skipped.
        if (!lexer.name("delay")) {
            lexer.next();
            continue;
        }
        std::string text;
        // Words are joined until one ends with ')': "(1,2.5,4)" arrives as "(", "1", ",", "2",
        // ".", "5", ",", "4", ")" and is rebuilt as "(1,2.5,4)"; the lexer then stands past the
        // ')'.
        for (lexer.next(); !lexer.end() && !text.ends_with(')'); lexer.next())
            text += lexer.word();
        if (!text.starts_with('(') || !text.ends_with(')'))
            return name + ": DELAY of " + outputs + " needs (min,typ,max)";
        const std::string estimate = typical(text);
        if (estimate.empty())
            return name + ": DELAY" + text + " of " + outputs + " gives no delay";
        // The values compared are the leading numbers strtof reads, so "2ns" counts as 2.
        const float value = std::strtof(estimate.c_str(), nullptr);
        // Strictly greater, so among equal delays the first one written is kept.
        if (value > most) {
            most = value;
            *delay = estimate;
        }
    }
    // Steps past the closing brace.
    lexer.next();
    return std::nullopt;
}

// Outputs sharing one expression of delays, the lexer on the first.
std::optional<std::string> Delays::outputgroup(Lexer& lexer, const std::string& enable)
{
    std::vector<Driver*> group;
    std::string outputs;
    // The group is the run of names up to the first mark, which longest expects to be '='.
    for (; lexer.name(); lexer.next()) {
        const auto found = std::find_if(
            drivers.begin(), drivers.end(), [&](const Driver& d) { return d.output == lexer.word(); });
        if (found == drivers.end())
            return name + ": " + lexer.word() + " is none of PINDLY's outputs";
        group.push_back(&*found);
        outputs += (outputs.empty() ? "" : " ") + lexer.word();
    }
    std::string delay;
    if (std::optional<std::string> problem = longest(lexer, outputs, &delay))
        return problem;
    for (Driver* driver : group) {
        // An empty delay leaves any delay an earlier group gave, and an empty enable leaves any
        // enable set earlier.
        if (!delay.empty())
            driver->delay = delay;
        if (!enable.empty())
            driver->enable = enable;
    }
    return std::nullopt;
}

std::optional<std::string> Delays::translate()
{
    Lexer lexer(card);
    std::vector<int> counts;
    // Taken before the header is read so that every later problem text can name the card.
    name = std::string(card.substr(0, card.find_first_of(" \t")));
    if (std::string problem = readheader(lexer, "pindly", 3, &counts); !problem.empty())
        return problem;
    // Inputs, enables, references, and then as many outputs as inputs: counts 2, 1 and 0 give 5
    // pin words.
    const int pins = 2 * counts[0] + counts[1] + counts[2];
    std::vector<std::string> words;
    for (int k = 0; k < pins; ++k, lexer.next()) {
        if (!lexer.name())
            return name + ": PINDLY needs " + std::to_string(counts[0]) + " inputs, "
                + std::to_string(counts[1]) + " enables, " + std::to_string(counts[2]) + " references and "
                + std::to_string(counts[0]) + " outputs after its power and ground pins";
        words.push_back(lexer.word());
    }
    for (int k = 0; k < counts[0]; ++k) {
        // The outputs are the last counts[0] words: with 5 words and 2 inputs, words[0] drives
        // words[3] and words[1] drives words[4].
        drivers.push_back({ words[static_cast<std::size_t>(k)],
            words[static_cast<std::size_t>(pins - counts[0] + k)], {}, {} });
    }

    // Output groups are read only in PINDLY: and TRISTATE:; other words are skipped until one of
    // those keywords appears.
    enum class Section { Other, Delays, Tristate } section = Section::Other;
    std::string enable;
    while (!lexer.end()) {
        // Marks between groups are skipped.
        if (!lexer.name()) {
            lexer.next();
            continue;
        }
        if (lexer.name("pindly") || lexer.name("tristate")) {
            section = lexer.name("pindly") ? Section::Delays : Section::Tristate;
            lexer.next();
            if (!lexer.mark(':'))
                return name + ": ':' expected after " + (section == Section::Delays ? "PINDLY" : "TRISTATE");
            lexer.next();
            continue;
        }
        // These keywords start sections that are not read, so they end the current delay section.
        if (lexer.name("boolean") || lexer.name("setup_hold") || lexer.name("width") || lexer.name("freq")
            || lexer.name("general")) {
            section = Section::Other;
            lexer.next();
            continue;
        }
        if (section == Section::Other) {
            lexer.next();
            continue;
        }
        // The enable in force stays for later groups, including those in a later TRISTATE:
        // section, until another ENABLE replaces it.
        if (section == Section::Tristate && lexer.name("enable")) {
            lexer.next();
            if (!lexer.name("hi") && !lexer.name("lo"))
                return name + ": ENABLE HI or ENABLE LO expected";
            const bool low = lexer.name("lo");
            lexer.next();
            if (!lexer.mark('='))
                return name + ": '=' expected after ENABLE";
            lexer.next();
            if (!lexer.name())
                return name + ": ENABLE needs its node";
            // ENABLE LO is written as "~node".
            enable = (low ? "~" : "") + lexer.word();
            lexer.next();
        } else if (section == Section::Tristate && enable.empty()) {
            return name + ": TRISTATE needs ENABLE HI or ENABLE LO before its outputs";
        }
        if (std::optional<std::string> problem
            = outputgroup(lexer, section == Section::Tristate ? enable : std::string()))
            return problem;
    }

    for (const Driver& d : drivers) {
        if (d.delay.empty())
            return name + ": PINDLY gives output " + d.output + " no delay";
        // One name serves as both the instance and the suffix of its model name, so each driver
        // gets its own .model card.
        const std::string instance = made.instance();
        if (d.enable.empty()) {
            // "instance input output model", with rise and fall delays both equal to the typical
            // delay.
            made.cards.push_back(instance + " " + d.input + " " + d.output + " d_pindly_buf_" + instance);
            made.cards.push_back(".model d_pindly_buf_" + instance + " d_buffer(rise_delay=" + d.delay
                + " fall_delay=" + d.delay + ")");
        } else {
            // The tristate order is input, enable, then output.
            made.cards.push_back(
                instance + " " + d.input + " " + d.enable + " " + d.output + " d_tristate_buf_" + instance);
            made.cards.push_back(".model d_tristate_buf_" + instance + " d_tristate(delay=" + d.delay + ")");
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> translatepindly(std::string_view card, Translation& made)
{
    // A new Delays object is made for each card, so drivers never carry over from one card to the
    // next.
    return Delays(card, made).translate();
}

} // namespace deckrun::digital
