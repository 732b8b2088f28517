// The schematic module as the project's document server: the design into the project archive and
// back, new designs from the default template or the wizard's, undo and redo of edits through the
// commands, changed members of the project, and the module's context around every operation.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QListWidget>
#include <QRadioButton>

#include "core/files/ramfile.h"
#include "core/text/strutil.h"
#include "core/windows/registry.h"
#include "framework/context/applncontext.h"
#include "framework/documents/applnarchive.h"
#include "framework/documents/applndocument.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netcache.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/sheetdots.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/design/templatefile.h"
#include "schematic/dialogs/templatepage.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/styletables.h"
#include "shell/project/iprojectwizard.h"
#include "testsupport/temp_folder.h"

namespace {

using appltest::TESTPROCESS;
using tavitest::withtavi;

// Message boxes are recorded and answered Yes.
struct ANSWERYES : RECORDEDBOXES {
    ANSWERYES()
        : RECORDEDBOXES(IDYES)
    {
    }
};
std::vector<std::string>& boxes = RECORDEDBOXES::texts;

using tavitest::dots;

} // namespace

TEST(TaviDocuments, TheDesignGoesIntoTheProjectArchiveAndComesBackThroughTheDocumentServer)
{
    // Every message box shown while the lambda runs is recorded in boxes and answered Yes, because
    // answers stays in scope for the whole test.
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        // The module is reached through queryinterface and cast to the document server interface,
        // the same way the project reaches it.
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        DESIGN& design = getdesign();
        server->newdocument("ROOT.DSN");
        // The dot lands on the design's first root sheet.
        getobjectlist()->add(new DOT(POINT(254000, 0)), 1);
        // Adding a root sheet makes it current, so the next dot lands on the second sheet; the
        // check after saving relies on this.
        design.addrootsheet();
        getobjectlist()->add(new DOT(POINT(0, 508000)), 1);
        // The project keeps the database, with the sheets, in an entry of its own.
        APPLNARCHIVE archive;
        // Saving must not switch sheets: the second sheet stays current, holding only its own dot.
        ASSERT_TRUE(server->savedocument("ROOT.DSN", archive));
        EXPECT_EQ(dots(), "0,508000 ") << "the sheet stays current and its objects in place";
        // The database is written by the test into its own DESIGN.CDB entry. Loading below reads
        // it back before the design.
        VFILE& sheets = archive.openfile("DESIGN.CDB", nullptr);
        design.getcdb()->save(sheets);
        archive.closefile(sheets, 0);

        // A new document leaves one empty root sheet, so the checks after loading can only pass if
        // the sheets really come back from the archive.
        server->newdocument("ROOT.DSN");
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        EXPECT_EQ(dots(), "");
        // Cleared so that only boxes from the failed load are counted.
        boxes.clear();
        EXPECT_FALSE(server->loaddocument("OTHER.DSN", archive));
        EXPECT_TRUE(boxes.empty()) << "a missing entry is not told";
        RAMFILE image;
        archive.getfile(image, "DESIGN.CDB", nullptr);
        image.rewind();
        // The database is restored from its entry before loaddocument, so the sheets exist when
        // the design is read. rewind makes load start at the first byte of the copied image.
        ASSERT_TRUE(design.getcdb()->load(image));
        // The loaded design takes the entry's name.
        ASSERT_TRUE(server->loaddocument("ROOT.DSN", archive));
        EXPECT_STREQ(design.name(), "ROOT.DSN");
        ASSERT_EQ(design.getrootsheets().size(), 2u);
        // Each root sheet keeps only its own dot: 254000,0 on the first sheet and 0,508000 on the
        // second.
        design.selectsheet(design.getrootsheets().front());
        EXPECT_EQ(dots(), "254000,0 ");
        design.selectsheet(design.getrootsheets().back());
        EXPECT_EQ(dots(), "0,508000 ");
        // The module is shared by later tests, so each test ends on a fresh design.
        server->newdocument("ROOT.DSN");
    });
}

// With "Save Context" on, the project reopens at the view it was left in: the mode, the zoom and
// centre, and the grid; without it the reopened design is fitted to the view.
TEST(TaviDocuments, WithSaveContextTheProjectReopensAtTheViewItWasLeftIn)
{
    withtavi([](TESTPROCESS& process, TAVIAPP& tavi) {
        // A real window gives the view a size, so the scale and centre are meaningful.
        tavitest::WINDOWED window(process, tavi);
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        // A reference to the live status, so each read sees the values after the latest step.
        const APPLNEDITSTATUS& status = tavi.geteditstatus();
        // Saves the design with the database beside it, starts a new one, and opens it again.
        auto reopen = [&](int savecontext) {
            // The flag is set before saving, so each save is made with or without the context as
            // asked.
            tavi.savecontext = savecontext;
            APPLNARCHIVE archive;
            EXPECT_TRUE(server->savedocument("ROOT.DSN", archive));
            VFILE& sheets = archive.openfile("DESIGN.CDB", nullptr);
            getdesign().getcdb()->save(sheets);
            archive.closefile(sheets, 0);
            server->newdocument("ROOT.DSN");
            // The mode is reset after the new document, so any other mode seen after loading comes
            // from the saved context.
            tavi.setmode(MODE_SELECTION);
            RAMFILE image;
            archive.getfile(image, "DESIGN.CDB", nullptr);
            image.rewind();
            EXPECT_TRUE(getdesign().getcdb()->load(image));
            EXPECT_TRUE(server->loaddocument("ROOT.DSN", archive));
        };
        server->newdocument("ROOT.DSN");
        getobjectlist()->add(new DOT(POINT(254000, 0)), 1);
        tavi.setmode(MODE_TERMINAL);
        tavi.docommand(EDITCMD_GRID);
        // Zoom 333 centred at 508000,-254000; the values are read back from the status so the
        // exact stored form is compared.
        tavi.setscale(POINT(508000, -254000), 333, 1);
        const int scale = status.scale;
        const POINT centre = status.viewcentre;
        const unsigned grid = status.gridkind;
        ASSERT_EQ(scale, 333);

        // With the context saved, the mode, zoom, centre, grid kind and the dot all return.
        reopen(1);
        EXPECT_EQ(tavi.getmode(), MODE_TERMINAL);
        EXPECT_EQ(status.scale, scale);
        EXPECT_EQ(status.viewcentre, centre);
        EXPECT_EQ(status.gridkind, grid);
        EXPECT_EQ(dots(), "254000,0 ");

        // Without the context, the mode stays the one set in reopen, and the view is refitted.
        reopen(0);
        EXPECT_EQ(tavi.getmode(), MODE_SELECTION);
        EXPECT_NE(status.viewcentre, centre) << "fitted to the sheet";
        // Turned off again so later tests start without it.
        tavi.savecontext = 0;
    });
}

TEST(TaviDocuments, ANewDesignStartsFromTheDefaultTemplateWhenThereIsOne)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // A fresh design first, so the template holds only the changes made below.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        designdefaults().colours[COLOUR_PAPER] = 0x102030;
        designdefaults().dotshape = DOTSHAPE_DIAMOND;
        graphicstyles().addcopy("TEMPLATE STYLE", "WIRE");
        // Switches to the master sheet, so the next dot is stored there in the template.
        design.setmastersheet(1);
        getobjectlist()->add(new DOT(POINT(0, 0)), 1);
        // The current design, with its defaults, styles and master sheet, is written as
        // DEFAULT.DTF in the working folder.
        ASSERT_TRUE(savetemplate(design, nullptr, "DEFAULT.DTF", 1));

        // The next new design reads DEFAULT.DTF: the paper colour reaches the editor's background,
        // and the dot shape and style come with it.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        EXPECT_STREQ(design.name(), "ROOT.DSN");
        EXPECT_FALSE(design.isdirty());
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x102030u);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), 0x102030u) << "the editor's paper";
        EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_DIAMOND) << "the template's junction dots";
        EXPECT_GE(graphicstyles().find("TEMPLATE STYLE"), 0);
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        // Only the bits in the mask are compared; the others are free.
        EXPECT_EQ(static_cast<uint32_t>(design.animation.flags) & 0x80000018u, 0x80000010u) << "a new design's animation flags";
        design.setmastersheet(1);
        EXPECT_EQ(dots(), "0,0 ") << "the template's master sheet";

        // With the template gone, a new design falls back on the built-in defaults, taken here
        // from a freshly constructed DESIGNDEFAULTS.
        std::remove("DEFAULT.DTF");
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], DESIGNDEFAULTS().colours[COLOUR_PAPER]);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), DESIGNDEFAULTS().colours[COLOUR_PAPER]);
        EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_ROUND);
        EXPECT_LT(graphicstyles().find("TEMPLATE STYLE"), 0);
        design.setmastersheet(1);
        EXPECT_EQ(dots(), "");
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, UndoAndRedoRunThroughTheCommandsAndAskWhileTheSheetIsOutOfView)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        // The undo stacks live in the project. The design is bound to it here and must be unbound
        // before the project leaves scope at the end of the lambda.
        APPLNPROJECT project;
        DESIGN& design = getdesign();
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        design.setproject(&project);
        UISTATE state {};
        // Undo is disabled while nothing has been recorded.
        tavi.editor_getuistate(EDITCMD_UNDO, &state);
        EXPECT_FALSE(state.enabled);

        // An edit as the editor base runs one: its row's frame, the handler, the closing call.
        tavi.undoframectl(UNDO_VIEW);
        getobjectlist()->add(new DOT(POINT(254000, 0)), 1);
        // Closing the frame records the added dot as one undoable step, which enables Undo.
        tavi.undoframectl(UNDO_EDIT);
        tavi.editor_getuistate(EDITCMD_UNDO, &state);
        EXPECT_TRUE(state.enabled);

        // Undo removes the dot only after a Yes to the recorded question, which answers supplies.
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(dots(), "");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Undo previous action on the schematic?");
        // Redo is queried and run under CMD_REDO, a different command from EDITCMD_UNDO.
        tavi.editor_getuistate(CMD_REDO, &state);
        EXPECT_TRUE(state.enabled);
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(dots(), "254000,0 ");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Redo previous action on the schematic?");

        // The stacks are emptied before the design is unbound from the project.
        project.resetundostacks();
        design.setproject(nullptr);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, TheServersOperationsRunInTheModulesContext)
{
    // Static because the hook is a captureless lambda, which converts to a plain function pointer
    // and so cannot capture a local.
    static std::vector<std::string> contexts;
    contexts.clear();
    // The hook records the application name that is current when each box appears. The previous
    // hook is kept and restored after withtavi.
    MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char*, const char*, UINT) {
        contexts.push_back(getapplnname() ? getapplnname() : "");
        return IDOK;
    });
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        const std::string outside = getapplnname() ? getapplnname() : "";
        // The name outside the module must differ from TAVI, or the checks below would prove
        // nothing.
        ASSERT_NE(outside, "TAVI");
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        APPLNARCHIVE archive;
        // A 23-byte ROOT.DSN entry that the loader rejects.
        VFILE& damaged = archive.openfile("ROOT.DSN", nullptr);
        damaged.write("TAVI SCHEMATIC FILE\x1A\0\x03", 23);
        archive.closefile(damaged, 0);
        // The failed load shows exactly one box, raised under the module's name. The caller's name
        // is current again once it returns.
        EXPECT_FALSE(server->loaddocument("ROOT.DSN", archive));
        ASSERT_EQ(contexts.size(), 1u) << "the damaged design is told";
        EXPECT_EQ(contexts[0], "TAVI");
        EXPECT_EQ(getapplnname() ? getapplnname() : "", outside) << "the caller's context is back";
        server->newdocument("ROOT.DSN");
        EXPECT_EQ(getapplnname() ? getapplnname() : "", outside);
    });
    setmessageboxhook(previous);
}

TEST(TaviDocuments, AChangedDatabaseBringsItsSheetsInAndEitherMemberOutdatesTheNetlist)
{
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        auto* netserver = static_cast<INETSERVER*>(tavi.queryinterface(IID_NETSERVER));
        DESIGN& design = getdesign();
        server->newdocument("ROOT.DSN");
        // Kept to show that taking the sheets anew leaves the same sheet current.
        SHEET* current = design.getcurrentsheet();
        // Another module adds a root sheet to the database.
        design.getcdb()->addrootsheet(current->circuit, "Added", 0);
        // The three documents differ only by name, which alone decides how the server reacts.
        APPLNDOCUMENT database, layout, schematic;
        database.setdocname("PROJECT.CDB");
        layout.setdocname("BOARD.LYT");
        schematic.setdocname("ROOT.DSN");

        // The netlist is made valid first, so each notification shows whether it outdates it.
        netserver->validate();
        server->onmodified(&layout);
        EXPECT_EQ(NETCACHE::isvalid(netserver), 1) << "a layout leaves the netlist alone";
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        server->onmodified(&schematic);
        EXPECT_EQ(NETCACHE::isvalid(netserver), 0);
        netserver->validate();
        // A changed database both outdates the netlist and brings the added root sheet into the
        // design.
        server->onmodified(&database);
        EXPECT_EQ(NETCACHE::isvalid(netserver), 0);
        EXPECT_EQ(design.getrootsheets().size(), 2u) << "the sheets taken anew";
        EXPECT_EQ(design.getcurrentsheet(), current);
        // A null document is passed as well before the design is reset.
        server->onmodified(nullptr);
        server->newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, TheWizardsTemplateMakesTheNextNewDesignAndIsForgotten)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        // The pages keep their choice between calls until a new design uses it.
        IWIZARDPAGES* pages = tavi.getdocumentserver().getwizardpages();
        std::ostringstream none;
        // Without a wizard and without DEFAULT.DTF, no template is chosen: the summary reports no
        // schematic and returns 0.
        pages->showpage(nullptr, 0);
        EXPECT_EQ(pages->getsummary(nullptr, none), 0) << "no default template here";
        EXPECT_EQ(none.str(), "No schematic\n");

        tavi.getdocumentserver().newdocument("ROOT.DSN");
        designdefaults().colours[COLOUR_PAPER] = 0x405060;
        ASSERT_TRUE(savetemplate(getdesign(), nullptr, "DEFAULT.DTF", 1));
        // The template keeps 0x405060 while the defaults are cleared, so the later check can only
        // pass if the template was applied.
        designdefaults().colours[COLOUR_PAPER] = 0;
        // With no wizard the page is not shown, yet the default template is still chosen, as the
        // summary shows.
        EXPECT_FALSE(pages->showpage(nullptr, 0)) << "the template page is not offered";
        std::ostringstream chosen;
        EXPECT_EQ(pages->getsummary(nullptr, chosen), 1);
        EXPECT_EQ(chosen.str(), "Schematic template: DEFAULT\n");
        // The new design is made from the chosen template.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x405060u) << "made from the chosen template";
        std::remove("DEFAULT.DTF");
        std::ostringstream after;
        // Once the choice has been used and the file is gone, the summary returns 0 again.
        EXPECT_EQ(pages->getsummary(nullptr, after), 0) << "the choice is forgotten";
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

// A wizard whose page area is a window of the window layer; it keeps the title and navigation.
class PAGEAREA final : public IPROJECTWIZARD {
public:
    // Each instance makes its own visible 600 by 400 popup to hold the page. The window class is
    // registered only once per process.
    explicit PAGEAREA(int projectkind)
        : kind(projectkind)
    {
        // A static local set by the lambda runs RegisterClassExA once, so later instances do not
        // register the same class name again.
        static const bool registered = [] {
            WNDCLASSEXA record {};
            record.cbSize = sizeof record;
            record.lpfnWndProc = DefWindowProcA;
            record.lpszClassName = "TESTPAGEAREA";
            return RegisterClassExA(&record) != 0;
        }();
        // Checked on every construction, against the result cached by the first one.
        EXPECT_TRUE(registered);
        area = CreateWindowExA(0, "TESTPAGEAREA", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
            nullptr, nullptr, nullptr);
    }
    // Each window is destroyed with its instance.
    ~PAGEAREA() { DestroyWindow(area); }
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int getprojectkind() override { return kind; }
    HWND getwindowhandle() override { return area; }
    // No Qt layout is offered, so the page must use the window handle as its area.
    QLayout* getpagelayout() override { return nullptr; }
    // Both overloads store the title as a std::string for the checks. A null text is stored as
    // empty.
    void settitle(const QString& text) override { title = text.toStdString(); }
    void settitle(const char* text) override { title = text ? text : ""; }
    void setnavigation(bool atfirst, bool atlast) override { navigation = { atfirst, atlast }; }

    // Returned by getprojectkind. The tests use 0, and 1 for a flowchart project.
    int kind;
    HWND area = nullptr;
    std::string title;
    // The last navigation state sent: at the first page, at the last page.
    std::pair<bool, bool> navigation;
};

// Returns the summary text and leaves the returned count, read by the tests as whether a schematic
// will be created, in creates.
std::string summaryof(IWIZARDPAGES* pages, int& creates)
{
    std::ostringstream out;
    creates = pages->getsummary(nullptr, out);
    return out.str();
}

TEST(TaviDocuments, TheWizardShowsTheTemplatePageAndTakesItsChoiceWhenLeft)
{
    ANSWERYES answers;
    // The environment variable is pointed at a fresh temporary folder before the module starts, so
    // the last template read at the end comes from this test.
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("templates");
    // Two template files whose content does not matter here; only their names fill the list.
    for (const char* name : { "DEFAULT.DTF", "Mixed Signal.DTF" })
        std::ofstream(folder / name) << "template";
    // The library paths are saved and restored after withtavi. strnzcpy bounds the copy by
    // LIBRARYPATHSIZE.
    const std::string savedpaths = template_paths;
    strnzcpy(template_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE);
    withtavi([&](TESTPROCESS&, TAVIAPP& tavi) {
        IWIZARDPAGES* pages = tavi.getdocumentserver().getwizardpages();
        const std::string mixed = towindowspath((folder / "Mixed Signal.DTF").string());
        int creates = 0;
        PAGEAREA wizard(0);
        // A step of 0 puts the default template back, as the summary shows.
        pages->showpage(&wizard, 0);
        EXPECT_EQ(summaryof(pages, creates), "Schematic template: DEFAULT\n");

        // Entering forward shows the page and returns true.
        ASSERT_TRUE(pages->showpage(&wizard, +1));
        EXPECT_EQ(wizard.title, "Schematic Design");
        EXPECT_EQ(wizard.navigation, std::make_pair(true, true)) << "one page: the group's first and last";
        QWidget* page = dialogtest::shown("newproject_template");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->window(), winqt::widgetof(wizard.area)) << "inside the wizard's page area";
        EXPECT_FALSE(page->findChild<QWidget*>("OK")->isVisible()) << "the wizard's buttons serve it";
        auto* files = page->findChild<QListWidget*>("FILES");
        ASSERT_EQ(files->count(), 2);
        // Row 1 is the Mixed Signal template, as the summary after leaving shows.
        files->setCurrentRow(1);
        // Leaving with Next returns false and takes the page's choice.
        EXPECT_FALSE(pages->showpage(&wizard, +1)) << "Next leaves the group";
        EXPECT_EQ(summaryof(pages, creates), "Schematic template: Mixed Signal\n");
        EXPECT_EQ(creates, 1);

        // Back into the page: "Do not create" makes no schematic.
        ASSERT_TRUE(pages->showpage(&wizard, -1));
        page = dialogtest::shown("newproject_template");
        EXPECT_EQ(page->findChild<QListWidget*>("FILES")->currentRow(), 1) << "the last template";
        page->findChild<QRadioButton*>("create0")->click();
        // Leaving backward also takes the choice, here to create no schematic.
        EXPECT_FALSE(pages->showpage(&wizard, -1));
        EXPECT_EQ(summaryof(pages, creates), "No schematic\n");
        EXPECT_EQ(creates, 0);

        // The wizard closing while the page shows puts the default back.
        ASSERT_TRUE(pages->showpage(&wizard, +1));
        // A step of 0 while the page shows restores the default template.
        pages->showpage(&wizard, 0);
        EXPECT_EQ(summaryof(pages, creates), "Schematic template: DEFAULT\n");
        char last[TEMPLATEPATHSIZE] = "";
        // The last-template setting is kept under the module's own settings, so it is read inside
        // its scope.
        MODULESCOPE scope(&tavi); // the module's settings
        reg_getstr(LASTTEMPLATEKEY, LASTTEMPLATE, last, sizeof last);
        // The last template is still the Mixed Signal path, in Windows form.
        EXPECT_EQ(std::string(last), mixed);

        PAGEAREA flowchart(1);
        // For project kind 1 no page is offered.
        EXPECT_FALSE(pages->showpage(&flowchart, +1)) << "a flowchart project has no schematic page";
    });
    strnzcpy(template_paths, savedpaths.c_str(), LIBRARYPATHSIZE);
}

TEST(TaviDocuments, TheLegacyInterfaceReadsTheDesignPropertiesOfOlderFilesOnly)
{
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        auto* legacy = static_cast<ILEGACYINFO*>(tavi.queryinterface(IID_LEGACYINFO));
        ASSERT_NE(legacy, nullptr);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        getdesign().properties.add("LYTFILE", "BOARD.LYT");
        // The design is saved in two file versions. Only version 700 is read by the legacy
        // interface, which then returns the design properties.
        for (int version : { 700, 830 }) {
            RAMFILE saved;
            ASSERT_TRUE(savedesign(getdesign(), saved, 1, version));
            // Written to disk because readlegacystyles takes a file name.
            FILE* out = std::fopen("LEGACY.DSN", "wb");
            std::fwrite(saved.buffer, 1, static_cast<size_t>(saved.length), out);
            std::fclose(out);
            PROPLIST properties(0, 1);
            EXPECT_EQ(legacy->readlegacystyles("LEGACY.DSN", properties), version == 700) << version;
            if (version == 700) {
                EXPECT_STREQ(properties["LYTFILE"], "BOARD.LYT");
            }
        }
        std::remove("LEGACY.DSN");
        PROPLIST none(0, 1);
        // A missing file reads nothing and returns 0.
        EXPECT_EQ(legacy->readlegacystyles("MISSING.DSN", none), 0);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, AClipPlacedForTheFirmwareGoesIntoFreeRoom)
{
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        auto* clips = static_cast<ICLIPSERVER*>(tavi.queryinterface(IID_CLIPSERVER));
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        DESIGN& design = getdesign();
        CDBCORE& cdb = *design.getcdb();
        auto* dot = new DOT(POINT(0, 0));
        getobjectlist()->add(dot, 1);
        // The dot is tagged while the clip is saved, and untagged before the clip is loaded and
        // placed.
        dot->tag();
        APPLNARCHIVE archive;
        SNIPPET* exported = cdb.addsnippet(design.getcurrentsheet());
        // The clip is saved into the archive under DESIGN.SEC and loaded back into a second
        // snippet.
        ASSERT_TRUE(clips->saveclip("DESIGN.SEC", archive, exported));
        dot->untag();
        SNIPPET* imported = cdb.addsnippet(design.getcurrentsheet());
        ASSERT_TRUE(clips->loadclip("DESIGN.SEC", archive, imported));
        // After placing there are two objects, and the copy does not sit at the origin, where the
        // original dot is.
        ASSERT_TRUE(clips->placeclip(imported, cdb, 1));
        ASSERT_EQ(getobjectlist()->count(), 2);
        const CTS placed = static_cast<DOT*>(getobjectlist()->last())->getplacement();
        EXPECT_TRUE(placed.x != 0 || placed.y != 0) << "not over the dot it was taken from";
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}
