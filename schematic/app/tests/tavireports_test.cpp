// What the module serves other modules through interfaces 41 and 38: the grid-reference report of
// the design's named objects, and library entries drawn from their packed form.

#include <gtest/gtest.h>

#include <QVariant>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/gridref.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"

namespace {

using tavitest::withtavi;

constexpr int INCH = 2540000;

// An object named by the reference it is given.
class NAMED : public NOTE {
public:
    NAMED(const char* reference, POINT at)
        : NOTE(0, {}, at)
        , reference(reference)
    {
    }
    const char* getprop(const char* name) override
    {
        return std::string(name) == "REF" ? reference.c_str() : nullptr;
    }
    std::string reference;
};

// A list of texts joined by '|'.
std::string joined(const QVariant& list)
{
    QStringList cells;
    for (const QVariant& cell : list.toList())
        cells << cell.toString();
    return cells.join('|').toStdString();
}

std::string headerof(const QVariant& report)
{
    return joined(report.toMap().value("header"));
}

// The report's rows, each joined.
std::vector<std::string> bodyof(const QVariant& report)
{
    std::vector<std::string> rows;
    for (const QVariant& row : report.toMap().value("body").toList())
        rows.push_back(joined(row));
    return rows;
}

TEST(TaviReports, TheGridReportListsTheNamedObjectsByNameDownItsColumnGroupsWithTheirGridPlaces)
{
    schematictest::SYMBOLFIXTURE library;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        auto* reports = static_cast<IREPORTGENERATOR*>(tavi.queryinterface(IID_REPORTGENERATOR));
        ASSERT_NE(reports, nullptr);
        QVariant result;
        reports->report(result, 11, QVariantMap { { "Width", 2 } });
        EXPECT_EQ(headerof(result), "No grid markers have been placed. Please refer to the documentation.");
        EXPECT_TRUE(bodyof(result).empty());

        // A frame of columns at -3, 0 and 3 inches and rows at 2, 0 and -2 inches.
        SYMBOL marker(GRIDMARKER);
        for (const CTS& at : { CTS(POINT(-3 * INCH, 0)), CTS(POINT(0, 0)), CTS(POINT(3 * INCH, 0)),
                 CTS(POINT(0, 2 * INCH), 900), CTS(POINT(0, 0), 900), CTS(POINT(0, -2 * INCH), 900) })
            getobjectlist()->add(new GRAPHIC(new PR_SYM(at, &marker, library.style)), 1);
        const std::map<std::string, POINT> parts
            = { { "R2", POINT(INCH, INCH) }, { "R10", POINT(9 * INCH, 0) }, { "R1", POINT(-INCH, INCH) },
                  { "C3", POINT(-INCH, -INCH) }, { "R3", POINT(INCH, -INCH) },
                  { "U1", POINT(2 * INCH, INCH) }, { "R4", POINT(-2 * INCH, -INCH) } };
        for (const auto& [name, at] : parts)
            getobjectlist()->add(new NAMED(name.c_str(), at), 1);
        const std::string sheet = getdesign().getsheetname(getdesign().getcurrentsheet());

        // Seven in three groups: three rows, the last group only in the first.
        reports->report(result, 11, QVariantMap { { "Width", 3 } });
        EXPECT_EQ(
            headerof(result), "Element|Grid|Sheet Title|Element|Grid|Sheet Title|Element|Grid|Sheet Title");
        EXPECT_EQ(bodyof(result),
            (std::vector<std::string> { "C3|B1|" + sheet + "|R3|B2|" + sheet + "|U1|A2|" + sheet,
                "R1|A1|" + sheet + "|R4|B1|" + sheet, "R2|A2|" + sheet + "|R10||" + sheet }))
            << "names by their numbers' values; a place outside the grid has no reference";

        for (const QVariant& width : { QVariant(5), QVariant("wide"), QVariant(0) }) {
            reports->report(result, 11, QVariantMap { { "Width", width } });
            EXPECT_EQ(headerof(result), "Element|Grid|Sheet Title") << width.toString().toStdString();
            EXPECT_EQ(bodyof(result).size(), parts.size());
        }
        reports->report(result, 12, QVariantMap {});
        EXPECT_FALSE(result.isValid()) << "no other report";
        getdesign().reset(); // before the marker goes
    });
}

TEST(TaviReports, ALibraryEntryIsDrawnFromItsPackedRecordAndADamagedOneIsNot)
{
    schematictest::SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> device(placetest::makedevice(library, "RES", INCH, INCH / 4));
    DPKB packed(0u, DPKB_WORD32);
    ASSERT_TRUE(device->pack(packed));
    const std::vector<unsigned char> record(packed.base, packed.base + packed.size);
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        RECORDEDBOXES boxes; // the module's own symbols lack the fixture's pins, which it tells
        auto* renderer = static_cast<IITEMRENDERER*>(tavi.queryinterface(IID_ITEMRENDERER));
        ASSERT_NE(renderer, nullptr);
        const auto draws = [&](const LIBRARYITEM& item) {
            casqtest::RECORDINGDVC out;
            CTS at;
            const int drawn = renderer->render(item, at, &out);
            EXPECT_EQ(drawn != 0, !out.recorder.figures.empty());
            return drawn;
        };
        const LIBRARYITEM whole { "RES", 0, record.data(), record.size(), 3 };
        EXPECT_EQ(draws(whole), 1);
        EXPECT_EQ(getdesign().devices->count, 0) << "drawn, not loaded into the design";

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

} // namespace
