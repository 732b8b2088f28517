/*
 * Checks that MessageBoxA shows a modal QMessageBox with the caption and text, disables the owning
 * top-level window while it is open, and returns the id of the clicked button. MessageBoxA blocks,
 * so a single-shot timer set up before the call inspects the active modal box and clicks "&No". A
 * second box with no owner is rejected, and the answer should be IDOK.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/win/messagebox.h"
#include "platform/win/qt/tests/qttest.h"

using namespace wintest;

TEST(QtMessageBox, TheCoresBoxIsADialogThatDisablesItsOwnerAndAnswersTheButton)
{
    FreshQt fresh;
    HWND frame = toplevel(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND pane = child(frame, 1, RECT { 0, 0, 10, 10 });
    QString shown;
    bool ownerdisabled = false;
    QTimer::singleShot(10, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->windowTitle() + ": " + box->text();
        // The owner passed is the child pane, yet its top-level frame is what has to be disabled.
        ownerdisabled = !IsWindowEnabled(frame);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "&No")
                button->click();
    });
    int answer
        = MessageBoxA(pane, "Save the changes to «amp»?", "Schematic", MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    // The text holds non-ASCII characters, so the expected string is built from UTF-8.
    EXPECT_EQ(shown, QString::fromUtf8("Schematic: Save the changes to «amp»?"));
    EXPECT_TRUE(ownerdisabled);
    EXPECT_TRUE(IsWindowEnabled(frame)) << "enabled again";

    QTimer::singleShot(10, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Rejecting closes the box the way Escape would, so the call returns the cancel
            // answer, IDOK here.
            box->reject();
        }
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Fatal", "Fatal Error", MB_ICONHAND | MB_TASKMODAL), IDOK);
}
