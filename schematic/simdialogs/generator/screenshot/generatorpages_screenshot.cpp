// Under a real X server (Xvfb): the generator dialog on the sine, pulse, piecewise-linear (with
// points) and pattern pages, grabbed from the screen and kept side by side as the artifact that
// VKT_SCREENSHOT_PATH names (build/artifacts/generator-pages.png).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/simdialogs/generator/genedit.h"
#include "schematic/simdialogs/generator/generatorcontrols.h"

using namespace tavi;

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget* visible(const char* name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// The dialog on the generator, grabbed once shown.
QImage grab(int kind, const char* properties)
{
    GENERATOREDIT values;
    values.name = "VIN";
    values.kind = kind;
    values.properties = properties;
    QImage shot;
    drelmtest::later([&shot] {
        QWidget* root = nullptr;
        wintest::turnuntil([&] { return (root = visible("gen_edit")) != nullptr; });
        if (!root)
            return;
        QWidget* window = root->window();
        window->move(10, 10);
        wait(800);
        const QRect area = window->frameGeometry();
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                   .toImage();
        static_cast<QAbstractButton*>(visible("CANCEL"))->click();
    });
    editgeneratorform(values);
    return shot;
}

} // namespace

TEST(GeneratorPages, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with the xcb platform";
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_NE(path, nullptr);
    dlg_init(nullptr);
    drelmtest::Factory factory;
    factory.controls = [](FORM& form, int type, HWND window, const char*) {
        return makegeneratorcontrol(form, type, window);
    };
    const std::vector<QImage> shots = {
        grab(57, "AMP=2.5\nOFFSET=0\nFREQ=1k\nPHASE=90\nTHETA=0\n"),
        grab(58, "V1=0\nV2=5\nTD=0\nTR=1u\nTF=1u\nPW=25%\nPER=TSTOP/4\n"),
        grab(59, "V(0)=0\nV(1)=4\nV(3)=4\nV(4)=1\nV(6)=8\nV(8)=0\n"),
        grab(188, "INIT=LOW\nSTART=0\nCOUNT=12\nMARK=1m\nSPACE=2m\nPATTERN=HHLLHLHLLLHH\n"),
    };
    int width = 0, height = 0;
    for (const QImage& shot : shots) {
        ASSERT_FALSE(shot.isNull());
        width = std::max(width, shot.width());
        height = std::max(height, shot.height());
    }
    QImage sheet(2 * width, 2 * height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < shots.size(); ++i)
        painter.drawImage(int(i % 2) * width, int(i / 2) * height, shots[i]);
    painter.end();
    EXPECT_TRUE(sheet.save(path, "PNG"));
}
