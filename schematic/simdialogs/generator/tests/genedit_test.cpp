// The generator dialog: the row it opens on, the page of each row, manual editing, and what OK
// writes back.

#include <gtest/gtest.h>

#include "schematic/simdialogs/generator/tests/gendialog.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

namespace {

// Each numeric value of a reads as the same number in b, texts are equal, no name is added or lost.
void expectsamevalues(const std::string& a, const std::string& b, const char* row)
{
    // Both texts are parsed into lists in which each value is stored right after its name's
    // terminating zero, which is how the value pointer is found below.
    PROPLIST left(0, 1);
    PROPLIST right(0, 1);
    PROPTEXT(a.c_str()).getprops(nullptr, left, 0, 0);
    PROPTEXT(b.c_str()).getprops(nullptr, right, 0, 0);
    ASSERT_EQ(left.count, right.count) << row << ": " << a << " / " << b;
    for (int i = 0; i < left.count; ++i) {
        const char* name = static_cast<const char*>(left.ptr(i));
        const char* value = name + std::strlen(name) + 1;
        const char* other = right[name];
        ASSERT_NE(other, nullptr) << row << ": " << name;
        double x, y;
        // When both sides read as numbers they are compared as doubles, so 500m and 0.5 match; any
        // other values must be equal ignoring case.
        if (readgenvalue(value, x) && readgenvalue(other, y))
            EXPECT_DOUBLE_EQ(x, y) << row << ": " << name;
        else
            EXPECT_STRCASEEQ(value, other) << row << ": " << name;
    }
}

} // namespace

TEST(GeneratorDialog, EveryRowOnItsDefaultsConfirmedKeepsItsProperties)
{
    Started started;
    RecordedBoxes recorded;
    CONTROLS controls;
    // Each row is opened on its own defaults and confirmed at once. OK must return 1, give the
    // row's title and keep its kind.
    for (int row = 0; row < GENERATORROWS; ++row) {
        const std::string properties = defaultsof(row);
        GENERATOREDIT values = generator(generatorrows[row].code, properties);
        std::string title;
        ASSERT_EQ(edit(values,
                      [&](const GENFORM& form) {
                          title = form.title();
                          form.ok();
                      }),
            1)
            << generatorrows[row].name;
        EXPECT_EQ(title, std::string(generatorrows[row].name) + " Generator Properties");
        EXPECT_EQ(values.kind, generatorrows[row].code);
        // Digital pages write a value whose formatted text differs (500m becomes 0.5).
        if (generatorrows[row].code < 184) {
            EXPECT_EQ(values.properties, properties) << generatorrows[row].name;
        }
        expectsamevalues(properties, values.properties, generatorrows[row].name);
    }
    // A box means the defaults could not be shown on the page, so any box recorded during the loop
    // fails the test.
    for (const Box& box : boxes())
        ADD_FAILURE() << box.text;
}

TEST(GeneratorDialog, TheOlderDigitalKindOpensOnTheRowItsPropertiesDescribe)
{
    const struct {
        const char* properties;
        const char* row;
    } cases[] = {
        { "PEDGE=1", "Digital Edge" },
        { "NEDGE=1", "Digital Edge" },
        { "NPULSE=1 FOR 1", "Digital Pulse" },
        { "SCRIPT=X", "TRIVOLA" },
        { "COUNT=0", "Digital State" },
        { "COUNT=1", "Digital Edge" },
        { "COUNT=2", "Digital Pulse" },
        { "", "Digital Clock" },
        { "COUNT=-1,MARK=1", "Digital Pattern" },
        { "COUNT=7", "Digital Pattern" },
    };
    // Kind 60 must resolve to a row coded 184 or higher. The edge, pulse and script keywords
    // decide first, and COUNT decides when none of them is given: 0, 1 and 2 pick their rows,
    // while -1 with MARK and 7 both pick the pattern.
    for (const auto& c : cases) {
        PROPLIST list(c.properties);
        const int row = generatorrowfor(60, list);
        ASSERT_GE(row, 0) << c.properties;
        EXPECT_STREQ(generatorrows[row].name, c.row) << c.properties;
        EXPECT_GE(generatorrows[row].code, 184) << c.properties;
    }
    PROPLIST none("");
    // Kind 57 opens on row 1; kind 42 has no row, so the dialog falls back to row 0.
    EXPECT_EQ(generatorrowfor(57, none), 1);
    EXPECT_EQ(generatorrowfor(42, none), 0) << "a kind without a row opens on the first";
}

TEST(GeneratorDialog, NameFlagsAndTypeAreTakenOnOkAndCancelChangesNothing)
{
    Started started;
    GENERATOREDIT values = generator(56, defaultsof(0));
    // Cancel returns 0 and throws away the typed name and the ISOLATE click.
    ASSERT_EQ(edit(values,
                  [](const GENFORM& form) {
                      form.type("NAME", "CHANGED");
                      form.click("ISOLATE");
                      form.cancel();
                  }),
        0);
    EXPECT_EQ(values.name, "G1");
    EXPECT_EQ(values.isolate, 0);

    ASSERT_EQ(edit(values,
                  [](const GENFORM& form) {
                      EXPECT_TRUE(form.page("cfg_dc"));
                      form.type("NAME", "VIN");
                      form.click("ISOLATE");
                      form.click("CSOURCE");
                      // Clicking type1 moves to the sine page and changes the title. Because
                      // CSOURCE was clicked first, the offset label reads in amps, and OK writes
                      // kind 57.
                      form.click("type1");
                      EXPECT_TRUE(form.page("cfg_sine"));
                      EXPECT_EQ(form.title(), "Sine Generator Properties");
                      EXPECT_EQ(form.text("OFFSETLABEL"), "Offset (Amps):");
                      form.ok();
                  }),
        1);
    EXPECT_EQ(values.name, "VIN");
    EXPECT_EQ(values.kind, 57);
    EXPECT_EQ(values.isolate, 1);
    EXPECT_EQ(values.currentsource, 1);
    EXPECT_EQ(property(values.properties, "AMP"), "1") << "the new page's defaults are written";
    EXPECT_EQ(property(values.properties, "FREQ"), "1");
}

TEST(GeneratorDialog, CurrentSourceRelabelsTheFieldsAndIsOnlyForAnalogRows)
{
    Started started;
    GENERATOREDIT values = generator(56, defaultsof(0));
    edit(values, [](const GENFORM& form) {
        EXPECT_EQ(form.text("VLABEL"), "Voltage (Volts):");
        form.click("CSOURCE");
        EXPECT_EQ(form.text("VLABEL"), "Current (Amps):");
        // type9 disables CSOURCE. OK then writes currentsource as 0 even though it was checked
        // before.
        form.click("type9");
        EXPECT_FALSE(form.enabled("CSOURCE"));
        form.ok();
    });
    EXPECT_EQ(values.currentsource, 0) << "a digital generator drives no current";
}

TEST(GeneratorDialog, AValueThePageCannotShowHandsOverToManualEditingNamingIt)
{
    Started started;
    RecordedBoxes recorded;
    // abc is not a number the sine page can show, so the dialog opens in manual mode on the
    // generic text page, with HIDEALL disabled. OK shows one box naming AMP.
    GENERATOREDIT values = generator(57, "AMP=abc\nFREQ=2\n");
    ASSERT_EQ(edit(values,
                  [](const GENFORM& form) {
                      EXPECT_TRUE(form.checked("MANUAL"));
                      EXPECT_FALSE(form.enabled("HIDEALL"));
                      EXPECT_TRUE(form.page("cfg_genprops"));
                      EXPECT_EQ(form.text("TEXT"), "AMP=abc\nFREQ=2\n");
                      form.ok();
                  }),
        1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("This Sine generator has a property 'AMP'"), std::string::npos)
        << boxes()[0].text;
    EXPECT_EQ(property(values.properties, "AMP"), "abc");
    // The text is kept as typed, and MANUALEDITS=TRUE makes the next opening go straight to manual
    // mode.
    EXPECT_EQ(property(values.properties, "MANUALEDITS"), "TRUE");

    // Opened again it stays in manual mode; leaving it shows the page on what the text says.
    boxes().clear();
    values.properties = "MANUALEDITS=TRUE\nAMP=3\n";
    ASSERT_EQ(edit(values,
                  [](const GENFORM& form) {
                      EXPECT_TRUE(form.page("cfg_genprops"));
                      // Leaving manual mode parses the text into the sine page, so AMP=3 appears
                      // as AMPLITUDE. OK then drops the MANUALEDITS mark and shows no box.
                      form.click("MANUAL");
                      ASSERT_TRUE(form.page("cfg_sine"));
                      EXPECT_EQ(form.text("AMPLITUDE"), "3");
                      EXPECT_TRUE(form.enabled("HIDEALL"));
                      form.ok();
                  }),
        1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(property(values.properties, "MANUALEDITS"), "(none)");
    EXPECT_EQ(property(values.properties, "AMP"), "3");
}

TEST(GeneratorDialog, ShownPropertiesAreWrittenWithoutBracesAndMarked)
{
    Started started;
    GENERATOREDIT values = generator(56, defaultsof(0));
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("HIDEALL"));
        // With HIDEALL unchecked, shown values are written without braces, and a hidden
        // HIDDENPROPS=FALSE records the choice.
        form.click("HIDEALL");
        form.type("VALUE", "5");
        form.ok();
    });
    EXPECT_EQ(values.properties, "VALUE=5\n{HIDDENPROPS=FALSE}\n");
}

// Each type's page reads the generator's properties or what it left itself: a round trip through
// the pulse (whose start is TD) leaves the sine's phase a phase. What was typed for a type is kept
// while the dialog is open; a type not chosen writes nothing, as the dialog says.
TEST(GeneratorDialog, ATypeKeepsWhatWasTypedForItAndOnlyTheChosenTypeIsWritten)
{
    Started started;
    GENERATOREDIT values = generator(57, defaultsof(1));
    ASSERT_EQ(edit(values,
                  [](const GENFORM& form) {
                      EXPECT_TRUE(form.checked("dp1")) << "the sine's defaults give a phase";
                      // The phase is typed on the sine page. After type2, HIGH is typed on the
                      // other page, and coming back shows that each page kept its own text while
                      // the note names the page left.
                      form.type("PHASE", "90");
                      form.click("type2");
                      EXPECT_EQ(form.text("NOTE"),
                          "Values typed for Sine are not written unless that type is chosen.");
                      form.type("HIGH", "5");
                      form.click("type1");
                      EXPECT_TRUE(form.checked("dp1")) << "still a phase";
                      EXPECT_EQ(form.text("PHASE"), "90");
                      EXPECT_EQ(form.text("NOTE"),
                          "Values typed for Pulse are not written unless that type is chosen.");
                      form.click("type2");
                      EXPECT_EQ(form.text("HIGH"), "5") << "kept for the pulse";
                      form.click("type1");
                      form.ok();
                  }),
        1);
    // Only the chosen page is written: PHASE is 90, and neither TD nor the V2 that HIGH maps to
    // appears.
    EXPECT_EQ(values.kind, 57);
    EXPECT_EQ(property(values.properties, "PHASE"), "90");
    EXPECT_EQ(property(values.properties, "TD"), "(none)");
    EXPECT_EQ(property(values.properties, "V2"), "(none)") << "the pulse's value is not the sine's";
}
