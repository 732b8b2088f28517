// Under a real X server (Xvfb): the Make Device dialog on its property definitions page, a quad
// gate's definitions listed and its tolerance shown (the artifact named by VKT_SCREENSHOT_PATH).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>

#include <vector>

#include "core/text/proptext.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "schematic/libdialogs/tests/makedeviceforms.h"

using namespace drelmtest;

namespace {

TEST(MakeDeviceScreenshot, ThePropertyDefinitionsPageIsKept)
{
    // The grab below reads the X server's screen, so on any other platform the test stops here
    // rather than saving a blank or missing picture.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    MAKEDEVICETESTBED testbed;
    // Four property definitions, each with its default under COMPONENT, so the page's list has
    // four rows; the second row, TOL, is the one shown.
    PROPTEXT text("{*DEVICE}\n{NAME=74XX00}\n{PREFIX=U}\n*PROPDEFS\n"
                  "PACKAGE=\"PCB Package\",PACKAGE,2,DIL14,SO14\n"
                  "TOL=\"Tolerance\",KEYEDIT:0:2,3,1%,5%,10%\n"
                  "TPD=\"Propagation Delay\",FLOAT,PNZ\n"
                  "GATES=\"Gates\",INTEGER,1,4\n"
                  "*COMPONENT\nPACKAGE=DIL14\nTOL=5%\nTPD=10n\nGATES=4\n*INDEX\nCAT=TTL 74 Series\n");
    std::vector<const PIN*> pins;
    int editdefaults = 1;
    int usedefaults = 1;
    int library = 0;
    FORM form(nullptr, "tabbed_edit_mdf", tabbed_edit_mdf_hlr);
    // The same PROPTEXT fills every text slot, so each page reads and writes the one device text;
    // the open must answer 1.
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, &text, &pins, &text, nullptr, &text, &editdefaults,
                  &usedefaults, &text, nullptr, &text, &library),
        1);
    // The third tab (index 2) is the property definitions page. Row 1 is set and its row signal
    // emitted as well, so the page's row handler is sure to load that definition; NAME reading TOL
    // confirms it.
    qobject_cast<QTabWidget*>(form.getctrl("TABS")->getwidget())->setCurrentIndex(2);
    FORM& props = *form.getpage(2);
    props.getctrl("PROPS")->setvalue(1);
    emit qobject_cast<QListWidget*>(props.getctrl("PROPS")->getwidget())->currentRowChanged(1);
    EXPECT_EQ(props.ctrltext("NAME"), "TOL");
    // The predicate never holds, so this turns the event loop for the whole 800 ms, long enough
    // for the server to show and paint the window before the grab.
    wintest::turnuntil([] { return false; }, 800);
    QWidget* window = form.getroot()->window();
    // The window's top-left corner is mapped into screen coordinates; the grab takes the window's
    // own size from there.
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_TRUE(path);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .toImage()
                    .save(path, "PNG"));
    // boxes() holds every message box raised, so an empty list means no page refused anything
    // while the dialog was set up.
    EXPECT_TRUE(boxes().empty()) << "nothing refused";
}

} // namespace
