// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, with
// components placed on its sheet; a right click on the sheet beside them opens the editor's popup
// menu, whose "Component Mode" submenu lists the device selector's devices. The screen over the
// frame and the popups is grabbed and kept as the artifact named by VKT_SCREENSHOT_PATH.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "framework/appln/applnframe.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/objectlist.h"

namespace {

using namespace inputtest;
using tavitest::click;
using tavitest::pointat;

constexpr int G = 254000;

void press(int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    if (QWidget* popup = QApplication::activePopupWidget())
        QCoreApplication::sendEvent(popup, &down);
}

TEST(XvfbScreenshot, TheEditorPopupOverTheSheetListsTheDevicesInItsComponentSubmenu)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME& frame) {
        for (const char* name : { "BATTERY", "CAP", "LAMP", "RES" })
            tavi.getdevices().add(placetest::makedevice(symbols, name, 6 * G, 2 * G));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        POINT origin;
        view.setsnap(origin, G, G, 1);
        tavi.setscale(POINT(4 * G, -4 * G), 170, 1);

        tavi.setmode(MODE_COMPONENT);
        for (const auto& [device, at] : { std::pair { "RES", POINT(-2 * G, 0) }, std::pair { "LAMP", POINT(-2 * G, -6 * G) } }) {
            tavi.getdeviceselector()->set(device, 0);
            pointat(view, at);
            click(view, at);
            WATCHDOG watchdog;
            ASSERT_EQ(tavi.getplacement().placeobject(MODE_COMPONENT, nullptr, nullptr), 1) << device;
            deliver();
        }
        tavi.setmode(MODE_SELECTION);
        tavi.docommand(EDITCMD_REDRAW);
        UpdateWindow(view.gethwnd());
        wintest::turnuntil([] { return false; }, 500);

        // The popup opens at the pointer, on empty sheet just right of the resistor.
        const POINT beside(2 * G, -G);
        pointat(view, beside);
        tagPOINT screen = view.world2client(beside);
        ClientToScreen(view.gethwnd(), &screen);
        SetCursorPos(screen.x, screen.y);

        // Once the popup shows: down to "Component Mode", its submenu opened, the screen shot, the
        // menu closed.
        QImage image;
        QStringList devices;
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            const bool exposed = menu && menu->windowHandle() && menu->windowHandle()->isExposed();
            if (clock.elapsed() > 15000) {
                driver.stop();
                EndMenu();
                return;
            }
            if (!exposed)
                return;
            if (step == 0) {
                press(Qt::Key_Down);
                press(Qt::Key_Down);
                press(Qt::Key_Right);
                step = 1;
                clock.restart();
                return;
            }
            if (clock.elapsed() < 1000)
                return;
            driver.stop();
            RECT area;
            GetWindowRect(frame.hwnd, &area);
            QRect whole(area.left, area.top, area.right - area.left, area.bottom - area.top);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* popup = qobject_cast<QMenu*>(widget); popup && popup->isVisible()) {
                    whole = whole.united(popup->geometry());
                    if (popup == menu)
                        for (QAction* action : popup->actions())
                            devices << action->text();
                }
            image = QGuiApplication::primaryScreen()
                        ->grabWindow(0, whole.x(), whole.y(), whole.width(), whole.height())
                        .toImage();
            EndMenu();
        });
        driver.start(100);
        WATCHDOG watchdog;
        tavi.docommand(EDITCMD_RIGHTCLICK);
        deliver();
        ASSERT_FALSE(image.isNull()) << "the popup was open";
        EXPECT_TRUE(devices.contains("RES")) << devices.join(",").toStdString();
        EXPECT_TRUE(devices.contains("From Libraries")) << devices.join(",").toStdString();
        const char* path = std::getenv("VKT_SCREENSHOT_PATH");
        EXPECT_TRUE(path && image.save(path, "PNG"));
        tavi.destroywindow();
    });
}

} // namespace
