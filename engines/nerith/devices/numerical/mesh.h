#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nerith::numerical {

// One x.mesh card, lengths in microns: a line at `location` (or `width` past the last one) with
// its node `number` (or, with a width, the number of spaces), or a span graded from `hstart` at
// its start or `hend` at its end by about `ratio`, at most `hmax` wide.
struct MeshLine {
    std::optional<double> location;
    std::optional<double> width;
    std::optional<int> number;
    std::optional<double> ratio;
    std::optional<double> hstart;
    std::optional<double> hend;
    std::optional<double> hmax;
};

// The node positions (cm) the cards lay out, or empty with `error` saying why.
std::vector<double> meshpositions(const std::vector<MeshLine>& lines, std::string& error);

} // namespace nerith::numerical
