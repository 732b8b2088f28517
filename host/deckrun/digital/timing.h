#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace deckrun::digital {

// The one delay the translation takes of a device's minimum, typical and maximum (each empty, or
// starting with '-' when the device leaves it out): the typical; else the mean of minimum and
// maximum, with two decimals and the maximum's unit ("4.7ns" and "16.5ns" give "10.60ns"); else the
// maximum; else the minimum. Empty when none is given. MNTYMXDLY does not choose among them: the
// reference translates every device at its typical delay.
std::string typicaldelay(std::string_view min, std::string_view typ, std::string_view max);

// The longer of two delays written with the same unit ("7ns", "12.5ns"); the first on a tie.
std::string_view longerdelay(std::string_view first, std::string_view second);

// What a timing model times: a gate (UGATE), a tristate driver (UTGATE), an edge-triggered
// flip-flop (UEFF), or a gated latch (UGFF) as a D latch or as an SR latch.
enum class Timed { Gate, Tristate, FlipFlop, Latch, SRLatch };

// The timing models of a subcircuit, by name and kind, as the parameters "(name=value ...)" of the
// code model they time ("" when the code model's defaults serve). The reference's own zero-delay
// models d0_gate, d0_tgate, d0_eff and d0_gff stand before any of the subcircuit's of those names.
class TimingModels {
public:
    // Reads a ".model name type(parameters)" card; false when it is no timing model (UGATE, UTGATE,
    // UEFF, UGFF, or UIO, which times nothing translated) or has no parentheses. The first of two
    // models of one name and type counts.
    bool add(std::string_view card);
    // The parameters the model `name` gives what it times; nullopt when there is no such model of
    // that kind.
    std::optional<std::string> parameters(const std::string& name, Timed kind) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> models; // (name, type): its parameters' text
};

// The type of timing model that times `kind` ("ugate", ...).
std::string_view timingtype(Timed kind);

// The zero delays of the gates the translation adds around a device.
inline constexpr std::string_view ZeroDelays = "(rise_delay=1.0e-12 fall_delay=1.0e-12)";

} // namespace deckrun::digital
