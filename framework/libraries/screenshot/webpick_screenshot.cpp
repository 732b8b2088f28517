// Under a real X server (Xvfb): the device pick dialog in web mode against the parts service on
// 127.0.0.1, first service two's results with the promoted row framed and the selected part's
// pictures previewed, then service one's with a part not yet complete in grey. Both views are
// kept one above the other as the artifact VKT_SCREENSHOT_PATH names, and checked for the frame's
// colour, the grey text and the previews' pictures.

#include "core/windows/registry.h"
#include "framework/libraries/componentwebsearch.h"
#include "framework/libraries/pickforms.h"
#include "framework/libraries/previewwidget.h"
#include "framework/libraries/screenshot/pickshot.h"
#include "framework/libraries/tests/picktest.h"
#include "framework/libraries/webservice.h"
#include "platform/win/qt/tests/qttest.h"
#include "testsupport/partservice/partservice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>

namespace {

using WebPickScreenshot = picktest::PickDialogTest;

QImage grab(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .toImage();
}

int pixels(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

TEST_F(WebPickScreenshot, WebModeShowsPromotedAndIncompleteParts)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    QList<partservice::PART> parts = partservice::makeparts(1, 12, QStringLiteral("opamp"));
    parts.last().released.clear();
    parts += partservice::makeparts(2, 12, QStringLiteral("opamp"));
    partservice::PART featured = partservice::makeparts(2, 1, QStringLiteral("sponsor"), 900).front();
    featured.featured = true;
    featured.description = QStringLiteral("low noise precision amplifier");
    parts += featured;
    partservice::PARTSERVER server(parts);
    ASSERT_TRUE(server.listen());
    for (WEBSERVICE s : { WEBSERVICE::ONE, WEBSERVICE::TWO })
        reg_putstr(webservicekey(s).constData(), "address", server.address().toString().toUtf8().constData());

    // No module document: the web previews are pictures, and the settings stay the test's.
    picktest::PICKLIBRARIES libraries("webshot");
    browser.area = BOX(20, 20, 1004, 700);
    QObject importer;
    IndexedPickForms dialog(
        nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, &importer);
    dialog.columnaction(IndexedPickForms::MANUFACTURER)->setChecked(true);
    dialog.show();
    auto* keywords = dialog.findChild<QLineEdit*>("keywordsEdit");
    keywords->setText("opamp");
    dialog.keywordTimeout();
    QPushButton* one = dialog.webservices()[0].button;
    QPushButton* two = dialog.webservices()[1].button;
    const QString found = QStringLiteral("  Found more results, press to view");
    ASSERT_TRUE(picktest::waitfor([&] { return one->text() == found && two->text() == found; }, 10000));
    wintest::turnuntil([] { return false; }, 300);
    const QImage offered = grab(dialog);

    auto* table = dialog.findChild<QTableWidget*>("resList");
    auto* preview = dialog.findChild<PreviewWidget*>("preview");
    auto* pcb = dialog.findChild<PreviewWidget*>("pcbPreview");
    emit two->clicked();
    table->setCurrentCell(1, 0);
    ASSERT_TRUE(
        picktest::waitfor([&] { return !preview->getPixmap().isNull() && !pcb->getPixmap().isNull(); }));
    wintest::turnuntil([] { return false; }, 600);
    const QImage promoted = grab(dialog);

    emit one->clicked();
    table->setCurrentCell(0, 0);
    ASSERT_TRUE(picktest::waitfor([&] { return preview->getImagePath().endsWith(".png"); }));
    wintest::turnuntil([] { return false; }, 600);
    const QImage incomplete = grab(dialog);

    QImage both(promoted.width(), promoted.height() + incomplete.height() + 4, QImage::Format_RGB32);
    both.fill(Qt::black);
    QPainter painter(&both);
    painter.drawImage(0, 0, promoted);
    painter.drawImage(0, promoted.height() + 4, incomplete);
    painter.end();
    if (const char* path = std::getenv("VKT_SCREENSHOT_PATH"))
        both.save(path, "PNG");

    EXPECT_FALSE(offered.isNull());
    EXPECT_GT(pixels(promoted, QColor(255, 118, 26)), 200) << "the promoted row is framed";
    EXPECT_GT(pixels(incomplete, QColor(120, 120, 120)), 5) << "the incomplete part is grey";
    EXPECT_EQ(dialog.findChild<QLabel*>("resCaption")->text(), "Showing Component Search Engine results: 12");
}

} // namespace
