#include "host/deckrun/behavioural.h"

#include "host/deckrun/cardwords.h"

#include <cctype>
#include <optional>

namespace deckrun {
namespace {

// Whether the text names a node voltage, a branch current, time, temper or hertz.
bool dynamic(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && identifiercharacter(text[at - 1]))
            continue;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("v(") || rest.starts_with("i("))
            return true;
        for (const std::string_view name : { "time", "temper", "hertz" })
            if (rest.starts_with(name)
                && (rest.size() == name.size() || !identifiercharacter(rest[name.size()])))
                return true;
    }
    return false;
}

class Fields {
public:
    explicit Fields(std::string_view text)
        : text_(text)
    {
    }

    bool done()
    {
        skipblanks();
        return at_ == text_.size();
    }

    // A name followed by '=': the name, the position past the '='; nullopt (nothing read) otherwise.
    std::optional<std::string_view> key()
    {
        skipblanks();
        std::size_t end = at_;
        while (end < text_.size() && identifiercharacter(text_[end]))
            ++end;
        std::size_t equals = end;
        while (equals < text_.size() && (text_[equals] == ' ' || text_[equals] == '\t'))
            ++equals;
        if (end == at_ || equals == text_.size() || text_[equals] != '=')
            return std::nullopt;
        const std::string_view name = text_.substr(at_, end - at_);
        at_ = equals + 1;
        return name;
    }

    // A value: a quoted, braced or parenthesised expression whole, else a word; empty when the
    // group does not close.
    std::string_view value()
    {
        skipblanks();
        const std::size_t start = at_;
        if (at_ == text_.size())
            return {};
        const char open = text_[at_];
        if (open == '\'') {
            const std::size_t close = text_.find('\'', at_ + 1);
            if (close == std::string_view::npos)
                return {};
            at_ = close + 1;
            return text_.substr(start, at_ - start);
        }
        if (open == '{' || open == '(') {
            const char closing = open == '{' ? '}' : ')';
            int depth = 0;
            for (; at_ < text_.size(); ++at_) {
                depth += text_[at_] == open ? 1 : text_[at_] == closing ? -1 : 0;
                if (depth == 0)
                    return text_.substr(start, ++at_ - start);
            }
            return {};
        }
        while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\t')
            ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    void skipblanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The expression of a value as a parenthesised group: quotes become parentheses, braces stay
// within them.
std::string grouped(std::string_view value)
{
    if (value.front() == '\'')
        return "(" + std::string(value.substr(1, value.size() - 2)) + ")";
    if (value.front() == '{')
        return "(" + std::string(value) + ")";
    if (value.front() == '(')
        return std::string(value);
    return "(" + std::string(value) + ")";
}

std::string_view word(std::string_view text, std::size_t* at)
{
    const std::size_t start = text.find_first_not_of(" \t", *at);
    if (start == std::string_view::npos) {
        *at = text.size();
        return {};
    }
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    *at = end;
    return text.substr(start, end - start);
}

} // namespace

BehaviouralPassive behaviouralpassive(std::string_view card)
{
    BehaviouralPassive made;
    std::size_t at = 0;
    const std::string n(word(card, &at));
    const std::string a(word(card, &at));
    const std::string b(word(card, &at));
    if (n.empty() || (n[0] != 'r' && n[0] != 'c' && n[0] != 'l') || b.empty())
        return made;
    const char kind = n[0];
    const std::string_view rest = card.substr(at);
    Fields fields(rest);
    std::optional<std::string_view> valuekey = fields.key();
    const bool charge = kind == 'c' && valuekey == "q";
    if (!charge && !dynamic(rest))
        return made;
    const std::string what = std::string(kind == 'r' ? "resistor "
                                     : kind == 'c'   ? "capacitor "
                                                     : "inductor ")
        + n;
    if (valuekey && *valuekey != std::string_view(&kind, 1) && !charge) {
        made.problem
            = "behavioural " + what + ": \"" + std::string(*valuekey) + "=\" where its value is expected";
        return made;
    }
    if (fields.done()) {
        made.problem = "behavioural " + what + ": its expression is missing";
        return made;
    }
    const std::string_view value = fields.value();
    if (value.empty()) {
        made.problem = "behavioural " + what + ": its expression does not close";
        return made;
    }
    const std::string equation = grouped(value);
    std::string coefficients;
    std::string multiplier;
    std::optional<bool> noisy;
    while (!fields.done()) {
        const std::optional<std::string_view> name = fields.key();
        const std::string_view given = name ? fields.value() : std::string_view {};
        if (!name || given.empty()) {
            made.problem = "behavioural " + what + ": parameters after the expression are name=value";
            return made;
        }
        if (*name == "tc1" || *name == "tc2")
            coefficients += " " + std::string(*name) + "=" + std::string(given);
        else if (*name == "m")
            multiplier = given;
        else if (kind == 'r' && (*name == "noisy" || *name == "noise"))
            noisy = given != "0";
        else
            made.leftout.push_back(std::string(*name) + "=" + std::string(given));
    }
    const std::string m = multiplier.empty() ? "1" : multiplier;
    if (kind == 'r') {
        // The current through it, M copies in parallel. Noiseless unless asked: then the noise
        // current of a 1 ohm resistor, its own temperature factor too, scaled to the expression's
        // resistance and the M copies.
        made.cards.push_back("b" + n + " " + a + " " + b + " i = v(" + a + ", " + b + ")/" + equation
            + coefficients + " reciproctc=1 reciprocm=0" + (multiplier.empty() ? "" : " m=" + multiplier));
        if (noisy.value_or(false)) {
            made.cards.push_back(
                "b" + n + "_1 " + a + " " + b + " i = i(v" + n + "_3)*sqrt(" + m + "/" + equation + ")");
            made.cards.push_back("r" + n + "_2 " + n + "_3 0 1.0" + coefficients);
            made.cards.push_back("v" + n + "_3 " + n + "_3 0 0");
        }
    } else if (kind == 'c' && !charge) {
        // A 1 F capacitor across a copy of the voltage (times M) carries the voltage's derivative;
        // the expression scales it.
        made.cards.push_back("e" + n + " " + n + "_int1 0 " + b + " " + a + " " + m);
        made.cards.push_back("c" + n + " " + n + "_int1 0 1");
        made.cards.push_back("b" + n + " " + a + " " + b + " i = i(e" + n + ") * " + equation + coefficients);
    } else if (kind == 'c') {
        // The charge as the current of a 1 H inductor, whose voltage is its derivative.
        made.cards.push_back("g" + n + " " + a + " " + b + " " + n + "_int1 0 " + m);
        made.cards.push_back("l" + n + " " + n + "_int1 0 1");
        made.cards.push_back("b" + n + " 0 " + n + "_int1 i = " + equation + coefficients);
    } else {
        // The current through it, copied into a 1 H inductor, whose voltage is its derivative.
        made.cards.push_back("f" + n + " " + n + "_int2 0 b" + n + " -1");
        made.cards.push_back("l" + n + " " + n + "_int2 0 1");
        made.cards.push_back(
            "b" + n + " " + b + " " + a + " v = v(" + n + "_int2) * " + equation + " / " + m + coefficients);
    }
    return made;
}

} // namespace deckrun
