/*
 * Tests adi_load with RECORDING, a section that keeps its header and the lines it takes, and with
 * known, a factory that makes one only for VALUES or OTHER. load runs adi_load on a string and
 * flattens the sections into "name:lines" text so that whole results compare as strings. The
 * second test checks adi_hex and adi_keyword on accepted and refused input.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <strings.h>

#include "platform/ombrel/adi.h"

namespace {

// A section that keeps its header and the lines it takes; a line starting with '!' is refused.
class RECORDING final : public ADI_BASE {
public:
    explicit RECORDING(std::string name)
        : name(std::move(name))
    {
    }
    bool readheader(const char* text) override
    {
        header = text;
        // Calling the base keeps its rule, so text after the keyword is still refused.
        return ADI_BASE::readheader(text);
    }
    bool readline(const char* text) override
    {
        if (*text == '!')
            return error(ADIERR_BADKEYWORD);
        // Lines are joined with '|', so "VALUES:R1,10k|C1,1u" shows both the lines kept and their
        // order.
        lines += std::string(lines.empty() ? "" : "|") + text;
        return true;
    }
    void apply(ADI_OBJECT&) override { }
    std::string name;
    std::string header;
    std::string lines;
};

std::unique_ptr<ADI_BASE> known(const char* keyword)
{
    // strcasecmp makes any case match, and the section keeps the keyword as the file wrote it,
    // which is why the expected text shows "values" and "Other".
    if (strcasecmp(keyword, "VALUES") && strcasecmp(keyword, "OTHER"))
        return nullptr;
    return std::make_unique<RECORDING>(keyword);
}

struct LOADED {
    bool ok;
    std::string sections; // name:lines per section, separated by ' '
    std::string errors;
};

LOADED load(const std::string& text)
{
    std::istringstream input(text);
    std::ostringstream errors;
    std::vector<std::unique_ptr<ADI_BASE>> sections;
    // ok is taken from adi_load before the sections are flattened.
    LOADED loaded { adi_load(input, errors, sections, known), "", "" };
    for (const auto& section : sections) {
        // The cast holds because known makes only RECORDING sections.
        const auto& recorded = static_cast<const RECORDING&>(*section);
        loaded.sections += (loaded.sections.empty() ? "" : " ") + recorded.name + ":" + recorded.lines;
    }
    loaded.errors = errors.str();
    return loaded;
}

TEST(AsciiDataImport, SectionsTakeTheirLinesAndRefusedLinesAreToldByNumber)
{
    // The cases show that a line holding only a tab is skipped, and that leading blanks are
    // dropped while trailing ones are kept ("x y "). A refused line is reported by number while
    // the lines around it stay, and a 5000-character line is reported as too long.
    const struct {
        std::string text;
        LOADED expected;
    } cases[] = {
        { "", { true, "", "" } },
        { "; a comment\n\n*VALUES\nR1,10k\n\t\nC1,1u", { true, "VALUES:R1,10k|C1,1u", "" } },
        { "*values\r\nR1,10k\r\n*Other\r\n  x y \r\n", { true, "values:R1,10k Other:x y ", "" } },
        { "*VALUES\n!bad\nR2,1k\n",
            { true, "VALUES:R2,1k", "line 2: The line does not start with a keyword of its section.\n" } },
        { "R1,10k\n*VALUES\nR2,1k", { true, "VALUES:R2,1k", "line 1: A data line outside any section.\n" } },
        // A section the import does not know, or a header it refuses, fails the load; the rest of
        // the file is still read, so that every fault is told.
        { "*VALUES\nR1,1k\n*PARTS\nR1\n*OTHER\n!x\n",
            { false, "VALUES:R1,1k OTHER:",
                "line 3: Unknown section.\nline 6: The line does not start with a keyword of its "
                "section.\n" } },
        { "*VALUES extra\nR1,1k\n", { false, "", "line 1: Unexpected text after the section header.\n" } },
        { "*\nR1,1k\n", { false, "", "line 1: Unknown section.\n" } },
        { "*VALUES\n" + std::string(5000, 'x') + "\nR1,1k\n",
            { true, "VALUES:R1,1k", "line 2: A field is longer than its record holds.\n" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LOADED loaded = load(c.text);
        EXPECT_EQ(loaded.ok, c.expected.ok);
        EXPECT_EQ(loaded.sections, c.expected.sections);
        EXPECT_EQ(loaded.errors, c.expected.errors);
    }
}

TEST(AsciiDataImport, HexadecimalNumbersAndKeywordsAreReadStrictly)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } numbers[] = {
        { "1A", true, 0x1A },
        { " ffffFFFF ", true, 0xFFFFFFFF },
        { "0", true, 0 },
        { "100000000", false, 0 },
        { "12G", false, 0 },
        { "", false, 0 },
        { "-1", false, 0 },
        { "1 2", false, 0 },
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        // The value starts at 7 so that each refused number can be seen to leave it unchanged.
        uint32_t value = 7;
        EXPECT_EQ(adi_hex(n.text, value), n.ok);
        EXPECT_EQ(value, n.ok ? n.value : 7u) << "a refused number leaves the value";
    }
    const char* rest = nullptr;
    // The match ignores case, and rest keeps the blank that follows the keyword.
    EXPECT_TRUE(adi_keyword("pin 1=2", "PIN", &rest));
    EXPECT_STREQ(rest, " 1=2");
    EXPECT_TRUE(adi_keyword("GATE", "GATE", &rest));
    EXPECT_STREQ(rest, "");
    EXPECT_FALSE(adi_keyword("PINS 1", "PIN", &rest));
    EXPECT_FALSE(adi_keyword("PI", "PIN", &rest));
}

} // namespace
