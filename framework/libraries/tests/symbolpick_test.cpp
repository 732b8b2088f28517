/*
 * Exercises the symbol pick dialog, NonIndexedPickForms, over three small symbol libraries that
 * the fixture opens before each test. Each test builds its dialogs through open(), so a later
 * dialog shows what an earlier one left in the settings: the chosen first library, the letter case
 * of the library list and the window placement. Settings are written with reg_putval and
 * reg_putstr before a dialog is built, and read back with reg_getstr after a selection changes.
 * Picks are recorded in the fixture's browser, and the library order is checked both in the list
 * and in libraries.set.
 */
#include "framework/libraries/symbolpick.h"

#include "framework/libraries/tests/picklibraries.h"
#include "framework/libraries/tests/picktest.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using picktest::PART;
using picktest::PICKLIBRARIES;

// Three symbol libraries of two or three symbols each.
const std::vector<std::pair<const char*, std::vector<PART>>>& symbols()
{
    // A function-local static is built once and shared by every test. The names keep their ".LIB"
    // ending, which the dialog's list drops. "beta" is lower case, so the case setting visibly
    // changes it.
    static const std::vector<std::pair<const char*, std::vector<PART>>> libraries = {
        { "Alpha.LIB", { { "ARROW", nullptr, nullptr, nullptr, nullptr, nullptr, false },
                           { "BELL", nullptr, nullptr, nullptr, nullptr, nullptr, false } } },
        { "beta.LIB", { { "CROSS", nullptr, nullptr, nullptr, nullptr, nullptr, false },
                          { "DOT", nullptr, nullptr, nullptr, nullptr, nullptr, false },
                          { "EARTH", nullptr, nullptr, nullptr, nullptr, nullptr, false } } },
        { "Gamma.LIB", { { "FLAG", nullptr, nullptr, nullptr, nullptr, nullptr, false } } },
    };
    return libraries;
}

// Row order is kept, so comparisons check ordering as well as content; an empty list gives an
// empty QStringList.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

struct SymbolPick : picktest::PickDialogTest {
    void SetUp() override
    {
        PickDialogTest::SetUp();
        // A fatal failure here skips the test body, so no test runs against fewer than three
        // libraries.
        ASSERT_EQ(libraries.opened, 3);
    }
    // Each call makes a new parentless dialog owned by the returned pointer. A temporary one, as
    // in the first test's last check, is destroyed at the end of its statement.
    std::unique_ptr<NonIndexedPickForms> open()
    {
        return std::make_unique<NonIndexedPickForms>(nullptr, &browser, &libraries.entries, "Pick Symbols", "$");
    }

    // In-class initialisation runs when the fixture is constructed, before SetUp, so the count
    // check there sees the libraries already opened.
    PICKLIBRARIES libraries { "symbols", symbols() };
};

TEST_F(SymbolPick, OpensOnTheFirstLibraryWithItsFirstObjectChosen)
{
    auto dialog = open();
    auto* libs = dialog->findChild<QListWidget*>("libList");
    auto* objects = dialog->findChild<QListWidget*>("objList");
    EXPECT_EQ(dialog->windowTitle(), "Pick Symbols");
    EXPECT_EQ(texts(libs), QStringList({ "Alpha", "beta", "Gamma" }));
    EXPECT_EQ(libs->currentRow(), 0);
    EXPECT_EQ(texts(objects), QStringList({ "ARROW", "BELL" }));
    EXPECT_EQ(objects->currentRow(), 0);
    EXPECT_EQ(dialog->findChild<QLabel*>("previewCaption")->text(), "ARROW");

    libs->setCurrentRow(1);
    EXPECT_EQ(texts(objects), QStringList({ "CROSS", "DOT", "EARTH" }));
    // Zero-filled, so the comparison sees an empty string if the setting was never written.
    char first[256] = {};
    reg_getstr("Pick Symbols Settings", "First Library", first, sizeof first);
    EXPECT_STREQ(first, "beta") << "kept at once";
    EXPECT_EQ(open()->currentlibrary(), libraries.set.rdlib(1)) << "the next dialog opens on it";
}

TEST_F(SymbolPick, TheLetterCaseSettingShowsNamesAndStillFindsTheFirstLibrary)
{
    // Case 2 shows every name in upper case, and the stored "GAMMA" still selects "Gamma" at row
    // 2, so matching the stored name ignores case.
    ASSERT_EQ(reg_putval("", "LibraryListCase", 2), 1);
    ASSERT_EQ(reg_putstr("Pick Symbols Settings", "First Library", "GAMMA"), 1);
    auto dialog = open();
    auto* libs = dialog->findChild<QListWidget*>("libList");
    EXPECT_EQ(texts(libs), QStringList({ "ALPHA", "BETA", "GAMMA" }));
    EXPECT_EQ(libs->currentRow(), 2);
    EXPECT_EQ(texts(dialog->findChild<QListWidget*>("objList")), QStringList({ "FLAG" }));

    ASSERT_EQ(reg_putval("", "LibraryListCase", 1), 1);
    // With case 1 the list is lower case, and the stored name matches no library at all.
    ASSERT_EQ(reg_putstr("Pick Symbols Settings", "First Library", "nothing"), 1);
    auto lower = open();
    EXPECT_EQ(texts(lower->findChild<QListWidget*>("libList")), QStringList({ "alpha", "beta", "gamma" }));
    EXPECT_EQ(lower->currentlibrary(), libraries.set.rdlib(0)) << "an unknown name selects the first library";
}

TEST_F(SymbolPick, ADoubleClickPicksAndLeavesTheDialogOpen)
{
    auto dialog = open();
    dialog->show();
    auto* objects = dialog->findChild<QListWidget*>("objList");
    // Emitting the signal directly takes the place of a mouse double click; row 1 of the first
    // library is BELL.
    emit objects->itemDoubleClicked(objects->item(1));
    ASSERT_EQ(browser.picks.size(), 1u);
    EXPECT_EQ(browser.picks[0].name, "BELL");
    EXPECT_EQ(browser.picks[0].view, -1);
    EXPECT_EQ(browser.picks[0].library, libraries.set.rdlib(0));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SymbolPick, SettingTheLibraryOrderRelistsTheLibraries)
{
    auto dialog = open();
    auto* libs = dialog->findChild<QListWidget*>("libList");
    libs->setCurrentRow(1); // "beta" becomes the first library
    // The order dialog: move the last library to the top and confirm.
    QTimer::singleShot(0, [] {
        QWidget* order = QApplication::activeModalWidget();
        ASSERT_NE(order, nullptr);
        auto* list = order->findChild<QListWidget*>("orderList");
        list->insertItem(0, list->takeItem(2));
        order->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    dialog->libraryorderaction()->trigger();
    EXPECT_EQ(texts(libs), QStringList({ "Gamma", "Alpha", "beta" }));
    EXPECT_EQ(libs->currentItem()->text(), "beta") << "the selection follows the first library";
    EXPECT_EQ(dialog->currentlibrary(), libraries.set.rdlib(2));
    EXPECT_STREQ(libraries.set.rdlib(0)->name, "Gamma") << "the set itself has the new order";
}

TEST_F(SymbolPick, ThePlacementIsKeptWhenTheDialogCloses)
{
    const QRect placed(120, 80, 500, 400);
    {
        auto dialog = open();
        dialog->show();
        dialog->setGeometry(placed);
        // reject closes the dialog and the end of the block destroys it; the next dialog must come
        // back with the same rectangle.
        dialog->reject();
    }
    auto dialog = open();
    dialog->show();
    EXPECT_EQ(dialog->geometry(), placed);
}

} // namespace
