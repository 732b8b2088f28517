// The digital vector source: its file gives rows of a time and a value (state and strength) for
// each output. A row at time zero sets the operating point; each later row's values are driven
// from its time, the source calling itself just ahead of it.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/spicenumber.h"

#include <string>

namespace nerith::codemodels {

namespace {

using events::Digital;
using events::State;
using events::Strength;

constexpr int32_t Out = 0;
constexpr int32_t File = parameterof("d_source", "input_file");
// The source changes its outputs this long after it is called, as the reference does.
constexpr double Lead = 1e-10;

// The file's rows: each a time and `width` value codes (the index into events::text's list); none
// when a row does not read (a word no value, times not rising, rows of different widths).
struct Vectors {
    int32_t width = 0;
    std::vector<double> rows;
};

Vectors readvectors(std::string_view text)
{
    Vectors made;
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // A line opening with '*' is a comment, as is one of blanks and stars only.
        if (line.find_first_not_of(" \t\r*") == std::string_view::npos || line.front() == '*')
            continue;
        words.clear();
        for (std::size_t k = 0; k < line.size();) {
            const std::size_t start = line.find_first_not_of(" \t\r,", k);
            if (start == std::string_view::npos)
                break;
            k = std::min(line.find_first_of(" \t\r,", start), line.size());
            words.push_back(line.substr(start, k - start));
        }
        const auto width = static_cast<int32_t>(words.size()) - 1;
        if (made.rows.empty())
            made.width = width;
        const std::optional<double> time = spicenumber(words.front());
        const bool rising
            = made.rows.empty() || (time && *time > made.rows[made.rows.size() - 1 - made.width]);
        if (width != made.width || !time || !rising)
            return {};
        made.rows.push_back(*time);
        for (std::size_t w = 1; w < words.size(); ++w) {
            const int32_t code = events::codeof(words[w]);
            if (code < 0)
                return {};
            made.rows.push_back(code);
        }
    }
    return made;
}

// Kept: the width and row count of the table, then its rows.
int32_t tablesize(const Values& values)
{
    return 2 + static_cast<int32_t>(readvectors(values.text(File)).rows.size());
}

void source(Call& call)
{
    if (!call.event)
        return;
    if (call.init) {
        const Vectors vectors = readvectors(call.values().text(File));
        // A file whose width is not the outputs' drives nothing, as the reference leaves it.
        const bool fits = vectors.width == call.size(Out);
        call.kept(0) = vectors.width;
        call.kept(1)
            = fits && vectors.width > 0 ? static_cast<double>(vectors.rows.size()) / (vectors.width + 1) : 0;
        for (std::size_t k = 0; fits && k < vectors.rows.size(); ++k)
            call.kept(static_cast<int32_t>(k) + 2) = vectors.rows[k];
    }
    const auto width = static_cast<int32_t>(call.kept(0));
    const auto rows = static_cast<int32_t>(call.kept(1));
    auto timeof = [&](int32_t row) { return call.kept(2 + row * (width + 1)); };
    auto driverow = [&](int32_t row, double delay) {
        for (int32_t k = 0; k < width; ++k) {
            const auto code = static_cast<int32_t>(call.kept(3 + row * (width + 1) + k));
            call.drive(Out, k, events::fromcode(code), delay);
        }
    };
    if (call.analysis == Analysis::Dc || call.time == 0) {
        int32_t row = 0;
        if (rows > 0 && timeof(0) == 0) {
            driverow(0, 0);
            row = 1;
        } else {
            for (int32_t k = 0; k < call.size(Out); ++k)
                call.drive(Out, k, { State::Unknown, Strength::Undetermined }, 0);
        }
        call.eventkept(0) = row;
        if (row < rows)
            call.callat(timeof(row) - Lead);
        return;
    }
    auto row = static_cast<int32_t>(call.eventbefore(0));
    call.eventkept(0) = row;
    if (row >= rows)
        return;
    const double due = timeof(row) - Lead;
    if (call.time < due) {
        call.callat(due);
        return;
    }
    if (call.time > due)
        return;
    driverow(row, Lead);
    call.eventkept(0) = ++row;
    if (row < rows)
        call.callat(timeof(row) - Lead);
}

constexpr Behaviour behaviours[] = {
    { "d_source", source, nullptr, tablesize, fixedcount<1> },
};

} // namespace

std::span<const Behaviour> vectorsourcebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
