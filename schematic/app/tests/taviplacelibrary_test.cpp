// Place Library in the module: the starter logic library chosen in the form is placed on sheets,
// every entry once, and the sheets are kept side by side as build/artifacts/place-library.png.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/text/strutil.h"
#include "framework/views/applnviewdvc.h"
#include "platform/casq/devices.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/sheetpages.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "testsupport/temp_folder.h"

namespace {

// Design units per inch and pixels per inch, both handed to the bitmap device. At these values one
// pixel spans 2540000 / 100 = 25400 units.
constexpr int INCH = 2540000;
constexpr int DPI = 100;

// The current sheet drawn as a page, white paper.
QImage drawsheet(DESIGN& design, int n)
{
    // Each sheet goes to its own numbered file, so sheet n never overwrites an earlier one.
    const std::string file = (vkt::test::tempFolder() / ("sheet" + std::to_string(n) + ".png")).string();
    {
        BMDVC page(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, DPI);
        page.openoutput(file.c_str());
        EXPECT_EQ(page.begin(), 1);
        page.setmapping(1, 1, 1, 0, 0);
        // The window is the whole sheet box, so the page covers the full sheet.
        page.setwindow(design.getsheetbox());
        SHEETPAGES pages;
        pages.area = design.getsheetbox();
        pages.masterbehind = 0;
        plotsheetpages(design, pages, page);
        EXPECT_EQ(page.end(), 1);
        EXPECT_EQ(page.closeoutput(), FDI_OK);
    }
    return QImage(QString::fromStdString(file));
}

TEST(TaviPlaceLibrary, EveryEntryOfTheChosenLibraryIsPlacedOnceOnSheets)
{
    strnzcpy(library_paths, towindowspath(VKT_STARTER_LIBRARIES).c_str(), LIBRARYPATHSIZE - 1);
    const std::string path = (std::filesystem::path(VKT_STARTER_LIBRARIES) / "LOGIC.LIB").string();
    // Opened separately to list the entries that are expected on the sheets.
    DLIB logic(towindowspath(path).c_str(), 0, nullptr);
    std::string error;
    ASSERT_EQ(logic.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        // The ASSERT inside the lambda leaves only the lambda; the outer ASSERT_TRUE then checks
        // what withform reports.
        ASSERT_TRUE(withform(tavi, CMD_PLACELIBRARY, "SHOWPROPS", [](QWidget& form) {
            auto& list = child<QComboBox>(form, "LIBRARY");
            list.setCurrentIndex(list.findText("LOGIC"));
            ASSERT_GE(list.currentIndex(), 0);
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_TRUE(window.messages.empty());
        // The entries start at the sheet's corner: the view shows them.
        BOX parts;
        // The box around every placed object, compared against the view's visible area.
        ASSERT_TRUE(getobjectlist()->getarea(0, &parts));
        const BOX shown = tavi.getmaindevice()->getvisiblearea();
        EXPECT_TRUE(shown.contains(parts))
            << "shown " << shown.x1 << "," << shown.y1 << " " << shown.x2 << "," << shown.y2 << "; parts "
            << parts.x1 << "," << parts.y1 << " " << parts.x2 << "," << parts.y2;
        // A multiset, so an entry placed twice makes the comparison fail.
        std::multiset<std::string> placed;
        std::vector<QImage> sheets;
        DESIGN& design = getdesign();
        // Each root sheet is selected in turn, because the object list and the drawing both use
        // the current sheet.
        for (SHEET* sheet : std::vector<SHEET*>(design.getrootsheets())) {
            design.selectsheet(sheet);
            for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
                if (auto* part = dynamic_cast<COMPONENT*>(item))
                    placed.insert(part->getdevice()->name);
            sheets.push_back(drawsheet(design, int(sheets.size())));
        }
        std::multiset<std::string> entries;
        for (int i = 0; i < logic.count(); ++i)
            if (logic.entry(i)->name[0] != '[')
                entries.insert(logic.entry(i)->name);
        EXPECT_EQ(placed, entries);

        ASSERT_FALSE(sheets.empty());
        // Sheets are laid side by side with a 10-pixel gap after each one. For example, three
        // sheets of width W give a width of 3 × (W + 10), and the height is taken from the first
        // sheet.
        QImage all(int(sheets.size()) * (sheets[0].width() + 10), sheets[0].height(), QImage::Format_RGB32);
        all.fill(Qt::darkGray);
        QPainter painter(&all);
        for (size_t i = 0; i < sheets.size(); ++i)
            painter.drawImage(int(i) * (sheets[0].width() + 10), 0, sheets[i]);
        painter.end();
        // The artifacts folder may not exist yet.
        std::filesystem::create_directories(VKT_ARTIFACTS_DIR);
        EXPECT_TRUE(all.save(QString::fromStdString(
            (std::filesystem::path(VKT_ARTIFACTS_DIR) / "place-library.png").string())));
    });
    // Cleared after the app has closed, so later tests do not see the starter libraries.
    library_paths[0] = 0;
}

} // namespace
