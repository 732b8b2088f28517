#pragma once

// A deck run through the runner from a text, with what it printed read back.
#include "core/files/pathopen.h"
#include "host/deckrun/runner.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace decktest {

struct Result {
    int status;
    std::string out;
    std::string err;

    // The printed table: the names of the first line, then a row of numbers a line.
    std::vector<std::string> names() const
    {
        std::istringstream in(out.substr(0, out.find('\n')));
        std::vector<std::string> list;
        for (std::string name; in >> name;)
            list.push_back(name);
        return list;
    }
    std::vector<std::vector<double>> rows() const
    {
        std::vector<std::vector<double>> list;
        std::istringstream in(out);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream numbers(line);
            std::vector<double>& row = list.emplace_back();
            // Word by word, as a stream reads no "nan" (a network matrix that does not exist).
            for (std::string word; numbers >> word;) {
                char* end = nullptr;
                const double value = std::strtod(word.c_str(), &end);
                if (*end != '\0')
                    break;
                row.push_back(value);
            }
        }
        return list;
    }
    // The value printed under `name` in the last row (an operating point's only one); NaN when none.
    double last(const std::string& name) const
    {
        const std::vector<std::string> list = names();
        const std::vector<std::vector<double>> table = rows();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == name && !table.empty() && i < table.back().size())
                return table.back()[i];
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The warnings, in order, without their "warning: " heads; only those holding `part` if given.
    std::vector<std::string> warnings(const std::string& part = "") const
    {
        std::vector<std::string> list;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("warning: ", 0) == 0 && line.find(part) != std::string::npos)
                list.push_back(line.substr(9));
        }
        return list;
    }
};

inline std::string contents(std::FILE* stream)
{
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, n);
    std::fclose(stream);
    return text;
}

inline Result rundeck(const std::string& text, const std::string& name = "deck.cir", bool statistics = false)
{
    const std::string path = (vkt::test::tempFolder() / name).string();
    std::ofstream(path) << text;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The deck code's own lines join the messages, as the program's main puts them.
    attachstdout(dup(fileno(err)));
    const int status = deckrun::run(path, out, err, statistics);
    return { status, contents(out), contents(err) };
}

// What a deck of host/deckrun/decks prints, run where it lies so that the files it names are found
// beside it.
inline std::string runbeside(const char* name)
{
    const std::string path = std::string(VKT_TEST_SOURCE_DIR) + "/../decks/" + name;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = deckrun::run(path, out, err, false);
    EXPECT_EQ(status, 0) << contents(err);
    return contents(out);
}

// The text of a deck of host/deckrun/decks.
inline std::string deckfile(const char* name)
{
    std::ifstream in(std::string(VKT_TEST_SOURCE_DIR) + "/../decks/" + name);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The value in `column` at `time` of a transient's rows (time first, at least two), linear between
// the run's steps.
inline double valueat(const std::vector<std::vector<double>>& rows, double time, std::size_t column)
{
    const auto after = std::find_if(
        rows.begin() + 1, rows.end() - 1, [&](const std::vector<double>& row) { return row[0] >= time; });
    const std::vector<double>& a = *(after - 1);
    const std::vector<double>& b = *after;
    return a[column] + (b[column] - a[column]) * (time - a[0]) / (b[0] - a[0]);
}

// A transient's vectors at the reference's times, each within `relative` of it plus `absolute`.
inline void expectattimes(
    const Result& r, const std::vector<std::vector<double>>& expected, double relative, double absolute)
{
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    for (const std::vector<double>& row : expected) {
        for (std::size_t k = 1; k < row.size(); ++k)
            EXPECT_NEAR(valueat(rows, row[0], k), row[k], relative * std::fabs(row[k]) + absolute)
                << "at " << row[0] << " column " << k;
    }
}

// Runs a deck that must fail, and checks that its error says `problem`.
inline void expectrefused(const std::string& deck, const std::string& problem)
{
    const Result bad = rundeck(deck);
    EXPECT_EQ(bad.status, 1) << deck;
    EXPECT_NE(bad.err.find(problem), std::string::npos) << deck << "\n" << bad.err;
}

// Rows of a deck's table against the reference's, each value within `relative` of it plus
// `absolute`.
inline void expectrows(const Result& r, std::size_t count,
    const std::vector<std::pair<std::size_t, std::vector<double>>>& expected, double relative,
    double absolute)
{
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), count);
    for (const auto& [index, values] : expected) {
        ASSERT_EQ(rows[index].size(), values.size()) << index;
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(rows[index][k], values[k], relative * std::fabs(values[k]) + absolute)
                << index << " " << k;
    }
}

// Two runs of one deck (`name`) row for row: each value of `got` within `part` of its column's span
// in `expected` of `expected`'s, the span the column's range or, at least, `floor` times its largest
// magnitude (a column that stays flat).
inline void expectsamerows(
    const Result& got, const Result& expected, double part, double floor, const std::string& name)
{
    const std::vector<std::vector<double>> a = got.rows(), b = expected.rows();
    ASSERT_EQ(a.size(), b.size()) << name;
    ASSERT_FALSE(b.empty()) << name;
    for (std::size_t k = 1; k < b[0].size(); ++k) {
        double low = b[0][k], high = low;
        for (const std::vector<double>& row : b) {
            low = std::min(low, row[k]);
            high = std::max(high, row[k]);
        }
        const double span = std::max(high - low, floor * std::max(std::fabs(low), std::fabs(high)));
        for (std::size_t row = 0; row < b.size(); ++row)
            EXPECT_NEAR(a[row][k], b[row][k], part * span) << name << " at " << b[row][0];
    }
}

// A row of a table of cards: the cards run with an analysis, the vector it prints and the
// reference's value of it.
struct Case {
    const char* cards;
    const char* analysis;
    const char* vector;
    double expected;
};

// Runs `before` (the title and the cards every row shares) with the row's cards and analysis,
// printing its vector, and checks the last value printed, to `tolerance` of it.
inline Result expectcase(const std::string& before, const Case& c, double tolerance)
{
    const std::string analysis = c.analysis;
    const std::string kind = analysis.substr(1, analysis.find(' ') - 1);
    const Result r = rundeck(before + c.cards + "\n" + analysis + "\n.print " + kind + " " + c.vector + "\n.end\n");
    EXPECT_EQ(r.status, 0) << c.cards << "\n" << r.err;
    EXPECT_NEAR(r.last(c.vector), c.expected, tolerance * std::fabs(c.expected)) << c.cards;
    return r;
}

// The text with its first `from` replaced by `to`; a `from` it lacks fails the test.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Runs the deck `text` (`name`) as it is and with every device evaluated at every iterate
// (.options bypass=0 before its .tran card): the rows agree within `part` of each vector's range.
// True when they differ at all, so that some device kept an evaluation.
inline bool followsevaluated(const std::string& text, double part, const std::string& name)
{
    const Result kept = rundeck(text);
    const Result evaluated = rundeck(replaced(text, "\n.tran", "\n.options bypass=0\n.tran"));
    EXPECT_EQ(kept.status, 0) << name << kept.err;
    EXPECT_EQ(evaluated.status, 0) << name << evaluated.err;
    expectsamerows(kept, evaluated, part, 0, name);
    return kept.rows() != evaluated.rows();
}

} // namespace decktest
