// Under a real X server (Xvfb): the package tool over a device of two elements, with a common VCC
// row (its element cells merged), a suppressed row and a pad used twice, highlighted by the check
// that Assign Package(s) ran; the window grabbed and saved as the artifact named by
// VKT_SCREENSHOT_PATH.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "schematic/libdialogs/tests/packagetooldevice.h"

using namespace drelmtest;
using namespace packagetooltest;

TEST(PackageToolScreenshot, TheToolIsKeptAsAScreenshot)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    Started started;
    RecordedBoxes boxes;
    DEVICE2 device;
    auto pinout = std::make_unique<PINOUT>("DIL14");
    ASSERT_EQ(pinout->compile(
                  "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"B\" = 2,4}\n{PIN \"Y\" = *,*}\n"
                  "{PIN \"VCC\" = 14,14}\n{PIN \"GND\" = 7,7}\n{NC=8,9}\n{PINSWAP=A,B}\n{COMMON=VCC,GND}\n",
                  nullptr),
        1);
    device.packagings[0]->setpinout(pinout.release(), 1);
    device.packagings.push_back(std::make_unique<PACKAGING>("SO14"));

    bool saved = false;
    later([&] {
        QPointer<QWidget> form = tool();
        ASSERT_TRUE(form);
        QWidget* window = form->window();
        window->resize(900, 520);
        form->findChild<QPushButton*>("ASSIGNBTN")->click(); // the check finds pad 4 twice
        wintest::turnuntil([] { return false; }, 800); // the window manager-less server shows and paints it
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage();
        const char* path = std::getenv("VKT_SCREENSHOT_PATH");
        saved = path && shot.save(path, "PNG");
        if (form)
            form->findChild<QPushButton*>("CANCELBTN")->click();
    });
    EXPECT_EQ(packagetool(nullptr, device.args), IDCANCEL);
    EXPECT_TRUE(saved);
}
