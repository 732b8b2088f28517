/*
 * Tests the property-definition text format through parse_propdefs, format_propdefs and the
 * default-definition load and save, against fixture files. Each test parses with "STRING" as the
 * default type and flattens the result with describe, so one string comparison checks every field
 * and the order of the definitions. Round trips format the definitions, parse the text again and
 * expect the same fields and the same bytes. A damaged text must fail with exactly one message and
 * leave the target vector untouched. The last test points the global library_paths at a temporary
 * folder, so it changes state that the rest of the process shares.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/propdef.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path fixture = fs::path(VKT_TEST_SOURCE_DIR) / "fixtures" / "propdefs" / "PROPDEFS.INI";
// Every file in this folder must have a row in the damaged-text test, which counts the folder's
// entries.
const fs::path damaged = fs::path(VKT_TEST_SOURCE_DIR) / "damaged" / "propdefs";

// Reads in binary so carriage returns and NUL bytes reach the parser unchanged; a file that cannot
// be opened reads as an empty string.
std::string readfile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One line per definition, with its seven fields joined by '|' and the type shown by name, e.g.
// "TOL|Tolerance|KEYEDIT|0|1|5%|3,1%,5%,10%".
std::string describe(const std::vector<PROPDEF>& defs)
{
    std::ostringstream out;
    for (const PROPDEF& def : defs)
        out << def.name << '|' << def.description << '|' << propdeftypename(def.type) << '|' << def.editmode << '|'
            << def.visibility << '|' << def.value << '|' << def.args << '\n';
    return out.str();
}

// Returns the first definition with the name; when there is none it records a non-fatal failure
// naming it and hands back an empty definition, so the caller's later checks fail instead of
// crashing.
const PROPDEF& find(const std::vector<PROPDEF>& defs, const char* name)
{
    for (const PROPDEF& def : defs) {
        if (def.name == name)
            return def;
    }
    // Static, so the returned reference stays valid after the function returns.
    static const PROPDEF none;
    ADD_FAILURE() << name;
    return none;
}

TEST(PropertyDefinitions, ReadInTheirOrderWithTheirDefaultsAndWrittenBackTheSame)
{
    std::vector<PROPDEF> defs;
    std::ostringstream messages;
    // 1 means the text was accepted; the collected messages are printed only if it was not.
    ASSERT_EQ(parse_propdefs(readfile(fixture), "STRING", defs, &messages), 1) << messages.str();
    // The last row expects STRING, the default type passed in, and a description equal to its
    // name.
    EXPECT_EQ(describe(defs),
        "PRIMITIVE|Primitive Type|KEYWORD|4|0||2,ANALOG,DIGITAL\n"
        "TOL|Tolerance|KEYEDIT|0|1|5%|3,1%,5%,10%\n"
        "PACKAGE|PCB Package|PACKAGE|0|0||1,DIL14\n"
        "STAGES|Stages|INTEGER|0|0|2|POZ\n"
        "GAIN|Gain|FLOAT|2|0||-1.5,10\n"
        "MODFILE|Model File|FILENAME|0|0||\"C:\\MODELS,OLD\",Model Files/*.MDF\n"
        "TRACE|Trace|TRACE|2|3|1|\n"
        "INIT|Initial State|STATE|0|0||\n"
        "MODDATA|Module Data|STRING|0|0||\n"
        "SPARE|SPARE|STRING|0|0|yes|\n");
    // Formatting must be stable: the written text parses back to the same fields and formats to
    // the same bytes again.
    const std::string written = format_propdefs(defs);
    std::vector<PROPDEF> again;
    ASSERT_EQ(parse_propdefs(written, "STRING", again, &messages), 1) << messages.str() << written;
    EXPECT_EQ(describe(again), describe(defs));
    EXPECT_EQ(format_propdefs(again), written);
}

TEST(PropertyDefinitions, CarriageReturnsInsideALineAreWrittenBackAsTheyStand)
{
    std::vector<PROPDEF> defs;
    std::ostringstream messages;
    ASSERT_EQ(
        parse_propdefs(readfile(fixture.parent_path() / "carriage-returns.txt"), "STRING", defs, &messages),
        1)
        << messages.str();
    // The length 29 is given because the expected args end in a NUL byte, where a char-pointer
    // constructor would stop.
    EXPECT_EQ(describe(defs), std::string("K|Kind|KEYWORD|0|0|x\ry|2,a\rb\0", 29) + "\n");
    std::vector<PROPDEF> again;
    ASSERT_EQ(parse_propdefs(format_propdefs(defs), "STRING", again, &messages), 1) << messages.str();
    EXPECT_EQ(describe(again), describe(defs));
}

TEST(PropertyDefinitions, ArgumentsReadAsKeywordsLimitsAndFileArguments)
{
    std::vector<PROPDEF> defs;
    // A null message stream is accepted.
    ASSERT_EQ(parse_propdefs(readfile(fixture), "STRING", defs, nullptr), 1);
    int count = 0;
    std::string keywords;
    // "1,DIL14" splits into the count 1 and the keyword text; STAGES, whose args are "POZ", yields
    // 0.
    ASSERT_EQ(find(defs, "PACKAGE").getkwdargs(count, keywords), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(keywords, "DIL14");
    EXPECT_EQ(find(defs, "STAGES").getkwdargs(count, keywords), 0);

    // Each row pairs args with whether getintlimits reports limits and the bounds expected; the
    // lower-case "noz" shows the named forms match regardless of case, and empty args give 0 with
    // the full int range.
    const struct {
        const char* args;
        int limited;
        int low;
        int high;
    } limits[] = {
        { "PNZ", 1, 1, INT_MAX },
        { "POZ", 1, 0, INT_MAX },
        { "NNZ", 1, INT_MIN, -1 },
        { "noz", 1, INT_MIN, 0 },
        { "-3,7", 1, -3, 7 },
        { "", 0, INT_MIN, INT_MAX },
    };
    for (const auto& l : limits) {
        PROPDEF def;
        def.type = PROPDEF::INTEGER;
        def.args = l.args;
        int low = 0;
        int high = 0;
        EXPECT_EQ(def.getintlimits(low, high), l.limited) << l.args;
        EXPECT_EQ(low, l.low) << l.args;
        EXPECT_EQ(high, l.high) << l.args;
    }
    double low = 0;
    double high = 0;
    // GAIN's args "-1.5,10" give the floating-point bounds.
    ASSERT_EQ(find(defs, "GAIN").getfplimits(low, high), 1);
    EXPECT_EQ(low, -1.5);
    EXPECT_EQ(high, 10);

    std::string folder, description, extension;
    // The folder is quoted so its comma does not split it; the description and extension are split
    // at '/'.
    ASSERT_EQ(find(defs, "MODFILE").getfnargs(folder, description, extension), 1);
    EXPECT_EQ(folder, "C:\\MODELS,OLD");
    EXPECT_EQ(description, "Model Files");
    EXPECT_EQ(extension, "*.MDF");
    PROPDEF file;
    file.type = PROPDEF::FILENAME;
    // An empty folder survives the round trip and comes back empty.
    file.setfnargs("", "Text Files", "*.TXT", 0);
    ASSERT_EQ(file.getfnargs(folder, description, extension), 1);
    EXPECT_EQ(folder + "|" + description + "|" + extension, "|Text Files|*.TXT");
    PROPDEF kinds;
    kinds.type = PROPDEF::KEYWORD;
    // setkwdargs puts the count in front of the keywords.
    kinds.setkwdargs(2, "A,B");
    EXPECT_EQ(kinds.args, "2,A,B");
    EXPECT_STREQ(PROPDEF::tracemodenames[3], "Debug");
}

TEST(PropertyDefinitions, DamagedTextsAreRefusedWithTheirLineAndColumn)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        { "noequals.txt", "line 2, column 1: '=' expected.\n" },
        { "unquoted.txt", "line 2, column 5: a quoted description expected.\n" },
        { "openquote.txt", "line 2, column 5: the description lacks its closing '\"'.\n" },
        { "badtype.txt", "line 2, column 17: unknown type 'WORD'.\n" },
        { "editmode.txt", "line 2, column 17: the edit mode is a number from 0 to 4.\n" },
        { "visibility.txt", "line 2, column 17: the visibility is a number from 0 to 3.\n" },
        { "limits.txt", "line 2, column 19: limits are PNZ, POZ, NNZ, NOZ or a minimum and a maximum.\n" },
        { "kwdcount.txt", "line 2, column 18: a keyword count expected.\n" },
        { "twice.txt", "line 3, column 4: property 'a' is defined twice.\n" },
        { "noname.txt", "line 2, column 1: a property name has 1 to 49 characters.\n" },
        { "badname.txt", "line 2, column 1: a property name is of letters, digits and signs other than \" , ; = { }.\n" },
        { "notype.txt", "line 2, column 16: ',' and a type expected.\n" },
        // A NUL would hide the rest of a field from the C calls; written back, the rest would be lost.
        { "type-then-nul.txt", "line 2, column 10: unknown type 'KEYWORD?\"junk'.\n" },
        { "editmode-then-nul.txt", "line 2, column 10: the edit mode is a number from 0 to 4.\n" },
    };
    // A damaged file added without a row here makes this count fail.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(damaged))
        ++files;
    EXPECT_EQ(files, static_cast<int>(std::size(cases))) << "every damaged text has its case here";
    for (const auto& c : cases) {
        // Preloaded with KEPT, so a refused text is seen to leave the vector as it was rather than
        // half filled.
        std::vector<PROPDEF> defs(1);
        defs[0].name = "KEPT";
        std::ostringstream messages;
        EXPECT_EQ(parse_propdefs(readfile(damaged / c.file), "STRING", defs, &messages), 0) << c.file;
        EXPECT_EQ(messages.str(), c.message) << c.file;
        ASSERT_EQ(defs.size(), 1u);
        EXPECT_EQ(defs[0].name, "KEPT");
    }
    std::vector<PROPDEF> defs;
    std::ostringstream messages;
    EXPECT_EQ(parse_propdefs("", "WORD", defs, &messages), 0);
    EXPECT_EQ(messages.str(), "line 0, column 1: unknown default type 'WORD'.\n");
}

TEST(PropertyDefinitions, TheDefaultsLoadFromTheLibraryFoldersAndSaveInPlace)
{
    const fs::path folder = vkt::test::makeTempSubfolder("library");
    fs::copy_file(fixture, folder / "PROPDEFS.INI");
    // Points the library search path at the temporary folder, in Windows form.
    std::strcpy(library_paths, towindowspath(folder.string()).c_str());
    std::vector<PROPDEF> defs;
    std::string error;
    // The fixture copy holds ten definitions.
    ASSERT_EQ(load_defaultdefs(defs, error), 1) << error;
    ASSERT_EQ(defs.size(), 10u);
    // Dropping SPARE and changing TOL's value makes the saved text differ from the fixture.
    defs.pop_back();
    defs[1].value = "1%";
    ASSERT_EQ(save_defaultdefs(defs), 1);
    const std::string saved = readfile(folder / "PROPDEFS.INI");
    // rfind from position 0 checks that the saved text begins with these two lines.
    EXPECT_EQ(saved.rfind("VERSION=8\n; the definitions every library shares\n", 0), 0u) << saved;
    std::vector<PROPDEF> again;
    ASSERT_EQ(load_defaultdefs(again, error), 1) << error;
    EXPECT_EQ(describe(again), describe(defs));

    // A header followed by a line without '=': the error is reported with the file name in front.
    std::ofstream(folder / "PROPDEFS.INI") << "*PROPDEFS\nX\n";
    EXPECT_EQ(load_defaultdefs(again, error), 0);
    EXPECT_EQ(error, "PROPDEFS.INI, line 2, column 1: '=' expected.\n");
    // With no library folder, both loading and saving fail.
    library_paths[0] = '\0';
    EXPECT_EQ(load_defaultdefs(again, error), 0);
    EXPECT_EQ(save_defaultdefs(defs), 0);
}

} // namespace
