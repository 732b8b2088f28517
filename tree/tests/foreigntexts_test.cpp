/*
 * Tests foreignnames, which finds names of another system's parts in a resource text and reports
 * each one as "line N: name". The first test pins it down on a few lines, and the second runs it
 * over every resource file of the product.
 */
#include "tree/foreigntexts.h"

#include <gtest/gtest.h>

#include "tree/sources.h"

namespace {

using vkt::tree::foreignnames;

TEST(ForeignTexts, AnotherSystemsPartsAreFoundInTextsButNotInCommentsOrOurOwnWindows)
{
    const std::string text = "// a comment may say Windows\n"
                             "    command 519 \"&Explore\" hint \"Open the folder in Windows Explorer\"\n"
                             "<string>Initial folder is My Documents.</string>\n"
                             "    0x10 \"Close all windows and exit.\"\n"
                             "(Common Controls v6.00, Shell v2.36)\n";
    EXPECT_EQ(foreignnames(text),
        (std::vector<std::string> { "line 2: Windows", "line 3: My Documents", "line 5: Common Controls" }));
}

TEST(ForeignTexts, NoResourceTextOfTheProductNamesAnotherSystemsParts)
{
    const std::filesystem::path top = VKT_SOURCE_TOP;
    const std::vector<std::string> files = vkt::tree::productresources(top);
    // Without this assertion an empty file list would make the loop pass without checking
    // anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        EXPECT_EQ(foreignnames(vkt::tree::readtext(top / file)), std::vector<std::string> {}) << file;
}

} // namespace
