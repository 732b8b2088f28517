// filesource: outputs that follow the rows of a text file, each a time and a value for each output.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

namespace nerith::codemodels {

namespace {

constexpr int32_t Out = 0;
constexpr int32_t TimeOffset
    = parameterof("filesource", "timeoffset"),
    TimeScale = parameterof("filesource", "timescale"),
    TimeRelative = parameterof("filesource", "timerelative"),
    AmplStep = parameterof("filesource", "amplstep"), AmplOffset = parameterof("filesource", "amploffset"),
    AmplScale = parameterof("filesource", "amplscale"), File = parameterof("filesource", "file");

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The number at *at, past blanks (and commas with `commas`); false, *at unmoved, where none is.
bool number(std::string_view line, std::size_t* at, bool commas, double* value)
{
    std::size_t start = *at;
    while (start < line.size() && (blank(line[start]) || (commas && line[start] == ',')))
        ++start;
    if (start < line.size() && line[start] == '+')
        ++start;
    const auto [end, error] = std::from_chars(line.data() + start, line.data() + line.size(), *value);
    if (error != std::errc())
        return false;
    *at = static_cast<std::size_t>(end - line.data());
    return true;
}

// Each row of the file's text, a time and up to `channels` values (those missing 0), to `row`;
// lines that start with '*', '#' or ';' or with no number are notes. The count of rows.
template <class Row> int32_t eachrow(const Values& values, int32_t channels, Row row)
{
    const std::string_view text = values.text(File);
    int32_t rows = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t at = 0;
        while (at < line.size() && blank(line[at]))
            ++at;
        double time = 0;
        if (at == line.size() || line[at] == '*' || line[at] == '#' || line[at] == ';'
            || !number(line, &at, false, &time))
            continue;
        row(rows, time, [&](int32_t channel) {
            double value = 0;
            return channel < channels && number(line, &at, true, &value) ? value : 0.0;
        });
        ++rows;
    }
    return rows;
}

int32_t channelsof(const Values& values)
{
    return values.ports[static_cast<std::size_t>(Out)];
}

// Kept: the row count, the rows' times, then their values row by row.
int32_t statics(const Values& values)
{
    const int32_t channels = channelsof(values);
    const int32_t rows = eachrow(values, channels, [](int32_t, double, auto) {});
    return 1 + rows * (1 + channels);
}

// The reference adds no earlier time to a relative one; each time here counts from the one before.
void readrows(Call& call, int32_t channels)
{
    const Values& values = call.values();
    const auto rows
        = static_cast<int32_t>((call.statics.size() - 1) / static_cast<std::size_t>(1 + channels));
    call.kept(0) = rows;
    const double scale = call.real(TimeScale), offset = call.real(TimeOffset);
    const bool relative = call.flag(TimeRelative);
    double before = 0;
    eachrow(values, channels, [&](int32_t r, double time, auto channel) {
        time *= scale;
        time += relative ? before : offset;
        before = time;
        call.kept(1 + r) = time;
        for (int32_t c = 0; c < channels; ++c) {
            double value = channel(c);
            if (c < values.count(AmplScale))
                value *= call.real(AmplScale, c);
            if (c < values.count(AmplOffset))
                value += call.real(AmplOffset, c);
            call.kept(1 + rows + r * channels + c) = value;
        }
    });
}

// Between two rows the outputs are interpolated, or with amplstep held at the earlier row's; before
// the first row and after the last they hold those rows' values.
void filesource(Call& call)
{
    if (call.analysis == Analysis::Ac)
        return;
    const int32_t channels = call.size(Out);
    if (call.init)
        readrows(call, channels);
    const auto rows = static_cast<std::size_t>(call.kept(0));
    if (rows == 0)
        return;
    const std::span<const double> times = call.statics.subspan(1, rows);
    const std::span<const double> table = call.statics.subspan(1 + rows);
    const auto after
        = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), call.time) - times.begin());
    std::size_t low = 0, high = 0;
    double share = 0; // of the later row
    if (after == rows) {
        low = high = rows - 1;
    } else if (after > 0) {
        low = after - 1;
        high = after;
        if (!call.flag(AmplStep))
            share = (call.time - times[low]) / (times[high] - times[low]);
    }
    for (int32_t c = 0; c < channels; ++c) {
        const double a = table[low * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        const double b = table[high * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        call.output(Out, c, a + share * (b - a));
    }
}

constexpr Behaviour behaviours[] = {
    { "filesource", filesource, nullptr, statics },
};

} // namespace

std::span<const Behaviour> filesourcebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
