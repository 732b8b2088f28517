#include "host/deckrun/autobridge.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>

namespace deckrun {

namespace {

using nerith::codemodels::PortType;

// A variable's value as the pre_set commands give it: a word or number, or a list of them.
struct Element {
    std::string text;
    std::optional<double> number;
};
using Variable = std::vector<Element>;
using Variables = std::map<std::string, Variable, std::less<>>;

// The reference holds the nodes of one device card in a buffer of this many characters.
constexpr std::size_t HeldCharacters = 256;
constexpr double DefaultSupply = 3.3;

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::string_view variablename(std::string_view assignment)
{
    assignment = trimmed(assignment);
    return assignment.substr(0, assignment.find_first_of(" \t="));
}

Element element(std::string_view word)
{
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc() && end == word.data() + word.size())
        return { std::string(word), value };
    return { std::string(word), std::nullopt };
}

// "name = value", "name = ( "text" word 1 $other )" or "name" alone (set); a $name in a list stands
// for that variable's elements.
void assign(std::string_view assignment, Variables& variables)
{
    const std::string name(variablename(assignment));
    std::string_view rest = trimmed(trimmed(assignment).substr(name.size()));
    if (rest.starts_with('='))
        rest = trimmed(rest.substr(1));
    Variable value;
    if (rest.empty())
        value.push_back({ "", 1 });
    const bool list = rest.starts_with('(');
    if (list)
        rest.remove_prefix(1);
    for (std::size_t at = 0; at < rest.size();) {
        at = rest.find_first_not_of(" \t", at);
        if (at == std::string_view::npos || (list && rest[at] == ')'))
            break;
        if (rest[at] == '"') {
            const std::size_t close = std::min(rest.find('"', at + 1), rest.size());
            value.push_back({ std::string(rest.substr(at + 1, close - at - 1)), std::nullopt });
            at = close + 1;
            continue;
        }
        const std::size_t end = std::min(rest.find_first_of(list ? " \t)" : " \t", at), rest.size());
        const std::string_view word = rest.substr(at, end - at);
        at = end;
        if (const auto other = word.starts_with('$') ? variables.find(word.substr(1)) : variables.end();
            other != variables.end())
            value.insert(value.end(), other->second.begin(), other->second.end());
        else
            value.push_back(element(word));
    }
    variables[name] = std::move(value);
}

// printf of the reference's bridge texts: each conversion takes the next argument, which must be
// of its kind (%d an integer, %s a text, %g and the other real conversions a number); nullopt when
// one is not.
using Argument = std::variant<int, std::string, double>;
std::optional<std::string> formatted(std::string_view format, const std::vector<Argument>& arguments)
{
    std::string made;
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            made += format[at];
            continue;
        }
        const std::size_t start = at++;
        while (at < format.size()
            && std::string_view("-+ #0123456789.hl").find(format[at]) != std::string_view::npos)
            ++at;
        if (at == format.size())
            return std::nullopt;
        const char conversion = format[at];
        if (conversion == '%') {
            made += '%';
            continue;
        }
        if (next == arguments.size())
            return std::nullopt;
        std::string spec(format.substr(start, at - start));
        std::erase_if(spec, [](char c) { return c == 'h' || c == 'l'; });
        spec += conversion;
        const Argument& argument = arguments[next++];
        char text[2 * HeldCharacters + 64];
        if ((conversion == 'd' || conversion == 'i') && std::holds_alternative<int>(argument))
            std::snprintf(text, sizeof text, spec.c_str(), std::get<int>(argument));
        else if (conversion == 's' && std::holds_alternative<std::string>(argument))
            std::snprintf(text, sizeof text, spec.c_str(), std::get<std::string>(argument).c_str());
        else if (std::string_view("eEfFgG").find(conversion) != std::string_view::npos
            && std::holds_alternative<double>(argument))
            std::snprintf(text, sizeof text, spec.c_str(), std::get<double>(argument));
        else
            return std::nullopt;
        made += text;
    }
    return made;
}

// The reference's name of a node of the expansion: "1:2:q" is "x1.x2.q".
std::string referencename(std::string_view node)
{
    std::string made;
    for (std::size_t colon = node.find(':'); colon != std::string_view::npos; colon = node.find(':')) {
        made += "x" + std::string(node.substr(0, colon)) + ".";
        node.remove_prefix(colon + 1);
    }
    return made + std::string(node);
}

enum class Way { In, Out, InOut };
constexpr std::string_view waynames[] = { "in", "out", "inout" };

// Where an instance of the expansion stands: "a:1:2:5" (x1.x2's a5) at depth 3 within path "1:2".
std::size_t depth(std::string_view instance)
{
    return static_cast<std::size_t>(std::count(instance.begin(), instance.end(), ':'));
}
std::string_view scopepath(std::string_view instance)
{
    const std::size_t first = instance.find(':');
    const std::size_t last = instance.rfind(':');
    return first == last ? std::string_view() : instance.substr(first + 1, last - first - 1);
}

struct EventNode {
    std::string name;
    bool digital = false;
    bool read = false; // by an input alone
    bool driven = false;
    bool both = false; // by a port that reads and drives it
    // The most deeply nested instances that read it and that drive it, the first of each depth.
    std::string reader {};
    std::string driver {};
    bool anyreader = false;
    bool anydriver = false;
    Way way() const
    {
        if (!driven)
            return Way::In;
        return read || both ? Way::InOut : Way::Out;
    }
    // The instance whose subcircuit gives the supply: the reference looks at the readers first and
    // takes a driver only when it is nested more deeply.
    std::string_view deepest() const
    {
        if (anydriver && (!anyreader || depth(driver) > depth(reader)))
            return driver;
        return reader;
    }
};

std::vector<EventNode> eventnodes(const std::vector<mavro::EventPort>& ports)
{
    std::vector<EventNode> nodes;
    std::map<std::string, std::size_t, std::less<>> index;
    auto deeper = [](bool& any, std::string& held, const std::string& instance) {
        if (!any || depth(instance) > depth(held))
            held = instance;
        any = true;
    };
    for (const mavro::EventPort& port : ports) {
        auto [at, made] = index.try_emplace(port.node, nodes.size());
        if (made)
            nodes.push_back({ port.node, port.type != PortType::Real && port.type != PortType::Int });
        EventNode& node = nodes[at->second];
        node.read = node.read || (port.input && !port.output);
        node.driven = node.driven || port.output;
        node.both = node.both || (port.input && port.output);
        if (port.input)
            deeper(node.anyreader, node.reader, port.instance);
        if (port.output)
            deeper(node.anydriver, node.driver, port.instance);
    }
    return nodes;
}

struct Bridge {
    Way way = Way::In;
    double vcc = 0;
    std::string format;
    int most = 0; // nodes a device card; 0 any number
    int count = 0;
    std::string held; // the reference's names of the nodes, for the buffer's length
    std::string nodes; // the expansion's
};

constexpr std::string_view defaultsetups[] = {
    ".model auto_adc adc_bridge(in_low = '%g/2' in_high = '%g/2')",
    ".model auto_dac dac_bridge(out_low = 0 out_high = %g)",
    ".model auto_bidi bidi_bridge(out_high = %g in_low = '%g/2' in_high = '%g/2')",
};
constexpr std::string_view defaultformats[] = {
    "auto_adc%d [ %s ] [ %s ] auto_adc",
    "auto_dac%d [ %s ] [ %s ] auto_dac",
    "auto_bidi%d [ %s ] [ %s ] null auto_bidi",
};

std::string refused(const EventNode& node, std::string_view why)
{
    return "node " + referencename(node.name)
        + " is read by analog devices and digital ports: " + std::string(why);
}

bool isinclude(std::string_view card)
{
    return card.starts_with(".inc");
}

// The text with each blank-separated word `from` as `to`.
std::string renamed(std::string_view text, std::string_view from, std::string_view to)
{
    std::string made;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        made += text.substr(at, end - at) == from ? to : text.substr(at, end - at);
        const std::size_t next = std::min(text.find_first_not_of(" \t", end), text.size());
        made += text.substr(end, next - end);
        at = next;
    }
    return made;
}

// The setup cards written so far. The reference writes one for each supply of a way, the models
// all of one name, so that the first takes every node of the way: here each model of a way after
// the first takes a name of its own ("auto_dac_1"). Models of one name that different ways give
// stay as the reference has them, the first taking all; a file is included once.
class Setups {
public:
    // The setup card to write (empty when it includes a file included before), and the device
    // card's format naming its model.
    std::string add(std::string setup, std::string& format, Way way)
    {
        if (isinclude(setup)) {
            if (std::find(included.begin(), included.end(), setup) != included.end())
                return {};
            included.push_back(setup);
            return setup;
        }
        const std::string name = modelname(setup);
        if (!name.empty() && names.contains({ name, way })) {
            std::string unique;
            for (int k = 1; unique.empty() || taken(unique); ++k)
                unique = name + "_" + std::to_string(k);
            setup = renamed(setup, name, unique);
            format = renamed(format, name, unique);
            names.insert({ unique, way });
        }
        names.insert({ name, way });
        return setup;
    }

private:
    static std::string modelname(std::string_view setup)
    {
        if (!setup.starts_with(".model"))
            return {};
        const std::size_t start = std::min(setup.find_first_not_of(" \t", 6), setup.size());
        return std::string(setup.substr(start, setup.find_first_of(" \t(", start) - start));
    }
    bool taken(const std::string& name) const
    {
        const auto at = names.lower_bound({ name, Way::In });
        return at != names.end() && at->first == name;
    }

    std::vector<std::string> included;
    std::set<std::pair<std::string, Way>> names;
};

} // namespace

bool bridgevariable(std::string_view assignment)
{
    const std::string_view name = variablename(assignment);
    return name == "auto_bridge" || name == "auto_bridge_parm_d" || name == "auto_bridge_d_in"
        || name == "auto_bridge_d_out" || name == "auto_bridge_d_inout";
}

Bridges bridges(const std::vector<mavro::EventPort>& ports,
    const std::function<bool(std::string_view)>& analog, const std::vector<std::string>& presets,
    const Params& params, const ScopeValue& scoped)
{
    Variables variables;
    for (const std::string& preset : presets)
        assign(preset, variables);
    auto number = [&](std::string_view name) -> std::optional<double> {
        const auto found = variables.find(name);
        if (found == variables.end() || found->second.size() != 1)
            return std::nullopt;
        return found->second.front().number;
    };
    const bool off = number("auto_bridge").value_or(1) == 0;
    std::string supplyname = "vcc";
    if (const auto named = variables.find("auto_bridge_parm_d");
        named != variables.end() && !named->second.empty())
        supplyname = named->second.front().text;
    std::string problem;
    const double decksupply = params.evaluate(supplyname, &problem).value_or(DefaultSupply);

    Bridges made;
    Setups setups;
    std::vector<Bridge> open; // newest last
    int line = 0;
    auto flush = [&](Bridge& bridge) {
        const std::optional<std::string> card
            = formatted(bridge.format, { line++, bridge.nodes, bridge.nodes, bridge.vcc });
        made.devices.push_back(card.value_or(""));
        bridge.count = 0;
        bridge.held.clear();
        bridge.nodes.clear();
    };
    for (const EventNode& node : eventnodes(ports)) {
        if (!node.digital || !analog(node.name))
            continue;
        if (off)
            return { {}, {}, refused(node, "automatic bridges are off (auto_bridge = 0)") };
        // The supply of the subcircuit of the most deeply nested instance on the node, else the deck's.
        const double vcc = scoped(scopepath(node.deepest()), supplyname).value_or(decksupply);
        const Way way = node.way();
        auto bridge = std::find_if(
            open.begin(), open.end(), [&](const Bridge& b) { return b.way == way && b.vcc == vcc; });
        if (bridge == open.end()) {
            const auto index = static_cast<std::size_t>(way);
            Bridge fresh;
            fresh.way = way;
            fresh.vcc = vcc;
            std::string setup(defaultsetups[index]);
            fresh.format = defaultformats[index];
            const std::string variable = "auto_bridge_d_" + std::string(waynames[index]);
            if (const auto given = variables.find(variable); given != variables.end()) {
                const Variable& list = given->second;
                if (list.size() < 2 || list[0].number || list[0].text.empty() || list[1].number
                    || list[1].text.empty())
                    return { {}, {},
                        refused(node, variable + " is no list of a model card and a device card") };
                setup = list[0].text;
                fresh.format = list[1].text;
                if (list.size() > 2 && list[2].number)
                    fresh.most = static_cast<int>(*list[2].number);
            }
            // An included file's subcircuit is the bridge: its card is written as it stands.
            if (!isinclude(setup)) {
                const std::optional<std::string> filled = formatted(setup, { vcc, vcc, vcc, vcc, vcc });
                if (!filled)
                    return { {}, {},
                        refused(node, "the bridge's cards do not format (%d, %s, %s and %g expected)") };
                setup = *filled;
                if (std::optional<std::string> wrong = params.substitute(setup))
                    return { {}, {}, refused(node, "its bridge's model does not read: " + *wrong) };
            }
            if (!formatted(fresh.format, { 0, std::string(), std::string(), vcc }))
                return { {}, {},
                    refused(node, "the bridge's cards do not format (%d, %s, %s and %g expected)") };
            if (line == 0)
                ++line; // the reference's title card
            if (std::string card = setups.add(std::move(setup), fresh.format, way); !card.empty())
                made.models.push_back(std::move(card));
            ++line;
            open.push_back(std::move(fresh));
            bridge = open.end() - 1;
        }
        const std::string name = referencename(node.name);
        if ((bridge->most > 0 && bridge->count >= bridge->most)
            || bridge->held.size() + name.size() + 2 > HeldCharacters)
            flush(*bridge);
        ++bridge->count;
        if (!bridge->held.empty()) {
            bridge->held += ' ';
            bridge->nodes += ' ';
        }
        bridge->held += name;
        bridge->nodes += node.name;
    }
    for (auto bridge = open.rbegin(); bridge != open.rend(); ++bridge) {
        if (bridge->count > 0)
            flush(*bridge);
    }
    return made;
}

} // namespace deckrun
