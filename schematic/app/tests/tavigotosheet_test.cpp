// Goto Sheet: the tree of the boards and their sheets, its levels, the state it keeps for the next
// time on the same design, and the sheet chosen becoming current; the tree's height. The steps
// through the sheets, and the sheets the Design menu and the editor's popup offer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>

#include "platform/win/menu.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/childsheet.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/objects/objectlist.h"

namespace {

using tavitest::designwithchild;

TEST(GotoSheetTree, TakesItsItemsWithinHalfTheWorkAreaAndAtLeastFiveRows)
{
    struct CASE {
        int count, itemheight, rest, work, height;
    } cases[] = {
        { 10, 20, 100, 1000, 204 }, // every item
        { 3, 20, 100, 1000, 84 }, // at least 96, in whole items
        { 20, 20, 100, 1000, 384 }, // the form stops at half the work area
        { 50, 18, 100, 1000, 400 }, // 396 rounded down to 22 items
    };
    for (const CASE& c : cases)
        EXPECT_EQ(gototreeheight(c.count, c.itemheight, c.rest, c.work), c.height) << c.count << " items";
}

QTreeWidget& treeof(QWidget& form)
{
    return child<QTreeWidget>(form, "TV");
}

TEST(GotoSheet, ListsTheBoardsSheetsKeepsTheTreeAndGoesToTheChosenSheet)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        SHEET* childsheet = designwithchild(nullptr);
        ASSERT_NE(childsheet, nullptr);
        DESIGN& design = getdesign();
        SHEET* second = design.getcurrentsheet();

        // The board over its two root sheets, the child sheet below the first; open to depth 2.
        ASSERT_TRUE(withform(tavi, CMD_GOTOSHEET, "TV", [&](QWidget& form) {
            QTreeWidget& tree = treeof(form);
            ASSERT_EQ(tree.topLevelItemCount(), 1);
            QTreeWidgetItem* board = tree.topLevelItem(0);
            ASSERT_EQ(board->childCount(), 2);
            QTreeWidgetItem* first = board->child(0);
            ASSERT_EQ(first->childCount(), 1);
            EXPECT_EQ(first->child(0)->text(0).toStdString(), "AMP:1");
            EXPECT_EQ(board->child(1)->text(0).toStdString(), "Root sheet 3");
            EXPECT_EQ(tree.currentItem(), board->child(1)) << "the current sheet is selected";
            EXPECT_FALSE(board->icon(0).isNull());
            EXPECT_EQ(child<QLabel>(form, "STATS").text().toStdString(), "3 Sheet(s)");
            EXPECT_TRUE(board->isExpanded());
            EXPECT_TRUE(first->isExpanded());
            EXPECT_FALSE(child<QPushButton>(form, "EXPANDONE").isEnabled()) << "open to the deepest level";
            child<QPushButton>(form, "COLLAPSEONE").click();
            EXPECT_FALSE(first->isExpanded());
            EXPECT_TRUE(board->isExpanded());
            EXPECT_TRUE(child<QPushButton>(form, "EXPANDONE").isEnabled());
            child<QPushButton>(form, "EXPANDALL").click();
            EXPECT_TRUE(first->isExpanded()) << "not fully open: everything opens";
            child<QPushButton>(form, "EXPANDALL").click();
            EXPECT_FALSE(first->isExpanded()) << "fully open: back to depth 1";
            EXPECT_TRUE(board->isExpanded());
            child<QPushButton>(form, "CANCEL").click();
        }));
        EXPECT_EQ(design.getcurrentsheet(), second) << "cancelled";

        // The same design: the tree as it was left.
        ASSERT_TRUE(withform(tavi, CMD_GOTOSHEET, "TV", [&](QWidget& form) {
            QTreeWidget& tree = treeof(form);
            QTreeWidgetItem* first = tree.topLevelItem(0)->child(0);
            EXPECT_FALSE(first->isExpanded()) << "remembered";
            // Under a real X server (VKT_SCREENSHOT_PATH set) the form is kept, the tree open.
            if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
                child<QPushButton>(form, "EXPANDONE").click();
                QApplication::processEvents();
                EXPECT_TRUE(form.grab().save(path, "PNG"));
            }
            tree.setCurrentItem(first->child(0));
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(design.getcurrentsheet(), childsheet);

        // Another design: the remembered tree is not its, so it opens to depth 2.
        designwithchild("C:\\OTHER.DSN");
        ASSERT_TRUE(withform(tavi, CMD_GOTOSHEET, "TV", [&](QWidget& form) {
            QTreeWidget& tree = treeof(form);
            EXPECT_TRUE(tree.topLevelItem(0)->child(0)->isExpanded());
            child<QPushButton>(form, "COLLAPSEONE").click();
            child<QPushButton>(form, "OK").click();
        }));
        // The first design again, under its name in other letters: the state is the other's.
        designwithchild("c:\\other.dsn");
        ASSERT_TRUE(withform(tavi, CMD_GOTOSHEET, "TV", [&](QWidget& form) {
            EXPECT_FALSE(treeof(form).topLevelItem(0)->child(0)->isExpanded()) << "the path's case is ignored";
            child<QPushButton>(form, "CANCEL").click();
        }));
        design.reset();
    });
}

TEST(GotoSheet, StepsGoThroughChildSheetsAndRootStepsFromASubSheetLeaveItsRootSheet)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        SHEET* childsheet = designwithchild(nullptr);
        ASSERT_NE(childsheet, nullptr);
        DESIGN& design = getdesign();
        SHEET* second = design.getcurrentsheet();
        SHEET* first = design.getrootsheets().front();
        tavi.pushcontext();
        design.selectsheet(first);
        tavi.docommand(CMD_NEXTSHEET);
        EXPECT_EQ(design.getcurrentsheet(), childsheet) << "the child sheet follows its parent sheet";
        tavi.docommand(CMD_NEXTROOTSHEET);
        EXPECT_EQ(design.getcurrentsheet(), second);
        design.selectsheet(childsheet);
        tavi.docommand(CMD_PREVIOUSROOTSHEET);
        EXPECT_EQ(design.getcurrentsheet(), second) << "back from the first root sheet, wrapping";
        tavi.popcontext();
        design.reset();
    });
}

TEST(GotoSheet, OnASubSheetThePopupOffersTheParentSheetAndTheMenuBarNothing)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        SHEET* childsheet = designwithchild(nullptr);
        ASSERT_NE(childsheet, nullptr);
        DESIGN& design = getdesign();
        SHEET* first = design.getrootsheets().front();
        tavi.pushcontext();
        design.selectsheet(childsheet);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, CMD_NEWSHEET, "&New Sheet");
        AppendMenuA(menu, MF_STRING, CMD_GOTOSHEET, "&Goto Sheet");
        tavi.appendsheetmenu(menu, 1, 0);
        EXPECT_EQ(GetMenuItemCount(menu), 1) << "the menu bar's Design menu: from the position on, nothing";

        tavi.appendsheetmenu(menu, 1, 1);
        ASSERT_EQ(GetMenuItemCount(menu), 3);
        EXPECT_EQ(GetMenuItemID(menu, 1), 0u) << "a separator";
        EXPECT_EQ(GetMenuItemID(menu, 2), UINT(CMD_EXITTOPARENT));
        MENUITEMINFOA item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_CHECKMARKS;
        ASSERT_TRUE(GetMenuItemInfoA(menu, 2, TRUE, &item));
        EXPECT_NE(item.hbmpUnchecked, nullptr) << "with the command's picture";
        EXPECT_NE(item.fType & MFT_OWNERDRAW, 0u) << "drawn as the popup's other commands";
        char text[64] = "";
        GetMenuStringA(menu, 2, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&Exit to Parent Sheet");

        tavi.docommand(CMD_EXITTOPARENT);
        EXPECT_EQ(design.getcurrentsheet(), first);
        // On a root sheet both menus list the root sheets, the current one checked.
        tavi.appendsheetmenu(menu, 1, 1);
        ASSERT_EQ(GetMenuItemCount(menu), 1 + 1 + 2);
        EXPECT_EQ(GetMenuItemID(menu, 2), UINT(CMD_ROOTSHEETFIRST));
        EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
        EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) & MF_CHECKED, 0u);
        DestroyMenu(menu);
        tavi.popcontext();
        design.reset();
    });
}

} // namespace
