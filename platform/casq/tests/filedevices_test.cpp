/*
 * Checks the file-producing devices end to end. Each test builds a device, either through make or
 * directly, and draws with produce or the same call sequence written out by hand. It then reads
 * the written bytes back and compares page sizes, line coordinates, text, page layout, layers,
 * bitmap headers and pixels with numbers worked out from the 200 by 140 mm page. The world unit is
 * a hundred-thousandth of a millimetre, so every length is written in MM. Files go into fresh
 * temporary subfolders, and bitmaps, pictures and clipboard contents are read back through Qt.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QClipboard>
#include <QDomDocument>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPicture>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/casq/devices.h"
#include "platform/casq/tests/bitmapimage.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// World units per inch: 25.4 mm times MM, so one world unit is a hundred-thousandth of a
// millimetre.
constexpr long UPI = 2540000;
constexpr int MM = 100000;
// The window every produce call sets: 200 by 140 mm, which the format checks expect back as the
// written page size.
const BOX PAGE(0, 0, 200 * MM, 140 * MM);

using DRAWING = std::function<void(VGDVC&)>;

// A thin line of 100 mm from (10, 10) mm to (110, 10) mm.
void onehundredmillimetres(VGDVC& device)
{
    device.drawline(POINT(10 * MM, 10 * MM), POINT(110 * MM, 10 * MM), GSTYLE());
}

// Runs the call order a device needs for a file: openoutput, begin, mapping, window, then one draw
// per page. endpage comes only between pages, so two pages make one endpage call and end closes
// the last page. Returns closeoutput's code, which the tests compare with FDI_OK, FDI_CANNOTCREATE
// or FDI_ABORTED.
int produce(VGDVC& device, const std::string& file, const DRAWING& draw, int pages = 1)
{
    device.openoutput(file.c_str());
    device.begin();
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(PAGE);
    for (int page = 0; page < pages; ++page) {
        if (page) {
            device.endpage();
        }
        draw(device);
    }
    device.end();
    return device.closeoutput();
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a device for a format extension; any kind not listed, such as bmp, gets a bitmap device
// at 254 dots to the inch. PDF, SVG, EMF and bitmap devices take the file name here; PostScript,
// DXF and plotter devices get an empty name and receive the file only through openoutput. eps and
// ps differ only in the third argument.
std::unique_ptr<VGDVC> make(const std::string& kind, const std::string& file, int option = DEVICEOPTION_TEXT)
{
    const char* name = file.c_str();
    if (kind == "pdf") {
        return std::make_unique<PDFDVC>(name, 0, RGB(255, 255, 255), UPI, option);
    }
    if (kind == "svg") {
        return std::make_unique<SVGDVC>(name, 0, RGB(255, 255, 255), UPI, option);
    }
    if (kind == "eps") {
        return std::make_unique<PSDVC>("", "test", 1, UPI, option);
    }
    if (kind == "ps") {
        return std::make_unique<PSDVC>("", "test", 0, UPI, option);
    }
    if (kind == "dxf") {
        return std::make_unique<DXDVC>("", UPI, 0);
    }
    if (kind == "plt") {
        return std::make_unique<PPDVC>(PLOTTER_HPGL, 25400, nullptr, 0, UPI);
    }
    if (kind == "emf") {
        return std::make_unique<MFDVC>(name, nullptr, 1, RGB(255, 255, 255), UPI);
    }
    return std::make_unique<BMDVC>(name, 0, 0, RGB(255, 255, 255), UPI, 254);
}

// The numbers after a pattern's first match, as doubles.
std::vector<double> numbersafter(const std::string& text, const char* pattern)
{
    // With no match, lastCapturedIndex is below 1, so the result is empty and the caller's size
    // assertion fails instead of reading values.
    QRegularExpression expression(pattern);
    QRegularExpressionMatch match = expression.match(QString::fromStdString(text));
    std::vector<double> values;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
        values.push_back(match.captured(i).toDouble());
    }
    return values;
}

// The points of the first EMR_POLYLINE record.
std::vector<double> emfpolyline(const std::string& file)
{
    // Walks the metafile record by record; each record starts with a 32-bit type and a 32-bit size
    // in bytes. Type 4 is EMR_POLYLINE, whose points begin at offset 28, after type, size, the
    // 16-byte bounds and the point count. Only the first two points are returned.
    size_t at = 0;
    while (at + 8 <= file.size()) {
        uint32_t type, size;
        std::memcpy(&type, &file[at], 4);
        std::memcpy(&size, &file[at + 4], 4);
        if (type == 4) {
            int32_t p[4];
            std::memcpy(p, &file[at + 28], sizeof p);
            return { double(p[0]), double(p[1]), double(p[2]), double(p[3]) };
        }
        // A size under 8 would not move at past the record, so the walk stops instead of looping.
        if (size < 8) {
            break;
        }
        at += size;
    }
    return {};
}

} // namespace

TEST(FileDevices, PageAndMillimetreKeepTheirSizeInEveryFormat)
{
    fs::path folder = vkt::test::makeTempSubfolder("sizes");
    // Each case reads the page size and the line's endpoints from the file text. units is how many
    // of the format's units make 100 mm: 283.465 points (100 / 25.4 * 72) for EPS, 100 for DXF,
    // 10000 (hundredths of a millimetre) for SVG and EMF, and 4000 (0.025 mm each) for HP-GL.
    struct CASE {
        const char* kind;
        std::function<std::vector<double>(const std::string&)> page; // width, height
        std::function<std::vector<double>(const std::string&)> line; // x1, y1, x2, y2
        double units; // of 100 mm
    };
    const CASE cases[] = {
        { "eps", [](auto& t) { return numbersafter(t, R"(%%HiResBoundingBox: 0 0 ([\d.]+) ([\d.]+))"); },
            [](auto& t) { return numbersafter(t, R"(n ([\d.]+) ([\d.]+) m ([\d.]+) ([\d.]+) l)"); },
            283.465 },
        { "dxf", [](auto& t) { return numbersafter(t, R"(\$EXTMAX\n10\n([\d.]+)\n20\n([\d.]+))"); },
            [](auto& t) {
                return numbersafter(
                    t, R"(LINE\n8\n\w+\n10\n([\d.]+)\n20\n([\d.]+)\n30\n0\n11\n([\d.]+)\n21\n([\d.]+))");
            },
            100 },
        { "svg", [](auto& t) { return numbersafter(t, R"(<svg width="([\d.]+)mm" height="([\d.]+)mm")"); },
            [](auto& t) {
                return numbersafter(t, R"(<polyline[^>]*points="([\d.]+),([\d.]+) ([\d.]+),([\d.]+))");
            },
            10000 },
        { "plt",
            [](auto&) {
                // The plotter file carries no page size, so the expected one is returned.
                return std::vector<double> { 200, 140 };
            },
            [](auto& t) { return numbersafter(t, R"(PU(\d+),(\d+);PD(\d+),(\d+))"); }, 4000 },
        { "emf",
            [](auto& t) {
                // An EMF header's rclFrame starts at byte 24 and is in hundredths of a millimetre,
                // so right and bottom over 100 give 200 and 140 mm.
                int32_t frame[4];
                std::memcpy(frame, &t[24], sizeof frame);
                return std::vector<double> { frame[2] / 100.0, frame[3] / 100.0 };
            },
            emfpolyline, 10000 },
        { "pdf",
            [](auto& t) {
                // MediaBox is in points; times 25.4 / 72 turns 566.93 points back into 200 mm.
                auto box = numbersafter(t, R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
                return std::vector<double> { box.at(0) * 25.4 / 72, box.at(1) * 25.4 / 72 };
            },
            nullptr, 0 },
    };
    for (const CASE& c : cases) {
        fs::path file = folder / (std::string("line.") + c.kind);
        auto device = make(c.kind, file.string());
        ASSERT_EQ(produce(*device, file.string(), onehundredmillimetres), FDI_OK) << c.kind;
        std::string text = contents(file);
        std::vector<double> page = c.page(text);
        ASSERT_EQ(page.size(), 2u) << c.kind;
        // EPS bounding boxes are in points; the other readers already give millimetres.
        double scale = c.kind == std::string("eps") ? 25.4 / 72 : 1;
        // The toolkit makes PDF pages of whole points: up to a point (0.35 mm) larger.
        double tolerance = c.kind == std::string("pdf") ? 0.36 : 0.01;
        EXPECT_NEAR(page[0] * scale, 200, tolerance) << c.kind;
        EXPECT_NEAR(page[1] * scale, 140, tolerance) << c.kind;
        // PDF has no line reader, so only its page is checked.
        if (!c.line) {
            continue;
        }
        std::vector<double> line = c.line(text);
        ASSERT_EQ(line.size(), 4u) << c.kind;
        // The line runs 100 mm along x, so x2 - x1 must equal the format's units for 100 mm to one
        // part in 10000. It is horizontal in every format, so y1 and y2 must be equal.
        EXPECT_NEAR(line[2] - line[0], c.units, c.units * 1e-4) << c.kind;
        EXPECT_NEAR(line[3], line[1], 1e-9) << c.kind;
    }

    // A bitmap device with no file name still renders: 200 mm at 254 dots to the inch is 200 /
    // 25.4 * 254 = 2000 pixels wide.
    BMDVC bitmap(nullptr, 0, 0, RGB(255, 255, 255), UPI, 254);
    produce(bitmap, "", onehundredmillimetres);
    EXPECT_EQ(bitmap.getextent().cx, 2000) << "200 mm at 254 dots to the inch";
}

TEST(FileDevices, TextStaysTextWhereTheFormatHasIt)
{
    fs::path folder = vkt::test::makeTempSubfolder("text");
    // The label carries parentheses, which PostScript strings must escape, and a micro sign in
    // UTF-8 (C2 B5), which each format re-encodes its own way.
    auto label = [](VGDVC& device) {
        device.drawtext(POINT(20 * MM, 20 * MM),
            "Ohm (R1) 10\xC2\xB5"
            "F",
            0, 0, TSTYLE("Arial", 5 * MM, 4 * MM, 0, 0));
    };
    struct CASE {
        const char* kind;
        int option;
        const char* present;
    };
    // EPS writes the micro sign as octal \265 (Latin-1 B5) with a Helvetica font. DXF writes it as
    // the single Latin-1 byte after group code 1, even though it is made without
    // DEVICEOPTION_TEXT. SVG keeps UTF-8 inside a text element, and PDF embeds a TrueType font
    // program (/FontFile2).
    const CASE cases[] = {
        { "eps", DEVICEOPTION_TEXT, "(Ohm \\(R1\\) 10\\265F) /Helvetica-L1" },
        { "dxf", 0,
            "\n1\nOhm (R1) 10\xB5"
            "F\n" },
        { "svg", DEVICEOPTION_TEXT,
            "Ohm (R1) 10\xC2\xB5"
            "F</text>" },
        { "pdf", DEVICEOPTION_TEXT, "/FontFile2" },
    };
    for (const CASE& c : cases) {
        fs::path file = folder / (std::string("text.") + c.kind);
        auto device = make(c.kind, file.string(), c.option);
        ASSERT_EQ(produce(*device, file.string(), label), FDI_OK) << c.kind;
        EXPECT_NE(contents(file).find(c.present), std::string::npos) << c.kind;
    }
    // Without DEVICEOPTION_TEXT the SVG device draws glyph outlines, so no text element may
    // appear.
    fs::path outlined = folder / "outlines.svg";
    auto device = make("svg", outlined.string(), 0);
    produce(*device, outlined.string(), label);
    EXPECT_EQ(contents(outlined).find("<text"), std::string::npos) << "without the option: glyph outlines";
}

TEST(FileDevices, RefusedFolderLeavesNoFileAndKeepsTheOldOne)
{
    fs::path folder = vkt::test::makeTempSubfolder("refused");
    // The gone subfolder does not exist, so every format must report FDI_CANNOTCREATE from
    // closeoutput after the whole drawing sequence, and none may create the folder.
    for (const char* kind : { "pdf", "svg", "eps", "dxf", "plt", "emf", "bmp" }) {
        std::string missing = (folder / "gone" / (std::string("x.") + kind)).string();
        auto device = make(kind, missing);
        EXPECT_EQ(produce(*device, missing, onehundredmillimetres), FDI_CANNOTCREATE) << kind;
    }
    EXPECT_FALSE(fs::exists(folder / "gone"));

    // A file already at the target must survive an aborted page: closeoutput reports FDI_ABORTED
    // and the bytes stay "old".
    fs::path old = folder / "kept.pdf";
    std::ofstream(old) << "old";
    PDFDVC device(old.string().c_str(), 0, RGB(255, 255, 255), UPI, DEVICEOPTION_TEXT);
    // openoutput gets no name here; the constructor was given kept.pdf.
    device.openoutput(nullptr);
    device.begin();
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(PAGE);
    onehundredmillimetres(device);
    // abort comes before end, while the page is still open.
    device.abort();
    device.end();
    EXPECT_EQ(device.closeoutput(), FDI_ABORTED);
    EXPECT_EQ(contents(old), "old");
}

TEST(FileDevices, ADeviceLetGoInThePageLeavesItsPainterAsItFoundIt)
{
    fs::path folder = vkt::test::makeTempSubfolder("letgo");
    // Static so that the captureless lambda below, which must convert to the QtMessageHandler
    // function pointer, can reach it.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg) {
            warnings.push_back(text.toStdString());
        }
    });
    for (const char* kind : { "bmp", "pdf", "svg", "emf" }) {
        const std::string file = (folder / (std::string("page.") + kind)).string();
        auto device = make(kind, file);
        device->openoutput(file.c_str());
        device->begin();
        device->setmapping(1, 1, 1, 0, 0);
        device->setwindow(PAGE);
        onehundredmillimetres(*device);
        // Destroying the device mid-page, without end or closeoutput, must produce no Qt warning.
        device.reset();
        // The text after << is only built when the check fails, so warnings.front() is read only
        // when the vector has an entry.
        EXPECT_TRUE(warnings.empty()) << kind << ": " << warnings.front();
        warnings.clear();
    }
    // Restores the previous handler so that later tests log as before.
    qInstallMessageHandler(previous);
}

TEST(FileDevices, PagesGoWhereTheFormatKeepsThem)
{
    fs::path folder = vkt::test::makeTempSubfolder("pages");
    auto path = [&](const char* name) { return (folder / name).string(); };
    {
        // Each device sits in its own scope so that its destructor runs before the files are read.
        auto device = make("eps", path("sheet.eps"));
        ASSERT_EQ(produce(*device, path("sheet.eps"), onehundredmillimetres, 2), FDI_OK);
    }
    EXPECT_TRUE(fs::exists(folder / "sheet.eps"));
    // EPS holds one page per file: the second page goes to sheet-2.eps, with the 200 by 140 mm
    // page rounded to 567 by 397 points.
    EXPECT_NE(contents(folder / "sheet-2.eps").find("%%BoundingBox: 0 0 567 397"), std::string::npos);
    {
        auto device = make("ps", path("all.ps"));
        ASSERT_EQ(produce(*device, path("all.ps"), onehundredmillimetres, 3), FDI_OK);
    }
    // PostScript keeps all pages in one document: a third %%Page comment, and a %%Pages trailer
    // right before %%EOF.
    std::string document = contents(folder / "all.ps");
    EXPECT_NE(document.find("%%Page: 3 3"), std::string::npos);
    EXPECT_NE(document.find("%%Pages: 3\n%%EOF"), std::string::npos);
    {
        auto device = make("pdf", path("all.pdf"));
        ASSERT_EQ(produce(*device, path("all.pdf"), onehundredmillimetres, 2), FDI_OK);
    }
    EXPECT_NE(contents(folder / "all.pdf").find("/Count 2"), std::string::npos);
    {
        auto device = make("plt", path("all.plt"));
        ASSERT_EQ(produce(*device, path("all.plt"), onehundredmillimetres, 2), FDI_OK);
    }
    // HP-GL advances pages with PG; inside the one file, and no second file may appear.
    EXPECT_NE(contents(folder / "all.plt").find("PG;"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "all-2.plt"));
}

TEST(FileDevices, PlotterDialectsPlaceTheSameLine)
{
    fs::path folder = vkt::test::makeTempSubfolder("plotters");
    struct CASE {
        int language;
        const char* start;
        const char* line; // the 100 mm line
        const char* end;
    };
    // At 40 HP-GL units per mm, the line from 10 to 110 mm runs from 400 to 4400. The centred
    // dialect puts the origin at the page centre (100, 70) mm, so x runs from -90 to 10 mm (-3600
    // to 400) and y is -60 mm (-2400). The other two dialects take 787 and 3937 steps for 100 mm,
    // about 200 and 1000 to the inch.
    const CASE cases[] = {
        { PLOTTER_HPGL, "IN;\n", "PU400,400;PD4400,400;", "PU;SP0;\n" },
        { PLOTTER_HPGLCENTRED, "IN;\n", "PU-3600,-2400;PD400,-2400;", "PU;SP0;\n" },
        { PLOTTER_HI80, ";: EC5 H A\n", "U 79,79 D 866,79", "@\n" },
        { PLOTTER_DMPL, ";: EC1 H A\n", "U 394,394 D 4331,394", "@\n" },
    };
    for (const CASE& c : cases) {
        std::string file = (folder / ("plot" + std::to_string(c.language))).string();
        PPDVC device(c.language, 25400, nullptr, 0, UPI);
        ASSERT_EQ(produce(device, file, onehundredmillimetres), FDI_OK) << c.language;
        std::string plot = contents(file);
        // rfind at position 0 checks that the plot starts with start; the last check compares its
        // tail with end.
        EXPECT_EQ(plot.rfind(c.start, 0), 0u) << c.language << "\n" << plot;
        EXPECT_NE(plot.find(c.line), std::string::npos) << c.language << "\n" << plot;
        EXPECT_EQ(plot.substr(plot.size() - std::strlen(c.end)), c.end) << c.language;
    }
}

TEST(FileDevices, DxfKeepsALayerForEachColour)
{
    fs::path file = vkt::test::makeTempSubfolder("layers") / "layers.dxf";
    // Each distinct colour becomes a layer named COLOUR_ followed by its RRGGBB hex, so red is
    // COLOUR_FF0000 and RGB(10, 20, 30) is COLOUR_0A141E.
    DXDVC device("", UPI, 0);
    ASSERT_EQ(produce(device, file.string(),
                  [](VGDVC& d) {
                      d.drawline(POINT(0, 0), POINT(MM, 0), GSTYLE(0, RGB(255, 0, 0), NOCOLOUR));
                      d.drawcircle(POINT(0, 0), MM, GSTYLE(0, RGB(255, 0, 0), NOCOLOUR));
                      d.drawarc(POINT(0, 0), MM, 0, 900, GSTYLE(0, RGB(0, 0, 128), NOCOLOUR));
                      d.drawbox(BOX(0, 0, MM, MM), GSTYLE(MM / 2, RGB(0, 0, 128), RGB(10, 20, 30)));
                  }),
        FDI_OK);
    std::string dxf = contents(file);
    // Red's layer record carries colour number (group 62) 1, the DXF colour index for red. The
    // box's interior goes out as a SOLID on the fill colour's layer and its outline as a POLYLINE.
    // The POLYLINE's start and end widths (groups 40 and 41) are MM / 2, written as 0.5 mm.
    for (const char* expected : { "\n2\nCOLOUR_FF0000\n70\n0\n62\n1\n", "\n2\nCOLOUR_000080\n",
             "\n2\nCOLOUR_0A141E\n", "\nLINE\n8\nCOLOUR_FF0000\n", "\nCIRCLE\n8\nCOLOUR_FF0000\n",
             "\nARC\n8\nCOLOUR_000080\n", "\nPOLYLINE\n8\nCOLOUR_000080\n", "\nSOLID\n8\nCOLOUR_0A141E\n",
             "\n40\n0.5\n41\n0.5\n", "\nEOF\n" }) {
        EXPECT_NE(dxf.find(expected), std::string::npos) << expected;
    }
}

TEST(FileDevices, BitmapDepthsAndTheirFiles)
{
    fs::path folder = vkt::test::makeTempSubfolder("bitmaps");
    // Left half yellow, right half dark blue, together filling the whole page.
    auto drawing = [](VGDVC& d) {
        d.fillbox(BOX(0, 0, 100 * MM, 140 * MM), RGB(255, 255, 0));
        d.fillbox(BOX(100 * MM, 0, 200 * MM, 140 * MM), RGB(0, 0, 160));
    };
    struct CASE {
        int depth;
        COLORREF background;
        int bits; // in the file
        QRgb left;
        QRgb right;
    };
    // Depth 0 writes 24 bits and keeps the colours exactly. At 8 and 4 bits the blue comes back
    // from the file's palette as 153 and 128. At 1 bit both fills, being unlike the background,
    // come out opposite to it: black on white, white on black.
    const CASE cases[] = {
        { 0, RGB(255, 255, 255), 24, qRgb(255, 255, 0), qRgb(0, 0, 160) },
        { 8, RGB(255, 255, 255), 8, qRgb(255, 255, 0), qRgb(0, 0, 153) },
        { 4, RGB(255, 255, 255), 4, qRgb(255, 255, 0), qRgb(0, 0, 128) },
        { 1, RGB(255, 255, 255), 1, qRgb(0, 0, 0), qRgb(0, 0, 0) },
        { 1, RGB(0, 0, 0), 1, qRgb(255, 255, 255), qRgb(255, 255, 255) },
    };
    for (const CASE& c : cases) {
        fs::path file = folder / ("depth" + std::to_string(c.depth) + ".bmp");
        BMDVC device(file.string().c_str(), 0, c.depth, c.background, UPI, 50);
        ASSERT_EQ(produce(device, file.string(), drawing), FDI_OK);
        std::string bmp = contents(file);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        uint16_t bits;
        int32_t perm, width;
        // In the BMP headers the width is at byte 18, the bit count at 28 and the horizontal
        // pixels per metre at 38.
        std::memcpy(&bits, &bmp[28], 2);
        std::memcpy(&width, &bmp[18], 4);
        std::memcpy(&perm, &bmp[38], 4);
        // 200 mm at 50 dots to the inch is 393.7, stored as 394 pixels; 50 / 0.0254 is 1968.5,
        // stored as 1969 pixels per metre.
        EXPECT_EQ(bits, c.bits) << c.depth;
        EXPECT_EQ(width, 394) << "200 mm at 50 dots to the inch";
        EXPECT_EQ(perm, 1969) << "50 dots to the inch";
        QImage image;
        ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(bmp), "BMP")) << c.depth;
        // Pixel x 50 lies in the left half and x 300 in the right; the halves meet near pixel 197.
        EXPECT_EQ(image.pixel(50, 30) & 0xFFFFFF, c.left & 0xFFFFFF) << c.depth;
        EXPECT_EQ(image.pixel(300, 30) & 0xFFFFFF, c.right & 0xFFFFFF) << c.depth;
    }

    fs::path png = folder / "page.png";
    // With 1 as the second argument the device writes a PNG, which the test also expects on the
    // clipboard.
    BMDVC pngdevice(png.string().c_str(), 1, 0, RGB(255, 255, 255), UPI, 50);
    ASSERT_EQ(produce(pngdevice, png.string(), drawing), FDI_OK);
    QImage image(QString::fromStdString(png.string()), "PNG");
    EXPECT_EQ(image.width(), 394);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), image.size()) << "also put on the clipboard";
    // getbitmap hands out a GDI bitmap, which the test frees with DeleteObject.
    HBITMAP bitmap = pngdevice.getbitmap();
    ASSERT_NE(bitmap, nullptr);
    BITMAP description {};
    GetObjectA(bitmap, sizeof description, &description);
    EXPECT_EQ(description.bmWidth, 394);
    DeleteObject(bitmap);
}

TEST(FileDevices, ThumbnailFitsItsSquare)
{
    // The clip's thumbnail: 256 by 256 pixels, the area's centre in the middle.
    BMDVC device(nullptr, 0, 0, RGB(255, 255, 255), UPI, 96);
    device.begin();
    // A 256-pixel square with the area's centre at pixel (128, 128). The 100 by 40 mm window is
    // scaled to fit the width, 2.56 pixels per mm, so its height is about 102 pixels, rows 77 to
    // 179. Row 80 lies inside the red box and row 20 above it.
    device.setarea(RECT { 0, 0, 256, 256 }, tagPOINT { 128, 128 });
    device.setmapping(1, 1, 1, 0, 1);
    device.setwindow(BOX(-50 * MM, -20 * MM, 50 * MM, 20 * MM));
    device.fillbox(BOX(-50 * MM, -20 * MM, 50 * MM, 20 * MM), RGB(255, 0, 0));
    device.end();
    QImage image = casqtest::imageof(device);
    ASSERT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.pixel(1, 128) & 0xFFFFFF, 0xFF0000u) << "the width fills the square";
    EXPECT_EQ(image.pixel(128, 128 - 48) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(128, 20) & 0xFFFFFF, 0xFFFFFFu) << "the height keeps its proportion";
}

TEST(FileDevices, PicturesCarryThePageAndTheClipboardGetsTheMetafile)
{
    QPicture picture;
    PCDVC device(RGB(255, 255, 255), UPI, DEVICEOPTION_TEXT, &picture);
    // Two pages: the loaded picture's bounds show 200 mm at 96 to the inch (about 756 pixels
    // wide), and page 2 below page 1 doubles the height.
    produce(device, "", onehundredmillimetres, 2);
    QPicture loaded;
    QByteArray data = device.getdata();
    loaded.setData(data.constData(), uint(data.size()));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_NEAR(loaded.boundingRect().width(), 200 / 25.4 * 96, 1) << "the page at 96 to the inch";
    EXPECT_NEAR(loaded.boundingRect().height(), 2 * 140 / 25.4 * 96, 2) << "page 2 below page 1";

    // A metafile device with no file name puts its result on the clipboard, as SVG and as an
    // image.
    MFDVC clip(nullptr, nullptr, 1, RGB(255, 255, 255), UPI);
    produce(clip, "", onehundredmillimetres);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->hasFormat("image/svg+xml"));
    QDomDocument svg;
    EXPECT_TRUE(svg.setContent(offered->data("image/svg+xml")));
    EXPECT_TRUE(offered->hasImage());
}

TEST(FileDevices, CacheIsDrawnOffThePageAndLaidBackTurned)
{
    // A display 20 by 10 mm whose cache is drawn upright and laid back turned a quarter.
    BMDVC device(nullptr, 0, 0, RGB(255, 255, 255), UPI, 254);
    device.begin();
    device.setmapping(1, 1, 1, 0, 0);
    // A 40 mm square window at 254 dots to the inch is 400 pixels, 10 per mm, so the 20 by 10 mm
    // area is 200 by 100 pixels.
    device.setwindow(BOX(0, 0, 40 * MM, 40 * MM));
    const BOX area(10 * MM, 15 * MM, 30 * MM, 25 * MM);
    // An angle of 900 turns the cache a quarter, which the extent checks show: the extent swaps to
    // 100 across and 200 down.
    VGDVC* cache = device.createcache(area, 900);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getextent().cx, 100) << "turned back: the area's height across";
    EXPECT_EQ(cache->getextent().cy, 200);
    // The cache is drawn in the same world coordinates as the page.
    cache->fillbox(area, RGB(0, 0, 255));
    cache->fillbox(BOX(10 * MM, 15 * MM, 20 * MM, 25 * MM), RGB(255, 0, 0)); // the left half red
    EXPECT_EQ(device.drawcache(area, 900), 1);
    EXPECT_EQ(device.drawcache(area, 900), 0) << "released after drawing";
    device.end();
    QImage image = casqtest::imageof(device);
    // Pixel x 150 is 15 mm, in the red left half, and x 250 is 25 mm, in the blue. Row 120 is 12
    // mm from one edge and 28 mm from the other, outside the 15 to 25 mm band either way.
    EXPECT_EQ(image.pixel(150, 200) & 0xFFFFFF, 0xFF0000u) << "left half where it was drawn";
    EXPECT_EQ(image.pixel(250, 200) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(200, 120) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside the area";

    // The DXF device makes no bitmaps, so it gives no cache and no DC.
    DXDVC nobitmaps("", UPI, 0);
    nobitmaps.begin();
    EXPECT_EQ(nobitmaps.createcache(area, 0), nullptr);
    EXPECT_EQ(nobitmaps.getdc(), nullptr);
}

TEST(FileDevices, MissingFaceIsDrawnInASubstitute)
{
    BMDVC device(nullptr, 0, 0, RGB(255, 255, 255), UPI, 100);
    device.begin();
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(BOX(0, 0, 40 * MM, 10 * MM));
    // A face that does not exist must still draw: more than 100 dark pixels (gray below 64) show
    // that glyphs came out in another face.
    device.drawtext(
        POINT(2 * MM, 2 * MM), "Substitute", 0, 0, TSTYLE("No Such Face 123", 6 * MM, 5 * MM, 0, 0));
    device.end();
    QImage image = casqtest::imageof(device);
    long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += qGray(image.pixel(x, y)) < 64;
        }
    }
    EXPECT_GT(ink, 100);
}
