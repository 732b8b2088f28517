// Under a real X server (Xvfb), grabbed from the screen and kept as the artifact that
// VKT_SCREENSHOT_PATH names: the generator dialog on the sine, pulse, piecewise-linear (with points)
// and pattern pages side by side (build/artifacts/generator-pages.png), the bit editor on a pattern
// (bitedit.png) and the point editor on a curve (pointedit.png).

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

// The window as the screen shows it once it has settled.
QImage shoot(QWidget* window)
{
    window->move(10, 10);
    wait(800);
    const QRect area = window->frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The artifact's path, with the module's forms and the generator controls in place.
struct SCREENSHOT {
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    drelmtest::Factory factory;
    SCREENSHOT()
    {
        dlg_init(nullptr);
        factory.controls = [](FORM& form, int type, HWND window, const char*) {
            return makegeneratorcontrol(form, type, window);
        };
    }
};

// The window's button of that name.
void press(QWidget* window, const char* name)
{
    if (auto* button = window->findChild<QAbstractButton*>(name))
        button->click();
}

// The dialog on the generator, grabbed once shown; with a button and a form, the form that button
// opens from the page is grabbed instead.
QImage grab(int kind, const char* properties, const char* button = nullptr, const char* opened = nullptr)
{
    GENERATOREDIT values;
    values.name = "VIN";
    values.kind = kind;
    values.properties = properties;
    QImage shot;
    drelmtest::later([&shot, button, opened] {
        QWidget* root = nullptr;
        wintest::turnuntil([&] { return (root = visible("gen_edit")) != nullptr; });
        if (!root)
            return;
        if (!button) {
            shot = shoot(root->window());
        } else {
            drelmtest::later([&shot, opened] {
                QWidget* form = nullptr;
                wintest::turnuntil([&] { return (form = visible(opened)) != nullptr; });
                if (!form)
                    return;
                shot = shoot(form->window());
                press(form->window(), "CANCEL");
            });
            press(root->window(), button);
        }
        press(root->window(), "CANCEL");
    });
    editgeneratorform(values);
    return shot;
}

} // namespace

TEST(GeneratorPages, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const SCREENSHOT screenshot;
    ASSERT_NE(screenshot.path, nullptr);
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
    EXPECT_TRUE(sheet.save(screenshot.path, "PNG"));
}

TEST(BitEditor, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const SCREENSHOT screenshot;
    ASSERT_NE(screenshot.path, nullptr);
    const QImage shot = grab(188,
        "INIT=LOW\nSTART=0\nCOUNT=50\nMARK=1m\nSPACE=1m\n"
        "PATTERN=FFLLLLHHHHLLhhhhllFFFFHHLHLHLHLLLLFFHHHHHHllllLLHH\n",
        "EDITBITS", "cfg_bitedit");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshot.path, "PNG"));
}

TEST(PointEditor, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const SCREENSHOT screenshot;
    ASSERT_NE(screenshot.path, nullptr);
    const QImage shot
        = grab(59, "V(0)=0\nV(1)=4\nV(3)=4\nV(4)=-2\nV(6.5)=3\nV(8)=0\n", "ENLARGE", "cfg_ptedit");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshot.path, "PNG"));
}
