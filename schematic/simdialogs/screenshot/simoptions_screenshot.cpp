// Under a real X server (Xvfb): the simulator options dialog of a graph on its first page, grabbed
// from the screen as the artifact that VKT_SCREENSHOT_PATH names (build/artifacts/sim-options.png)
// and checked for the ink of its captions.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "schematic/simdialogs/simoptionsdialog.h"

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of dark pixels: text drawn on the light dialog.
double ink(const QImage& shot)
{
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    return shot.isNull() ? 0 : static_cast<double>(dark) / (shot.width() * shot.height());
}

} // namespace

TEST(SimOptions, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_NE(path, nullptr);
    SIMOPTIONS options = makesimoptions();
    options.reltol = 2e-3;
    SimOptionsDialog dialog(nullptr, "Simulator Options - ANALOGUE ANALYSIS", options);
    dialog.move(40, 40);
    dialog.show();
    wait(800);
    const QRect area = dialog.frameGeometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(ink(shot), 0.01);
}
