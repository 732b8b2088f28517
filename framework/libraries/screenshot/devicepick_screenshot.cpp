// Under a real X server (Xvfb): the device pick dialog after a keyword search, its results
// listed, the row named as the keywords selected and previewed with its packages; the screen is
// kept as the artifact VKT_SCREENSHOT_PATH names and checked for the preview's drawing.

#include "framework/libraries/pickforms.h"
#include "framework/libraries/previewwidget.h"
#include "framework/libraries/screenshot/pickshot.h"
#include "framework/libraries/tests/picktest.h"
#include "platform/win/qt/tests/qttest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using PickScreenshot = picktest::PickDialogTest;

TEST_F(PickScreenshot, TheDevicePickDialogShowsASearchWithAPreview)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    picktest::DOCUMENTSCOPE withdocument;
    picktest::PICKLIBRARIESOF<picktest::DRAWNLIB> libraries("shot");
    browser.area = BOX(20, 20, 1004, 740);
    IndexedPickForms dialog(nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES);
    dialog.columnaction(IndexedPickForms::CATEGORY)->setChecked(true);
    dialog.columnaction(IndexedPickForms::MANUFACTURER)->setChecked(true);
    dialog.show();
    auto* keywords = dialog.findChild<QLineEdit*>("keywordsEdit");
    keywords->setText("nand");
    emit keywords->textEdited("nand");
    ASSERT_TRUE(picktest::waitfor([&dialog] {
        return dialog.findChild<QTableWidget*>("resList")->rowCount() == 4 && !dialog.listing();
    }));
    auto* table = dialog.findChild<QTableWidget*>("resList");
    table->setCurrentCell(1, 0);
    wintest::turnuntil([] { return false; }, 600);
    const QImage shot = picktest::keepscreenshot(dialog);
    ASSERT_FALSE(shot.isNull());
    auto* preview = dialog.findChild<PreviewWidget*>("preview");
    EXPECT_GT(picktest::pixelsof(shot, dialog, *preview, QColor(0, 0, 160), 60), 50) << "the symbol is drawn";
    EXPECT_EQ(dialog.findChild<QComboBox*>("comboBox")->count(), 2) << "its packages offered";
}

} // namespace
