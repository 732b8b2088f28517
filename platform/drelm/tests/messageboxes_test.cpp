/*
 * Tests the message-box layer against what the toolkit really shows. Each test calls answer()
 * before a blocking call. The queued callback then finds the modal QMessageBox, records what it
 * shows into a Shown, and presses a button by its label or rejects the box. Covered are
 * MessageBoxA styles, the helper boxes, alert's button-list syntax, and the quiet mode that writes
 * alerts to standard error.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/drelm/alerts.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/tests/drelmtest.h"

using namespace drelmtest;

namespace {

// What one box showed. answer() overwrites it whole, so read it only after the blocking call that
// showed the box has returned.
struct Shown {
    QString caption;
    QString text;
    QStringList buttons;
    QString preferred;
    Qt::Alignment alignment;
    QPoint at;
};

// Once a box shows: what it shows, then the button with that label is pressed (none: Escape).
void answer(Shown& shown, const QString& label)
{
    // The lambda holds shown by reference, so the Shown must outlive the box; each test keeps it
    // in its own scope.
    later([&shown, label] {
        auto* box = modal<QMessageBox>();
        ASSERT_NE(box, nullptr);
        shown = Shown {};
        shown.caption = box->windowTitle();
        shown.text = box->text();
        for (QAbstractButton* b : box->buttons())
            shown.buttons << b->text();
        shown.preferred = box->defaultButton() ? box->defaultButton()->text() : QString();
        // "qt_msgbox_label" is the object name QMessageBox gives its text label; its alignment
        // shows whether the text was marked to be left-aligned.
        shown.alignment = box->findChild<QLabel*>("qt_msgbox_label")->alignment();
        shown.at = box->pos();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == label) {
                b->click();
                return;
            }
        // No button bears the label (the empty label here), so the box is rejected as Escape would
        // reject it.
        box->reject();
    });
}

} // namespace

TEST(MessageBoxes, TheWindowLayersBoxesAreTheLibrarysAndAnswerTheButtonChosen)
{
    Started started;
    // Each row holds the style bits, the label pressed (empty means Escape), the expected return,
    // the buttons in order and the default's label. MB_DEFBUTTON2 moves the default to "&No".
    const struct {
        UINT style;
        const char* press;
        int answer;
        QStringList buttons;
        const char* preferred;
    } cases[] = {
        { MB_YESNOCANCEL | MB_ICONQUESTION, "&No", IDNO, { "&Yes", "&No", "&Cancel" }, "&Yes" },
        { MB_YESNO | MB_DEFBUTTON2, "&Yes", IDYES, { "&Yes", "&No" }, "&No" },
        { MB_OKCANCEL, "", IDCANCEL, { "&OK", "&Cancel" }, "&OK" },
        { MB_OK | MB_ICONERROR, "&OK", IDOK, { "&OK" }, "&OK" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        Shown shown;
        answer(shown, c.press);
        // answer() must come first, because MessageBoxA blocks until the queued callback closes
        // the box.
        EXPECT_EQ(MessageBoxA(nullptr, "Save the changes to «amp»?", "Schematic", c.style), c.answer);
        EXPECT_EQ(shown.caption, "Schematic");
        EXPECT_EQ(shown.text, QString::fromUtf8("Save the changes to «amp»?"));
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.preferred, c.preferred);
    }
}

TEST(MessageBoxes, AnInformationAtAPointShowsThereAndTheNextBoxDoesNot)
{
    Started started;
    Shown shown;
    answer(shown, "&OK");
    EXPECT_EQ(infboxat(nullptr, 300, 200, "OUT", "2.5V"), IDOK);
    EXPECT_EQ(shown.caption, "OUT");
    EXPECT_EQ(shown.text, "2.5V");
    EXPECT_EQ(shown.buttons, QStringList { "&OK" });
    EXPECT_EQ(shown.at, QPoint(300, 200));
    answer(shown, "&OK");
    infbox("Done.");
    // A plain infbox after it is not placed at the earlier point.
    EXPECT_NE(shown.at, QPoint(300, 200));
}

TEST(MessageBoxes, TheHelpersAnswerYesOrNoAndTheirDefaults)
{
    Started started;
    Shown shown;
    answer(shown, "&Yes");
    EXPECT_NE(yesno("Restore key map to the default?"), 0);
    answer(shown, "&No");
    EXPECT_EQ(yesno("Restore key map to the default?"), 0);
    answer(shown, "&Yes");
    EXPECT_NE(noyes("Recover autosaved project 'a'?"), 0);
    EXPECT_EQ(shown.preferred, "&No") << "No is the default";
    answer(shown, "&Cancel");
    EXPECT_EQ(confirm("Go on?"), 0);
    answer(shown, "&Cancel");
    EXPECT_EQ(yesnocancel("Save changes to current project?"), IDCANCEL);
    answer(shown, "&OK");
    EXPECT_EQ(errbox("Design is locked"), IDOK);
    EXPECT_EQ(shown.caption, "Error");
    answer(shown, "&OK");
    EXPECT_EQ(infbox("SVG created"), IDOK);
    EXPECT_EQ(shown.caption, "Information");
}

TEST(MessageBoxes, AnAlertHasTheCallersButtonsItsDefaultAndAnswersTheIndex)
{
    Started started;
    Shown shown;
    answer(shown, "&New");
    // In the list, "\\" separates buttons and a leading "+" marks the default without being shown.
    // The answer is the pressed button's index, 1 for "&New". The "«L»" mark left-aligns the text.
    EXPECT_EQ(alert(ALERT_QUESTION, "+&Replace\\&New\\&Cancel", "«L»Replace the file?"), 1);
    EXPECT_EQ(shown.buttons, (QStringList { "&Replace", "&New", "&Cancel" }));
    EXPECT_EQ(shown.preferred, "&Replace");
    EXPECT_EQ(shown.text, "Replace the file?") << "the mark is not shown";
    EXPECT_TRUE(shown.alignment & Qt::AlignLeft);

    answer(shown, "");
    // "&&" stays in the label as written, and Escape answers the index of the last button, here 1.
    EXPECT_EQ(alert(ALERT_WARNING, "&Ignore && Print\\&Cancel", "The output doesn't fit on the page."), 1)
        << "Escape answers the last";
    EXPECT_EQ(shown.buttons, (QStringList { "&Ignore && Print", "&Cancel" }));
    EXPECT_TRUE(shown.alignment & Qt::AlignHCenter);

    answer(shown, "&Exit");
    EXPECT_EQ(alert(ALERT_ERROR, "&Exit", "Your project has become corrupted"), 0);
    EXPECT_EQ(shown.caption, "Error");
    answer(shown, "&OK");
    // A null button list gives a single "&OK", answering 0.
    EXPECT_EQ(alert(ALERT_INFORMATION, nullptr, "Done"), 0);
    EXPECT_EQ(shown.buttons, QStringList { "&OK" });
}

TEST(MessageBoxes, WithAlertsOffNoBoxShowsAndTheDefaultIsTheAnswer)
{
    Started started;
    // With alerts off, no answer() is queued because no box opens. Each call returns its default
    // (index 1 for the "+"-marked "&No") and writes its kind and text to the captured standard
    // error.
    disablealerts(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(alert(ALERT_QUESTION, "&Yes\\+&No", "Overwrite?"), 1);
    EXPECT_EQ(errbox("Could not read archive"), IDOK);
    const std::string written = testing::internal::GetCapturedStderr();
    disablealerts(0);
    EXPECT_NE(written.find("Question: Overwrite?"), std::string::npos) << written;
    EXPECT_NE(written.find("Error: Could not read archive"), std::string::npos) << written;
}
