/*
 * Drives the demo print's exports into a temporary folder and checks the files written. Each kind
 * must start with its magic bytes and hold a drawn element; the PNG's size must follow the
 * resolution; bitmap background colours must follow the depth and invert rules; failing targets
 * must leave no file and one message each; SVG output must never overwrite an existing file;
 * picture data must keep its settings; and the export form's choices must reach the file. The
 * `Exporter` fixture prepares file output, and `target` points `ocs.filename` at each file before
 * an export runs.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/output/tests/outputtest.h"
#include "platform/casq/devices.h"
#include "platform/casq/outputfile.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/input.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;
using outputtest::DEMOPRINT;

namespace {

std::string contents(const fs::path& file)
{
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A print mix-in ready to write the kind's file into the folder, as the form leaves it on OK.
struct Exporter : drelmtest::Started {
    DEMOPRINT print;
    fs::path folder = vkt::test::makeTempSubfolder("exports");

    // Exports go to a file with a white background; `showdoc` is turned off.
    Exporter()
    {
        print.showdoc = 0;
        print.bkcolour = RGB(255, 255, 255);
        print.op_initocs(print.ocs);
        print.ocs.tofile = 1;
    }
    fs::path target(const char* name)
    {
        fs::path file = folder / name;
        // The next export writes to the path set here.
        copyoutputname(print.ocs.filename, file.c_str());
        return file;
    }
    // Keeps the file where people and readers look at exports.
    static void keep(const fs::path& file, const char* artifact)
    {
        fs::create_directories(VKT_ARTIFACTS_DIR);
        fs::copy_file(file, fs::path(VKT_ARTIFACTS_DIR) / artifact, fs::copy_options::overwrite_existing);
    }
};

bool wellformedxml(const std::string& text)
{
    // Reads through every token; any malformed markup leaves `hasError` set.
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

struct Exports : Exporter, testing::Test { };

TEST_F(Exports, DemoDrawingInEveryKind)
{
    struct KIND {
        const char* file;
        int (*run)(APPLNPRINT&);
        const char* start; // the file's magic
        const char* inside; // proof that something was drawn
    };
    // Bitmaps use an empty inside marker, which `find` always locates at 0, so only their magic is
    // checked.
    const KIND kinds[] = {
        { "editor-export.bmp", [](APPLNPRINT& p) { return p.op_bitmap(); }, "BM", "" },
        { "editor-export.png", [](APPLNPRINT& p) { return p.op_bitmap(); }, "\x89PNG", "" },
        { "editor-export.pdf", [](APPLNPRINT& p) { return p.op_pdf(0); }, "%PDF-", "%%EOF" },
        { "editor-export.svg", [](APPLNPRINT& p) { return p.op_svg(DEVICEOPTION_TEXT); }, "<?xml", "<svg" },
        { "editor-export.eps", [](APPLNPRINT& p) { return p.op_eps("", "demo.dsn", DEVICEOPTION_TEXT); },
            "%!PS-Adobe-3.0 EPSF-3.0", "%%EOF" },
        { "editor-export.dxf", [](APPLNPRINT& p) { return p.op_dxf(""); }, "0\nSECTION", "LINE" },
        { "editor-export.plt", [](APPLNPRINT& p) { return p.op_vector(); }, "IN;", "PD" },
    };
    // The width check below expects 300 dots to the inch at this setting.
    print.rsln = 2;
    for (const KIND& kind : kinds) {
        SCOPED_TRACE(kind.file);
        fs::path file = target(kind.file);
        int draws = print.draws;
        EXPECT_EQ(kind.run(print), FDI_OK);
        // Each export must draw the demo drawing exactly once.
        EXPECT_EQ(print.draws, draws + 1);
        std::string data = contents(file);
        EXPECT_EQ(data.rfind(kind.start, 0), 0u) << data.substr(0, 40);
        EXPECT_NE(data.find(kind.inside), std::string::npos);
        if (fs::path(kind.file).extension() == ".svg") {
            EXPECT_TRUE(wellformedxml(data));
        }
        if (fs::path(kind.file).extension() != ".bmp")
            keep(file, kind.file);
    }
    QImage image((folder / "editor-export.png").c_str());
    ASSERT_FALSE(image.isNull());
    BOX extent = print.drawing.extent();
    // Extent units are 2540000 to the inch, so a drawing 2540000 units wide gives 300 pixels,
    // within 2 pixels.
    EXPECT_NEAR(image.width(), (extent.x2 - extent.x1) * 300.0 / 2540000, 2) << "300 dots to the inch at 1:1";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(Exports, BitmapBackgroundFollowsTheColourRule)
{
    struct CASE {
        int colours; // depth choice: 0 black and white
        int invert;
        QColor corner;
    };
    // Colour output uses `bkcolour`. Inverting gives each component as 255 minus the original, so
    // (200, 0, 0) becomes (55, 255, 255). Monochrome output gives white, or black when inverted.
    const CASE cases[] = {
        { 0, 0, Qt::white }, // a monochrome bitmap is white whatever was chosen
        { 0, 1, Qt::black },
        { 3, 0, QColor(200, 0, 0) },
        { 3, 1, QColor(55, 255, 255) },
    };
    print.bkcolour = RGB(200, 0, 0);
    for (const CASE& c : cases) {
        print.ocs.colour_bpp = c.colours;
        print.ocs.invert = c.invert;
        fs::path file = target("background.png");
        ASSERT_EQ(print.op_bitmap(), FDI_OK);
        QImage image(file.c_str());
        EXPECT_EQ(image.pixelColor(0, 0), c.corner) << c.colours << " " << c.invert;
    }
}

TEST_F(Exports, FailedExportLeavesNoFileAndSaysWhy)
{
    drelmtest::RecordedBoxes boxes;
    // A regular file named like a folder, so "plainfile/x.dxf" cannot be created; "missing" does
    // not exist at all.
    std::ofstream(folder / "plainfile") << "not a folder";
    for (const char* name : { "missing/x.pdf", "plainfile/x.dxf" }) {
        fs::path file = target(name);
        int code = fs::path(name).extension() == ".pdf" ? print.op_pdf(0) : print.op_dxf("");
        EXPECT_NE(code, FDI_OK) << name;
        EXPECT_FALSE(fs::exists(file)) << name;
    }
    // Each failure must produce exactly one message box, and the first must name the file.
    ASSERT_EQ(drelmtest::boxes().size(), 2u) << "each fault shown once";
    EXPECT_NE(drelmtest::boxes()[0].text.find("x.pdf"), std::string::npos) << drelmtest::boxes()[0].text;
}

TEST_F(Exports, SvgWithoutFormNeverReplacesAFile)
{
    drelmtest::RecordedBoxes boxes;
    fs::path doc = folder / "amp.dsn";
    std::ofstream(folder / "amp.svg") << "keep";
    char result[PATHBUFFER];
    // "amp.svg" exists, so the next free name "amp(1).svg" is used and returned in `result`.
    EXPECT_EQ(print.op_svg2_setup(nullptr, doc.c_str(), nullptr, 0, result), FDI_OK);
    EXPECT_EQ(fs::path(result), folder / "amp(1).svg");
    EXPECT_TRUE(fs::exists(folder / "amp(1).svg"));
    EXPECT_EQ(contents(folder / "amp.svg"), "keep");
    // Without a result buffer, a message box reports the file made, here "amp(2).svg".
    EXPECT_EQ(print.op_svg2_setup(nullptr, doc.c_str(), nullptr, 0, nullptr), FDI_OK);
    ASSERT_EQ(drelmtest::boxes().size(), 1u);
    EXPECT_NE(drelmtest::boxes()[0].text.find("SVG created:\n\n"), std::string::npos);
    EXPECT_NE(drelmtest::boxes()[0].text.find("amp(2).svg"), std::string::npos);
}

TEST_F(Exports, PictureDataKeepsItsSettingsBetweenCalls)
{
    QVariantMap map;
    map.insert("Name", "Amplifier");
    map.insert("ocs", print.storeOcs(print.ocs));
    map.insert("bkcolour", qulonglong(RGB(1, 2, 3)));
    QVariant settings = map;
    QByteArray first = print.op_data_setup(settings, nullptr, 0);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(settings.toMap().value("bkcolour").toULongLong(), RGB(1, 2, 3));
    // A second call with the stored settings must redraw without a form and give data of the same
    // size.
    EXPECT_EQ(print.op_data_setup(settings, nullptr, 0).size(), first.size()) << "drawn again without a form";
    EXPECT_TRUE(settings.toMap().contains("ocs"));
}

TEST_F(Exports, TheFormsChoicesMakeTheExportAndCancelWritesNothing)
{
    fs::path doc = folder / "amp.dsn";
    print.ocs.colour_bpp = 3;
    auto run = [&](int ending) {
        // Runs once the export form is up: it picks resolution 1, ticks to-file and ends the form
        // with the given code.
        drelmtest::later([&] {
            auto* form = dynamic_cast<FORM*>(BASEWIN::fromhandle(GetActiveWindow()));
            ASSERT_NE(form, nullptr);
            EXPECT_STREQ(print.ocs.filename, (folder / "amp.png").c_str()) << "the document's name proposed";
            form->getctrl("RSLN")->setvalue(1);
            form->getctrl("TOFILECBOX")->check(1);
            form->end(ending);
        });
        return print.op_bitmap_setup(doc.c_str(), nullptr);
    };
    // Cancel returns -1 and writes no file.
    EXPECT_EQ(run(IDCANCEL), -1);
    EXPECT_FALSE(fs::exists(folder / "amp.png"));
    EXPECT_EQ(run(IDOK), FDI_OK);
    EXPECT_EQ(print.rsln, 1) << "the bound choice written back";
    QImage image((folder / "amp.png").c_str());
    ASSERT_FALSE(image.isNull());
    // 200 dots to the inch is about 7874 dots to the metre.
    EXPECT_EQ(image.dotsPerMeterX(), qRound(200 / 0.0254)) << "at the chosen 200 dots to the inch";
}
