/*
 * Tests wrapdescription for tooltips. The test expects a line to break at the first blank after
 * fifty characters, with a newline, two tabs and two blanks put before that blank, a word never
 * split and the count starting again on the new line.
 */
#include "framework/libraries/picktooltip.h"

#include <gtest/gtest.h>

namespace {

TEST(PickTooltip, LongDescriptionsWrapAfterFiftyCharactersBetweenWords)
{
    const QString wrap = QStringLiteral("\n\t\t  ");
    const QString fifty(50, 'a');
    const struct {
        QString description;
        QString wrapped;
    } cases[] = {
        { "", "" },
        { fifty, fifty }, // 50 characters stay one line
        { fifty + " b", fifty + wrap + " b" },
        { fifty + "bcdef ghi", fifty + "bcdef" + wrap + " ghi" }, // a word is never split
        { fifty + " " + fifty + " " + fifty,
            fifty + wrap + " " + fifty + wrap + " " + fifty }, // the count restarts
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapdescription(c.description), c.wrapped) << c.description.toStdString();
}

} // namespace
