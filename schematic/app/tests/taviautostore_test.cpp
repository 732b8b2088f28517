// The automation object's asked store of a device that nothing was drawn for: the Make Device
// dialog opens on the body editor's page over the packaging's legs, and its OK stores the elements
// that page lays out.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/userlibrary.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/libtools/imakedvc.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace {

using namespace tavitest;

// Two gates of an input and an output and a supply pin on five legs; the dialog run on them with
// the script working it; then the check of the store's result, the user's library still open.
void askedstore(const std::function<void(QWidget&)>& script, const std::function<void(int)>& check)
{
    schematictest::SYMBOLFIXTURE symbols;
    LIBRARYPATHSKEPT paths;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        userlibraryonly(tavi);
        getdesign().symbols->add(symbols.get("$PINDEFAULT")->clone());
        auto* maker = dynamic_cast<IMAKEDVC*>(process.getmoduleinterface("TAVI", 24));
        ASSERT_NE(maker, nullptr);
        maker->clear();
        maker->addport("IN", 1, 1);
        maker->addport("OUT", 1, 2);
        maker->addport("VCC", 1, 7);
        maker->addleg("IN", 0, 0, "1");
        maker->addleg("OUT", 0, 0, "2");
        maker->addleg("IN", 1, 0, "3");
        maker->addleg("OUT", 1, 0, "4");
        maker->addleg("VCC", 0, 0, "5");
        maker->setpackaging("so5");
        int result = -1;
        EXPECT_TRUE(whileform("TABBED_EDIT_BODY", script,
            [&] { result = maker->makedevice("DUAL", "*INDEX\nCAT=Logic\n", 1, nullptr); }));
        EXPECT_EQ(window.messages, std::vector<std::string> {});
        check(result);
    });
}

QStringList names(const QTableWidget& table)
{
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row)
        shown << table.item(row, 0)->text();
    return shown;
}

TEST(AutomationBodyStore, OkStoresTheElementsTheBodyPageLaysOut)
{
    askedstore(
        [](QWidget& form) {
            // The other pages have their own NAME and APPLY.
            QWidget& page = child<QWidget>(form, "edit_bodytab");
            auto& table = child<QTableWidget>(page, "PINS");
            EXPECT_EQ(names(table), (QStringList { "IN", "OUT", "VCC", "******", "IN", "OUT" }));
            // The first gate's input renamed on the page.
            table.clearSelection();
            table.selectRow(0);
            auto& name = child<QLineEdit>(page, "NAME");
            name.setText("A");
            emit name.textEdited("A");
            child<QPushButton>(page, "APPLY").click();
            child<QPushButton>(form, "OK").click();
        },
        [](int result) {
            EXPECT_EQ(result, 1);
            const std::unique_ptr<DEVICE> first = storeddevice("DUAL:A");
            const std::unique_ptr<DEVICE> second = storeddevice("DUAL:B");
            ASSERT_TRUE(first && second);
            // Each gate around its own body, its input on the left and its output on the right; the
            // supply hidden, on the packaging alone.
            ASSERT_EQ(first->numpins(), 2);
            EXPECT_STREQ(first->getpin(0)->getname(nullptr), "A");
            EXPECT_EQ(first->getpin(0)->placement.x, 0);
            EXPECT_STREQ(first->getpin(1)->getname(nullptr), "OUT");
            EXPECT_GT(first->getpin(1)->placement.x, 0);
            ASSERT_EQ(second->numpins(), 2);
            EXPECT_STREQ(second->getpin(0)->getname(nullptr), "IN");
            const std::string text = first->getproperties().text;
            EXPECT_NE(
                text.find("*PINOUT SO5\n{ELEMENTS=2}\n{PIN \"A\"=1,*}\n{PIN \"IN\"=*,3}\n{PIN \"OUT\"=2,4}\n"
                          "{PP (VCC)=5}\n"),
                std::string::npos)
                << text;
        });
}

TEST(AutomationBodyStore, CancelStoresNothing)
{
    askedstore([](QWidget& form) { child<QPushButton>(form, "CANCEL").click(); },
        [](int result) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(storeddevice("DUAL:A"), nullptr);
            EXPECT_EQ(storeddevice("DUAL"), nullptr);
        });
}

} // namespace
