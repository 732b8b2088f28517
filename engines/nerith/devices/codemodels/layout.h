#pragma once

// A code model instance's ports and its model's values, checked against the model's catalogue entry.

#include "engines/nerith/devices/codemodels/codemodel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct IFnode;

namespace nerith::codemodels {

// The values a model card gives, by parameter; null where not given. A file parameter's text comes
// as one, shared with the deck reader, or as numbers, a character each.
struct Given {
    std::array<std::shared_ptr<const std::vector<double>>, MaxParameters> numbers;
    std::array<std::shared_ptr<const std::string>, MaxParameters> texts;
};

// The given values over the entry's defaults into *values, arrays that follow a connection as long
// as its port count (`first`: by connection its first port, the port count last). 0, or fail()
// naming the model (and the instance) when a value is missing, out of its range or of a wrong
// length.
int modelvalues(const CodeModel& spec, const Given& given, std::span<const int32_t> first, const char* model,
    const char* instance, Values* values);

// The ports of a layout (by connection its port count, 0 for null, then each port's type) on two
// nodes a port (null: ground), into *ports and *first. 0, or fail() naming the instance when the
// layout does not fit the entry's connections.
int layoutports(const CodeModel& spec, std::span<const int32_t> layout, std::span<IFnode* const> nodes,
    const char* instance, std::vector<Port>* ports, std::vector<int32_t>* first);

} // namespace nerith::codemodels
