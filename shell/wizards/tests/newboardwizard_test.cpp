/*
 * Tests the wizard that names a board just added to a project. TWOBOARDS builds a CDBCORE holding
 * a named board and a fresh one, and marks it unmodified. Each test runs a NewBoardWizard over
 * that CDBCORE inside withproject, with fake module servers. The first test feeds names through
 * the naming page's refusal label and next, then passes the layout module's page, and checks that
 * the name and local-ids flag reach the added board only at Finish. The second checks that without
 * that module Finish follows the naming page, and that cancel leaves the board and the modified
 * flag as they were.
 */
#include "shell/wizards/newboardwizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/hulvane/cdbcore.h"
#include "shell/wizards/tests/wizardtesting.h"

using namespace wizardtest;

namespace {

// A project of two boards, "Main" and the one just added, which is current.
struct TWOBOARDS {
    TWOBOARDS()
    {
        cdb.addboard()->name = "Main";
        added = cdb.addboard();
        // Clearing the modified flag after both additions lets the tests tell whether the wizard
        // itself marks the project changed; after cancel it must still be clear.
        cdb.setmodified(0);
    }
    CDBCORE cdb;
    BOARD* added;
};

TEST(NewBoardWizard, ANameGivenAndNotAnotherBoardsNamesTheNewBoardWithItsCountAfterTheLayoutsPages)
{
    MODULEPAGES layout(1, "Layout", 1);
    // The BRIX server offers the layout pages, so after the naming page the wizard has a page of
    // that module to show; layout.index tells which one is showing.
    FAKESERVER brix(&layout);
    withproject({ { "BRIX", &brix } }, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES&) {
        TWOBOARDS boards;
        NewBoardWizard wizard(project, boards.cdb);
        NEWBOARDWIZARD& page = *wizard.namingpage();
        // The proposed name is built from the board count: the project holds two boards, so the
        // added one is offered as "Board 2".
        EXPECT_EQ(page.nameedit()->text(), QStringLiteral("Board 2"));
        wizard.show();
        EXPECT_EQ(wizard.getprojectkind(), 2);
        EXPECT_EQ(wizard.GetCurrentHelpID(), 11);
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("New Board"));
        EXPECT_EQ(wizard.objectName(), QStringLiteral("NewProjectWizard"));

        // Each name with whether the page accepts it: a blank or spaces-only name is refused, and
        // so is another board's name compared without case. A refusal shows text in the label and
        // keeps next at position 0.
        const std::pair<const char*, bool> names[] = {
            { "", false },
            { "   ", false },
            { "main", false }, // another board's, whatever the case
            { "Power", true },
        };
        for (const auto& [name, accepted] : names) {
            page.nameedit()->setText(QString::fromLatin1(name));
            EXPECT_EQ(page.refusallabel()->text().isEmpty(), accepted) << name;
            wizard.next();
            EXPECT_EQ(wizard.getposition(), accepted ? 1 : 0) << name;
        }
        // Back from the accepted name, the padded name then checks that surrounding spaces are
        // trimmed when the board is finally named.
        wizard.back();
        page.nameedit()->setText(QStringLiteral(" Power "));
        page.localbox()->setChecked(true);
        wizard.next();
        EXPECT_EQ(layout.index, 0) << "the layout's page";
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Finish"));
        EXPECT_EQ(boards.added->name, "") << "named only at the finish";
        wizard.next();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_EQ(boards.added->name, "Power");
        EXPECT_EQ(boards.added->localids, 1);
        // Only the added board gets the local-ids flag; the board at index 0 keeps 0.
        EXPECT_EQ(boards.cdb.getboard(0)->localids, 0);
        EXPECT_TRUE(boards.cdb.ismodified());
    });
}

TEST(NewBoardWizard, WithoutTheLayoutModuleItFinishesAfterTheNamingPageAndCancelLeavesTheBoard)
{
    // TAVI is registered with no server, so there are no layout pages and next on the naming page
    // finishes at once.
    withproject({ { "TAVI", nullptr } }, [&](VKTPROJECT& project, WIZARDPROCESS&, BOXES&) {
        TWOBOARDS boards;
        NewBoardWizard accepted(project, boards.cdb);
        accepted.show();
        accepted.namingpage()->nameedit()->setText(QStringLiteral("Power"));
        accepted.next();
        EXPECT_EQ(accepted.result(), QDialog::Accepted);
        EXPECT_EQ(boards.added->name, "Power");

        // A fresh pair of boards, so the cancelled wizard is judged apart from the accepted one's
        // changes.
        TWOBOARDS other;
        NewBoardWizard cancelled(project, other.cdb);
        cancelled.show();
        cancelled.namingpage()->nameedit()->setText(QStringLiteral("Power"));
        cancelled.cancel();
        EXPECT_NE(cancelled.result(), QDialog::Accepted);
        EXPECT_EQ(other.added->name, "");
        EXPECT_FALSE(other.cdb.ismodified());
    });
}

} // namespace
