#pragma once

#include "host/deckrun/controls.h"
#include "host/deckrun/params.h"
#include "host/deckrun/printer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// The words of a ".meas[ure]" card (the card's own first) as a measure; nullopt with the problem
// when they do not read.
std::optional<MeasureCard> readmeasure(const std::vector<std::string>& words, std::string* problem);

// The vectors the measures read, each with the measure's analysis.
std::vector<Vector> measuredvectors(const std::vector<MeasureCard>& measures);

// Takes the measures of each analysis once its plot has run and prints them after its table: a
// heading naming the analysis, then a line a measure in card order, "name = value" and what else
// the function reports. PARAM measures are taken last, from the deck's parameters and the measures
// taken so far; every result becomes a parameter of that name. A measure that cannot be taken
// prints "failed", its reason going to `err` as a warning naming its card's line.
class Measurer {
public:
    Measurer(const std::vector<MeasureCard>& measures, Params params, std::FILE* out, std::FILE* err);
    void take(const Trace& trace);

private:
    const std::vector<MeasureCard>& measures;
    Params params;
    std::FILE* out;
    std::FILE* err;
};

} // namespace deckrun
