// The Tools commands run on a design of real components: Search and Tag through its form, the
// property assignment tool over its scopes, the annotator, the ASCII data import, the electrical
// rules check and the netlist and model compilers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/containers/proplist.h"
#include "framework/documents/applnproject.h"
#include "platform/drelm/textviewer.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/childsheet.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/selectoranswer.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/app/tools/tavitools.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/objects/component.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

namespace fs = std::filesystem;
using tavitest::WINDOWED;
using tavitest::withtavi;

// The component of the reference on any root sheet (its sheet left current); null when none.
COMPONENT* find(const char* reference)
{
    // Each root sheet is made current in turn. On a match, that sheet stays current. When nothing
    // matches, the last root sheet is left current.
    DESIGN& design = getdesign();
    for (SHEET* sheet : design.getrootsheets()) {
        design.selectsheet(sheet);
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* part = dynamic_cast<COMPONENT*>(item);
                part && std::string(part->getprop("REF")) == reference)
                return part;
    }
    return nullptr;
}

// The references of the tagged parts of every root sheet, sheet by sheet; the sheet current
// before stays current.
std::string taggedparts()
{
    DESIGN& design = getdesign();
    // Remembered before the sheets are walked, and selected again at the end.
    SHEET* current = design.getcurrentsheet();
    std::string text;
    for (SHEET* sheet : design.getrootsheets()) {
        design.selectsheet(sheet);
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* part = dynamic_cast<COMPONENT*>(item); part && part->istagged())
                text += (text.empty() ? "" : " ") + std::string(part->getprop("REF"));
    }
    design.selectsheet(current);
    return text;
}

// The design of the tests with a third root sheet holding R4, the first sheet current.
DESIGN& threesheets()
{
    // R4 goes on the sheet that is current after addrootsheet. The first sheet is then selected
    // again.
    DESIGN& design = realdesign::make();
    SHEET* first = design.getcurrentsheet();
    design.addrootsheet();
    realdesign::part(static_cast<DEVICE*>(design.devices->get("RES", nullptr, 0)),
        CTS(POINT(2 * realdesign::INCH, realdesign::INCH)), "R4");
    design.selectsheet(first);
    return design;
}

void search(QWidget& form, const char* text, int matching, int mode, bool global)
{
    // The text, a match-mode index into MMODE, the search radio named smode plus the mode value,
    // and GLOBAL all go in before SEARCH is pressed. With GLOBAL cleared, only the current sheet
    // is searched.
    child<QLineEdit>(form, "STRING").setText(text);
    child<QComboBox>(form, "MMODE").setCurrentIndex(matching);
    child<QRadioButton>(form, ("smode" + std::to_string(mode)).c_str()).setChecked(true);
    auto& whole = child<QCheckBox>(form, "GLOBAL");
    whole.setChecked(global);
    child<QPushButton>(form, "SEARCH").click();
}

std::string rows(QWidget& form)
{
    // Joins the first-column text of each result row with spaces; an empty table gives an empty
    // string.
    auto& table = child<QTableWidget>(form, "RESULTS");
    std::string text;
    for (int row = 0; row < table.rowCount(); ++row)
        text += (text.empty() ? "" : " ") + table.item(row, 0)->text().toStdString();
    return text;
}

TEST(TaviTools, SearchAndTagTagsTheMatchesOnOkAndADoubleClickShowsTheObjectsSheet)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        DESIGN& design = threesheets();
        SHEET* first = design.getcurrentsheet();
        ASSERT_TRUE(withform(tavi, CMD_SEARCHANDTAG, "RESULTS", [](QWidget& form) {
            auto& table = child<QTableWidget>(form, "RESULTS");
            EXPECT_EQ(table.horizontalHeaderItem(2)->text().toStdString(), "Sheet Name");
            EXPECT_EQ(child<QComboBox>(form, "FIELD").currentText().toStdString(), "REF");
            // A prefix search over every sheet finds the parts of all three root sheets.
            search(form, "R", MATCH_BEGINS, SEARCH_NEW, true);
            EXPECT_EQ(rows(form), "R1 R2 R3 R4");
            // Under a real X server (VKT_SCREENSHOT_PATH set) the form is kept with the results of
            // every sheet.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            // An exact match on the current sheet only; SEARCH_NEW starts the list afresh.
            search(form, "R1", MATCH_EQUALS, SEARCH_NEW, false);
            EXPECT_EQ(rows(form), "R1");
            // SEARCH_OR adds the U matches to the R1 already listed.
            search(form, "U", MATCH_BEGINS, SEARCH_OR, true);
            EXPECT_EQ(rows(form), "R1 U1");
            child<QPushButton>(form, "OK").click();
        }));
        // OK tags exactly the listed parts, and the sheet that was current stays current.
        EXPECT_EQ(taggedparts(), "R1 U1");
        EXPECT_EQ(design.getcurrentsheet(), first);

        // The choices are kept; a double-click on R4, on the third sheet, goes there.
        ASSERT_TRUE(withform(tavi, CMD_SEARCHANDTAG, "RESULTS", [](QWidget& form) {
            // The form reopens with the last search text.
            EXPECT_EQ(child<QLineEdit>(form, "STRING").text().toStdString(), "U");
            EXPECT_EQ(rows(form), "R1 U1") << "the flags start from the tags";
            search(form, "4", MATCH_CONTAINS, SEARCH_NEW, true);
            auto& table = child<QTableWidget>(form, "RESULTS");
            ASSERT_EQ(table.rowCount(), 1);
            // Emits the table's double-click signal for row 0, column 1, as a user's double-click
            // would.
            QMetaObject::invokeMethod(&table, "cellDoubleClicked", Q_ARG(int, 0), Q_ARG(int, 1));
        }));
        // R4 is on the third root sheet, so that sheet becomes current, and only R4 is left
        // tagged.
        EXPECT_EQ(design.getcurrentsheet(), design.getrootsheets()[2]);
        EXPECT_EQ(taggedparts(), "R4");
        EXPECT_TRUE(window.messages.empty());
    });
}

TEST(TaviTools, ThePropertyToolArmsForClicksOrAssignsOverItsScopeInOneUndoStep)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The design is given a local project for the test and is released from it before the
        // project goes out of scope.
        APPLNPROJECT project;
        DESIGN& design = threesheets();
        design.setproject(&project);
        auto assign = [&tavi](const char* text, int scope) {
            return withform(tavi, CMD_PROPERTYTOOL, "ASSIGNMENT", [text, scope](QWidget& form) {
                child<QLineEdit>(form, "ASSIGNMENT").setText(text);
                // The scope's radio is named by adding 6 to the scope value.
                child<QRadioButton>(form, ("scope" + std::to_string(6 + scope)).c_str()).setChecked(true);
                child<QPushButton>(form, "OK").click();
            });
        };
        // Reads TOL of R1 to R4 in order, with "-" where the property is absent (the GNU ?: form).
        // The first root sheet is selected again because find leaves another sheet current.
        auto values = [] {
            std::string text;
            for (const char* reference : { "R1", "R2", "R3", "R4" })
                text += (text.empty() ? "" : " ") + std::string(find(reference)->getprop("TOL") ?: "-");
            getdesign().selectsheet(getdesign().getrootsheets()[0]);
            return text;
        };
        // R1 and R3 are tagged. The PS_TAGGED result below shows that only R1 is on the first root
        // sheet.
        find("R1")->tag();
        find("R3")->tag();
        design.selectsheet(design.getrootsheets()[0]);

        ASSERT_TRUE(assign("TOL=1%", PS_TAGGED));
        EXPECT_EQ(values(), "1% - - -") << "the tagged ones of the current sheet";
        ASSERT_TRUE(assign("TOL=2%", PS_TAGGEDALL));
        // PS_TAGGEDALL reaches the tagged parts of every root sheet, so R3 changes as well.
        EXPECT_EQ(values(), "2% - 2% -");
        ASSERT_TRUE(assign("TOL=3%", PS_ALL));
        EXPECT_EQ(values(), "3% 3% 3% 3%") << "every object";
        EXPECT_EQ(design.getcurrentsheet(), design.getrootsheets()[0]);

        // Undoing the PS_ALL assignment restores all four values at once, so each assignment is a
        // single undo step.
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(values(), "2% - 2% -") << "one step";
        tavi.docommand(EDITCMD_UNDO);
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(values(), "- - - -");

        // PS_CLICK only arms the tool in mode 0. No value changes until parts are clicked.
        ASSERT_TRUE(assign("TOL=5%", PS_CLICK));
        EXPECT_EQ(tavi.getmode(), 0);
        EXPECT_TRUE(tavi.getproptool().isarmed()) << "armed for the clicks to come";
        EXPECT_EQ(values(), "- - - -");
        design.setproject(nullptr);
    });
}

TEST(TaviTools, TheAnnotatorKeepsItsChoicesAndStoresTheInitialCountOfASubSheet)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        DESIGN& design = threesheets();
        // Makes R4 unannotated, so the annotator has exactly one reference to number.
        find("R4")->setprop(nullptr, "REF", "R?", 0);
        design.selectsheet(design.getrootsheets()[0]);
        ASSERT_TRUE(withform(tavi, CMD_ANNOTATOR, "INITIAL", [](QWidget& form) {
            EXPECT_TRUE(child<QRadioButton>(form, "mode1").isChecked()) << "incremental at first";
            child<QRadioButton>(form, "scope0").setChecked(true);
            child<QSpinBox>(form, "INITIAL").setValue(10);
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(tavi.gettools().annotatorstart, 10);
        // Counting starts from the initial value, so R? becomes R10.
        EXPECT_NE(find("R10"), nullptr) << "the unannotated part counted from 10";
        EXPECT_EQ(window.messages,
            std::vector<std::string> { "Annotation complete: 1 reference renumbered.\n\nR? to R10" });

        // On a sub-sheet the count is the sheet's own from then on.
        SHEET* subsheet = tavitest::designwithchild(nullptr);
        ASSERT_NE(subsheet, nullptr);
        getdesign().selectsheet(subsheet);
        ASSERT_TRUE(withform(tavi, CMD_ANNOTATOR, "INITIAL", [](QWidget& form) {
            // The spin box reopens with the 10 kept from the first run.
            EXPECT_EQ(child<QSpinBox>(form, "INITIAL").value(), 10);
            child<QRadioButton>(form, "scope2").setChecked(true);
            child<QSpinBox>(form, "INITIAL").setValue(7);
            child<QPushButton>(form, "OK").click();
        }));
        // The initial value goes onto the sub-sheet and the scope into the tools' settings. Every
        // part is already numbered, so nothing is renumbered.
        EXPECT_EQ(subsheet->anninit, 7);
        EXPECT_EQ(tavi.gettools().annotatorscope, 2);
        EXPECT_EQ(window.messages.back(),
            "Annotation complete: every part in scope was numbered already, so nothing was renumbered.");
    });
}

std::string readfile(const fs::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

void writefile(const fs::path& path, const std::string& text)
{
    // Binary mode writes the text without newline translation.
    std::ofstream(path, std::ios::binary) << text;
}

// The netlist compiler's form answered: output 0 the viewer, 1 a file; the format's index.
bool compilenetlist(TAVIAPP& tavi, int output, int format)
{
    return withform(tavi, CMD_NETLISTCOMPILER, "FORMAT", [output, format](QWidget& form) {
        child<QRadioButton>(form, ("output" + std::to_string(output)).c_str()).setChecked(true);
        // Mode and scope are the same for each compile; only the output and the format vary.
        child<QRadioButton>(form, "mode1").setChecked(true);
        child<QRadioButton>(form, "scope1").setChecked(true);
        child<QComboBox>(form, "FORMAT").setCurrentIndex(format);
        child<QPushButton>(form, "OK").click();
    });
}

std::string title(const TEXTVIEWER* viewer)
{
    // The title is read into 80 chars and cut there. A null viewer gives an empty string.
    char text[80] = {};
    if (viewer)
        GetWindowTextA(viewer->gethwnd(), text, sizeof text);
    return text;
}

TEST(TaviTools, TheRulesCheckAndTheNetlistShowInTheReportViewerAndAFileIsWrittenWholeInAFormatThatExists)
{
    // Message box texts are collected in RECORDEDBOXES::texts rather than shown.
    RECORDEDBOXES boxes;
    // A folder of its own: a file left by an earlier run would be met by the overwrite question.
    fs::current_path(vkt::test::makeTempSubfolder("tools"));
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        realdesign::make();
        tavi.pushcontext();
        tavi.docommand(CMD_ERC);
        tavi.popcontext();
        const TEXTVIEWER* viewer = tavi.reports().getviewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(title(viewer), "ELECTRICAL RULES CHECK");
        EXPECT_TRUE(viewer->isvisible());
        // The last four characters of the report's save name give its extension.
        EXPECT_EQ(viewer->getsavename().substr(viewer->getsavename().size() - 4), ".ERC");
        EXPECT_NE(viewer->text().find("Netlist kind 2"), std::string::npos) << viewer->text();
        // The report is copied to the artifacts folder for inspection.
        writefile(fs::path(VKT_ARTIFACTS_DIR) / "erc-report.txt", viewer->text() + "\n");

        ASSERT_TRUE(compilenetlist(tavi, 0, 0));
        // The netlist reuses the viewer that the rules check opened and retitles it.
        EXPECT_EQ(tavi.reports().getviewer(), viewer);
        EXPECT_EQ(title(viewer), "NETLIST");
        EXPECT_NE(viewer->text().find("*PARTLIST"), std::string::npos) << viewer->text();

        // The selector starts in the untitled design's folder, the test's own.
        const fs::path folder = fs::current_path();
        // Queued before the compile, so the file selector that writing to a file opens takes this
        // name.
        answerselector("sample.SDF");
        ASSERT_TRUE(compilenetlist(tavi, 1, 0));
        ASSERT_TRUE(fs::exists(folder / "sample.SDF"));
        // The file must start the same as the netlist shown in the viewer.
        EXPECT_EQ(readfile(folder / "sample.SDF").substr(0, 200), viewer->text().substr(0, 200));
        fs::copy_file(folder / "sample.SDF", fs::path(VKT_ARTIFACTS_DIR) / "netlist-compiler.sdf",
            fs::copy_options::overwrite_existing);

        // A format this version does not write says so before anything is asked or written.
        ASSERT_TRUE(compilenetlist(tavi, 1, 6));
        // Format index 6 is refused with this message, and no file is written.
        EXPECT_EQ(RECORDEDBOXES::texts,
            std::vector<std::string> { "The Spice netlist format is not available in this version." });
        EXPECT_FALSE(fs::exists(folder / "sample.NET"));
        // The format choice goes back to 0.
        EXPECT_EQ(tavi.gettools().netlistchoices.format, 0) << "the refused format is not offered next time";
    });
}

TEST(TaviTools, TheNetlistCompilersDefaultsCompilePartsWithoutPinNumbersAndOnlyWrittenFormatsAreOffered)
{
    tavitest::HOSTPROCESS host;
    withtavi<tavitest::HOSTPROCESS>(host, [](tavitest::HOSTPROCESS& process, TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // Starts from an empty design, so only R1 and the transistor below are compiled.
        design.reset();
        realdesign::addsymbols(design);
        realdesign::part(realdesign::resistor(design), CTS(POINT(realdesign::INCH, realdesign::INCH)), "R1");
        // A transistor as the starter libraries give it: pins named but not numbered, no packaging.
        const int T = realdesign::TENTH;
        // Each pin entry gives a pin number that is empty, so the compiler meets parts without pin
        // numbers.
        DEVICE* npn = realdesign::device(design, "NPN",
            { { "PINL", "B", "", POINT(0, T) }, { "PINR", "C", "", POINT(4 * T, 0) },
                { "PINR", "E", "", POINT(4 * T, 2 * T) } },
            "*DEVICE\nPREFIX=Q\n*COMPONENT\n{PRIMITIVE=ANALOG,NPN}\n", BOX(0, 0, 4 * T, 2 * T));
        realdesign::part(npn, CTS(POINT(3 * realdesign::INCH, realdesign::INCH)), "Q1");
        ASSERT_TRUE(withform(tavi, CMD_NETLISTCOMPILER, "FORMAT", [](QWidget& form) {
            auto& formats = child<QComboBox>(form, "FORMAT");
            auto* items = qobject_cast<QStandardItemModel*>(formats.model());
            ASSERT_NE(items, nullptr);
            // Only the first format in the list is enabled; every later one must be greyed out.
            for (int i = 0; i < formats.count(); ++i)
                EXPECT_EQ(items->item(i)->isEnabled(), i == 0) << formats.itemText(i).toStdString();
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(title(tavi.reports().getviewer()), "NETLIST");
        EXPECT_NE(tavi.reports().getviewer()->text().find("Q1"), std::string::npos);
        // process.viewer.shown stays empty, so no error report was opened.
        EXPECT_EQ(process.viewer.shown, std::vector<std::string> {}) << "no NETLIST ERRORS";
    });
}

TEST(TaviTools, TheAsciiDataImportFromTheMenuAndThroughItsServerIsOneUndoStepEach)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNPROJECT project;
        DESIGN& design = realdesign::make();
        design.setproject(&project);
        const fs::path folder = fs::current_path();
        // A single line setting R1's VALUE to 1k.
        writefile(folder / "values.adi", "*VALUES\nR1,1k\n");
        answerselector("values.adi");
        tavi.pushcontext();
        tavi.docommand(CMD_ASCIIIMPORT);
        tavi.popcontext();
        EXPECT_EQ(std::string(find("R1")->getprop("VALUE")), "1k");
        EXPECT_EQ(tavi.reports().getviewer(), nullptr) << "no errors to show";

        // The import server is reached through queryinterface and cast to its interface.
        auto* server = static_cast<IADISERVER*>(tavi.queryinterface(IID_ADISERVER));
        ASSERT_NE(server, nullptr);
        std::istringstream values("*VALUES\nR1,2k2\nR9\n");
        std::ostringstream errors;
        // For this input, with one line applied and the line for R9 refused, import returns 1 and
        // reports the refused line's number.
        EXPECT_EQ(server->import(values, errors), 1);
        EXPECT_EQ(errors.str(), "line 3: A comma must follow the reference.\n");
        EXPECT_EQ(std::string(find("R1")->getprop("VALUE")), "2k2");
        // Each undo reverts one whole import: first to 1k, then to the design's 10k.
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(std::string(find("R1")->getprop("VALUE")), "1k");
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(std::string(find("R1")->getprop("VALUE")), "10k");

        // Refused lines are shown under their title.
        writefile(folder / "damaged.adi", "*VALUES\nR1 1k\n");
        answerselector("damaged.adi");
        tavi.pushcontext();
        tavi.docommand(CMD_ASCIIIMPORT);
        tavi.popcontext();
        ASSERT_NE(tavi.reports().getviewer(), nullptr);
        EXPECT_EQ(title(tavi.reports().getviewer()), "ADI ERRORS");
        EXPECT_EQ(tavi.reports().getviewer()->text(), "line 2: A comma must follow the reference.\n");
        design.setproject(nullptr);
    });
}

TEST(TaviTools, TheModelCompilersFileIsReadBackByTheModelReaderInThePlaceOfAPartNamingIt)
{
    RECORDEDBOXES boxes;
    // A folder of its own: a file left by an earlier run would be met by the overwrite question.
    fs::current_path(vkt::test::makeTempSubfolder("tools"));
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        realdesign::make();
        std::string title;
        // The compiled model is written to this name in the test's own folder.
        answerselector("compiled.MDF", &title);
        tavi.pushcontext();
        tavi.docommand(CMD_MODELCOMPILER);
        tavi.popcontext();
        EXPECT_EQ(title, "Compile Model");
        const fs::path folder = fs::current_path();
        ASSERT_TRUE(fs::exists(folder / "compiled.MDF"));
        // The file starts with the model file header line.
        EXPECT_EQ(readfile(folder / "compiled.MDF").substr(0, 18), "TAVI MODEL FILE 1\n");

        NETLIST user;
        user.setdsnstats(4, 4, 0, nullptr, nullptr);
        PROPLIST props("VALUE=MODEL");
        // MODFILE names the compiled file without its extension; resolve looks for it in the
        // folder it is given.
        props.add("MODFILE", "compiled");
        user.addelement("U9", "MODEL", props, nullptr, 0);
        user.resolve(towindowspath(folder.string()).c_str());
        // Resolving puts the model's parts, named U9 followed by a dot and the inner part's name,
        // in the place of U9.
        EXPECT_EQ(user.elementptr("U9"), nullptr) << "replaced by the model's parts";
        EXPECT_NE(user.elementptr("U9.R1"), nullptr);
    });
}

} // namespace
