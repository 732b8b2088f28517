// Printing and exporting the design: the scopes offered for what the editor shows, the pages the
// sheets give at each scale, the master sheet behind a sheet of its size, and failed writes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/windows/registry.h"
#include "framework/output/applnprint.h"
#include "platform/casq/devices.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/textviewer.h"
#include "platform/kelmar/primitives.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "schematic/app/output/outputscope.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/taviautodraw.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/outputforms.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/selectoranswer.h"
#include "schematic/app/tests/shippedfiles.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace fs = std::filesystem;

namespace {

using tavitest::withtavi;

constexpr int INCH = 2540000;
constexpr int MARGIN = 127000; // about a sheet's drawing
constexpr int VECTOROPTION = 508;

TEST(TaviOutput, TheScopesOfferedFollowTheGraphWindowTheCurrentGraphAndTheMarkedArea)
{
    // Both the area and graph scopes depend on the area given here: one inch square from the
    // origin counts as marked, while VOIDBOX means nothing is marked.
    const BOX marked(0, 0, INCH, INCH);
    // Each case gives the window kind, whether a graph is current and the marked area, then the
    // expected mask and the scope chosen first. Bit 0 of the mask is the area, bit 1 the graph,
    // bit 2 the sheet and bit 3 every sheet, in the order of the forms' scope0 to scope3 buttons.
    // For example, a sheet window with a graph and a marked area allows all four (0b1111) and
    // picks the area.
    const struct {
        int graphwindow;
        int hasgraph;
        BOX area;
        int allowed;
        int preselected;
    } cases[] = {
        { 1, 1, VOIDBOX, 0b0010, OCS_SCOPE_GRAPH },
        { 1, 0, VOIDBOX, 0b0000, OCS_SCOPE_GRAPH },
        { 1, 1, marked, 0b0010, OCS_SCOPE_GRAPH },
        { 0, 0, VOIDBOX, 0b1100, OCS_SCOPE_SHEET },
        { 0, 1, VOIDBOX, 0b1110, OCS_SCOPE_SHEET },
        { 0, 0, marked, 0b1101, OCS_SCOPE_AREA },
        { 0, 1, marked, 0b1111, OCS_SCOPE_AREA },
    };
    // preselectedscope is not told whether a graph exists. So in a graph window it picks the graph
    // scope even when the mask, as in the second case, allows nothing.
    for (const auto& c : cases) {
        // The streamed flags name the failing case, since the table rows have no names.
        EXPECT_EQ(allowedscopes(c.graphwindow, c.hasgraph, c.area), c.allowed)
            << c.graphwindow << c.hasgraph << c.area.isvalid();
        EXPECT_EQ(preselectedscope(c.graphwindow, c.area), c.preselected);
    }
}

// A file of the test's own folder.
fs::path here(const char* name)
{
    // Every file a test writes goes to the shared temporary folder, so these tests leave nothing
    // in the working folder.
    return vkt::test::tempFolder() / name;
}

QImage imageof(const fs::path& file)
{
    // Qt gives a null image of size 0 by 0 for a missing or unreadable file, so a size check fails
    // instead of crashing.
    return QImage(QString::fromStdString(file.string()));
}

// The page sizes of a PDF file in inches, in page order.
std::vector<std::pair<double, double>> pdfpages(const fs::path& file)
{
    // The whole file is read as bytes, since a PDF mixes text with binary streams.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    std::vector<std::pair<double, double>> pages;
    // Only boxes written with their origin at 0 0 match. Each match gives width and height in
    // points, in the order the pages appear in the file.
    const std::regex box(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), box); it != std::sregex_iterator();
         ++it)
        pages.emplace_back(std::stod((*it)[1]) / 72, std::stod((*it)[2]) / 72);
    return pages;
}

// A design of sheets, each a box drawn on it, sized as the sheet is.
class OUTPUTDESIGN {
public:
    // The current sheet takes the size and a box.
    void sheet(int32_t width, int32_t height, const BOX& box)
    {
        // The size is set on whichever sheet is current, before the box is drawn onto it.
        currentsheetsize() = { width, height };
        draw(box);
    }
    // Placed as an edit places it: on the list, its area recorded.
    void place(OBJECT* object)
    {
        getobjectlist()->add(object, 1);
        BOX old = VOIDBOX;
        BOX now = VOIDBOX;
        getobjectlist()->update(old, now);
    }
    // Boxes take the class's style: a line of 25400 units (a hundredth of an inch), blue, over a
    // light fill.
    void draw(const BOX& box) { place(new GRAPHIC(new PR_BOX(box, style))); }
    // Black text, as references and values are drawn.
    void text(const POINT& at, const char* words)
    {
        // The text goes at CTS(at), in this class's font and ink, left-justified.
        place(new GRAPHIC(new PR_TEXT(CTS(at), words, font, JUSTIFY_LEFT, ink)));
    }
    // Three sheets (the second current): 8 by 6 inches and 4 by 2 on sheets of one size, 6 by 4 on
    // a larger one.
    void threesheets()
    {
        // Each addrootsheet leaves the new sheet current, so the next sheet() call sizes and draws
        // on it. The second sheet is taken right after its own addrootsheet for that reason.
        DESIGN& design = getdesign();
        // An 8 by 6 inch box centred on the origin of a 10 by 7 sheet.
        sheet(10 * INCH, 7 * INCH, BOX(-4 * INCH, -3 * INCH, 4 * INCH, 3 * INCH));
        design.addrootsheet();
        sheet(10 * INCH, 7 * INCH, BOX(-2 * INCH, -INCH, 2 * INCH, INCH));
        SHEET* second = design.getcurrentsheet();
        design.addrootsheet();
        // This sheet is larger, and its box starts at the origin, not centred.
        sheet(17 * INCH, 11 * INCH, BOX(0, 0, 6 * INCH, 4 * INCH));
        // The second sheet ends up current, so a test can see that output of every sheet puts it
        // back.
        design.selectsheet(second);
    }
    // C++ destroys members only after this body runs, so the reset still finds the library, the
    // boxes and the styles alive.
    ~OUTPUTDESIGN() { getdesign().reset(); } // before the style goes

    schematictest::SYMBOLFIXTURE library;
    // Lets each test check that output raised no message box, or exactly the boxes it expects.
    RECORDEDBOXES boxes; // answered OK; what the boxes said in boxes.texts
    GSTYLE_ENTRY style { "BOX", GSTYLE(25400, RGB(0, 0, 160), RGB(210, 225, 255)) };
    GSTYLE_ENTRY ink { "INK", GSTYLE(0, RGB(0, 0, 0), RGB(0, 0, 0)) };
    TSTYLE font { "Vector Font", INCH / 4, INCH / 5, 0, 0 };
};

// The settings as the command leaves them for the scope, into the file.
OCS& prepare(TAVIAPP& tavi, int scope, const fs::path& file)
{
    // Settings go back to the command's defaults first, so no earlier call's scale, scope or name
    // carries over.
    tavi.op_initocs(tavi.ocs);
    tavi.ocs.scope = scope;
    // The output goes to the named file instead of a device.
    tavi.ocs.tofile = 1;
    copyoutputname(tavi.ocs.filename, file.string().c_str());
    tavi.showdoc = 0;
    tavi.bkcolour = RGB(255, 255, 255);
    // A reference to the app's own settings, so a caller can change one more field before the
    // output call.
    return tavi.ocs;
}

TEST(TaviOutput, EverySheetGoesToAPdfPageOfItsOwnSizeAndTheCurrentSheetStaysCurrent)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.threesheets();
        SHEET* current = getdesign().getcurrentsheet();
        // Every sheet in one PDF, with the second sheet current as threesheets leaves it.
        prepare(tavi, OCS_SCOPE_ALLSHEETS, here("three.pdf"));
        // op_pdf gives 0 when the file is written.
        EXPECT_EQ(tavi.op_pdf(VECTOROPTION), 0);
        const auto pages = pdfpages(here("three.pdf"));
        // Each page is the drawing plus MARGIN on every side: 2 × 127000 / 2540000 = 0.1 inch more
        // in each direction.
        const double margin = 2.0 * MARGIN / INCH;
        // Pages follow the drawn boxes, not the sheet sizes. The first is 8.1 by 6.1 inches,
        // although its sheet is 10 by 7, and the third is 6.1 by 4.1 on a 17 by 11 sheet.
        const std::vector<std::pair<double, double>> expected
            = { { 8 + margin, 6 + margin }, { 4 + margin, 2 + margin }, { 6 + margin, 4 + margin } };
        ASSERT_EQ(pages.size(), expected.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            // 0.02 inch allows for how points are rounded in the MediaBox.
            EXPECT_NEAR(pages[i].first, expected[i].first, 0.02) << i;
            EXPECT_NEAR(pages[i].second, expected[i].second, 0.02) << i;
        }
        // Drawing the other sheets must not leave a different sheet current.
        EXPECT_EQ(getdesign().getcurrentsheet(), current);
        EXPECT_TRUE(RECORDEDBOXES::texts.empty());
        // The file is kept among the build's artifacts so it can be looked at after the run.
        fs::create_directories(VKT_ARTIFACTS_DIR);
        fs::copy_file(here("three.pdf"), fs::path(VKT_ARTIFACTS_DIR) / "schematic-export.pdf",
            fs::copy_options::overwrite_existing);

        // One-page kinds draw the current sheet alone.
        prepare(tavi, OCS_SCOPE_SHEET, here("current.svg"));
        // An SVG holds one page. A second file named with a -2 would mean the other sheets were
        // written too.
        EXPECT_EQ(tavi.op_svg(VECTOROPTION), 0);
        EXPECT_TRUE(fs::exists(here("current.svg")));
        EXPECT_FALSE(fs::exists(here("current-2.svg")));
        prepare(tavi, OCS_SCOPE_SHEET, here("current.png"));
        tavi.ocs.colour_bpp = 3; // the display's colours
        EXPECT_EQ(tavi.op_bitmap(), 0);
        const QImage image = imageof(here("current.png"));
        const int dpi = 300; // the default resolution
        // The box's outline (a hundredth of an inch) is three pixels wide.
        EXPECT_NEAR(image.width(), (4 + margin) * dpi, 4);
        EXPECT_NEAR(image.height(), (2 + margin) * dpi, 4);
        for (const fs::path& name : { here("current.svg"), here("current.png") })
            fs::copy_file(name,
                fs::path(VKT_ARTIFACTS_DIR) / ("schematic-export" + name.extension().string()),
                fs::copy_options::overwrite_existing);

        // The marked area alone, at its size.
        tavi.geteditstatus().outputarea = BOX(-2 * INCH, -INCH, 0, INCH);
        prepare(tavi, OCS_SCOPE_AREA, here("area.png"));
        // With a marked area and no graph, the settings allow area, sheet and every sheet, as in
        // the first test's table.
        EXPECT_EQ(tavi.ocs.scope_emask, 0b1101);
        EXPECT_EQ(tavi.op_bitmap(), 0);
        // The area gets no margins: exactly 2 inches at 300 dpi, 600 pixels square.
        EXPECT_EQ(imageof(here("area.png")).size(), QSize(2 * dpi, 2 * dpi));
        // Cleared so later outputs are not held to the area.
        tavi.geteditstatus().outputarea = VOIDBOX;

        // An empty sheet is a page the size of its margins.
        getdesign().addrootsheet();
        prepare(tavi, OCS_SCOPE_SHEET, here("empty.pdf"));
        EXPECT_EQ(tavi.op_pdf(VECTOROPTION), 0);
        const auto empty = pdfpages(here("empty.pdf"));
        ASSERT_EQ(empty.size(), 1u);
        // Only the margins are left, 0.1 inch across.
        EXPECT_NEAR(empty[0].first, margin, 0.01);
    });
}

TEST(TaviOutput, ScaleAndFitToPageChangeTheDrawingSizeOnThePage)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The box is 2 × MARGIN short of 4 by 2 inches. With the margins added, the drawing is
        // exactly 4 by 2 inches, so 400 pixels wide at 100 dpi and full scale.
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, 4 * INCH - 2 * MARGIN, 2 * INCH - 2 * MARGIN));
        const struct {
            int scale;
            int onlyshrink;
            int page; // pixels square at 100 dpi
            int width;
        } cases[] = {
            { OCS_SCALE_FULL, 0, 1000, 400 },
            { 2, 0, 1000, 200 }, // 2:1
            { 4, 0, 1000, 100 }, // 4:1
            { OCS_SCALE_FIT, 0, 1000, 1000 },
            { OCS_SCALE_FIT, 1, 1000, 400 }, // never enlarged
            { OCS_SCALE_FIT, 1, 200, 200 },
        };
        for (const auto& c : cases) {
            // A copy is used, so tavi.ocs is untouched by the cases.
            OCS settings = tavi.ocs;
            tavi.op_initocs(settings);
            settings.scale = c.scale;
            settings.onlyshrink = c.onlyshrink;
            BMDVC page(nullptr, 0, 0, RGB(255, 255, 255), INCH, 100);
            // A square page of c.page pixels, centred on its middle.
            page.setarea(RECT { 0, 0, c.page, c.page }, tagPOINT { c.page / 2, c.page / 2 });
            EXPECT_EQ(tavi.op_drawocs(settings, &page, nullptr), 0);
            // Scale 2 halves the 400-pixel width to 200. Fit stretches it to fill the 1000-pixel
            // page. With onlyshrink set, fit leaves it at 400 on that page but still shrinks it to
            // 200 on a 200-pixel page.
            EXPECT_NEAR(page.getextent().cx, c.width, 1) << c.scale << " " << c.onlyshrink << " " << c.page;
        }
    });
}

TEST(TaviOutput, TheMasterSheetIsDrawnUnderASheetOfItsSizeOnly)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        // The size the master sheet starts with. The first sheet keeps it, and the second sheet
        // doubles its width so the two sizes differ.
        const SHEETSIZE size = currentsheetsize();
        // While this is on, the two boxes below go onto the master sheet instead of the current
        // sheet.
        design.setmastersheet(1);
        sheets.draw(BOX(-INCH, -INCH, INCH, INCH));
        sheets.draw(BOX(-2 * INCH, -INCH, 2 * INCH, INCH));
        design.setmastersheet(0);
        // The first sheet, the same size as the master, gets one box of its own.
        sheets.sheet(size.width, size.height, BOX(0, 0, INCH, INCH));
        design.addrootsheet();
        sheets.sheet(size.width * 2, size.height, BOX(0, 0, INCH, INCH));
        SHEET* larger = design.getcurrentsheet();

        // Makes the sheet current and draws the default output onto a device that records each
        // figure, then counts them.
        const auto figures = [&](SHEET* sheet) {
            design.selectsheet(sheet);
            casqtest::RECORDINGDVC device;
            tavi.op_initocs(tavi.ocs);
            EXPECT_EQ(tavi.op_drawocs(tavi.ocs, &device, nullptr), 0);
            return device.recorder.figures.size();
        };
        const size_t alone = figures(larger);
        EXPECT_GT(alone, 0u);
        // The first sheet records its own box plus the master's two boxes. Each box records as
        // many figures as the larger sheet's single box, hence three times as many.
        EXPECT_EQ(figures(design.getrootsheets().front()), 3 * alone) << "the master's two boxes under it";
    });
}

TEST(TaviOutput, AFileThatCannotBeWrittenIsToldOnceAndLeavesNothing)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, INCH, INCH));
        // A plain file named plain, so plain/out.pdf has a file where its folder should be. The
        // other name's folder does not exist at all.
        std::ofstream(here("plain")) << "a file where a folder should be";
        for (const fs::path& file : { here("missing") / "out.pdf", here("plain") / "out.pdf" }) {
            RECORDEDBOXES::texts.clear();
            prepare(tavi, OCS_SCOPE_SHEET, file);
            // A nonzero result means the write failed.
            EXPECT_NE(tavi.op_pdf(VECTOROPTION), 0) << file;
            // The failure is told in one box, not once per attempt.
            EXPECT_EQ(RECORDEDBOXES::texts.size(), 1u) << file;
            // No partly written file is left behind.
            EXPECT_FALSE(fs::exists(file));
        }
    });
}

// The scope group's buttons of the form: whether each is there and enabled.
std::string scopechoices(QWidget& form)
{
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        // The scope buttons are found by the names scope0 to scope3.
        auto* button = form.findChild<QRadioButton*>(("scope" + std::to_string(i)).c_str());
        // Checks run in this order: absent, disabled, checked, offered. So a disabled button shows
        // '0' even if it is checked.
        shown += !button ? '-' : !button->isEnabled() ? '0' : button->isChecked() ? '*' : '1';
    }
    return shown;
}

TEST(TaviOutput, TheFormsOfferTheAllowedScopesAndOnlyMultiPageKindsOfferEverySheet)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.threesheets();
        const struct {
            unsigned short command;
            const char* shown; // area, graph, sheet, all: '-' absent, '0' disabled, '1' offered, '*' chosen
        } cases[] = {
            { CMD_EXPORTPDF, "00*1" },
            { CMD_EXPORTSVG, "00*-" },
            { CMD_EXPORTBITMAP, "00*-" },
            { CMD_EXPORTMETAFILE, "00*-" },
            { CMD_EXPORTDXF, "00*-" },
            { CMD_EXPORTEPS, "00*-" },
            { CMD_EXPORTVECTOR, "00*-" },
        };
        for (const auto& c : cases) {
            std::string shown;
            EXPECT_TRUE(withform(tavi, c.command, "scope0", [&](QWidget& form) {
                shown = scopechoices(form);
                // The form is cancelled so nothing is written.
                child<QPushButton>(form, "CANCEL").click();
            })) << c.command;
            EXPECT_EQ(shown, c.shown) << c.command;
        }
        // A cancelled form must not write a default-named file into the working folder.
        EXPECT_FALSE(fs::exists("UNTITLED.PDF")) << "cancelled";
    });
}

TEST(TaviOutput, EverySheetOfMixedSizesInThePrintFormSaysSoAndHoldsThePreviewOff)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.threesheets();
        ASSERT_TRUE(withform(tavi, CMD_PRINT, "scope3", [&](QWidget& form) {
            // The FORM behind the Qt widget is found through its window handle, so its controls
            // can be read as the application reads them.
            auto* shown = dynamic_cast<FORM*>(BASEWIN::fromhandle(winqt::windowof(&form)));
            ASSERT_NE(shown, nullptr);
            // Whether the PREVIEW control is enabled.
            const auto previewshown = [&] { return shown->getctrl("PREVIEW")->isenabled() != 0; };
            EXPECT_TRUE(previewshown());
            const auto told = [&] {
                return std::count_if(
                    RECORDEDBOXES::texts.begin(), RECORDEDBOXES::texts.end(), [](const std::string& text) {
                        // rfind from position 0 tests whether the box's text starts with these
                        // words.
                        return text.rfind("The design contains more than one sheet", 0) == 0;
                    });
            };
            // Every sheet, with sheets of two sizes, is told once and disables the preview.
            child<QRadioButton>(form, "scope3").click();
            EXPECT_EQ(told(), 1);
            EXPECT_FALSE(previewshown());
            child<QRadioButton>(form, "scope2").click();
            // Going back to one sheet enables the preview again and tells nothing more.
            EXPECT_TRUE(previewshown());
            EXPECT_EQ(told(), 1);
            child<QPushButton>(form, "CANCEL").click();
        }));
    });
}

TEST(TaviOutput, TheCurrentGraphIsAPageOfItsOwnSizeAndWithoutOneNothingIsWritten)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        prepare(tavi, OCS_SCOPE_GRAPH, here("graph.png"));
        tavi.pushcontext(); // as a command runs, so that the module's messages are found
        // With no current graph the bitmap is abandoned, and nothing is written, as the next two
        // checks show.
        EXPECT_EQ(tavi.op_bitmap(), FDI_ABORTED) << "the device's code";
        tavi.popcontext();
        EXPECT_EQ(RECORDEDBOXES::texts, std::vector<std::string> { "No current graph!" });
        EXPECT_FALSE(fs::exists(here("graph.png")));

        // A graph of 6 by 4 inches, the box it has on its sheet.
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        // currentgraph points at this stack object, so it is cleared before the test ends.
        currentgraph() = &graph;
        prepare(tavi, OCS_SCOPE_GRAPH, here("graph.png"));
        EXPECT_EQ(tavi.ocs.scope_emask, 0b1110);
        EXPECT_EQ(tavi.op_bitmap(), 0);
        // The graph alone, with no margins: 6 by 4 inches at 300 dpi.
        EXPECT_EQ(imageof(here("graph.png")).size(), QSize(1800, 1200));
        // The output may move the graph while drawing it, but must give it back its sheet box.
        EXPECT_EQ(graph.getcurrentbox(), BOX(0, 0, 6 * INCH, 4 * INCH)) << "back in its box on the sheet";

        // A page set for the graph window's sheet is the page.
        tavi.getoutput().graphsheet = { 5 * INCH, 3 * INCH };
        prepare(tavi, OCS_SCOPE_GRAPH, here("graph.png"));
        EXPECT_EQ(tavi.op_bitmap(), 0);
        EXPECT_EQ(imageof(here("graph.png")).size(), QSize(1500, 900));
        // Cleared along with the current graph, so neither outlives this test.
        tavi.getoutput().graphsheet = {};
        currentgraph() = nullptr;
    });
}

TEST(TaviOutput, PrinterInformationShowsThePrintersCapabilitiesInTheModulesReportViewer)
{
    // The host process has its own viewer, which the check below expects to stay empty.
    tavitest::HOSTPROCESS process;
    withtavi<tavitest::HOSTPROCESS>(process, [](tavitest::HOSTPROCESS& running, TAVIAPP& tavi) {
        tavi.pushcontext();
        // The command runs inside the app's context, as a menu command would.
        tavi.docommand(CMD_PRINTERINFORMATION);
        tavi.popcontext();
        EXPECT_TRUE(running.viewer.shown.empty()) << "not the debugger's";
        const TEXTVIEWER* viewer = tavi.reports().getviewer();
        ASSERT_NE(viewer, nullptr);
        // GetWindowTextA cuts the title to fit the 120 bytes and ends it with a zero.
        char title[120] = {};
        GetWindowTextA(viewer->gethwnd(), title, sizeof title);
        // The title must start with these words, whatever printer follows them.
        EXPECT_EQ(std::string(title).rfind("Printer Capabilities (", 0), 0u) << title;
        EXPECT_FALSE(viewer->text().empty());
        // The viewer saves its report under a name ending in .TXT.
        EXPECT_EQ(viewer->getsavename().substr(viewer->getsavename().size() - 4), ".TXT");
    });
}

// Records the files handed to the desktop to open, in place of opening them.
class DESKTOPOPENER : public QObject {
    Q_OBJECT
public:
    // From here on, QDesktopServices passes every file URL it would open to the open slot.
    DESKTOPOPENER() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // The handler is removed again, so later tests open files normally.
    ~DESKTOPOPENER() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// The title of a PDF file as its information record holds it (a string of UTF-16 characters).
std::string pdftitle(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    // Only the first title written as a literal string is read.
    size_t at = content.find("/Title (");
    if (at == std::string::npos)
        return "(none)";
    std::u16string title;
    std::string bytes;
    // Bytes are copied up to the first ')' not preceded by a backslash. A backslash keeps the byte
    // after it, so \( stays in the title.
    for (at += 8; at < content.size() && content[at] != ')'; ++at)
        bytes += content[at] == '\\' ? content[++at] : content[at];
    // The first two bytes, the UTF-16 byte order mark, are skipped. The rest pair up high byte
    // first, so 0x00 0x41 gives 'A'. An odd byte at the end is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        title += char16_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1]));
    // Converted through QString to UTF-8, so the title compares with std::string paths.
    return QString::fromStdU16String(title).toStdString();
}

TEST(TaviOutput, EveryOutputShowsAndWritesTheFileWhereTheUserChoseAndOpensIt)
{
    OUTPUTDESIGN sheets;
    DESKTOPOPENER desktop;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, INCH, INCH));
        // A fresh folder for the project, so each proposed name lies beside it.
        const fs::path folder = vkt::test::makeTempSubfolder("printed");
        // With a saved project, the forms propose file names taken from the project's name.
        SAVEDPROJECT project(folder / "printed.vktprj");
        const struct {
            unsigned short command;
            const char* file; // proposed beside the project
        } cases[] = {
            { CMD_EXPORTSVG, "printed.svg" },
            { CMD_EXPORTPDF, "printed.pdf" },
            { CMD_EXPORTDXF, "printed.dxf" },
            { CMD_EXPORTEPS, "printed.eps" },
            { CMD_EXPORTVECTOR, "printed.hgl" },
            { CMD_EXPORTBITMAP, "printed.png" },
        };
        for (const auto& c : cases) {
            std::string shown;
            EXPECT_TRUE(withform(tavi, c.command, "scope2", [&](QWidget& form) {
                shown = shownfile(form);
                // Not every form has this box. Where it has one and it is off, it is ticked so the
                // output goes to the file.
                if (auto* tofile = form.findChild<QAbstractButton*>("TOFILECBOX"); tofile && !tofile->isChecked())
                    tofile->click();
                child<QPushButton>(form, "OK").click();
            })) << c.command;
            // The name the form shows is the project's own name with the kind's extension, in the
            // project's folder.
            EXPECT_EQ(shown, (folder / c.file).string()) << c.command;
            EXPECT_TRUE(fs::exists(folder / c.file)) << c.file;
        }
        // Only the SVG and the PDF are opened once written, in that order, as file URLs.
        EXPECT_EQ(desktop.opened,
            (std::vector<std::string> { "file://" + (folder / "printed.svg").string(),
                "file://" + (folder / "printed.pdf").string() }))
            << "the written files opened with the desktop's handler";

        // A name chosen in the file selector is written where it was chosen. (The selector keeps
        // an existing proposal selected while a name is typed without focus, as a test types it.)
        fs::remove(folder / "printed.svg");
        std::string shown;
        const std::string chosen = (folder / "chosen.svg").string();
        // The selector will answer with this name the next time it shows.
        answerselector(chosen.c_str());
        EXPECT_TRUE(withform(tavi, CMD_EXPORTSVG, "scope2", [&](QWidget& form) {
            // The file button opens the selector, which takes the primed name.
            child<QPushButton>(form, "FILENAMEPBTN").click();
            shown = shownfile(form);
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(shown, (folder / "chosen.svg").string());
        EXPECT_TRUE(fs::exists(folder / "chosen.svg"));

        // Printed into a PDF file, titled with the document's own path.
        tavi.op_printer_reset();
        usepdfprinter();
        std::string printedto;
        EXPECT_TRUE(withform(tavi, CMD_PRINT, "scope2", [&](QWidget& form) {
            printedto = child<QLabel>(form, "OUTPUTNAME").text().toStdString();
            child<QPushButton>(form, "OK").click();
        }));
        // After printing, the settings hold the file the printer wrote: beside the project, with
        // the PDF extension.
        const fs::path printed = tavi.ocs.filename;
        EXPECT_EQ(printed, folder / "printed.pdf") << "the file kind the printer writes";
        // The form names its output as (FILE) followed by the path in brackets.
        EXPECT_EQ(printedto, "(FILE) (" + printed.string() + ")");
        EXPECT_EQ(pdfpages(printed).size(), 1u);
        const std::string title = pdftitle(printed);
        // The title ends with a hyphen and the document's whole path.
        EXPECT_TRUE(title.ends_with(" - " + (folder / "printed.vktprj").string())) << title;
        // No file in the working folder may have a backslash in its name.
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
        // The printer is reset afterwards, so later tests start without one.
        tavi.op_printer_reset();
    });
}

// The file's bytes.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Read as bytes, so SVG and HPGL text compare exactly as written.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the image shows something apart from its background (the colour of its corner): a pixel
// whose brightness differs from it by at least a third.
bool showsmarks(const QImage& image)
{
    // Compared by brightness alone, so a mark of another hue but the same brightness is not found.
    const int background = qGray(image.pixel(0, 0));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - background) > 85)
                return true;
    return false;
}

QImage rendered(const fs::path& svg)
{
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    // The image takes the size the SVG declares.
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    // Magenta shows wherever the SVG paints nothing. A corner in the paper's colour therefore
    // proves the SVG drew its paper.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The form as it shows, kept where people look at it.
void keepform(QWidget& form, const char* name)
{
    fs::create_directories(VKT_ARTIFACTS_DIR);
    // grab renders the form as it is now shown, and the .png name chooses the image format.
    form.grab().save(QString::fromStdString((fs::path(VKT_ARTIFACTS_DIR) / name).string()));
}

QColor papercolour()
{
    const COLORREF paper = designdefaults().colours[COLOUR_PAPER];
    // A COLORREF holds red, green and blue, read out one at a time.
    return QColor(GetRValue(paper), GetGValue(paper), GetBValue(paper));
}

TEST(TaviOutput, ExportsWithTheFormsDefaultsShowTheSheetOnItsPaperInFullColourAtAReadableSize)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.sheet(10 * INCH, 7 * INCH, BOX(-INCH, -INCH, INCH, INCH));
        // Text half an inch left of the box's centre, inside the box.
        sheets.text(POINT(-INCH / 2, 0), "R1 10k");
        const fs::path folder = vkt::test::makeTempSubfolder("defaults");
        SAVEDPROJECT project(folder / "sheet.vktprj");
        // Cleared before the form opens, as prepare clears it.
        tavi.showdoc = 0;
        // OK with everything as the form offers it. The file is named from the project, sheet.svg.
        EXPECT_TRUE(withform(tavi, CMD_EXPORTSVG, "scope2", [&](QWidget& form) {
            child<QPushButton>(form, "OK").click();
        }));
        const QImage svg = rendered(folder / "sheet.svg");
        EXPECT_EQ(svg.pixelColor(0, 0), papercolour()) << "the sheet's paper";
        const std::string text = contents(folder / "sheet.svg");
        // Takes the first fill of each text element, written as six hex digits. Texts filled
        // another way are not counted.
        const std::regex fill(R"re(<text[^>]*fill="(#[0-9a-fA-F]{6})")re");
        int texts = 0;
        // Each text is compared, so one text in the paper's colour fails even if others are dark.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), fill); it != std::sregex_iterator(); ++it, ++texts)
            EXPECT_NE(QColor(QString::fromStdString((*it)[1])), papercolour()) << "text drawn in its paper's colour";
        // At least one text must be found, so an empty match cannot pass.
        EXPECT_GT(texts, 0);

        std::string dpi, depth, shown;
        bool fits = true;
        EXPECT_TRUE(withform(tavi, CMD_EXPORTBITMAP, "scope2", [&](QWidget& form) {
            for (auto* button : form.findChildren<QAbstractButton*>())
                if (button->isVisible() && button->width() < button->sizeHint().width()) {
                    fits = false;
                    ADD_FAILURE() << "cut: " << button->text().toStdString();
                }
            // Five resolution buttons and four depth buttons. The label of whichever is checked is
            // kept.
            for (int i = 0; i < 5; ++i)
                if (child<QRadioButton>(form, ("dpi" + std::to_string(i)).c_str()).isChecked())
                    dpi = child<QRadioButton>(form, ("dpi" + std::to_string(i)).c_str()).text().toStdString();
            for (int i = 0; i < 4; ++i)
                if (child<QRadioButton>(form, ("depth" + std::to_string(i)).c_str()).isChecked())
                    depth = child<QRadioButton>(form, ("depth" + std::to_string(i)).c_str()).text().toStdString();
            shown = shownfile(form);
            keepform(form, "export-bitmap-form.png");
            // The bitmap form opens with this off, so one click sends the output to the file
            // checked below.
            child<QAbstractButton>(form, "TOFILECBOX").click();
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_TRUE(fits);
        EXPECT_EQ(dpi, "300 dpi");
        EXPECT_EQ(depth, "Display");
        EXPECT_EQ(shown, (folder / "sheet.png").string());
        const QImage png = imageof(folder / "sheet.png");
        // 300 dots to the inch; the outline a hundredth of an inch round the box.
        EXPECT_NEAR(png.width(), (2 + 2.0 * MARGIN / INCH) * 300, 4);
        EXPECT_NEAR(png.height(), (2 + 2.0 * MARGIN / INCH) * 300, 4);
        EXPECT_EQ(png.pixelColor(0, 0), papercolour()) << "in full colour";
        // The text alone, away from the box's outline, is readable on the paper.
        const QImage textarea = png.copy(int(0.8 * 300), int(1.0 * 300) - 60, 200, 50);
        EXPECT_TRUE(showsmarks(textarea));
        // The rendered SVG must show marks as well, not just its paper.
        EXPECT_TRUE(showsmarks(svg));
    });
}

// The design a newcomer prints: the shipped RC low-pass with its graph on its sheet, and the
// interactive lamp circuit (a 12 V battery, a switch, a lamp and their grounds) on a second sheet,
// drawn as the automation draws it.
void newcomerdesign(appltest::TESTPROCESS& process)
{
    // The shipped sample is loaded as its first sheet and becomes the design.
    ASSERT_TRUE(loadprojectdesign(shippedsample("Analog Basics", "RC Low-Pass.vktprj")));
    // The drawing automation is got through the module's interface.
    auto* draw = dynamic_cast<IAUTODRAW*>(process.getmoduleinterface("TAVI", 24));
    ASSERT_NE(draw, nullptr);
    // A tenth of an inch, the step the parts are placed on.
    constexpr int G = INCH / 10;
    // Each automation call gives 1 on success. The sheet, its parts and its wires lie between
    // begindrawing and enddrawing.
    ASSERT_EQ(draw->begindrawing(), 1);
    ASSERT_EQ(draw->addrootsheet(), 1);
    draw->setsheetname("Lamp");
    // The battery gets the value 12. The switch and lamp get none.
    EXPECT_TRUE(draw->placecomponent(nullptr, "12", "BATTERY", CTS(POINT(-20 * G, 0))).isvalid());
    EXPECT_TRUE(draw->placecomponent(nullptr, nullptr, "SWITCH", CTS(POINT(-5 * G, 8 * G))).isvalid());
    EXPECT_TRUE(draw->placecomponent(nullptr, nullptr, "LAMP", CTS(POINT(10 * G, 8 * G))).isvalid());
    EXPECT_TRUE(draw->placeterminal("GROUND", nullptr, CTS(POINT(-20 * G, -14 * G)), 0).isvalid());
    // Pins are named by the references the placed parts take: B1, SW1 and L1.
    EXPECT_EQ(draw->connectpins("B1", "+", "SW1", "1"), 1);
    EXPECT_EQ(draw->connectpins("SW1", "2", "L1", "1"), 1);
    EXPECT_EQ(draw->connectpins("L1", "2", "GROUND", "GND"), 1);
    EXPECT_EQ(draw->connectpins("B1", "-", "GROUND", "GND"), 1);
    ASSERT_EQ(draw->enddrawing(), 1);
    // The low-pass sheet is current again, so the exports of one sheet draw it.
    getdesign().selectsheet(getdesign().getrootsheets().front());
}

// Chooses the file of the form through its file button and the file selector.
void choosefile(QWidget& form, const char* button, const fs::path& file)
{
    // Static, so the name still exists when the selector reads it after this function returns.
    static std::string chosen; // read when the selector shows
    fs::remove(file); // a name of an earlier run would be asked about
    chosen = file.string();
    answerselector(chosen.c_str());
    // The button opens the selector, which answers with the primed name.
    child<QPushButton>(form, button).click();
}

TEST(TaviOutput, ANewcomersPrintAndExportsWithTheFormsDefaultsShowEveryReferenceAndValue)
{
    STARTERFOLDERS folders;
    // The test's own boxes, answered OK, since there is no OUTPUTDESIGN here.
    RECORDEDBOXES boxes;
    DESKTOPOPENER desktop;
    const fs::path artifacts = VKT_ARTIFACTS_DIR;
    fs::create_directories(artifacts);
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        newcomerdesign(process);
        const fs::path folder = vkt::test::makeTempSubfolder("newcomer");
        SAVEDPROJECT project(folder / "newcomer.vktprj");

        // File > Print Design to PDF: every sheet, fitted to the page.
        tavi.op_printer_reset();
        usepdfprinter();
        // Every sheet is chosen on the form, as a newcomer would click it.
        EXPECT_TRUE(withform(tavi, CMD_PRINT, "scope3", [&](QWidget& form) {
            child<QRadioButton>(form, "scope3").click();
            child<QRadioButton>(form, "scale5").click();
            choosefile(form, "FILENAMEPBTN", artifacts / "newcomer-print.pdf");
            child<QPushButton>(form, "OK").click();
        }));
        // The two sheets print as two pages.
        EXPECT_EQ(pdfpages(artifacts / "newcomer-print.pdf").size(), 2u) << "a page a sheet";
        tavi.op_printer_reset();
        // The same print drawn where its texts can be read: the lamp sheet's parts, never shown on
        // the screen, are on its page.
        casqtest::RECORDINGDVC printed;
        // Every sheet drawn again onto a recording device, so each text drawn can be read and
        // counted.
        tavi.op_initocs(tavi.ocs);
        tavi.ocs.scope = OCS_SCOPE_ALLSHEETS;
        EXPECT_EQ(tavi.op_drawocs(tavi.ocs, &printed, nullptr), 0);
        std::vector<std::string> texts;
        for (const auto& figure : printed.recorder.figures)
            if (figure.kind == "text")
                texts.push_back(figure.text);
        // Each reference appears exactly once across both sheets, the lamp sheet's parts included.
        for (const char* part : { "R1", "C1", "B1", "SW1", "L1" })
            EXPECT_EQ(std::count(texts.begin(), texts.end(), part), 1) << part;

        // Export Graphics of the RC low-pass's sheet, each form as it opens.
        const struct {
            unsigned short command;
            const char* button;
            const char* file;
        } exports[] = {
            { CMD_EXPORTSVG, "FILENAMEPBTN", "newcomer-export.svg" },
            { CMD_EXPORTBITMAP, "TOFILEPBTN", "newcomer-export.png" },
            { CMD_EXPORTPDF, "FILENAMEPBTN", "newcomer-export.pdf" },
            { CMD_EXPORTDXF, "FILENAMEPBTN", "newcomer-export.dxf" },
            { CMD_EXPORTEPS, "FILENAMEPBTN", "newcomer-export.eps" },
            { CMD_EXPORTVECTOR, "FILENAMEPBTN", "newcomer-export.hgl" },
        };
        for (const auto& e : exports) {
            EXPECT_TRUE(withform(tavi, e.command, "scope2", [&](QWidget& form) {
                choosefile(form, e.button, artifacts / e.file);
                child<QPushButton>(form, "OK").click();
            })) << e.file;
            // Each export writes a file with something in it.
            EXPECT_GT(fs::file_size(artifacts / e.file), 0u) << e.file;
        }
        const QImage svg = rendered(artifacts / "newcomer-export.svg");
        EXPECT_EQ(svg.pixelColor(0, 0), papercolour());
        const std::string text = contents(artifacts / "newcomer-export.svg");
        // References and values appear as the content of SVG text elements, between '>' and '<'.
        for (const char* shown : { ">R1<", ">C1<", ">1k<", ">1u<" })
            EXPECT_NE(text.find(shown), std::string::npos) << shown;
        const QImage png = imageof(artifacts / "newcomer-export.png");
        EXPECT_EQ(png.pixelColor(0, 0), papercolour());
        // The bitmap shows marks apart from its paper.
        EXPECT_TRUE(showsmarks(png));
    });
    // Checked after the app ends: of all the outputs, only the two exports of those kinds were
    // opened.
    EXPECT_EQ(desktop.opened.size(), 2u) << "the SVG and the PDF shown as written";
}

// A plotter that wants new paper for every sheet.
class PAPERCHANGER : public casqtest::RECORDINGDVC {
public:
    // Every sheet asks for new paper, the first one included.
    int needspaperchange() override { return 1; }
};

TEST(TaviOutput, APlotterThatNeedsNewPaperAsksBeforeEverySheetAfterTheFirst)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.threesheets();
        SHEET* current = getdesign().getcurrentsheet();
        // Ready for the second sheet, not for the third.
        std::vector<std::string> asked;
        // A message box runs its own event loop, so this timer keeps firing while the output waits
        // on a question.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    asked.push_back(box->text().toStdString());
                    // The first question is answered "ready" and every later one "cancel".
                    const QString wanted = asked.size() == 1 ? "ready" : "cancel";
                    for (QAbstractButton* button : box->buttons())
                        if (button->text().remove('&').toLower() == wanted)
                            button->click();
                }
        });
        answer.start();
        PAPERCHANGER plotter;
        tavi.op_initocs(tavi.ocs);
        tavi.ocs.scope = OCS_SCOPE_ALLSHEETS;
        EXPECT_EQ(tavi.op_drawocs(tavi.ocs, &plotter, nullptr), 0);
        // The question comes before the second sheet and before the third, never before the first.
        EXPECT_EQ(asked, (std::vector<std::string> { "Next sheet ready?", "Next sheet ready?" }));
        // Cancelling at the third sheet leaves two pages drawn.
        EXPECT_EQ(plotter.recorder.pages, 2) << "the third sheet cancelled";
        // The sheet current before the plot is current after it, even after the cancel.
        EXPECT_EQ(getdesign().getcurrentsheet(), current);
    });
}

TEST(TaviOutput, TheSettingsOfThePenPlotterMakeTheHpglPenWidthAndCircleStep)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // INCH / 20 is 0.05 inch, which is 1.27 mm.
        ASSERT_TRUE(reg_putval(TAVISETTINGS, "Plotter Penwidth", INCH / 20));
        ASSERT_TRUE(reg_putval(TAVISETTINGS, "Plotter Circle Step", 10));
        // The settings are read again, so the plotter values just stored take effect.
        tavi.loadconfig(0);
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, INCH, INCH));
        // A circle of half an inch radius in the class's ink.
        sheets.place(new GRAPHIC(new PR_CIRCLE(CIRCLE(POINT(0, 0), INCH / 2), sheets.ink)));
        const fs::path folder = vkt::test::makeTempSubfolder("plotter");
        SAVEDPROJECT project(folder / "plot.vktprj");
        EXPECT_TRUE(withform(tavi, CMD_EXPORTVECTOR, "scope2", [&](QWidget& form) {
            child<QPushButton>(form, "OK").click();
        }));
        const std::string hpgl = contents(folder / "plot.hgl");
        EXPECT_NE(hpgl.find("PW1.27;"), std::string::npos) << "a pen of 1.27 mm draws the thin lines\n" << hpgl;
        // An HPGL circle command ending with 10, the stored step.
        EXPECT_TRUE(std::regex_search(hpgl, std::regex(R"(CI\d+,10;)"))) << "circles of 10 degree segments\n" << hpgl;
        // The plotter values are set back after the test.
        tavi.plotunits = 25400;
        tavi.plotoption = 0;
    });
}

// On a pen plotter a graph is a line drawing: a filled background would be a dark block of pen
// strokes over its traces and texts.
TEST(TaviOutput, APenPlotDrawsAGraphInLinesWithoutFillingIt)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The sheet is sized without a box, so the graph is the only object on it.
        currentsheetsize() = { 10 * INCH, 7 * INCH };
        // Placed on the list like any other object, with a title the HPGL must show.
        auto* graph = new tavi::TRANSIENT(BOX(-3 * INCH, -2 * INCH, 3 * INCH, 2 * INCH), 1, 0);
        graph->settitle("STEP RESPONSE");
        sheets.place(graph);
        const fs::path folder = vkt::test::makeTempSubfolder("pengraph");
        SAVEDPROJECT project(folder / "graph.vktprj");
        EXPECT_TRUE(withform(tavi, CMD_EXPORTVECTOR, "scope2", [&](QWidget& form) {
            child<QPushButton>(form, "OK").click();
        }));
        const std::string hpgl = contents(folder / "graph.hgl");
        // The title comes out as an HPGL label.
        EXPECT_NE(hpgl.find("LBSTEP RESPONSE"), std::string::npos) << hpgl;
        // FP is HPGL's fill command. The pen plot must contain none.
        EXPECT_EQ(hpgl.find("FP"), std::string::npos) << "no area filled\n" << hpgl;
    });
}

TEST(TaviOutput, AGraphMaximisedInItsTabIsOutputAsItsSheetShowsIt)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, INCH, INCH));
        auto* graph = new tavi::TRANSIENT(BOX(-3 * INCH, -2 * INCH, 3 * INCH, 2 * INCH), 1, 0);
        graph->settitle("AUDIO ANALYSIS");
        sheets.place(graph);
        // The graph is given a box of 20 by 14 inches, far larger than its sheet box.
        graph->setbox(BOX(0, 0, 20 * INCH, 14 * INCH)); // as its own tab shows it
        casqtest::RECORDINGDVC device;
        tavi.op_initocs(tavi.ocs);
        // With the default settings, only the current sheet is drawn.
        EXPECT_EQ(tavi.op_drawocs(tavi.ocs, &device, nullptr), 0);
        std::vector<std::string> texts;
        for (const auto& figure : device.recorder.figures)
            if (figure.kind == "text")
                texts.push_back(figure.text);
        // The output must not draw the placeholder text.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "(MAXIMIZED GRAPH)"), 0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "AUDIO ANALYSIS"), 1);
        // More than the title is drawn.
        EXPECT_GT(texts.size(), 3u) << "its axes' values too";
        // Output must leave the graph at its maximised box.
        EXPECT_EQ(graph->getcurrentbox(), BOX(0, 0, 20 * INCH, 14 * INCH)) << "still maximised";
        // The graph goes back to its sheet box before the design is reset.
        graph->restorebox(0);
    });
}

TEST(TaviOutput, ThePrintFormShowsItsWholePreviewWithItsHintAsTheTip)
{
    OUTPUTDESIGN sheets;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        sheets.sheet(10 * INCH, 7 * INCH, BOX(0, 0, INCH, INCH));
        tavi.op_printer_reset();
        usepdfprinter();
        EXPECT_TRUE(withform(tavi, CMD_PRINT, "scope2", [&](QWidget& form) {
            // Pending events run so the form is laid out and shown before it is measured.
            QApplication::processEvents();
            // The preview is the window that tells of its menu by its tip.
            QWidget* preview = nullptr;
            // If more than one visible widget has the hint, the last one found is taken.
            for (QWidget* any : form.findChildren<QWidget*>())
                if (any->isVisible() && any->toolTip().contains("Point at the preview"))
                    preview = any;
            ASSERT_NE(preview, nullptr) << "no preview with the hint as its tip";
            // The preview's rectangle, given in the form's coordinates.
            const QRect shown(preview->mapTo(&form, QPoint(0, 0)), preview->size());
            // The preview must lie wholly inside the form.
            EXPECT_TRUE(form.rect().contains(shown)) << "preview at " << shown.x() << "," << shown.y() << " "
                                                     << shown.width() << "x" << shown.height() << " in "
                                                     << form.width() << "x" << form.height();
            keepform(form, "print-form.png");
            child<QPushButton>(form, "CANCEL").click();
        }));
        // The hint is a tooltip only. No message box may repeat it.
        for (const std::string& text : RECORDEDBOXES::texts)
            EXPECT_EQ(text.find("Point at the preview"), std::string::npos) << "no box for a hint";
        // The printer is reset so later tests start without one.
        tavi.op_printer_reset();
    });
}

} // namespace

#include "tavioutput_test.moc"
