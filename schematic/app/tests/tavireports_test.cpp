// What the module serves other modules through interfaces 41 and 38: the grid-reference report of
// the design's named objects, and library entries drawn from their packed form.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/text/strutil.h"
#include "platform/casq/devices.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/gridref.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

using tavitest::withtavi;

// Design coordinates count this many units to the inch. For example, 3 * INCH is 7620000, the x of
// the right-hand column marker.
constexpr int INCH = 2540000;

// An object named by the reference it is given.
class NAMED : public NOTE {
public:
    // Keeps its own std::string copy of the reference, so the pointer that getprop returns stays
    // valid for as long as the object does, whatever happens to the caller's text.
    NAMED(const char* reference, POINT at)
        : NOTE(0, {}, at)
        , reference(reference)
    {
    }
    // Answers only the exact, case-sensitive name "REF". Every other property name gets nullptr.
    const char* getprop(const char* name) override
    {
        return std::string(name) == "REF" ? reference.c_str() : nullptr;
    }
    std::string reference;
};

// A list of texts joined by '|'.
std::string joined(const QVariant& list)
{
    // toList on a variant that is not a list gives an empty list, so a missing or invalid entry
    // joins to an empty string.
    QStringList cells;
    for (const QVariant& cell : list.toList())
        cells << cell.toString();
    return cells.join('|').toStdString();
}

// Takes the "header" entry of the report's map. If the result is invalid or has no header, the
// string is empty.
std::string headerof(const QVariant& report)
{
    return joined(report.toMap().value("header"));
}

// The report's rows, each joined.
std::vector<std::string> bodyof(const QVariant& report)
{
    // Each body row is itself a list of cells, joined the same way. A row of three groups
    // therefore reads "C3|B1|sheet|R3|B2|sheet|U1|A2|sheet".
    std::vector<std::string> rows;
    for (const QVariant& row : report.toMap().value("body").toList())
        rows.push_back(joined(row));
    return rows;
}

// The report as a table of padded columns, as a reader of the report would lay it out.
void writetable(const QVariant& report, const std::filesystem::path& file)
{
    // The header goes first, then each body row. The header's length sets the column count, so a
    // body row with extra cells loses them and a short row just ends early.
    std::vector<QStringList> rows;
    QStringList header;
    for (const QVariant& cell : report.toMap().value("header").toList())
        header << cell.toString();
    rows.push_back(header);
    for (const QVariant& row : report.toMap().value("body").toList()) {
        QStringList cells;
        for (const QVariant& cell : row.toList())
            cells << cell.toString();
        rows.push_back(cells);
    }
    // Each column is as wide as its longest cell over header and body. For example, "Element" (7)
    // outlasts "R10" (3), so that column is 7 wide.
    std::vector<int> widths(size_t(header.size()), 0);
    for (const QStringList& row : rows)
        for (int i = 0; i < row.size() && i < header.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], int(row[i].size()));
    // The ofstream does not create missing folders, so the artifact folder is made first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    for (const QStringList& row : rows) {
        QString line;
        for (int i = 0; i < row.size() && i < header.size(); ++i)
            line += row[i].leftJustified(widths[size_t(i)] + 2);
        // Trimming drops the padding after the last cell, so no line ends in spaces.
        out << line.trimmed().toStdString() << "\n";
    }
}

// First, with no grid markers, the report is only a message in the header. Then a frame, six
// markers and seven named objects are laid in. The test checks how names are grouped and ordered,
// the grid place of each name, what a place outside the grid gives, and how odd Width values fall
// back.
TEST(TaviReports, TheGridReportListsTheNamedObjectsByNameDownItsColumnGroupsWithTheirGridPlaces)
{
    schematictest::SYMBOLFIXTURE library;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        auto* reports = static_cast<IREPORTGENERATOR*>(tavi.queryinterface(IID_REPORTGENERATOR));
        ASSERT_NE(reports, nullptr);
        QVariant result;
        // Width 2 is asked for, but with no markers only the message comes back and the body is
        // empty.
        reports->report(result, 11, QVariantMap { { "Width", 2 } });
        EXPECT_EQ(headerof(result), "No grid markers have been placed. Please refer to the documentation.");
        EXPECT_TRUE(bodyof(result).empty());

        // A frame of columns at -3, 0 and 3 inches and rows at 2, 0 and -2 inches.
        getobjectlist()->add(
            new GRAPHIC(new PR_BOX(BOX(-3 * INCH, -2 * INCH, 3 * INCH, 2 * INCH), library.style)), 1);
        // Each PR_SYM below points at this local symbol, so the design must be reset before the
        // lambda returns and the symbol is destroyed.
        SYMBOL marker(GRIDMARKER);
        // The first three, unrotated along y = 0, mark the columns at x = -3, 0 and 3 inches. The
        // three with 900 mark the rows at y = 2, 0 and -2.
        for (const CTS& at : { CTS(POINT(-3 * INCH, 0)), CTS(POINT(0, 0)), CTS(POINT(3 * INCH, 0)),
                 CTS(POINT(0, 2 * INCH), 900), CTS(POINT(0, 0), 900), CTS(POINT(0, -2 * INCH), 900) })
            getobjectlist()->add(new GRAPHIC(new PR_SYM(at, &marker, library.style)), 1);
        // std::map orders keys as strings, so "R10" comes before "R2"; the report must reorder
        // them by value. R10 at x = 9 inches lies outside the frame. Worked case: R1 at (-1, 1)
        // inch lies between columns -3 and 0 (number 1) and between rows 2 and 0 (letter A), so
        // its place is A1.
        const std::map<std::string, POINT> parts
            = { { "R2", POINT(INCH, INCH) }, { "R10", POINT(9 * INCH, 0) }, { "R1", POINT(-INCH, INCH) },
                  { "C3", POINT(-INCH, -INCH) }, { "R3", POINT(INCH, -INCH) },
                  { "U1", POINT(2 * INCH, INCH) }, { "R4", POINT(-2 * INCH, -INCH) } };
        for (const auto& [name, at] : parts)
            getobjectlist()->add(new NAMED(name.c_str(), at), 1);
        // Every cell under Sheet Title is expected to hold this one sheet's name.
        const std::string sheet = getdesign().getsheetname(getdesign().getcurrentsheet());

        // Seven in three groups: three rows, the last group only in the first.
        reports->report(result, 11, QVariantMap { { "Width", 3 } });
        EXPECT_EQ(
            headerof(result), "Element|Grid|Sheet Title|Element|Grid|Sheet Title|Element|Grid|Sheet Title");
        EXPECT_EQ(bodyof(result),
            (std::vector<std::string> { "C3|B1|" + sheet + "|R3|B2|" + sheet + "|U1|A2|" + sheet,
                "R1|A1|" + sheet + "|R4|B1|" + sheet, "R2|A2|" + sheet + "|R10||" + sheet }))
            << "names by their numbers' values; a place outside the grid has no reference";
        // The table is written out for a reader to inspect. Nothing here checks the file.
        writetable(result, std::filesystem::path(VKT_ARTIFACTS_DIR) / "gridref-report.txt");

        // A width of 5, a non-numeric string and 0 each give one group of three columns holding
        // all seven names.
        for (const QVariant& width : { QVariant(5), QVariant("wide"), QVariant(0) }) {
            reports->report(result, 11, QVariantMap { { "Width", width } });
            EXPECT_EQ(headerof(result), "Element|Grid|Sheet Title") << width.toString().toStdString();
            EXPECT_EQ(bodyof(result).size(), parts.size());
        }
        // The result still holds the last report, so an invalid result shows that report number 12
        // cleared it and produced nothing.
        reports->report(result, 12, QVariantMap {});
        EXPECT_FALSE(result.isValid()) << "no other report";
        getdesign().reset(); // before the marker goes
    });
}

// A resistor device is packed by the fixture outside the module. The module's renderer must draw
// it from those bytes without adding a device to the design, and must refuse each damaged or
// mismatched item.
TEST(TaviReports, ALibraryEntryIsDrawnFromItsPackedRecordAndADamagedOneIsNot)
{
    schematictest::SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> device(placetest::makedevice(library, "RES", INCH, INCH / 4));
    DPKB packed(0u, DPKB_WORD32);
    ASSERT_TRUE(device->pack(packed));
    // The bytes are copied into a vector so every case below can point at the same record, or at
    // one byte less of it.
    const std::vector<unsigned char> record(packed.base, packed.base + packed.size);
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        RECORDEDBOXES boxes; // the module's own symbols lack the fixture's pins, which it tells
        auto* renderer = static_cast<IITEMRENDERER*>(tavi.queryinterface(IID_ITEMRENDERER));
        ASSERT_NE(renderer, nullptr);
        // Draws onto a fresh recording device at a default CTS. It checks that the renderer
        // returns non-zero exactly when at least one figure was recorded.
        const auto draws = [&](const LIBRARYITEM& item) {
            casqtest::RECORDINGDVC out;
            CTS at;
            const int drawn = renderer->render(item, at, &out);
            EXPECT_EQ(drawn != 0, !out.recorder.figures.empty());
            return drawn;
        };
        // The fields are name, kind, data, size and a last value. The refused cases keep this
        // layout and change one field each.
        const LIBRARYITEM whole { "RES", 0, record.data(), record.size(), 3 };
        EXPECT_EQ(draws(whole), 1);
        // The device count stays 0 after drawing, so rendering did not load the device into the
        // design.
        EXPECT_EQ(getdesign().devices->count, 0) << "drawn, not loaded into the design";

        // Each case differs from the whole item in one respect: no name, no data, kind 2, one byte
        // short, or kind 1 on a device's record. Each must return 0 and record no figures.
        const struct {
            const char* why;
            LIBRARYITEM item;
        } refused[] = {
            { "no name", { nullptr, 0, record.data(), record.size(), 0 } },
            { "no block", { "RES", 0, nullptr, 0, 0 } },
            { "another kind", { "RES", 2, record.data(), record.size(), 0 } },
            { "cut short", { "RES", 0, record.data(), record.size() - 1, 0 } },
            { "a symbol's kind for a device's record", { "RES", 1, record.data(), record.size(), 0 } },
        };
        for (const auto& r : refused)
            EXPECT_EQ(draws(r.item), 0) << r.why;
    });
}

// The packed record of a starter library's entry.
std::vector<unsigned char> starterentry(const char* file, const char* kind, const char* name)
{
    // Opens the named starter library as the given kind and reads one entry. On any failure the
    // EXPECTs report it and an empty vector is returned, which the caller then asserts against.
    const std::filesystem::path path = std::filesystem::path(VKT_STARTER_LIBRARIES) / file;
    // DLIB is given the path in Windows form.
    DLIB library(towindowspath(path.string()).c_str(), 0, nullptr);
    std::string error;
    EXPECT_EQ(library.open(kind, "", error), DLIB::OPENED) << error;
    uint32_t created = 0;
    std::unique_ptr<DPKB> record(library.read(name, created, error));
    EXPECT_NE(record, nullptr) << error;
    // The unique_ptr frees the DPKB when it goes out of scope, so the bytes are copied out before
    // that happens.
    return record ? std::vector<unsigned char>(record->base, record->base + record->size)
                  : std::vector<unsigned char> {};
}

// The box about the pixels that are not the white paper.
QRect inkbox(const QImage& image)
{
    // A 1x1 rectangle is united in for each non-white pixel. Uniting with an empty QRect gives the
    // other rectangle, so an all-white image yields an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Qt::white)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TaviReports, AStarterDeviceAndSymbolAreDrawnWhereTheyArePlacedAndADamagedRecordIsNot)
{
    // The global library search path points at the starter libraries for this test. It is cleared
    // again at the end so later tests see it empty.
    strnzcpy(library_paths, towindowspath(VKT_STARTER_LIBRARIES).c_str(), LIBRARYPATHSIZE - 1);
    const std::vector<unsigned char> resistor = starterentry("PASSIVE.LIB", "DEVICE LIBRARY", "RES");
    const std::vector<unsigned char> ground = starterentry("SYSTEM.LIB", "SYMBOL LIBRARY", "$TERGROUND");
    std::ifstream damagedfile(
        std::filesystem::path(VKT_SOURCE_TOP) / "schematic/objects/tests/damaged/length-past-end.dev32",
        std::ios::binary);
    // The damaged file is read whole, in binary mode, through stream iterators.
    const std::vector<unsigned char> damaged((std::istreambuf_iterator<char>(damagedfile)), {});
    // All three records must have bytes before any drawing is tried.
    ASSERT_FALSE(resistor.empty() || ground.empty() || damaged.empty());
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        auto* renderer = static_cast<IITEMRENDERER*>(tavi.queryinterface(IID_ITEMRENDERER));
        ASSERT_NE(renderer, nullptr);
        // Each fitted to a page of its own, side by side in the artifact.
        const auto drawn = [&](const LIBRARYITEM& item) {
            // The substr takes a bool offset of 0 or 1, so a leading '$' is dropped. "$TERGROUND"
            // is saved as TERGROUND.png, while "RES" keeps its name.
            const std::string file
                = (vkt::test::tempFolder() / (std::string(item.name).substr(item.name[0] == '$') + ".png"))
                      .string();
            {
                // The device lives only in this inner block, and closeoutput is checked inside it.
                // The PNG is therefore finished before QImage loads it below.
                BMDVC image(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, 100);
                image.begin();
                image.setmapping(1, 1, 1, 0, 0);
                // The 200 by 200 area with its point at 100,100 matches the 200 by 200 image size
                // and the centre that the ink checks below expect.
                image.setarea(RECT { 0, 0, 200, 200 }, tagPOINT { 100, 100 });
                // The item is placed off the origin, at (1, -1) inch.
                CTS at(POINT(INCH, -INCH));
                EXPECT_EQ(renderer->render(item, at, &image), 1) << item.name;
                EXPECT_EQ(image.closeoutput(), FDI_OK);
            }
            // Conversion to RGB32 makes pixelColor compare plain opaque colours against white.
            return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
        };
        // The starter device is drawn as kind 0 and the ground symbol as kind 1.
        const QImage images[] = { drawn({ "RES", 0, resistor.data(), resistor.size(), 0 }),
            drawn({ "$TERGROUND", 1, ground.data(), ground.size(), 0 }) };
        // The canvas is 400 by 200: two 200-pixel pages side by side, the first at x = 0 and the
        // second at x = 200.
        QImage both(400, 200, QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        for (int i = 0; i < 2; ++i) {
            const QImage& image = images[i];
            ASSERT_EQ(image.size(), QSize(200, 200));
            // The body fills the page about its middle, fitted to the page's width or height.
            const QRect inked = inkbox(image);
            // The ink's centre may lie up to 12 pixels from the page centre at 100 on each axis.
            EXPECT_NEAR(inked.center().x(), 100, 12) << i;
            EXPECT_NEAR(inked.center().y(), 100, 12) << i;
            // The ink's larger side must exceed 80 of the 200 pixels, so the body fills much of
            // the page.
            EXPECT_GT(std::max(inked.width(), inked.height()), 80) << i;
            painter.drawImage(200 * i, 0, image);
        }
        // The painter is ended before the canvas is saved.
        painter.end();
        std::filesystem::create_directories(VKT_ARTIFACTS_DIR);
        EXPECT_TRUE(both.save(QString::fromStdString(
            (std::filesystem::path(VKT_ARTIFACTS_DIR) / "item-renderer.png").string())));

        casqtest::RECORDINGDVC out;
        CTS at;
        // The damaged record must draw nothing and record no figures.
        EXPECT_EQ(renderer->render({ "RES", 0, damaged.data(), damaged.size(), 0 }, at, &out), 0);
        EXPECT_TRUE(out.recorder.figures.empty());
    });
    // The search path is emptied again for the tests that follow.
    library_paths[0] = 0;
}

} // namespace
