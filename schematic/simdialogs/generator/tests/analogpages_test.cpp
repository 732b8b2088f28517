// The analog pages: the linked amplitude, timing, delay and width fields, and what they write.

#include <gtest/gtest.h>

#include "schematic/simdialogs/generator/tests/gendialog.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

TEST(AnalogPages, ASineGivenInCyclesPerGraphOpensInThatModeAndKeepsIt)
{
    Started started;
    // A period written as a fraction of TSTOP opens in the cycles-per-graph mode.
    GENERATOREDIT values = generator(57, "AMP=1\nPER=TSTOP/5\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("time2"));
        EXPECT_EQ(form.text("CYCLES"), "5");
        EXPECT_TRUE(form.enabled("CYCLES"));
        EXPECT_FALSE(form.enabled("FREQUENCY"));
        form.ok();
    });
    // The period keeps its TSTOP form rather than being written as a number.
    EXPECT_EQ(property(values.properties, "PER"), "TSTOP/5");

    edit(values, [](const GENFORM& form) {
        form.type("CYCLES", "8");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PER"), "TSTOP/8");
}

TEST(AnalogPages, TheAmplitudeGroupConvertsBetweenItsModesAndWritesTheModeChosen)
{
    Started started;
    GENERATOREDIT values = generator(57, defaultsof(1));
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("amp0"));
        EXPECT_EQ(form.text("PEAK"), "2");
        // With a peak of 2, the RMS is 2/2 divided by the square root of 2, which is 0.707107; the
        // field is greyed in this mode.
        EXPECT_EQ(form.text("RMS"), "0.707107");
        EXPECT_FALSE(form.enabled("RMS"));
        form.type("AMPLITUDE", "2.5");
        form.click("amp1");
        // Switching modes converts the typed amplitude: a peak of 2 × 2.5 = 5.
        EXPECT_EQ(form.text("PEAK"), "5");
        EXPECT_TRUE(form.enabled("PEAK"));
        EXPECT_FALSE(form.enabled("AMPLITUDE"));
        form.type("PEAK", "10");
        form.click("amp2");
        EXPECT_EQ(form.text("AMPLITUDE"), "5");
        // A peak of 10 gives amplitude 5 and RMS 5/√2 = 3.53553.
        EXPECT_EQ(form.text("RMS"), "3.53553");
        form.type("RMS", "2");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "RMS"), "2");
    // A property that is not written reads back as "(none)".
    EXPECT_EQ(property(values.properties, "AMP"), "(none)") << "one amplitude is written";
}

TEST(AnalogPages, FrequencyPeriodAndPhaseFollowOneAnother)
{
    Started started;
    GENERATOREDIT values = generator(57, "AMP=1\nFREQ=1k\nTD=250u\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("dp0"));
        // A 250 µs delay on a 1 kHz sine is a quarter period, so 90 degrees.
        EXPECT_EQ(form.text("PHASE"), "90");
        EXPECT_EQ(form.text("PERIOD"), "0.001");
        form.click("time1");
        form.type("PERIOD", "2m");
        form.click("dp1");
        // 250 µs over 2 ms is an eighth of a period, 45 degrees.
        EXPECT_EQ(form.text("PHASE"), "45") << "the delay over the new period";
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PER"), "0.002");
    // Only the quantities of the chosen modes are written: PER and PHASE replace FREQ and TD.
    EXPECT_EQ(property(values.properties, "FREQ"), "(none)");
    EXPECT_EQ(property(values.properties, "PHASE"), "45");
    EXPECT_EQ(property(values.properties, "TD"), "(none)");
}

TEST(AnalogPages, APulseWidthInPercentOpensInPercentAndIsStoredSo)
{
    Started started;
    GENERATOREDIT values = generator(58, "V1=0\nV2=5\nPW=25%\nFREQ=1k\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("w1"));
        EXPECT_EQ(form.text("WIDTH"), "25");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PW"), "25%");

    edit(values, [](const GENFORM& form) {
        form.type("WIDTH", "40");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PW"), "40%");

    edit(values, [](const GENFORM& form) {
        form.click("w0");
        // Switching to time converts the percentage to 40 % of the 1 ms period, 0.0004 s.
        EXPECT_EQ(form.text("WIDTH"), "0.0004") << "40 % of a 1 ms period";
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "PW"), "0.0004");
}

TEST(AnalogPages, TheExponentRefusesALowAboveTheHighAndAFallBeforeTheRise)
{
    Started started;
    RecordedBoxes recorded;
    GENERATOREDIT values = generator(63, "LOW=0\nHIGH=1\nTD1=1\nTAU1=1\nTD2=2\nTAU2=1\n");
    const int answer = edit(values, [](const GENFORM& form) {
        form.type("LOW", "2");
        form.ok();
        // A refused OK shows a message box and keeps the dialog open; the boxes are recorded in
        // order.
        EXPECT_TRUE(form.root->isVisible()) << "the dialog stays open";
        form.type("LOW", "0");
        form.type("TD2", "1");
        form.ok();
        EXPECT_TRUE(form.root->isVisible()) << "a fall starting with the rise is refused too";
        form.type("TD2", "3");
        form.ok();
    });
    // The third OK passes the checks and closes the dialog with 1.
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, "Low voltage must be less than high voltage!");
    EXPECT_EQ(boxes()[1].text, "Stop must be after start time!");
    EXPECT_EQ(property(values.properties, "TD2"), "3");
}

TEST(AnalogPages, ValuesAreNumbersWithSuffixesOrExpressionsOverPi)
{
    const struct {
        const char* text;
        bool valid;
        double value;
    } cases[] = {
        { "10k", true, 1e4 },
        { "4k7", true, 4700 },
        { " 2.5 ", true, 2.5 },
        { "2*PI", true, 6.28318530718 },
        { "1/(2*pi*1k)", true, 1.5915494309e-4 },
        { "1 2", false, 0 },
        { "abc", false, 0 },
        { "", false, 0 },
        { "1/0", false, 0 },
    };
    for (const auto& c : cases) {
        double value = 0;
        // readgenvalue reports whether the text is valid and writes the number on success.
        EXPECT_EQ(readgenvalue(c.text, value), c.valid) << c.text;
        if (c.valid) {
            // A relative tolerance of 1e-9. "4k7" is read as 4.7k, with the suffix standing for
            // the decimal point.
            EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-9) << c.text;
        }
    }
}

// A value typed moves the greyed fields worked out from it at once, not at the next mode change,
// and every field typed is written.
TEST(AnalogPages, ATypedValueMovesItsGreyedFieldsAtOnceAndEveryTypedFieldIsWritten)
{
    Started started;
    GENERATOREDIT values = generator(57, defaultsof(1));
    edit(values, [](const GENFORM& form) {
        form.type("AMPLITUDE", "2.5");
        EXPECT_EQ(form.text("PEAK"), "5");
        // 2.5/√2 = 1.76777.
        EXPECT_EQ(form.text("RMS"), "1.76777");
        form.type("FREQUENCY", "5");
        EXPECT_EQ(form.text("PERIOD"), "0.2");
        form.type("PHASE", "90");
        // 90 degrees is a quarter of the 0.2 s period.
        EXPECT_EQ(form.text("DELAY"), "0.05");
        form.type("FREQUENCY", "10");
        // Changing the frequency recomputes the delay from the kept phase: a quarter of 0.1 s.
        EXPECT_EQ(form.text("DELAY"), "0.025") << "the phase over the new period";
        form.type("OFFSET", "1");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "AMP"), "2.5");
    EXPECT_EQ(property(values.properties, "FREQ"), "10");
    EXPECT_EQ(property(values.properties, "OFFSET"), "1");
    EXPECT_EQ(property(values.properties, "PHASE"), "90");
}
