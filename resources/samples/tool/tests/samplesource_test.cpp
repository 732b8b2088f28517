// The sample source's description lines: what a sample must say, and faults named by their line.
#include <gtest/gtest.h>

#include "resources/samples/tool/samplesource.h"

namespace {

const char header[] = "sample \"RC Low-Pass\"\ncategory \"Analog Basics\"\ntitle T\ndescription D\n";

TEST(SampleSource, TheDescriptionIsReadAndTheCommandsKeptWithTheirLines)
{
    const SAMPLESOURCE source = parsesamplesource(
        std::string(header) + "keywords RC \"Frequency Response\" # two\n\npart R1 RES 1k 0 0\n", "s.vks");
    EXPECT_EQ(source.name, "RC Low-Pass");
    EXPECT_EQ(source.category, "Analog Basics");
    EXPECT_EQ(source.keywords, (std::vector<std::string> { "RC", "Frequency Response" }));
    ASSERT_EQ(source.commands.size(), 1u);
    EXPECT_EQ(source.commands[0].line, 7);
    EXPECT_EQ(source.commands[0].words[3], "1k");
}

TEST(SampleSource, FaultsNameTheLine)
{
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        { "sample A\nsample B\n", "s.vks:2: a second \"sample\"" },
        { "title \"open\n", "s.vks:1: a quoted word is not closed" },
        { std::string(header), "s.vks:4: the sample has no \"keywords\"" },
        { std::string(header) + "keywords\n", "s.vks:5: one \"keywords\" line" },
        { "sample ../up\ncategory C\ntitle T\ndescription D\nkeywords K\n", "plain file names" },
        { "sample A\ncategory .hidden\ntitle T\ndescription D\nkeywords K\n", "plain file names" },
        { "sample A B\n", "s.vks:1: \"sample\" takes one word" },
    };
    // Parsing must throw LIBSOURCEERROR whose message contains the expected text; returning
    // normally counts as a failure.
    for (const auto& c : cases) {
        try {
            parsesamplesource(c.text, "s.vks");
            ADD_FAILURE() << c.text;
        } catch (const LIBSOURCEERROR& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.expected), std::string::npos) << fault.what();
        }
    }
}

} // namespace
