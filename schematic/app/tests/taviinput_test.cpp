// Input that must not stick, sent to the program's windows as the toolkit delivers it: the keys go
// back to the sheet once a form closes, and the orientation bar's angle box refuses bad text once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "framework/bars/orntbar.h"
#include "framework/views/applnviewdvc.h"
#include "platform/drelm/fptedit.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"

namespace {

using tavitest::WINDOWED;

// A key pressed and released where the toolkit sends keys: the focus widget, else the active window
// (within the window when one is given).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, QWidget* window = nullptr)
{
    QWidget* target = window ? (window->focusWidget() ? window->focusWidget() : window)
        : QApplication::focusWidget() ? QApplication::focusWidget()
                                      : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    wintest::settle();
}

QLineEdit* anglebox(TAVIAPP& tavi)
{
    auto* box = dynamic_cast<FPTEDIT*>(BASEWIN::fromhandle(GetDlgItem(tavi.getorntbar()->gethwnd(), 1)));
    return box ? qobject_cast<QLineEdit*>(box->getwidget()) : nullptr;
}

QWidget* view(TAVIAPP& tavi)
{
    return winqt::widgetof(tavi.getmaindevice()->gethwnd());
}

TEST(TaviInput, AFormClosedByEscapeGivesTheKeysBackToTheSheet)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        QLineEdit* angle = anglebox(tavi);
        ASSERT_NE(angle, nullptr);
        SetFocus(tavi.getmaindevice()->gethwnd());
        wintest::settle();
        const QString shown = angle->text();
        ASSERT_TRUE(withform(tavi, CMD_SHEETPROPERTIES, "SHEETTITLE",
            [](QWidget& form) { press(Qt::Key_Escape, Qt::NoModifier, QString(), &form); }));
        wintest::settle();
        EXPECT_EQ(QApplication::focusWidget(), view(tavi)) << "the sheet has the keys again";
        EXPECT_EQ(GetFocus(), tavi.getmaindevice()->gethwnd());
        // Alt+G opens the Graph menu, which is closed again as it opens.
        int menus = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                ++menus;
                menu->close();
            }
        });
        closer.start(10);
        for (int i = 0; i < 2; ++i)
            press(Qt::Key_G, Qt::AltModifier, "g");
        EXPECT_EQ(angle->text(), shown) << "nothing typed into the angle box";
        EXPECT_EQ(menus, 2);
    });
}

TEST(TaviInput, TheAngleBoxRefusesBadTextOnceWhereItIsTyped)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        QLineEdit* angle = anglebox(tavi);
        ASSERT_NE(angle, nullptr);
        const QString shown = angle->text();
        angle->setFocus(Qt::MouseFocusReason);
        wintest::settle();
        press(Qt::Key_G, Qt::NoModifier, "g");
        press(Qt::Key_G, Qt::NoModifier, "g");
        ASSERT_EQ(angle->text(), "gg");
        // Left twice, as the sheet and then a tab take the focus in turn.
        for (int i = 0; i < 2; ++i) {
            view(tavi)->setFocus(Qt::MouseFocusReason);
            wintest::settle();
            angle->setFocus(Qt::MouseFocusReason);
            wintest::settle();
        }
        view(tavi)->setFocus(Qt::MouseFocusReason);
        wintest::settle();
        EXPECT_EQ(window.messages, std::vector<std::string> { "Invalid Angle" });
        EXPECT_EQ(angle->text(), shown);
        EXPECT_EQ(tavi.getorntbar()->rot(), 0);
    });
}

} // namespace
