#include "engines/nerith/devices/codemodels/table/gridfile.h"

#include "engines/nerith/letters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace nerith::codemodels {

namespace {

constexpr std::string_view AxisNames[] = { "x", "y", "z" };
// The characters that part words, by character: a file may hold hundreds of thousands of words.
constexpr auto Parting = [] {
    std::array<bool, 256> parting {};
    for (const char c : std::string_view(" \t\r\v\f=(),"))
        parting[static_cast<unsigned char>(c)] = true;
    return parting;
}();

bool parting(char c)
{
    return Parting[static_cast<unsigned char>(c)];
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The lines of a file that hold data, one at a time: comments and blank lines are passed over.
class Lines {
public:
    explicit Lines(std::string_view text)
        : text_(text)
    {
    }
    // The next line of data; false at the end of the file.
    bool next(std::string_view* line)
    {
        while (at_ < text_.size()) {
            const std::size_t end = std::min(text_.find('\n', at_), text_.size());
            const std::string_view candidate = text_.substr(at_, end - at_);
            at_ = end + 1;
            ++number_;
            if (candidate.empty() || candidate.front() == '*'
                || std::all_of(candidate.begin(), candidate.end(), blank))
                continue;
            *line = candidate;
            return true;
        }
        return false;
    }
    // The number of the line next() gave last, from 1.
    int32_t number() const { return number_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int32_t number_ = 0;
};

// Calls `each(word)` for the words of the line in turn while it returns true.
template <class Each> void eachword(std::string_view line, Each each)
{
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && parting(line[at]))
            ++at;
        if (at == line.size())
            return;
        std::size_t end = at;
        while (end < line.size() && !parting(line[end]))
            ++end;
        if (!each(line.substr(at, end - at)))
            return;
        at = end;
    }
}

std::string online(const Lines& lines, const std::string& what)
{
    return "line " + std::to_string(lines.number()) + ": " + what;
}

std::string shortnumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The counts of the first lines into *counts; why they do not read, or empty. A file too short
// for the values its counts ask for is refused before anything is made for them.
std::string readcounts(Lines& lines, std::size_t size, int32_t dimensions, std::array<int32_t, 3>* counts)
{
    double values = 1;
    for (int32_t d = 0; d < dimensions; ++d) {
        const std::string axis(AxisNames[d]);
        std::string_view line;
        if (!lines.next(&line))
            return "the file ends before the count of " + axis + " values";
        std::string_view word;
        eachword(line, [&](std::string_view first) {
            word = first;
            return false;
        });
        const std::optional<double> count = tablenumber(word);
        if (!count || *count < 1 || *count != std::floor(*count))
            return online(lines,
                "the count of " + axis + " values, \"" + std::string(word)
                    + "\", is no whole number above 0");
        values *= *count;
        if (values > static_cast<double>(size))
            return online(lines, "the counts ask for more values than the file can hold");
        (*counts)[static_cast<std::size_t>(d)] = static_cast<int32_t>(*count);
    }
    return {};
}

// The numbers of a line into *made (appended); why they do not read, or empty.
std::string readnumbers(const Lines& lines, std::string_view line, std::vector<double>* made)
{
    std::string problem;
    eachword(line, [&](std::string_view word) {
        const std::optional<double> value = tablenumber(word);
        if (!value) {
            problem = online(lines, "\"" + std::string(word) + "\" is not a number");
            return false;
        }
        made->push_back(*value);
        return true;
    });
    return problem;
}

} // namespace

std::optional<double> tablenumber(std::string_view word)
{
    std::size_t end = 0;
    const auto suffix
        = [](char c) { return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E'; };
    while (end < word.size() && !suffix(word[end]))
        ++end;
    std::string_view digits = word.substr(0, end);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || stop != digits.data() + digits.size())
        return std::nullopt;
    value *= scalesuffix(word.substr(end));
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string readgrid(std::string_view text, int32_t dimensions, Grid* grid)
{
    Lines lines(text);
    *grid = Grid {};
    if (std::string problem = readcounts(lines, text.size(), dimensions, &grid->counts); !problem.empty())
        return problem;
    for (int32_t d = 0; d < dimensions; ++d) {
        const std::string axis(AxisNames[d]);
        const int32_t count = grid->counts[static_cast<std::size_t>(d)];
        std::vector<double>& values = grid->axes[static_cast<std::size_t>(d)];
        std::string_view line;
        if (!lines.next(&line))
            return "the file ends before the " + axis + " values";
        if (std::string problem = readnumbers(lines, line, &values); !problem.empty())
            return problem;
        if (static_cast<int32_t>(values.size()) != count)
            return online(lines,
                std::to_string(values.size()) + " " + axis + " values, the count is "
                    + std::to_string(count));
        // The cells are found by bisection and interpolated across their widths.
        for (std::size_t k = 1; k < values.size(); ++k) {
            if (values[k] <= values[k - 1])
                return online(lines,
                    "the " + axis + " values do not rise: " + shortnumber(values[k - 1]) + " then "
                        + shortnumber(values[k]));
        }
    }
    const int32_t width = grid->counts[0];
    const int32_t rows = grid->counts[1] * grid->counts[2];
    grid->values.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        std::string_view line;
        if (!lines.next(&line))
            return "the file ends after " + std::to_string(r) + " of its " + std::to_string(rows) + " rows";
        const std::size_t before = grid->values.size();
        if (std::string problem = readnumbers(lines, line, &grid->values); !problem.empty())
            return problem;
        const std::size_t read = grid->values.size() - before;
        if (read != static_cast<std::size_t>(width))
            return online(
                lines, std::to_string(read) + " values in a row, " + std::to_string(width) + " x values");
    }
    if (std::string_view line; lines.next(&line))
        return online(lines, "more rows than the " + std::to_string(rows) + " of the grid");
    return {};
}

} // namespace nerith::codemodels
