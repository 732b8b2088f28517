// Under a real X server (Xvfb): the symbol pick dialog on its first library with the first
// symbol previewed; the screen is kept as the artifact VKT_SCREENSHOT_PATH names and checked for
// the preview's drawing.

#include "framework/libraries/previewwidget.h"
#include "framework/libraries/screenshot/pickshot.h"
#include "framework/libraries/symbolpick.h"
#include "framework/libraries/tests/picktest.h"
#include "platform/win/qt/tests/qttest.h"

#include <QListWidget>

namespace {

using PickScreenshot = picktest::PickDialogTest;

TEST_F(PickScreenshot, TheSymbolPickDialogShowsLibrariesObjectsAndAPreview)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    picktest::DOCUMENTSCOPE withdocument;
    picktest::PICKLIBRARIESOF<picktest::DRAWNLIB> libraries("shot");
    browser.area = BOX(40, 40, 760, 640);
    NonIndexedPickForms dialog(nullptr, &browser, &libraries.entries, "Pick Symbols", "");
    dialog.show();
    dialog.findChild<QListWidget*>("libList")->setCurrentRow(1);
    dialog.findChild<QListWidget*>("objList")->setCurrentRow(1);
    wintest::turnuntil([] { return false; }, 600);
    const QImage shot = picktest::keepscreenshot(dialog);
    ASSERT_FALSE(shot.isNull());
    auto* preview = dialog.findChild<PreviewWidget*>("preview");
    EXPECT_GT(picktest::pixelsof(shot, dialog, *preview, QColor(0, 0, 160)), 50) << "the symbol is drawn";
}

} // namespace
