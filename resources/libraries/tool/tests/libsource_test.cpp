// The source reader: the block structure, quoted words, verbatim property text, and a fault for
// each broken rule that names the line.
#include "resources/libraries/tool/libsource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibrarySource, BlocksWordsAndPropertyTextAreReadWithTheirLines)
{
    const LIBSOURCE source = parselibsource("# a comment\n"
                                            "library LOGIC DEVICE\n"
                                            "drawing BODY\n"
                                            "  box 0 0 100 100   # trailing comment\n"
                                            "end\n"
                                            "device AND2\n"
                                            "  include BODY\n"
                                            "  text 0 0 CM \"A # B\" 50\n"
                                            "properties\n"
                                            "  DESC=Gate # kept\n"
                                            "\n"
                                            "*COMPONENT\n"
                                            "end\n",
        "logic.lbs");
    EXPECT_EQ(source.library, "LOGIC");
    EXPECT_EQ(source.kind, "DEVICE");
    ASSERT_EQ(source.drawings.size(), 1u);
    ASSERT_EQ(source.drawings[0].commands.size(), 1u);
    // box 0 0 100 100 gives five words, the command name being the first.
    EXPECT_EQ(source.drawings[0].commands[0].words.size(), 5u) << "the comment is dropped";
    ASSERT_EQ(source.devices.size(), 1u);
    const SOURCEITEM& device = source.devices[0];
    EXPECT_EQ(device.line, 6);
    ASSERT_EQ(device.commands.size(), 2u);
    EXPECT_EQ(device.commands[1].line, 8);
    EXPECT_EQ(device.commands[1].words[4], "A # B") << "a quoted word keeps its blanks and '#'";
    // The expected text shows property lines kept with their # and what follows it, but without
    // their leading blanks, and with the blank line dropped.
    EXPECT_EQ(device.properties, "DESC=Gate # kept\n*COMPONENT\n")
        << "property lines are taken as they stand";
}

TEST(LibrarySource, EachBrokenRuleIsAFaultAtItsLine)
{
    struct CASE {
        const char* text;
        const char* fault;
    } cases[] = {
        { "", "x.lbs:0: the source is empty" },
        { "library X PACKAGE\n", "x.lbs:1: the source must begin" },
        { "library X SYMBOL\ndevice R\nend\n", "x.lbs:2: a symbol library holds no devices" },
        { "library X DEVICE\nbox 0 0 1 1\n", "x.lbs:2: expected \"drawing NAME\"" },
        { "library X DEVICE\nsymbol S\nproperties\nend\n", "x.lbs:3: only a device has properties" },
        { "library X DEVICE\ndevice R\n  text 0 0 CM \"open\n", "x.lbs:3: a quoted word is not closed" },
        { "library X DEVICE\n\ndevice R\n  box 0 0 1 1\n", "x.lbs:3: \"R\" has no \"end\"" },
        { "library X DEVICE\ndevice R\nproperties\nDESC=x\n", "x.lbs:2: \"R\" has no \"end\"" },
    };
    for (const CASE& c : cases) {
        try {
            parselibsource(c.text, "x.lbs");
            ADD_FAILURE() << "no fault for:\n" << c.text;
        } catch (const LIBSOURCEERROR& fault) {
            // Only the start of each message is compared, so the rest of its wording is free to
            // change.
            EXPECT_EQ(std::string(fault.what()).rfind(c.fault, 0), 0u) << fault.what();
        }
    }
}

TEST(LibrarySource, AMissingFileIsAFault)
{
    // A file that cannot be read throws the same LIBSOURCEERROR as a broken source.
    EXPECT_THROW(readlibsource("/nonexistent/none.lbs"), LIBSOURCEERROR);
}

} // namespace
