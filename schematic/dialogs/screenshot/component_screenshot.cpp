// Under a real X server (Xvfb): the component dialog of a placed part of two elements, its window
// grabbed and saved as the artifact named by VKT_SCREENSHOT_PATH.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/window.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/tests/editsheet.h"

using namespace drelmtest;

namespace {

using ComponentEdit = schematictest::EditSheet;

TEST_F(ComponentEdit, TheComponentDialogIsKeptAsAScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with the xcb platform";
    Started started;
    setobjectdialogs(nullptr);
    installobjectdialogs();
    DEVICE* gate = device("74HC00", schematictest::DUALGATE);
    COMPONENT* part = place(gate, POINT(0, 0), "U1:A");
    place(gate, POINT(10 * G, 0), "U2:A");
    part->getprops().settext("TOLERANCE=5%\nSPEED=FAST\n");
    part->getvalue().settext("74HC00");

    bool saved = false;
    later([&] {
        QWidget* form = dialogtest::shown("comp_edit");
        ASSERT_TRUE(form);
        wintest::turnuntil([] { return false; }, 800); // the window manager-less server shows and paints it
        QWidget* window = form->window();
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                          .toImage();
        const char* path = std::getenv("VKT_SCREENSHOT_PATH");
        saved = path && shot.save(path, "PNG");
        form->findChild<QWidget*>("CANCEL")->metaObject()->invokeMethod(form->findChild<QWidget*>("CANCEL"), "click");
    });
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), 0);
    EXPECT_TRUE(saved);
}

} // namespace
