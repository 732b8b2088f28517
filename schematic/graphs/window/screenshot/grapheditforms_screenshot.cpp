// Under a real X server (Xvfb): the edit form of every graph kind, each grabbed from the screen
// while open and kept beside the artifact that VKT_SCREENSHOT_PATH names as
// graph-edit-<form>.png; the artifact itself shows the transient form. Each is checked for the
// ink of its captions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/drelm/dialoglook.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/grapheditdialog.h"

using namespace tavi;

namespace {

// World units in one inch; the graphs below are placed in a 6 by 4 inch box.
constexpr int INCH = 2540000;

// Lets the event loop run for the given time, so that timers, paints and window moves take effect
// before the next step.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of pixels darker than grey level 100, from 0 to 1; a blank light shot scores 0.
double ink(const QImage& shot)
{
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    // A null image has no pixels, so the loops do nothing and this returns 0 rather than dividing
    // by zero.
    return shot.isNull() ? 0 : static_cast<double>(dark) / (shot.width() * shot.height());
}

// Grabs the open form, saves it and cancels it.
QImage grabform(const QString& path)
{
    QWidget* form = nullptr;
    // Polls every 20 ms, at most 100 times (about two seconds), for a visible top-level window
    // holding a child named USER, which is how an open edit form is recognised here.
    for (int i = 0; i < 100 && !form; ++i) {
        wait(20);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget*>("USER"))
                form = w;
    }
    if (!form)
        return QImage();
    // Moved clear of the screen's corner, then given time to settle and paint before the screen is
    // grabbed.
    form->move(40, 40);
    wait(600);
    const QRect area = form->frameGeometry();
    // Grabs the screen itself over the frame's geometry, so the title bar and border are in the
    // picture too.
    const QImage shot
        = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    shot.save(path, "PNG");
    // Clicking Cancel ends the form's modal loop, so that the edit call waiting in the test
    // returns.
    if (QWidget* cancel = form->findChild<QWidget*>("CANCEL"))
        QMetaObject::invokeMethod(cancel, "click");
    return shot;
}

} // namespace

TEST(GraphEditForms, XvfbScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_NE(path, nullptr);
    const QString folder = QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
    dlg_init(nullptr);
    // The forms that list generators offer these two.
    setgeneratorlist([] { return std::vector<OPERAND> { { "G00000001", "VIN" }, { "G00000002", "VBIAS" } }; });
    const BOX place(0, 0, 6 * INCH, 4 * INCH);
    const std::vector<std::function<std::unique_ptr<GRAPH>()>> kinds = {
        [&] { return std::make_unique<TRANSIENT>(place, 1, 1); },
        [&] { return std::make_unique<CONFORMANCE>(place); },
        [&] { return std::make_unique<FREQUENCY>(place); },
        [&] { return std::make_unique<ACSWEEP>(place); },
        [&] { return std::make_unique<DCSWEEP>(place); },
        [&] { return std::make_unique<NOISE>(place); },
        [&] { return std::make_unique<DISTORTION>(place); },
        [&] { return std::make_unique<FOURIER>(place); },
        [&] { return std::make_unique<TRANSFER>(place); },
        [&] {
            // With a trace that sounds, so that Play and Export are offered.
            auto audio = std::make_unique<AUDIO>(place);
            OPERAND operands[4];
            // Three points, each an x followed by its value.
            const double samples[] = { 0, -1, 0.5, 1, 1, -1 };
            if (TRACE* trace = audio->addtrace("OUT", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT))
                trace->setrun(0, samples, 3);
            return audio;
        },
    };
    for (const auto& make : kinds) {
        std::unique_ptr<GRAPH> graph = make();
        const QString name = QString::fromLatin1(grapheditform(*graph));
        QImage shot;
        // Queued before the form is opened, so it runs inside the form's own event loop once the
        // form shows.
        QTimer::singleShot(0, [&] { shot = grabform(folder + "/graph-edit-" + name + ".png"); });
        double start = graph->getstart();
        double stop = graph->getstop();
        // Cancel was clicked, so the form answers 0.
        EXPECT_EQ(editgraphform(*graph, start, stop), 0);
        ASSERT_FALSE(shot.isNull()) << name.toStdString();
        // More than 1% dark pixels: the captions were drawn.
        EXPECT_GT(ink(shot), 0.01) << name.toStdString();
        if (name == "tran_edit") {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG"));
        }
    }
    setgeneratorlist(nullptr);
}
