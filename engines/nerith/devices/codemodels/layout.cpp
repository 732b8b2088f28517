/*
 * Checks a code model instance against its catalogue entry in two steps that share the `first`
 * vector. layoutports reads a flat layout, giving for each connection its port count and then each
 * port's type. It checks these against the entry's connections and builds one Port per port, with
 * direction flags and node numbers. It also fills `first` with each connection's first port index
 * and the total last. modelvalues then uses `first` to size parameters that follow a connection.
 * It fills Values with given numbers or defaults and file texts, then checks counts, ranges and
 * table pairs. Both stop at the first problem and return fail(), leaving their outputs partly
 * filled.
 */
#include "engines/nerith/devices/codemodels/layout.h"

#include "engines/nerith/descriptor.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

// A file parameter's text: the deck reader's, else made of the numbers given, a character each;
// empty where neither is.
std::shared_ptr<const std::string> filetext(
    const std::shared_ptr<const std::string>& text, const std::shared_ptr<const std::vector<double>>& numbers)
{
    // The deck reader's text wins even when numbers were also given for the same parameter.
    if (text)
        return text;
    // A fresh string on every call, so with neither source the result is empty and counts as not
    // given.
    auto made = std::make_shared<std::string>();
    if (numbers) {
        // Each number is cast to one char, so three numbers give a three-character text.
        made->resize(numbers->size());
        std::transform(
            numbers->begin(), numbers->end(), made->begin(), [](double c) { return static_cast<char>(c); });
    }
    return made;
}

} // namespace

int modelvalues(const CodeModel& spec, const Given& given, std::span<const int32_t> first, const char* model,
    const char* instance, Values* values)
{
    // One empty vector, made once, stands in the numeric slot of every file parameter.
    static const auto none = std::make_shared<const std::vector<double>>();
    // Every output array gets one entry per catalogue parameter, so parameter indexes stay the
    // same across spec, given and values.
    values->of.assign(spec.parameters.size(), {});
    values->texts.assign(spec.parameters.size(), {});
    values->given.assign(spec.parameters.size(), 0);
    values->ports.clear();
    // Port counts per connection are differences of neighbouring `first` entries: first {0,2,3}
    // gives ports {2,1}; an empty `first` gives none.
    for (std::size_t c = 0; c + 1 < first.size(); ++c)
        values->ports.push_back(first[c + 1] - first[c]);
    for (std::size_t p = 0; p < spec.parameters.size(); ++p) {
        const Parameter& row = spec.parameters[p];
        if (row.kind == Kind::File || row.kind == Kind::NamedFile) {
            values->of[p] = none;
            values->texts[p] = filetext(given.texts[p], given.numbers[p]);
            // An empty text counts as not given, the same as a missing one.
            values->given[p] = !values->texts[p]->empty();
            if (row.required && !values->given[p])
                return fail(E_BADDEVICE, "model %s of %s: %.*s has no default and is not given", model,
                    instance, static_cast<int>(row.name.size()), row.name.data());
            continue;
        }
        // A pointer to an empty vector counts as not given, like a null one.
        values->given[p] = given.numbers[p] && !given.numbers[p]->empty();
        // The length a connection-sized array must have: sizedby 1 with first {0,2,5} gives 5 - 2
        // = 3. This needs sizedby + 1 to be a valid index into `first`.
        const int32_t size = row.sizedby >= 0
            ? first[static_cast<std::size_t>(row.sizedby) + 1] - first[static_cast<std::size_t>(row.sizedby)]
            : 1;
        if (values->given[p]) {
            values->of[p] = given.numbers[p];
        } else {
            if (row.required)
                return fail(E_BADDEVICE, "model %s of %s: %.*s has no default and is not given", model,
                    instance, static_cast<int>(row.name.size()), row.name.data());
            // The default repeats row.initial; an array needing at least 2 values and sized by a
            // 3-port connection gets 3 copies.
            values->of[p] = std::make_shared<const std::vector<double>>(
                static_cast<std::size_t>(std::max(size, row.array ? row.least : 1)), row.initial);
        }
        const std::vector<double>& value = *values->of[p];
        const auto count = static_cast<int32_t>(value.size());
        // These checks apply to given and default values alike, in this order: single value, least
        // count, exact connection size.
        if (!row.array && count != 1)
            return fail(E_BADDEVICE, "model %s: %.*s takes one value, not %d", model,
                static_cast<int>(row.name.size()), row.name.data(), count);
        if (row.array && count < row.least)
            return fail(E_BADDEVICE, "model %s: %.*s has %d values, at least %d wanted", model,
                static_cast<int>(row.name.size()), row.name.data(), count, row.least);
        if (row.sizedby >= 0 && count != size)
            return fail(E_BADDEVICE, "model %s of %s: %.*s has %d values for %d ports", model, instance,
                static_cast<int>(row.name.size()), row.name.data(), count, size);
        for (double v : value) {
            // NaN fails every comparison, so only the isfinite test rejects it.
            if (v < row.lowest || v > row.highest || !std::isfinite(v))
                return fail(E_BADDEVICE, "model %s: %.*s = %g is out of its range", model,
                    static_cast<int>(row.name.size()), row.name.data(), v);
        }
    }
    // A table's coordinates come in pairs.
    for (std::size_t p = 0; p < spec.parameters.size(); ++p) {
        const Parameter& row = spec.parameters[p];
        // This runs after the first loop so that both partners are already filled, whatever their
        // order in the catalogue.
        if (row.pairedwith >= 0 && values->count(static_cast<int32_t>(p)) != values->count(row.pairedwith)) {
            const std::string_view other = spec.parameters[static_cast<std::size_t>(row.pairedwith)].name;
            return fail(E_BADDEVICE, "model %s: %.*s and %.*s differ in length", model,
                static_cast<int>(other.size()), other.data(), static_cast<int>(row.name.size()),
                row.name.data());
        }
    }
    return 0;
}

int layoutports(const CodeModel& spec, std::span<const int32_t> layout, std::span<IFnode* const> nodes,
    const char* instance, std::vector<Port>* ports, std::vector<int32_t>* first)
{
    // Both outputs are emptied first, so a failure never leaves an earlier instance's ports
    // behind.
    ports->clear();
    first->clear();
    std::size_t at = 0;
    for (std::size_t c = 0; c < spec.connections.size(); ++c) {
        const Connection& connection = spec.connections[c];
        first->push_back(static_cast<int32_t>(ports->size()));
        // The layout ran out early; `c` is how many connections were read.
        if (at >= layout.size())
            return fail(E_BADDEVICE, "%s has %zu connections, its code model %.*s %zu", instance, c,
                static_cast<int>(spec.name.size()), spec.name.data(), spec.connections.size());
        const int32_t count = layout[at++];
        if (count == 0 && !connection.nullable)
            return fail(E_BADDEVICE, "%s: connection %.*s cannot be null", instance,
                static_cast<int>(connection.name.size()), connection.name.data());
        if (count > 1 && !connection.array)
            return fail(E_BADDEVICE, "%s: connection %.*s takes one port", instance,
                static_cast<int>(connection.name.size()), connection.name.data());
        // The least count applies only to a non-null connection; count 0 was already judged by
        // `nullable`.
        if (count > 0 && count < connection.least)
            return fail(E_BADDEVICE, "%s: connection %.*s takes at least %d ports", instance,
                static_cast<int>(connection.name.size()), connection.name.data(), connection.least);
        // A `most` of 0 means no upper bound.
        if (connection.most > 0 && count > connection.most)
            return fail(E_BADDEVICE, "%s: connection %.*s takes at most %d ports", instance,
                static_cast<int>(connection.name.size()), connection.name.data(), connection.most);
        for (int32_t k = 0; k < count; ++k) {
            if (at >= layout.size())
                return fail(E_BADDEVICE, "%s: the types of its ports are missing", instance);
            const int32_t type = layout[at++];
            // A type must lie between 0 and PortType::Int and have its bit set in the connection's
            // `allowed` mask.
            if (type < 0 || type > static_cast<int32_t>(PortType::Int)
                || !(connection.allowed & bit(static_cast<PortType>(type))))
                return fail(E_BADDEVICE, "%s: connection %.*s does not take that port type", instance,
                    static_cast<int>(connection.name.size()), connection.name.data());
            Port& p = ports->emplace_back();
            p.connection = static_cast<int32_t>(c);
            p.type = static_cast<PortType>(type);
            // Any direction other than In or Out sets both flags.
            p.input = connection.direction != Direction::Out;
            p.output = connection.direction != Direction::In;
        }
    }
    first->push_back(static_cast<int32_t>(ports->size()));
    // Layout entries left over mean more connections than the entry has.
    if (at != layout.size())
        return fail(E_BADDEVICE, "%s has more connections than its code model %.*s", instance,
            static_cast<int>(spec.name.size()), spec.name.data());
    // Each port takes two nodes, positive then negative, in port order.
    if (nodes.size() != 2 * ports->size())
        return fail(E_BADDEVICE, "%s: %zu nodes for %zu ports", instance, nodes.size(), ports->size());
    for (std::size_t k = 0; k < ports->size(); ++k) {
        const IFnode* pos = nodes[2 * k];
        const IFnode* neg = nodes[2 * k + 1];
        (*ports)[k].pos = pos ? pos->number : 0;
        (*ports)[k].neg = neg ? neg->number : 0;
    }
    return 0;
}

} // namespace nerith::codemodels
