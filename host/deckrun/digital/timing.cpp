/*
 * Turns UGATE, UTGATE, UEFF and UGFF model cards into the parameter text of the code models they
 * time. TimingModels::add stores each card's parenthesised text under its name and type;
 * parameters() answers the built-in d0_ models first, then finds the stored text and reduces each
 * min/typ/max triple to one delay with typicaldelay, combining rising and falling delays as the
 * device kind needs. A delay that is not given falls back to zero or a small fixed delay, or the
 * parameter is left out.
 */
#include "host/deckrun/digital/timing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace deckrun::digital {
namespace {

// An empty value, or one starting with '-', is a delay the device leaves out.
bool given(std::string_view delay)
{
    return !delay.empty() && delay.front() != '-';
}

// A delay's number and what follows it, as the reference reads them: in single precision.
std::pair<float, std::string> reading(std::string_view delay)
{
    const std::string text(delay);
    char* end = nullptr;
    // strtof stops at the first character that is no part of a number, so 4.7ns gives 4.7 and ns;
    // text with no number gives 0 and leaves end at its start, so the whole text becomes the unit.
    const float value = std::strtof(text.c_str(), &end);
    return { value, std::string(end) };
}

bool namecharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The value of a model parameter "name = value" (up to a blank or ')'); empty when the text has
// no such parameter.
std::string value(std::string_view text, std::string_view name)
{
    // Only a whole-word match counts, so tplhty is not found inside xtplhty; the first whole-word
    // match decides, and if no '=' follows it the result is empty.
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if ((at > 0 && namecharacter(text[at - 1]))
            || (at + name.size() < text.size() && namecharacter(text[at + name.size()])))
            continue;
        std::size_t p = text.find_first_not_of(" \t", at + name.size());
        if (p == std::string_view::npos || text[p] != '=')
            return {};
        // Clamping npos to the end makes a name followed by '=' and nothing else give an empty
        // value.
        p = std::min(text.find_first_not_of(" \t", p + 1), text.size());
        const std::size_t end = std::min(text.find_first_of(" \t)", p), text.size());
        return std::string(text.substr(p, end - p));
    }
    return {};
}

// The typical delay of a parameter given as "<prefix>mn", "<prefix>ty" and "<prefix>mx".
std::string estimate(std::string_view text, const std::string& prefix)
{
    return typicaldelay(value(text, prefix + "mn"), value(text, prefix + "ty"), value(text, prefix + "mx"));
}

// The longer of a rising and a falling delay, or whichever is given.
std::string eitherdelay(const std::string& rising, const std::string& falling)
{
    if (!rising.empty() && !falling.empty())
        return std::string(longerdelay(rising, falling));
    return rising.empty() ? falling : rising;
}

// Rise and fall must both be given; if either is missing the gate gets the zero delays, not the
// one that was given.
std::string gatedelays(std::string_view text)
{
    const std::string rising = estimate(text, "tplh");
    const std::string falling = estimate(text, "tphl");
    if (rising.empty() || falling.empty())
        return std::string(ZeroDelays);
    return "(rise_delay=" + rising + " fall_delay=" + falling + ")";
}

// The driver has a single delay: tplhty=7ns and tphlty=12.5ns give delay=12.5ns; with neither
// given it is 1.0e-12.
std::string tristatedelays(std::string_view text)
{
    const std::string delay = eitherdelay(estimate(text, "tplh"), estimate(text, "tphl"));
    return "(delay=" + (delay.empty() ? std::string("1.0e-12") : delay) + ")";
}

// The set and reset delays from preset and clear to the output, one standing for both when only
// it is given; empty when neither is.
std::string presetdelays(std::string_view text)
{
    const std::string set = estimate(text, "tppcqlh");
    const std::string reset = estimate(text, "tppcqhl");
    if (set.empty() && reset.empty())
        return {};
    // With only tppcqhl given, both set_delay and reset_delay take its value.
    return "set_delay=" + (set.empty() ? reset : set) + " reset_delay=" + (reset.empty() ? set : reset);
}

// Appended to every flip-flop and latch parameter list, whatever the timing model gives.
constexpr std::string_view OutputEdges = "rise_delay=1.0ns fall_delay=1.0ns";

std::string flipflopdelays(std::string_view text)
{
    const std::string clock = eitherdelay(estimate(text, "tpclkqlh"), estimate(text, "tpclkqhl"));
    // Without a clock-to-output delay, clk_delay is left out of the list.
    std::string made = clock.empty() ? "" : "clk_delay=" + clock + " ";
    const std::string preset = presetdelays(text);
    if (!preset.empty())
        made += preset + " ";
    return "(" + made + std::string(OutputEdges) + ")";
}

std::string latchdelays(std::string_view text, Timed kind)
{
    const std::string data = eitherdelay(estimate(text, "tpdqlh"), estimate(text, "tpdqhl"));
    const std::string enable = eitherdelay(estimate(text, "tpgqlh"), estimate(text, "tpgqhl"));
    std::string made;
    // The same UGFF data estimate becomes d_dlatch's data_delay or d_srlatch's sr_delay, chosen by
    // kind.
    if (!data.empty())
        made += (kind == Timed::Latch ? "data_delay=" : "sr_delay=") + data + " ";
    if (!enable.empty())
        made += "enable_delay=" + enable + " ";
    const std::string preset = presetdelays(text);
    if (!preset.empty())
        made += preset + " ";
    return "(" + made + std::string(OutputEdges) + ")";
}

// The reference's zero-delay models, which no model of the deck replaces.
std::optional<std::string> builtin(const std::string& name, Timed kind)
{
    // Checked before the deck's models; the empty string for d0_eff and d0_gff makes the .model
    // line end right after the code model's name.
    if (name == "d0_gate" && kind == Timed::Gate)
        return std::string(ZeroDelays);
    if (name == "d0_tgate" && kind == Timed::Tristate)
        return std::string("(delay=1.0e-12)");
    if ((name == "d0_eff" && kind == Timed::FlipFlop)
        || (name == "d0_gff" && (kind == Timed::Latch || kind == Timed::SRLatch)))
        return std::string();
    return std::nullopt;
}

} // namespace

std::string typicaldelay(std::string_view min, std::string_view typ, std::string_view max)
{
    // A given typical wins even when minimum and maximum are given too.
    if (given(typ))
        return std::string(typ);
    if (given(min) && given(max)) {
        const auto [low, lowunit] = reading(min);
        const auto [high, unit] = reading(max);
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>((low + high) / 2.0f));
        return text + unit;
    }
    if (given(max))
        return std::string(max);
    return given(min) ? std::string(min) : std::string();
}

std::string_view longerdelay(std::string_view first, std::string_view second)
{
    // Compares only the leading numbers, read in single precision; the units play no part.
    return reading(first).first >= reading(second).first ? first : second;
}

// Both latch kinds fall through the switch to ugff, so one UGFF model times either latch.
std::string_view timingtype(Timed kind)
{
    switch (kind) {
    case Timed::Gate:
        return "ugate";
    case Timed::Tristate:
        return "utgate";
    case Timed::FlipFlop:
        return "ueff";
    case Timed::Latch:
    case Timed::SRLatch:
        break;
    }
    return "ugff";
}

// The first word is skipped as .model, the second is the name, and the type ends at a blank or
// '(', so both ugate( and ugate ( are read; the stored text runs from '(' to the end of the card.
bool TimingModels::add(std::string_view card)
{
    // ".model", the name, the type up to a blank or '('.
    std::size_t at = std::min(card.find_first_of(" \t", card.find_first_not_of(" \t")), card.size());
    at = std::min(card.find_first_not_of(" \t", at), card.size());
    const std::size_t nameend = std::min(card.find_first_of(" \t", at), card.size());
    const std::string name(card.substr(at, nameend - at));
    at = std::min(card.find_first_not_of(" \t", nameend), card.size());
    const std::size_t typeend = std::min(card.find_first_of(" \t(", at), card.size());
    const std::string type(card.substr(at, typeend - at));
    const std::size_t open = card.find('(', typeend);
    if (name.empty() || open == std::string_view::npos)
        return false;
    // A UIO model returns true without being stored, so a later lookup of it finds nothing.
    if (type != "ugate" && type != "utgate" && type != "ueff" && type != "ugff")
        return type == "uio";
    models.emplace(std::pair { name, type }, std::string(card.substr(open)));
    return true;
}

// The lookup key uses the kind's timing type, so a UGATE model is not found when the tristate kind
// asks for that name.
std::optional<std::string> TimingModels::parameters(const std::string& name, Timed kind) const
{
    if (std::optional<std::string> zero = builtin(name, kind))
        return zero;
    const auto found = models.find({ name, std::string(timingtype(kind)) });
    if (found == models.end())
        return std::nullopt;
    const std::string& text = found->second;
    switch (kind) {
    case Timed::Gate:
        return gatedelays(text);
    case Timed::Tristate:
        return tristatedelays(text);
    case Timed::FlipFlop:
        return flipflopdelays(text);
    case Timed::Latch:
    case Timed::SRLatch:
        break;
    }
    return latchdelays(text, kind);
}

} // namespace deckrun::digital
