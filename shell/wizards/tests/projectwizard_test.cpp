/*
 * Tests how the base project wizard walks its list of page groups. TESTWIZARD, a subclass, adds
 * whatever groups a test lists and counts builds and finishes. TWOPAGES is a stacked group the
 * wizard pages through itself. OWNPAGES is a module-style group that moves its own index in
 * showpage and sets the title and buttons. The tests cover null entries skipped both ways, the
 * Finish label and the finish flag, finishing at once with no pages, and a native child window a
 * module places in the page area.
 */
#include "shell/wizards/projectwizard.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "shell/project/vktproject.h"
#include "shell/wizards/tests/wizardtesting.h"
#include "shell/wizards/wizardpage.h"

namespace {

// A group of the program's kind: two pages in a stack.
class TWOPAGES : public WizardPage {
public:
    TWOPAGES()
    {
        setWindowTitle(QStringLiteral("Two"));
        addWidget(new QLabel(QStringLiteral("first")));
        addWidget(new QLabel(QStringLiteral("second")));
    }
    int gethelpid() const override { return 9; }
};

// A module's group that shows its pages itself and drives the buttons, as the modules do.
class OWNPAGES final : public IWIZARDPAGES {
public:
    // Step 0 resets to before the first page and always succeeds. Any other step moves the index,
    // and false past either end tells the wizard to leave the group. From -1, step +1 gives page
    // 0; from 1, step +1 gives 2 and false.
    bool showpage(IPROJECTWIZARD* wizard, int step) override
    {
        steps.push_back(step);
        if (step == 0) {
            index = -1;
            return true;
        }
        index += step;
        if (index < 0 || index >= 2)
            return false;
        wizard->settitle("Own");
        wizard->setnavigation(index == 0, index == 1);
        return true;
    }
    int getsummary(IPROJECTWIZARD*, std::ostream&) override { return 0; }

    int index = -1;
    std::vector<int> steps;
};

class TESTWIZARD : public ProjectWizard {
public:
    explicit TESTWIZARD(VKTPROJECT& project)
        : ProjectWizard(project, 0)
    {
        settitleformat(QStringLiteral("Wizard - %1"));
    }
    // Called at each show; the listed groups go in order, null entries included, so positions
    // match list indices. The page count stays at the list's size after a second show, so earlier
    // groups are not kept.
    void buildpages() override
    {
        ++built;
        for (IWIZARDPAGES* group : list)
            addpage(group);
    }
    // Counts finishes and accepts the dialog, which the tests read back through result().
    void finish() override
    {
        ++finished;
        done(QDialog::Accepted);
    }

    std::vector<IWIZARDPAGES*> list; // groups made after the wizard, so that they go first
    int built = 0;
    int finished = 0;
};

// Runs body with a project and no modules, leaving out the process and box records these tests
// never read.
void withproject(const std::function<void(VKTPROJECT&)>& body)
{
    wizardtest::withproject(
        {}, [&](VKTPROJECT& project, wizardtest::WIZARDPROCESS&, wizardtest::BOXES&) { body(project); });
}

TEST(ProjectWizard, TheWalkPassesNullEntriesBothWaysAndFinishesPastTheLastGroup)
{
    withproject([](VKTPROJECT& project) {
        TESTWIZARD wizard(project);
        TWOPAGES two;
        OWNPAGES own;
        // Null entries between groups and at the end test the skips. The trailing one is why
        // OWNPAGES' last page still reads Next.
        wizard.list = { &two, nullptr, &own, nullptr };
        wizard.show();
        EXPECT_EQ(wizard.built, 1);
        EXPECT_EQ(own.steps.front(), 0) << "every group is reset at show";
        EXPECT_EQ(wizard.getposition(), 0);
        EXPECT_EQ(two.currentIndex(), 0);
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Wizard - Two"));
        EXPECT_FALSE(wizard.backbutton()->isEnabled()) << "the first group's first page";
        EXPECT_EQ(wizard.getpagelayout()->itemAt(0)->widget(), &two);

        wizard.next();
        EXPECT_EQ(two.currentIndex(), 1);
        EXPECT_FALSE(wizard.backbutton()->isEnabled()) << "within a group the buttons stay";

        wizard.next();
        EXPECT_EQ(wizard.getposition(), 2) << "the null entry passed";
        EXPECT_TRUE(two.isHidden());
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Wizard - Own"));
        EXPECT_TRUE(wizard.backbutton()->isEnabled()) << "a later group's first page";

        // Back from Own's first page passes the null entry and lands on TWOPAGES' last page, not
        // its first.
        wizard.back();
        EXPECT_EQ(wizard.getposition(), 0) << "the null entry passed backwards";
        EXPECT_FALSE(two.isHidden());
        EXPECT_EQ(two.currentIndex(), 1) << "back on the group's last page";

        wizard.next();
        wizard.next();
        EXPECT_EQ(own.index, 1);
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Next")) << "a null entry still follows";
        EXPECT_EQ(wizard.finished, 0);
        wizard.next();
        EXPECT_EQ(wizard.finished, 1);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);

        wizard.show();
        EXPECT_EQ(wizard.built, 2) << "the groups are asked again at every show";
        EXPECT_EQ(wizard.getpages().size(), 4u);
    });
}

TEST(ProjectWizard, TheFinishFlagJumpsFromTheGroupItLeavesToTheFinish)
{
    withproject([](VKTPROJECT& project) {
        TESTWIZARD wizard(project);
        TWOPAGES two;
        OWNPAGES own;
        wizard.list = { &two, &own };
        wizard.show();
        // With the flag set, leaving the current group finishes instead of entering OWNPAGES,
        // though the group's own second page still shows first.
        wizard.setfinish(true);
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Finish"));
        wizard.next();
        EXPECT_EQ(two.currentIndex(), 1) << "the group's own pages still show";
        EXPECT_EQ(wizard.finished, 0);
        wizard.next();
        EXPECT_EQ(wizard.finished, 1);
        EXPECT_EQ(own.steps, std::vector<int>({ 0 })) << "the group after was never entered";
    });
}

TEST(ProjectWizard, TheLastGroupsLastPageReadsFinishAndClosingResetsTheGroupShowing)
{
    withproject([](VKTPROJECT& project) {
        TESTWIZARD wizard(project);
        OWNPAGES own;
        wizard.list = { nullptr, &own };
        wizard.show();
        // Back on the first real page, with only a null entry before it, shows that same page
        // again.
        wizard.back();
        EXPECT_EQ(own.index, 0) << "nothing before it: the first page shows again";
        wizard.next();
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Finish"));
        wizard.back();
        EXPECT_EQ(wizard.nextbutton()->text(), QStringLiteral("Next"));
        wizard.cancel();
        EXPECT_EQ(own.steps.back(), 0) << "the group showing lets go";
        EXPECT_EQ(wizard.finished, 0);
        EXPECT_NE(wizard.result(), QDialog::Accepted);
    });
}

TEST(ProjectWizard, WithoutPagesTheWizardFinishesAtOnce)
{
    withproject([](VKTPROJECT& project) {
        TESTWIZARD wizard(project);
        wizard.list = { nullptr };
        // With only a null entry nothing can show, so show itself leads to finish.
        wizard.show();
        EXPECT_EQ(wizard.finished, 1);
    });
}

TEST(ProjectWizard, AModuleShowsItsPageAsAChildWindowOfThePageArea)
{
    withproject([](VKTPROJECT& project) {
        TESTWIZARD wizard(project);
        // The handle is checked before show: modules need it to exist once the wizard is built.
        ASSERT_NE(wizard.getwindowhandle(), nullptr);
        // queryinterface gives the wizard as an IPROJECTWIZARD for IID_PROJECTWIZARD and null for
        // any other id tried here.
        EXPECT_EQ(wizard.queryinterface(IID_PROJECTWIZARD), static_cast<IPROJECTWIZARD*>(&wizard));
        EXPECT_EQ(wizard.queryinterface(3), nullptr);
        // A module's page is made as a Win32 child of the wizard's handle; winqt::widgetof maps it
        // back to a Qt widget, which must lie inside the wizard.
        HWND page = CreateWindowExA(0, "WIZARDPAGEAREA", "page", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50,
            wizard.getwindowhandle(), nullptr, nullptr, nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(wizard.isAncestorOf(winqt::widgetof(page)));
        EXPECT_EQ(winqt::widgetof(wizard.getwindowhandle())->objectName(), QStringLiteral("wizardWidget"));
        DestroyWindow(page);
    });
}

} // namespace
