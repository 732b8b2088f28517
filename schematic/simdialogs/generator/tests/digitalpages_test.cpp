// The digital pages: states, edges, pulses and clocks read in every form they may be given, and
// values written only when their text changes.

#include <gtest/gtest.h>

#include "schematic/simdialogs/generator/tests/gendialog.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

TEST(DigitalPages, APulseKeepsAStartAsWrittenAndRewritesOneWhoseFormattedTextDiffers)
{
    Started started;
    // WIDTH=1m reads as 0.001, which is different text from what the page would write, so WIDTH is
    // rewritten below; START=0 and INIT=low already match their formatted form and are left as
    // typed.
    GENERATOREDIT values = generator(186, "INIT=low\nSTART=0\nCOUNT=2\nWIDTH=1m\n");
    edit(values, [](const GENFORM& form) { form.ok(); });
    EXPECT_EQ(property(values.properties, "START"), "0");
    EXPECT_EQ(property(values.properties, "INIT"), "low")
        << "a state naming the same level keeps its spelling";
    EXPECT_EQ(property(values.properties, "WIDTH"), "0.001");

    // The same values are reopened on new text. 500m formats to 0.5, which differs, so START is
    // rewritten. 0.25 is already its formatted text, so WIDTH stays as typed.
    values.properties = "INIT=LOW\nSTART=500m\nCOUNT=2\nWIDTH=0.25\n";
    edit(values, [](const GENFORM& form) { form.ok(); });
    EXPECT_EQ(property(values.properties, "START"), "0.5");
    EXPECT_EQ(property(values.properties, "WIDTH"), "0.25");
}

TEST(DigitalPages, PulsesAndEdgesGivenInTheirShortFormsAreRewrittenInFull)
{
    Started started;
    // NPULSE=1m TO 3m is a start and a stop time, so w1 is checked and WIDTH shows 3m. Clicking w0
    // turns it into a width: 3m minus the 1m start gives 0.002.
    GENERATOREDIT values = generator(186, "NPULSE=1m TO 3m\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("p1"));
        EXPECT_TRUE(form.checked("w1")) << "a stop time";
        EXPECT_EQ(form.text("WIDTH"), "3m");
        form.click("w0");
        EXPECT_EQ(form.text("WIDTH"), "0.002");
        form.ok();
    });
    // The short form is replaced by four hidden properties in braces. From NPULSE the test expects
    // INIT=HIGH, and the start 1m is written as 0.001.
    EXPECT_EQ(values.properties, "{COUNT=2}\n{INIT=HIGH}\n{START=0.001}\n{WIDTH=0.002}\n");

    // PEDGE=2u becomes a single edge: COUNT=1, INIT=LOW, and the start 2u written as 2e-06.
    values = generator(185, "PEDGE=2u\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("p0"));
        form.ok();
    });
    EXPECT_EQ(values.properties, "{COUNT=1}\n{INIT=LOW}\n{START=2e-06}\n");
}

TEST(DigitalPages, AStopTimeBeforeTheStartIsRefused)
{
    Started started;
    RecordedBoxes recorded;
    GENERATOREDIT values = generator(186, "PPULSE=1 TO 2\n");
    const int answer = edit(values, [](const GENFORM& form) {
        // 0.5 is a stop before the start at 1, so the first OK shows a box and does not close the
        // dialog. The second OK, after typing 4, is accepted.
        form.type("WIDTH", "0.5");
        form.ok();
        EXPECT_TRUE(form.root->isVisible()) << "the dialog stays open";
        form.type("WIDTH", "4");
        form.ok();
    });
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Stop must be after start time!");
    // The accepted stop is stored as a width: 4 minus the start 1 gives 3.
    EXPECT_EQ(property(values.properties, "WIDTH"), "3");
}

TEST(DigitalPages, StateAndClockChoicesAreWrittenAsTheirProperties)
{
    Started started;
    GENERATOREDIT values = generator(184, "INIT=PHI\nCOUNT=0\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("s0")) << "power rail high is the first button";
        form.click("s3");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "INIT"), "FLOAT");

    // CLOCK=1k is shown as a frequency. Clicking c1 shows it as a period instead: 1/1000 gives
    // 0.001.
    values = generator(187, "INIT=LOW\nSTART=0\nCOUNT=-1\nCLOCK=1k\n");
    edit(values, [](const GENFORM& form) {
        form.click("c1");
        EXPECT_EQ(form.text("CLOCK"), "0.001");
        // After p1 is clicked, OK writes WIDTH as half the 0.001 period, drops CLOCK and writes
        // INIT as HIGH.
        form.click("p1");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "WIDTH"), "0.0005") << "half the period";
    EXPECT_EQ(property(values.properties, "CLOCK"), "(none)");
    EXPECT_EQ(property(values.properties, "INIT"), "HIGH");
}

TEST(DigitalPages, APatternLongerThanItsFieldIsKeptWholeAndEditedAsText)
{
    Started started;
    RecordedBoxes recorded;
    // 150 characters, while the second case below shows that 100 still fit the field.
    const std::string bits = std::string(60, 'H') + std::string(90, 'L');
    GENERATOREDIT values = generator(188, "INIT=LOW\nSTART=0\nWIDTH=1m\nCOUNT=150\nPATTERN=" + bits + "\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("MANUAL"));
        form.ok();
    });
    // A pattern that is too long for the field opens the dialog in manual mode. OK then shows a
    // box naming PATTERN and keeps the whole text unchanged.
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes().back().text.find("property 'PATTERN'"), std::string::npos) << boxes().back().text;
    EXPECT_EQ(property(values.properties, "PATTERN"), bits);
    EXPECT_EQ(property(values.properties, "COUNT"), "150");

    // A pattern the field holds is still shown on the page.
    values = generator(188, "INIT=LOW\nSTART=0\nWIDTH=1m\nCOUNT=100\nPATTERN=" + std::string(100, 'H') + "\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_FALSE(form.checked("MANUAL"));
        EXPECT_EQ(form.text("PATTERN").size(), 100);
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PATTERN"), std::string(100, 'H'));
}
