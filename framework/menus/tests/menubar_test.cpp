/*
 * Checks a menu bar loaded from the test program's menu tables against a test owner, reading the
 * results back through the platform's menu calls. The BAR fixture loads the global menu and then
 * the module's, binding the module's group and toggle commands to five ints that the tests inspect
 * after select, dispatch and init. The tests cover popup order and merging, owner-drawn items with
 * images and key names, runs of recent files and texts, inserting and removing items, and the
 * cells that make_images builds from image strips.
 */
#include "framework/menus/menubar.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <string>
#include <vector>

#include "framework/appln/applnmodule.h"
#include "framework/errors/internalerrors.h"
#include "framework/menulook/menuitems.h"
#include "framework/menus/menu.h"
#include "framework/menus/tests/menutest.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/menu.h"
#include "platform/win/messages.h"
#include "platform/win/modules.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/resources.h"

namespace {

// A strip of the test program's resources, as the menus load theirs.
HBITMAP teststrip(const char* name)
{
    // Sizes 0, 0 keep the bitmap's own size.
    return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// A bar with the global menu and the module's merged into it.
struct BAR : wintest::FreshQt {
    // The global menu is loaded first so that the module's menu has something to merge into. The
    // flags' addresses are valid here because all members are initialised before this body runs.
    BAR()
    {
        bar.loadmenus("TESTGLOBALMENU", GetModuleHandleA(nullptr), owner.cmdtable, &owner);
        bar.loadmenus("TESTMODULEMENU", GetModuleHandleA(nullptr), owner.cmdtable, &owner,
            { &align, &grid, &rulers, &zoom, &more });
    }
    // Index by position in the bar: 0 File, 1 Edit, 2 View, 3 System, 4 Help, as the merge test
    // reads them.
    HMENU popup(int index) { return GetSubMenu(bar.gethandle(), index); }

    // The owner is declared before bar because bar is built with its address. 0x204 is the command
    // this owner greys; it reads as enabled until a popup is initialised.
    menutest::OWNER owner { 0x204 };
    MENUBAR bar { &owner };
    // The module's menu is bound to these flags: align to the 0x146 group, grid and rulers to the
    // toggles 0x147 and 0x148, and zoom and more to the groups 0x150 and 0x151.
    int align = 0;
    int grid = 0;
    int rulers = 1;
    int zoom = -1;
    int more = -1;
};

// Each item's text by position, with "--" for separators. A key name follows the label after a
// tab, and the buffer cuts any text past 127 characters.
std::vector<std::string> texts(HMENU menu)
{
    std::vector<std::string> list;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char buffer[128] = {};
        GetMenuStringA(menu, i, buffer, sizeof buffer, MF_BYPOSITION);
        list.push_back(isseparatoritem(menu, i) ? "--" : buffer);
    }
    return list;
}

bool checked(HMENU menu, int position)
{
    return GetMenuState(menu, position, MF_BYPOSITION) & MF_CHECKED;
}

} // namespace

TEST(Menus, TheBarsPopupsComeInTheOrderTheMenuTableListsThem)
{
    wintest::FreshQt qt;
    menutest::OWNER owner { 0x204 };
    MENUBAR bar { &owner };
    // TESTVIEWFIRSTMENU lists View before Edit, and the bar keeps that order.
    bar.loadmenus("TESTVIEWFIRSTMENU", GetModuleHandleA(nullptr), owner.cmdtable, &owner);
    EXPECT_EQ(texts(bar.gethandle()), (std::vector<std::string> { "&File", "&View", "&Edit" }))
        << "not in the order of the contexts' numbers";
}

TEST(Menus, AModulesMenuMergesIntoTheGlobalOneWithoutDoubledSeparators)
{
    BAR b;
    EXPECT_EQ(texts(b.bar.gethandle()),
        (std::vector<std::string> { "&File", "&Edit", "&View", "S&ystem", "&Help" }));
    // The module's commands land at the global menu's merge point before Exit, with one separator
    // between runs and none doubled.
    EXPECT_EQ(texts(b.popup(0)),
        (std::vector<std::string> { "&New Project", "&Open Project", "--", "&Save Project", "--",
            "&Import Design", "--", "&Export Design", "--", "E&xit Application" }))
        << "the module's commands, after one separator, at the merge point before Exit";
    EXPECT_EQ(texts(b.popup(3)), (std::vector<std::string> { "System &Settings", "--", "&Module Settings" }))
        << "without a merge point, at the end";
    EXPECT_EQ(texts(b.popup(1)),
        (std::vector<std::string> { "Align &Left", "Align &Centre", "Align &Right", "Show &Grid",
            "Show &Rulers", "&Copy", "&Order", "&Missing image" }))
        << "toolbar-only and dynamic commands stay out, a command is there once";
    // Position 6 of Edit is the Order submenu, which the later tests reach again.
    EXPECT_EQ(
        texts(GetSubMenu(b.popup(1), 6)), (std::vector<std::string> { "Bring to &Front", "Send to &Back" }));
    EXPECT_EQ(b.bar.getmenuname(b.popup(2)), "&View");
    EXPECT_EQ(b.bar.getmenuname(nullptr), "");
    // One mnemonic letter per top-level popup in bar order; "S&ystem" gives the lower-case y.
    EXPECT_EQ(b.bar.get_accelerators(), "FEVyH");
    std::string title;
    // The upper-case 'Y' still finds "S&ystem", and the title comes back without its ampersand. A
    // letter that no popup uses gives false.
    EXPECT_TRUE(MENU::get_for_accelerator(b.bar.gethandle(), 'Y', title, 1));
    EXPECT_EQ(title, "System");
    EXPECT_FALSE(MENU::get_for_accelerator(b.bar.gethandle(), 'Q', title, 1));
}

TEST(Menus, ItemsAreOwnerDrawnWithTheirImagesAndKeyNames)
{
    BAR b;
    // Once the accelerators are set, each item's text gets its key name after a tab.
    b.bar.setaccelerators(0x100, b.owner.keytranslator, 0);
    b.bar.setaccelerators(0x110, b.owner.keytranslator, 1);
    EXPECT_EQ(texts(b.popup(0))[0], "&New Project\tCtrl+N");
    EXPECT_EQ(texts(b.popup(1))[5], "&Copy\tCtrl+C");
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_CHECKMARKS;
    GetMenuItemInfoA(b.popup(0), 0, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    // The item's checked-image handle is the bitmap that the command table holds for the command,
    // and draw_item's image column reads it from there.
    EXPECT_EQ(info.hbmpChecked, b.owner.cmdtable.find(0x100, 0x200)->bitmap.get());
    GetMenuItemInfoA(b.bar.gethandle(), 0, TRUE, &info);
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW) << "the bar's own items are the bar's";
    // Loading the menus reports a strip that the resources lack as an internal error instead of
    // failing.
    EXPECT_EQ(internalerrors(), "Cannot find bitmap 'NO_SUCH_STRIP'.");
    closeinternalerrors();
    EXPECT_EQ(b.owner.cmdtable.find(0x111, 0x162)->bitmap.get(), nullptr);
}

TEST(Menus, AThreeMemberGroupSendsItsCommandWithTheMembersValue)
{
    BAR b;
    // The id's top four bits carry the member: 0x2146 is member 2 of command 0x146, so select
    // returns 0x146 and sets align to 2.
    EXPECT_EQ(b.bar.select(0x2146), 0x146u);
    EXPECT_EQ(b.align, 2);
    // init checks the selected member (position 2) and unchecks the others.
    b.bar.init(b.popup(1));
    EXPECT_FALSE(checked(b.popup(1), 0));
    EXPECT_TRUE(checked(b.popup(1), 2));
    EXPECT_EQ(b.bar.dispatch(0x1146), 1);
    EXPECT_EQ(b.align, 1);
    // The owner receives only the plain command 0x146, not the member's id.
    EXPECT_EQ(b.owner.sent, std::vector<unsigned short> { 0x146 });
    // Member 1 is retitled and given the value 7, so selecting it sets 7 instead of its index.
    b.bar.setgroupitem(0x146, 1, "Align &Middle", 7);
    EXPECT_EQ(texts(b.popup(1))[1], "Align &Middle");
    b.bar.select(0x1146);
    EXPECT_EQ(b.align, 7);
}

TEST(Menus, AGroupTakesSixteenMembersAndTheSeventeenthStartsAnother)
{
    BAR b;
    // 0xF150 is member 15, the largest a four-bit field holds. 0x151 is a separate command whose
    // group starts again at member 0 and leaves zoom alone.
    EXPECT_EQ(b.bar.select(0xF150), 0x150u);
    EXPECT_EQ(b.zoom, 15);
    EXPECT_EQ(b.bar.select(0x0151), 0x151u);
    EXPECT_EQ(b.more, 0) << "the first member of the second group";
    EXPECT_EQ(b.zoom, 15);
}

TEST(Menus, TogglesFlipTheirFlagOrOnlyShowIt)
{
    BAR b;
    // Grid is a toggle bound to its flag, so select flips it from 0 to 1 before the command goes
    // out.
    EXPECT_EQ(b.bar.select(0x147), 0x147u);
    EXPECT_EQ(b.grid, 1) << "flipped before the command is sent";
    // Rulers (0x148) only shows its flag, so selecting it leaves rulers at 1 for the command to
    // change.
    EXPECT_EQ(b.bar.select(0x148), 0x148u);
    EXPECT_EQ(b.rulers, 1) << "left to the command";
    EXPECT_EQ(b.bar.dispatch(0x148), 0) << "no item object takes it";
    // Dispatching 0x147 flips grid back to 0 and reports 1.
    EXPECT_EQ(b.bar.dispatch(0x147), 1);
    EXPECT_EQ(b.grid, 0);
    // After init the check marks follow the flags: Show Grid (position 3) is unchecked and Show
    // Rulers (position 4) is checked.
    b.bar.init(b.popup(1));
    EXPECT_FALSE(checked(b.popup(1), 3));
    EXPECT_TRUE(checked(b.popup(1), 4));
}

TEST(Menus, TargetsGreyTheirItemsAndTheOwnerUpdatesMenusBeforeTheyAreSearched)
{
    BAR b;
    // isenabled gives 1 for enabled, 0 for greyed and -1 for an id that no item has.
    EXPECT_EQ(b.bar.isenabled(0x204), 1) << "not asked yet";
    b.bar.init(b.popup(0));
    EXPECT_EQ(b.bar.isenabled(0x204), 0);
    EXPECT_EQ(b.bar.isenabled(0x200), 1);
    EXPECT_EQ(b.bar.isenabled(0x999), -1);
    // Initialising the popup makes the owner update its menus, which is where 0x204 got greyed.
    EXPECT_GT(b.owner.updates, 0);
    HMENU menu = nullptr;
    unsigned int position = 0;
    // locateitem searches submenus too: 0x161 is Send to Back, at position 1 of Order.
    EXPECT_EQ(b.bar.locateitem(0x161, &menu, &position), 1);
    EXPECT_EQ(menu, GetSubMenu(b.popup(1), 6));
    EXPECT_EQ(position, 1u);
}

TEST(Menus, RecentFilesAreNumberedOneToNineZeroAndThenLettersAndShownAsTheSystemNamesThem)
{
    BAR b;
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i)
        names.push_back("C:\\d\\a" + std::to_string(i) + ".vktprj");
    std::vector<const char*> files;
    for (const auto& name : names)
        files.push_back(name.c_str());
    files[2] = nullptr;
    // 0x0000FFFF names the File popup and -1 its end. File's 10 items are followed by one
    // separator and 10 files (the null third entry is skipped), giving 21.
    b.bar.setmenufiles(0x0000FFFF, -1, 0x175, files.data(), static_cast<int>(files.size()));
    std::vector<std::string> items = texts(b.popup(0));
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[9], "E&xit Application");
    EXPECT_EQ(items[10], "--");
    EXPECT_EQ(items[11], "&1 /d/a1.vktprj");
    EXPECT_EQ(items[12], "&2 /d/a2.vktprj");
    // Mnemonics and ids follow the index in the array, not the count inserted: the fourth file is
    // "&4" with id 0x175 + 3 × 0x1000 = 0x3175.
    EXPECT_EQ(items[13], "&4 /d/a4.vktprj") << "a null entry leaves out its item";
    // The tenth file is "&0", and the eleventh is "&A" with id 0x175 + 10 × 0x1000 = 0xA175.
    EXPECT_EQ(items[19], "&0 /d/a10.vktprj");
    EXPECT_EQ(items[20], "&A /d/a11.vktprj");
    EXPECT_EQ(GetMenuItemID(b.popup(0), 13), 0x3175u) << "but keeps its id";
    EXPECT_EQ(GetMenuItemID(b.popup(0), 20), 0xA175u);

    const char* fewer[] = { "C:\\x.vktprj", nullptr };
    // removerun takes out the ten items and returns 11, where they stood. One file goes in there
    // behind the kept separator: 10 + 1 + 1 = 12.
    b.bar.setmenufiles(0x0000FFFF, -1, 0x175, fewer, 2);
    EXPECT_EQ(texts(b.popup(0)).size(), 12u) << "the run is replaced where it stood";
    // With no files the run is emptied, and the separator at position 10 would end the popup, so
    // it is removed too.
    b.bar.setmenufiles(0x0000FFFF, -1, 0x175, nullptr, 0);
    EXPECT_EQ(texts(b.popup(0)).back(), "E&xit Application") << "no separator is left at the end";
    // An address that finds no menu does nothing.
    b.bar.setmenufiles(0x00070000, -1, 0x175, fewer, 1);
    EXPECT_EQ(b.bar.get(0x00070000), nullptr);
}

TEST(Menus, RunsOfTextsFillASubmenuAndGreyItWhenThereAreNone)
{
    BAR b;
    const char* sheets[] = { "Sheet &1", nullptr, "Sheet &3" };
    // 0x00010006 reaches the Order submenu at position 6 of Edit, and position 0 puts the run at
    // its front.
    b.bar.setmenuitems(0x00010006, 0, 0x170, sheets, 3);
    HMENU order = GetSubMenu(b.popup(1), 6);
    EXPECT_EQ(texts(order),
        (std::vector<std::string> { "Sheet &1", "Sheet &3", "Bring to &Front", "Send to &Back" }));
    // Ids use the index in the array, so "Sheet &3" at index 2 is 0x170 + 2 × 0x1000 = 0x2170.
    EXPECT_EQ(GetMenuItemID(order, 1), 0x2170u);
    // Null texts empty the run and grey the submenu's item in Edit.
    b.bar.setmenuitems(0x00010006, 0, 0x170, nullptr, 0);
    EXPECT_EQ(texts(order).size(), 2u);
    EXPECT_TRUE(GetMenuState(b.popup(1), 6, MF_BYPOSITION) & MF_GRAYED);
}

TEST(Menus, InsertedAndRemovedItemsKeepTheirObjectsInStep)
{
    BAR b;
    // get returns a new MENU object for the File popup, which is owned here as setmenufiles owns
    // its own.
    std::unique_ptr<MENU> file(b.bar.get(0x0000FFFF));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->istoplevelmenu());
    EXPECT_FALSE(file->iscontextmenu());
    MENUITEM* item = file->insertitem("&Print", 0x230, 1, &b.owner);
    ASSERT_NE(item, nullptr);
    // The text "DIVIDER" with id 0 makes a separator and returns no item object.
    EXPECT_EQ(file->insertitem("DIVIDER", 0, 2, nullptr), nullptr);
    EXPECT_TRUE(file->isseparator(2));
    // Items after the inserted ones still answer their commands, so the item objects moved with
    // their positions.
    EXPECT_EQ(b.bar.dispatch(0x202), 1) << "the item after the new ones still answers";
    EXPECT_EQ(b.owner.sent, std::vector<unsigned short> { 0x202 });
    EXPECT_EQ(b.bar.itemat(file->gethandle(), 1), item);
    std::unique_ptr<MENU> order(file->insertsubmenu("&Recent", 3));
    ASSERT_TRUE(order);
    order->insertitem("&One", 0x240, -1, &b.owner);
    // Takes out Print, the separator and Recent with the One item inside it, so 0x240 no longer
    // dispatches.
    file->remove(1, 3);
    EXPECT_EQ(texts(file->gethandle())[1], "&Open Project");
    EXPECT_EQ(b.bar.dispatch(0x240), 0);
    EXPECT_EQ(b.bar.dispatch(0x13B), 1);
    // enablecmd greys one command, and enable(0) greys the popup's own item in the bar.
    file->enablecmd(0x13B, 0);
    EXPECT_EQ(b.bar.isenabled(0x13B), 0);
    file->enable(0);
    EXPECT_TRUE(GetMenuState(b.bar.gethandle(), 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST(Menus, OwnerDrawnItemsHaveTheStylesSizesAndImages)
{
    BAR b;
    HMENU file = b.popup(0);
    MEASUREITEMSTRUCT measure { ODT_MENU, 0, 0x200, 0, 0, 0 };
    // 0x200 is a command item, so its height is max(SM_CYMENU + 2, 19 + 2 = 21).
    MENU::measure_item(file, &measure);
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU) + 2, 21)));
    // The width is at least the 20-pixel image column plus 12, before the label and key widths are
    // added.
    EXPECT_GT(measure.itemWidth, 20u + 12u);
    MEASUREITEMSTRUCT separator { ODT_MENU, 0, 0, 0, 0, 0 };
    // An itemID of 0 is how measure_item recognises a separator, which is 7 pixels high.
    MENU::measure_item(file, &separator);
    EXPECT_EQ(separator.itemHeight, 7u);
    EXPECT_EQ(MENU::menu_bmpwidth(), 20);
    EXPECT_EQ(MENU::menu_bmpheight(), 19);
    EXPECT_EQ(MENU::bmp_name("GTB_MAIN"), "GTB_MAIN");

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(dc, 200, 22);
    HGDIOBJ old = SelectObject(dc, canvas);
    // hwndItem carries the popup's handle. State 0 draws the item normal and unselected.
    DRAWITEMSTRUCT draw { ODT_MENU, 0, 0x200, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(file), dc,
        { 0, 0, 200, 22 }, 0 };
    MENU::draw_item(file, &draw);
    SelectObject(dc, old);
    QImage drawn = winqt::toimage(canvas);
    // The 19-high image is centred in 22 pixels, with top (22 − 19) / 2 = 1, so (10, 11) falls
    // inside its normal cell.
    EXPECT_EQ(drawn.pixelColor(10, 11), QColor(210, 40, 40)) << "the normal cell of the red square";
    // When unselected, the text part to the right of the column is filled with the menu colour.
    EXPECT_EQ(drawn.pixelColor(100, 1),
        QColor(GetRValue(GetSysColor(COLOR_MENU)), GetGValue(GetSysColor(COLOR_MENU)),
            GetBValue(GetSysColor(COLOR_MENU))));

    old = SelectObject(dc, canvas);
    draw.itemID = 0x13B;
    // 0x13B has no image, so when checked it gets the shared check mark within the column's 20
    // pixels.
    draw.itemState = ODS_CHECKED;
    MENU::draw_item(file, &draw);
    SelectObject(dc, old);
    drawn = winqt::toimage(canvas);
    bool mark = false;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 22; ++y)
            mark = mark || drawn.pixelColor(x, y).lightness() < 80;
    EXPECT_TRUE(mark) << "a checked item without an image shows the shared check mark";
    DeleteObject(canvas);
    DeleteDC(dc);
}

TEST(Menus, TheClearPartsOfADrawnImageShowTheCellBehindThem)
{
    BAR b;
    // A strip of one image drawn with its own alpha: an orange square on clear pixels.
    QImage drawn(16, 16, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            drawn.setPixelColor(x, y, QColor(235, 140, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    static const char* const name = "ALPHASTRIP";
    const RESOURCEENTRY entries[] = { { RT_BITMAP, name, bytes.constData(), static_cast<DWORD>(bytes.size()) } };
    HMODULE program = GetModuleHandleA(nullptr);
    // The PNG bytes are served as a bitmap resource by name only while make_images reads them.
    registerresources(program, entries, 1);
    HBITMAP cells = MENU::make_images(name, 0, MENU::TRANSPARENTCOLOUR);
    unregisterresources(program, entries);
    ASSERT_NE(cells, nullptr);
    const QImage image = winqt::toimage(cells);
    // The 16-pixel image lands in the 20×19 cell so that (10, 9) is inside its orange square.
    EXPECT_EQ(image.pixelColor(10, 9), QColor(235, 140, 20)) << "the drawing";
    // Where the image is clear, the cell's light background shows through.
    EXPECT_GT(image.pixelColor(3, 3).lightness(), 150) << "the cell, not black, where the image is clear";
    DeleteObject(cells);
}

TEST(Menus, AllTransparentImagesGiveNoStrip)
{
    BAR b;
    HBITMAP grey = winqt::tobitmap([] {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(QColor(192, 192, 192));
        return image;
    }());
    // A strip of nothing but that grey gives no cells at all.
    EXPECT_EQ(MENU::make_images(grey, 0, MENU::TRANSPARENTCOLOUR), nullptr);
    HBITMAP strip = teststrip("TB_MENU");
    // Image 3 of TB_MENU becomes four 20-wide cells side by side (normal, greyed, lightened for
    // the pointer, checked), 80×19 in all.
    HBITMAP cells = MENU::make_images(strip, 3, MENU::TRANSPARENTCOLOUR);
    ASSERT_NE(cells, nullptr);
    QImage image = winqt::toimage(cells);
    EXPECT_EQ(image.size(), QSize(80, 19));
    EXPECT_EQ(image.pixelColor(10, 9), QColor(235, 140, 20)) << "normal";
    EXPECT_NE(image.pixelColor(30, 9), QColor(235, 140, 20)) << "greyed";
    EXPECT_GT(image.pixelColor(50, 9).lightness(), QColor(235, 140, 20).lightness()) << "lightened";
    EXPECT_EQ(image.pixelColor(70, 9), QColor(235, 140, 20)) << "checked";
    DeleteObject(cells);
    // Image 4 lies beyond the strip's images and gives null.
    EXPECT_EQ(
        MENU::make_images(teststrip("TB_MENU"), 4, MENU::TRANSPARENTCOLOUR),
        nullptr)
        << "past the strip";
}
