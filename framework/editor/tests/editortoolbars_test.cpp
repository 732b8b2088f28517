// The toolbars form of the editor window, in the demo editor: it offers each bar of the window
// with its title and state, and OK shows or hides the bars as they were chosen; Cancel changes
// nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "framework/bars/ctrlbar.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/messagebox.h"
#include "platform/win/window.h"

using demotest::runwithdemo;

namespace {

// Acts on the toolbars form once it shows, then presses the named button.
void answerform(const std::function<void(QWidget&)>& act, const char* button, int tries = 250)
{
    QTimer::singleShot(20, [act, button, tries] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() != "DISP_TBARS" || !widget->isVisible())
                continue;
            act(*widget);
            widget->findChild<QPushButton*>(button)->click();
            return;
        }
        if (tries > 0)
            answerform(act, button, tries - 1);
    });
}

} // namespace

TEST(EditorToolbars, TheFormShowsAndHidesTheBarsOfTheWindow)
{
    runwithdemo(4, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        ASSERT_GE(demo.numctrlbars(), 1);
        CTRLBAR* first = demo.getctrlbar(0);
        ASSERT_TRUE(first->isVisible());
        char title[32];
        GetWindowTextA(first->hwnd, title, sizeof title);

        bool offered = false;
        answerform(
            [&](QWidget& form) {
                QCheckBox* box = form.findChild<QCheckBox*>("BAR1");
                offered = box->isChecked() && box->text() == title;
                EXPECT_TRUE(form.findChild<QCheckBox*>("BAR12")->isHidden()) << "only as many as there are bars";
                box->setChecked(false);
            },
            "CANCEL");
        EXPECT_EQ(demo.view_toolbars(), IDCANCEL);
        EXPECT_TRUE(offered);
        EXPECT_TRUE(first->isVisible()) << "cancelled: nothing changes";

        answerform([](QWidget& form) { form.findChild<QCheckBox*>("BAR1")->setChecked(false); }, "OK");
        EXPECT_EQ(demo.view_toolbars(), IDOK);
        EXPECT_FALSE(first->isVisible());

        answerform([](QWidget& form) { form.findChild<QCheckBox*>("BAR1")->setChecked(true); }, "OK");
        EXPECT_EQ(demo.view_toolbars(), IDOK);
        EXPECT_TRUE(first->isVisible());
    });
}
