/*
 * Tests the packaging table in several ways: writing its rows as a pinout script that PINOUT
 * compiles, filling the table back from a compiled pinout, checking a packaging before it is
 * committed, pasting clipboard scripts as new packagings, and merging packagings into a device's
 * property text. EDIT ties a PACKAGESESSION to its own packagings, entries, default name and
 * recording prompts. It fills the table from PINSPEC entries, overrides chosen cells, and adds one
 * DIL14 packaging as selection 0. Each test then calls the free functions on the session or its
 * table and reads back the script text, the prompts and the packagings.
 */
#include "schematic/libtools/packagingtable.h"

#include "platform/hulvane/pinout.h"
#include "schematic/libtools/tests/packagefixture.h"
#include "schematic/objects/modelfaults.h"
#include "testsupport/testpaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A cell to overwrite after the table is filled. It names the row by display name (a bus member as
// D[0]), the element column counted from 0, and the text to put there.
struct CELL {
    const char* pin; // display name
    int element;
    const char* text;
};

// A device's packagings being edited, its table filled from its entries.
struct EDIT {
    // The session is built from references to the members declared before it, which are
    // packagings, entries, defaultname and prompts. That declaration order ensures they exist
    // before the session is constructed.
    EDIT(const std::vector<PINSPEC>& pins, int elements, const std::vector<CELL>& cells = {})
        : session(packagings, entries, defaultname, prompts)
    {
        // Passing elements - 1 as lastelement makes every pin span all elements, so each row gets
        // one cell per element.
        addentries(entries, pins, elements - 1);
        session.table.elements = elements;
        fillpintable(session.table, entries, nullptr, elements);
        // The overrides replace whatever fillpintable put in those cells from the entries'
        // numbers.
        for (const CELL& cell : cells)
            row(cell.pin).cells[static_cast<size_t>(cell.element)] = cell.text;
        // The packaging is added after the fill. Selection 0 points at it, which is the only
        // packaging the tests start with.
        packagings.push_back(std::make_unique<PACKAGING>("DIL14"));
        session.selected = 0;
    }
    // Throws rather than returning some other row, so a mistyped pin name fails the test at once.
    PINROW& row(const std::string& pin)
    {
        for (PINROW& r : session.table.rows) {
            if (r.pin == pin)
                return r;
        }
        throw std::runtime_error("no row " + pin);
    }
    std::string script(const char* eol = "\n")
    {
        // Passing null as the prefix means the script starts with its own *PINOUT line, with no
        // clipboard header before it.
        return writepinoutscript(session.table, "DIL14", nullptr, eol);
    }
    // Every cell as the table shows it, a row a line.
    std::string shown() const
    {
        std::string text;
        // Uses celltext, not the stored cells, so markers the table shows, such as "---" for a
        // suppressed pin, are part of the snapshot.
        for (int r = 0; r < static_cast<int>(session.table.rows.size()); ++r) {
            for (int c = 0; c < session.table.columns(); ++c)
                text += session.table.celltext(r, c) + "|";
            text += "\n";
        }
        return text;
    }

    PACKAGINGS packagings;
    PINENTRIES entries;
    std::string defaultname;
    RECORDINGPROMPTS prompts;
    PACKAGESESSION session;
};

// Four members of bus D[0..3] with no pad numbers. addentries shows them as D[0] to D[3], and all
// four share the pin id D[0..3].
const std::vector<PINSPEC> bus = { { "D0", "", 1, "D[0..3]" }, { "D1", "", 1, "D[0..3]" },
    { "D2", "", 1, "D[0..3]" }, { "D3", "", 1, "D[0..3]" } };

} // namespace

TEST(PinoutWriter, WritesEachRowAsTheCompilerReadsIt)
{
    struct WRITE {
        const char* what;
        std::vector<PINSPEC> pins;
        int elements;
        std::vector<CELL> cells;
        const char* rows; // the script after its two header lines
    };
    // Each row of the expected script follows from the cell texts. Pads of separate elements are
    // joined by commas, while a comma inside one cell becomes a slash. A bus is one row listing
    // its members' pads, an empty cell is written as ?, and braces in a name are doubled. The
    // hidden VCC repeats its number for each element and is named again in COMMON.
    const WRITE cases[] = {
        { "a pin on pads 1 and 8 of two elements", { { "A", "" } }, 2, { { "A", 0, "1" }, { "A", 1, "8" } },
            "{PIN \"A\" = 1,8}\n" },
        { "two pads in one cell", { { "B", "3,4" } }, 1, {}, "{PIN \"B\" = 3/4}\n" },
        { "a bus is one row", bus, 1,
            { { "D[0]", 0, "1" }, { "D[1]", 0, "2" }, { "D[2]", 0, "3" }, { "D[3]", 0, "4" } },
            "{PIN \"D[0..3]\" = 1,2,3,4}\n" },
        { "a bus written downwards", { { "Q0", "1", 1, "Q[1..0]" }, { "Q1", "2", 1, "Q[1..0]" } }, 1, {},
            "{PIN \"Q[1..0]\" = 2,1}\n" },
        { "an empty cell", { { "A", "" } }, 1, {}, "{PIN \"A\" = ?}\n" },
        { "braces doubled", { { "X{1}", "5" } }, 1, {}, "{PIN \"X{{1}}\" = 5}\n" },
        { "a common pin named once", { { "A", "" }, { "VCC", "14", 0, nullptr, 1 } }, 2,
            { { "A", 0, "1" }, { "A", 1, "8" } },
            "{PIN \"A\" = 1,8}\n{PIN \"VCC\" = 14,14}\n{COMMON=VCC}\n" },
    };
    for (const WRITE& c : cases) {
        SCOPED_TRACE(c.what);
        EDIT edit(c.pins, c.elements, c.cells);
        const std::string script = edit.script();
        // Every script starts with the same two header lines: the package name, then the element
        // count.
        EXPECT_EQ(script, "*PINOUT DIL14\n{ELEMENTS=" + std::to_string(c.elements) + "}\n" + c.rows);
        PINOUT pinout;
        std::ostringstream log;
        // compile returns 1 for a script it accepts. Its log is printed only if that fails.
        EXPECT_EQ(pinout.compile(script, &log), 1) << log.str();
    }
}

TEST(PinoutWriter, ClipboardLinesAndPrefix)
{
    EDIT edit({ { "A", "1" } }, 1);
    edit.session.table.ncpins = "5,6";
    edit.session.table.swaps = { "A, B" };
    edit.session.table.gateswap = 1;
    // The prefix comes first, and every line ends in the requested CRLF. The NC pads, swap groups
    // and gate swap follow the pin rows, with the swap group's "A, B" written as A,B.
    EXPECT_EQ(writepinoutscript(edit.session.table, "SO8", "*PINOUT OLD", "\r\n"),
        "*PINOUT OLD\r\n*PINOUT SO8\r\n{ELEMENTS=1}\r\n{PIN \"A\" = "
        "1}\r\n{NC=5,6}\r\n{PINSWAP=A,B}\r\n{GATESWAP=TRUE}\r\n");
}

TEST(PinoutWriter, AWrittenTableCompilesAndFillsBackCellForCell)
{
    EDIT edit({ { "A", "" }, { "B", "" }, { "C", "" }, { "VCC", "14", 0, nullptr, 1 },
                  { "D0", "", 1, "D[0..1]" }, { "D1", "", 1, "D[0..1]" } },
        2,
        { { "A", 0, "1" }, { "A", 1, "8" }, { "B", 0, "3,4" }, { "B", 1, "5" }, { "D[0]", 0, "9" },
            { "D[0]", 1, "11" }, { "D[1]", 0, "10" }, { "D[1]", 1, "12" } });
    // C keeps its entry but is marked suppressed, so the round trip must carry suppression as well
    // as pad numbers.
    edit.row("C").entry->suppressed = 1;
    PACKAGING_PIN power;
    power.name = power.displayname = power.pinid = "VSS";
    power.number = "13";
    power.type = 7;
    power.hidden = 1;
    power.lastelement = 1;
    // A hidden power pin spanning elements 0 and 1 is added straight through addpinrow, not
    // through EDIT's constructor, so a row added that way must survive the round trip too.
    addpinrow(edit.session.table, nullptr, *edit.entries.add(power));
    edit.session.table.ncpins = "2";
    edit.session.table.swaps = { "A, B" };
    edit.session.table.gateswap = 1;
    // Snapshot taken before writing. Refilling from the compiled pinout must reproduce it cell for
    // cell.
    const std::string before = edit.shown();
    const std::string script = edit.script();

    PINOUT pinout("DIL14");
    std::ostringstream log;
    ASSERT_EQ(pinout.compile(script, &log), 1) << log.str() << script;
    // The element count comes from the compiled pinout, not from EDIT, so the table is rebuilt
    // only from what the script said.
    fillpintable(edit.session.table, edit.entries, &pinout, pinout.getelements());
    EXPECT_EQ(edit.shown(), before) << script;
    EXPECT_EQ(edit.session.table.ncpins, "2");
    EXPECT_EQ(edit.session.table.swaps, std::vector<std::string> { "A, B" });
    EXPECT_EQ(edit.session.table.gateswap, 1);
    // B was written as 3/4 in the script and is read back into the cell as 3,4.
    EXPECT_EQ(edit.row("B").cells[0], "3,4") << "pads 3/4 show as 3,4";
    // Row 2 is C because rows follow entry order A, B, C.
    EXPECT_EQ(edit.session.table.celltext(2, COLUMN_FIRSTELEMENT), "---") << "C stays suppressed";
    EXPECT_EQ(edit.script(), script) << "written again, the same script";
}

TEST(PackagingCheck, ProblemsAreToldInOneBoxAndDuplicatesHighlighted)
{
    struct CHECK {
        const char* what;
        std::vector<PINSPEC> pins;
        int elements;
        std::vector<CELL> cells;
        const char* told;
    };
    // Twelve pins all on pad 12, enough that the message gives a count instead of their names.
    std::vector<PINSPEC> twelve;
    static const char* const names[]
        = { "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12" };
    for (const char* name : names)
        twelve.push_back({ name, "12" });
    // A single problem is worded as one sentence after "because", while two or more become a dash
    // list. In the first case, pad 15 lies beyond the 14 pads the preview knows for DIL14, and the
    // pin in element 1 is named A:B.
    const CHECK cases[] = {
        { "one problem: one sentence", { { "A", "" } }, 2, { { "A", 0, "1" }, { "A", 1, "15" } },
            "Packaging DIL14 could not be saved because the pin number '15' specified for pin A:B was not "
            "found in "
            "the PCB package." },
        { "a pad used twice", { { "A", "12" }, { "B", "12" }, { "C", "3" } }, 1, {},
            "Packaging DIL14 could not be saved because pin number '12' is duplicated in pin(s): A and B" },
        { "several problems: a list", { { "A", "12" }, { "B", "12" }, { "C", "" }, { "E", ",4" } }, 1, {},
            "Packaging DIL14 could not be saved because:\n"
            "- A multiple pin number for pin 'E' contains a leading or trailing comma.\n"
            "- No pin number has been entered for pin(s): C\n"
            "- Pin number '12' is duplicated in pin(s): A and B" },
        { "twelve pins on one pad", twelve, 1, {},
            "Packaging DIL14 could not be saved because pin number '12' is duplicated in pin(s): too many "
            "pins to list "
            "(12)" },
    };
    for (const CHECK& c : cases) {
        SCOPED_TRACE(c.what);
        EDIT edit(c.pins, c.elements, c.cells);
        // FAKEPREVIEW gives DIL14 pads "1" to "14", so padexists is true only for those.
        FAKEPREVIEW preview("DIL14", 14);
        edit.session.preview = &preview;
        edit.session.uselibraries = 1;
        // A failed check returns 0 and tells all its problems in one box.
        EXPECT_EQ(checkpackaging(edit.session, 0), 0);
        ASSERT_EQ(edit.prompts.told.size(), 1u);
        EXPECT_EQ(edit.prompts.told[0], c.told);
        // Committing with the check on fails the same way and leaves the packaging's pinout null.
        EXPECT_EQ(commitpackaging(edit.session, 0, 1), 0);
        EXPECT_EQ(edit.packagings[0]->pinout, nullptr) << "a failed check keeps the old pinout";
    }
    // Only the pins that share pad 12 get their element-0 cell highlighted. C on pad 3 stays
    // plain.
    EDIT pair({ { "A", "12" }, { "B", "12" }, { "C", "3" } }, 1);
    checkpackaging(pair.session, 0);
    EXPECT_TRUE(pair.row("A").highlighted[0] && pair.row("B").highlighted[0]);
    EXPECT_FALSE(pair.row("C").highlighted[0]);
}

TEST(PackagingCheck, SwapGroupsAndTheCommitWithoutCheck)
{
    EDIT edit({ { "A", "1" }, { "B", "" } }, 1);
    edit.row("B").entry->suppressed = 1;
    edit.session.table.swaps = { "A, B", "Z" };
    EXPECT_EQ(checkpackaging(edit.session, 0), 0);
    // B exists but is suppressed, and Z is no pin at all. Each gets its own line in the same list.
    EXPECT_EQ(edit.prompts.told.at(0),
        "Packaging DIL14 could not be saved because:\n"
        "- Pin 'B' is listed as swappable but is suppressed in this packaging.\n"
        "- Pin 'Z' is listed as swappable but is not present in packaging.");
    EDIT empty({ { "A", "" } }, 1);
    // With the check off, the empty cell for A is written as ? and compiles to an empty pad
    // string. The committed pinout is then marked as owned by its packaging.
    ASSERT_EQ(commitpackaging(empty.session, 0, 0), 1) << "without the check an empty cell is written as ?";
    EXPECT_STREQ(empty.packagings[0]->pinout->getelementpinnum(0, "A"), "");
    EXPECT_EQ(empty.packagings[0]->owned, 1);
}

TEST(PinoutPaste, TwoClipboardScriptsBecomeTwoPackagings)
{
    EDIT source({ { "A", "1" }, { "B", "2" } }, 1);
    // The clipboard holds two written scripts, a line that is no script, and a third script with
    // no pins. The test expects only the first two to become packagings.
    const std::string clipboard = writepinoutscript(source.session.table, "dil8", nullptr, "\r\n")
        + writepinoutscript(source.session.table, "SO8", nullptr, "\r\n")
        + "Not a script\r\n*PINOUT THIRD\r\n{ELEMENTS=1}\r\n";
    EDIT edit({ { "A", "" }, { "B", "" } }, 1);
    edit.packagings.clear();
    edit.session.selected = -1;
    EXPECT_EQ(pastepinoutscripts(edit.session, clipboard), 2);
    ASSERT_EQ(edit.packagings.size(), 2u);
    // The name written as dil8 comes back as DIL8.
    EXPECT_EQ(edit.packagings[0]->name, "DIL8");
    EXPECT_EQ(edit.packagings[1]->name, "SO8");
    // The selection moves to the last packaging pasted, and its pads fill the table. No question
    // is asked because neither name already existed.
    EXPECT_EQ(edit.session.selected, 1);
    EXPECT_EQ(edit.row("B").cells[0], "2") << "the last one pasted is shown";
    EXPECT_TRUE(edit.prompts.asked.empty());

    edit.prompts.answer = 0;
    // Pasting SO8 again asks before replacing it, and the name appears in the question in quotes.
    // Answering 0 pastes nothing and leaves SO8 with pad 1 for A.
    EXPECT_EQ(
        pastepinoutscripts(edit.session, "*PINOUT SO8\n{ELEMENTS=1}\n{PIN \"A\" = 7}\n{PIN \"B\" = 8}\n"), 0);
    ASSERT_EQ(edit.prompts.asked.size(), 1u);
    EXPECT_NE(edit.prompts.asked[0].find("('SO8')"), std::string::npos);
    EXPECT_STREQ(edit.packagings[1]->pinout->getelementpinnum(0, "A"), "1") << "No keeps the packaging";

    edit.prompts.answer = 1;
    // A script that fails to compile is refused with a message naming it, and nothing is pasted.
    EXPECT_EQ(pastepinoutscripts(edit.session, "*PINOUT BAD\n{PIN A}\n"), 0);
    EXPECT_EQ(edit.prompts.told.back(),
        "Pinout 'BAD' is syntactically incorrect and cannot be pasted into the packaging tool.\nThe paste "
        "operation has "
        "been aborted.");
}

TEST(DevicePackagings, PropertyTextKeepsItsLinesAndTakesTheScripts)
{
    // A line of over 9000 characters is appended to the old text to show that lines are copied
    // whole, however long.
    const std::string longline = "DESC=" + std::string(9000, 'x');
    // The old text holds a pinout OLD, a PACKAGE property definition and default that name it, and
    // a PINSWAP line. The expectations below check that all of these are replaced.
    const std::string old
        = "{*DEVICE}\n{NAME=7400}\n{PINOUT=OLD}\n\n*PINOUT OLD\n{ELEMENTS=1}\n{PIN \"A\" = 1}\n"
          "{*PROPDEFS}\n{PACKAGE=\"PCB Package\",PACKAGE,1,OLD}\n{VALUE=\"Value\",STRING}\n"
          "{*COMPONENT}\n{PACKAGE=OLD}\n{PINSWAP=A,B}\n{VALUE=7400}\n";
    EDIT edit({ { "A", "" }, { "B", "" }, { "VCC", "14", 0, nullptr, 1 } }, 2,
        { { "A", 0, "1" }, { "A", 1, "4" }, { "B", 0, "2" }, { "B", 1, "5" } });
    edit.session.table.swaps = { "A, B" };
    // DIL14 is committed with the check on before SO14 is added, so both packagings carry a
    // compiled pinout.
    ASSERT_EQ(commitpackaging(edit.session, 0, 1), 1)
        << (edit.prompts.told.empty() ? "" : edit.prompts.told[0]);
    edit.packagings.push_back(std::make_unique<PACKAGING>("SO14"));
    edit.session.selected = 1;
    edit.row("A").cells = { "11", "14" };
    edit.row("B").cells = { "12", "13" };
    edit.row("VCC").cells = { "7", "7" };
    ASSERT_EQ(commitpackaging(edit.session, 1, 1), 1);

    // SO14 is named as the default package, and the last argument is 0. With 1, as tested further
    // down, the NAME line is not in the result.
    const std::string text = builddevicepackagings(old.c_str(), edit.packagings, "SO14", 0);
    // The merged text is also written out as a file, so it can be inspected when a test fails.
    std::ofstream(std::filesystem::path(VKT_ARTIFACTS_DIR) / "pinout-roundtrip.txt") << text;
    EXPECT_NE(text.find("{NAME=7400}\n"), std::string::npos);
    EXPECT_NE(
        builddevicepackagings((old + longline).c_str(), edit.packagings, "SO14", 0).find(longline + "\n"),
        std::string::npos)
        << "a long line is kept whole";
    EXPECT_EQ(text.find("OLD"), std::string::npos) << "the old pinout and its properties are gone";
    EXPECT_EQ(text.find("{PINSWAP=A,B}\n{VALUE"), std::string::npos) << "the swaps live in the scripts";
    // The PACKAGE definition now counts two packagings and lists them by name.
    EXPECT_NE(text.find("PACKAGE=\"PCB Package\",PACKAGE,2,DIL14,SO14\n"), std::string::npos);
    EXPECT_NE(text.find("{VALUE=7400}\nPACKAGE=SO14\n"), std::string::npos);
    EXPECT_EQ(
        builddevicepackagings(old.c_str(), edit.packagings, "SO14", 1).find("NAME=7400"), std::string::npos);

    // Sections the text lacks go before the scripts, where they end no script.
    const std::string bare = builddevicepackagings("{*DEVICE}\n{NAME=7400}\n", edit.packagings, "SO14", 0);
    // Given bare text, the component section is placed before the first pinout script, so no
    // script runs on into it.
    EXPECT_LT(bare.find("{*COMPONENT}"), bare.find("*PINOUT"));
    // Each script compiles from where it stands in the text.
    for (const char* name : { "DIL14", "SO14" }) {
        const size_t at = text.find(std::string("*PINOUT ") + name);
        ASSERT_NE(at, std::string::npos);
        PINOUT pinout;
        ASSERT_EQ(pinout.compile(text.substr(at), nullptr), 1) << name;
        std::string script = pinout.getscript();
        // Each substring runs to the end of the text. Its compiled script is trimmed of trailing
        // newlines and compared with one newline added, so a different number of blank lines after
        // it does not count as a change.
        script.erase(script.find_last_not_of('\n') + 1);
        EXPECT_EQ(script + "\n", edit.packagings[name[0] == 'D' ? 0 : 1]->pinout->getscript());
    }
}
