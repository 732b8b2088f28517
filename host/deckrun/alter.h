#pragma once

#include "engines/mavro/mavro.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// A control block's "alter" or "altermod": a parameter of a device or a model given new values
// between the block's analyses.
struct Alteration {
    int32_t line = 0;
    bool model = false; // altermod
    std::size_t after = 0; // the analysis commands run before it
    std::string name; // the device or model
    std::string parameter; // empty: the principal one
    std::vector<double> values; // one, or a vector's "[ v1 v2 ... ]"
};

// Reads the words after "alter" or "altermod" (lower case): "@name[parameter] [=] value",
// "name parameter [=] value" or "name [=] value" (the principal parameter, a resistor's resistance,
// a source's DC value: `parameter` empty), each value a number or "[ numbers ]"; nullopt with
// *problem else.
std::optional<Alteration> readalteration(std::string_view text, bool model, std::string* problem);

// Gives the circuit's device or model the alteration's values; the problem when it has no such
// device, model or parameter, or the value is refused. The engine reads a vector's numbers where
// they are: the alteration stays in place while the circuit runs.
std::optional<std::string> alter(IFsimulator* engine, IFcircuit* ckt, const Alteration& alteration);

} // namespace deckrun
