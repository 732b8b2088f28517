// Place Library: every entry of a library on the sheets, devices as components and pinout scripts
// as scripts, each on the grid inside the sheet's margin and none over another, with sheets added
// as they fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/hulvane/pinout.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/libtools/placelibrary.h"
#include "schematic/libtools/sheetwalk.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/script.h"
#include "testsupport/temp_folder.h"

namespace {

// Grid step: part offsets must be a multiple of it, and the sheet box shrunk by one step is the
// margin that every placed area must fit inside.
constexpr int GRID = 254000;

class PlaceLibrary : public NetlistDesign {
protected:
    // Builds a library file of devices named DEV0 upwards, each with one pin, plus one pinout
    // script, so it holds devices + 1 entries. If the file cannot be made, an expectation fails
    // and null is returned.
    std::unique_ptr<DLIB> makelibrary(int devices)
    {
        std::vector<std::unique_ptr<RLIB_ENTRY>> entries;
        for (int i = 0; i < devices; ++i) {
            const std::string name = "DEV" + std::to_string(i);
            // Bodies of two sizes, so that rows take the taller.
            const int size = (i % 3 == 0 ? 2 : 1) * INCH;
            entries.emplace_back(schematictest::makedevice(library, name.c_str(),
                { { "PIN900", "A", "1", POINT(0, 0) } }, "*DEVICE\n", {}, BOX(0, 0, size, size)));
        }
        auto pinout = std::make_unique<PINOUT>("[DIL8]");
        EXPECT_TRUE(pinout->compile("*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"A\" = 1}\n", nullptr));
        entries.push_back(std::move(pinout));
        std::string error;
        auto made = entrylibrary(
            vkt::test::makeTempSubfolder("place") / "PLACE.LIB", "DEVICE LIBRARY", entries, error);
        EXPECT_TRUE(made) << error;
        return made;
    }
};

TEST_F(PlaceLibrary, EveryEntryLiesOnTheGridInsideTheMarginOverNoOtherOnSheetsAddedAsTheyFill)
{
    std::unique_ptr<DLIB> source = makelibrary(40);
    ASSERT_TRUE(source);
    // 40 devices plus the script make 41 entries, and the count of more than one sheet shows that
    // the placer adds sheets as they fill.
    const PLACELIBRARY result = placelibrary(*design, *source, 0);
    EXPECT_EQ(result.placed, 41);
    EXPECT_TRUE(result.faults.empty());
    EXPECT_GT(result.sheets, 1);

    BOX inside = design->getsheetbox();
    inside.grow(-GRID);
    int sheets = 0;
    int objects = 0;
    int scripts = 0;
    walksheets(*design, 1, [&] {
        // Only sheets holding at least one object are counted.
        sheets += getobjectlist()->first() != nullptr;
        // Areas are collected per sheet, so only objects that share a sheet must not overlap.
        std::vector<BOX> areas;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
            auto* object = dynamic_cast<OBJECT*>(item);
            const BOX area = object->getarea(AREACODES(AREA_ALL));
            EXPECT_TRUE(inside.contains(area)) << objects;
            for (const BOX& other : areas)
                EXPECT_FALSE(area.intersects(other)) << objects;
            areas.push_back(area);
            scripts += dynamic_cast<SCRIPT*>(object) != nullptr;
            if (auto* part = dynamic_cast<COMPONENT*>(object)) {
                CTS at;
                part->getornt(&at);
                // The component's offset must lie on the grid on both axes.
                EXPECT_EQ(at.offset().x % GRID, 0);
                EXPECT_EQ(at.offset().y % GRID, 0);
            }
            ++objects;
        }
        return true;
    });
    EXPECT_EQ(sheets, result.sheets);
    EXPECT_EQ(objects, 41);
    // The single script is the pinout entry.
    EXPECT_EQ(scripts, 1);
}

} // namespace
