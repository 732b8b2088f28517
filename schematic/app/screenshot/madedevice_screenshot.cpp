// Under a real X server (Xvfb), end to end: a body, two pins and a script drawn and tagged on the
// sheet become a device through Make Device, stored in the user's own library; the drawing is
// cleared, the device found in the device pick dialog, picked with OK and placed with a click. The
// screen is grabbed and kept as the artifact named by VKT_SCREENSHOT_PATH.

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/kelmar/primitive.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "platform/win/paint.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/pickdialog.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/component.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::click;
using tavitest::pointat;

// The grid step: every coordinate below is a multiple of it, and the view snaps to it before
// placing.
constexpr int G = 254000;

// Adds the object to the sheet's list and tags it; Make Device builds the device from the tagged
// drawing.
void tagged(OBJECT* object)
{
    getobjectlist()->add(object, 1);
    object->tag();
}

TEST(XvfbScreenshot, ADeviceMadeFromTheSheetIsStoredPickedAndPlaced)
{
    // A fresh device library in a temporary folder becomes the only library path, so the new
    // device is stored there and wrlib(0) below is that library.
    const std::string folder = towindowspath(vkt::test::makeTempSubfolder("Library").string());
    std::string error;
    ASSERT_TRUE(DLIB::create((folder + "\\USERDVC.LIB").c_str(), "DEVICE LIBRARY", 100, error)) << error;
    strnzcpy(library_paths, folder.c_str(), LIBRARYPATHSIZE - 1);
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME& frame) {
        // Reopened so the libraries come from the path just set.
        tavi.closelibraries();
        tavi.openlibraries();
        // The pins below are made from this symbol, so the design must hold it.
        getdesign().symbols->add(symbols.get("PIN900")->clone());
        // The body is a box four grid steps square, from (0, -4G) to (4G, 0).
        tagged(new GRAPHIC(new PR_BOX(BOX(0, -4 * G, 4 * G, 0), *graphicstyles().get(0))));
        const struct {
            const char* name;
            POINT at;
        } pins[] = { { "IN", POINT(-G, -2 * G) }, { "OUT", POINT(5 * G, -2 * G) } };
        for (const auto& pin : pins) {
            auto* object = new PINOBJ(CTS(pin.at), symbols.get("PIN900"));
            object->getpinrecord().setname(pin.name);
            tagged(object);
        }
        // NAME and PREFIX give the device MYBUF and its parts the prefix U, hence "U1" on the
        // placed part.
        tagged(new SCRIPT(POINT(0, 2 * G), "*DEVICE\nNAME=MYBUF\nPREFIX=U\n*INDEX\nCAT=Buffers\n"));
        RECORDEDBOXES boxes;
        bool confirmed = false;
        // Make Device opens its dialog inside docommand, so a timer started beforehand finds the
        // visible window holding TABBED_EDIT_MDF and presses OK.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&confirmed, &poll] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->findChild<QWidget*>("TABBED_EDIT_MDF")) {
                    confirmed = true;
                    poll.stop();
                    window->findChild<QPushButton*>("OK")->click();
                    return;
                }
        });
        poll.start(200);
        tavi.docommand(CMD_MAKEDEVICE);
        poll.stop();
        // On failure, the first recorded message box says why.
        ASSERT_TRUE(confirmed) << (boxes.texts.empty() ? std::string() : boxes.texts.front());
        ASSERT_NE(devicelibraries().wrlib(0)->entry("MYBUF"), nullptr) << "stored in the user's library";

        // Cleared so the object placed below is the list's last one.
        getobjectlist()->clear();
        ASSERT_TRUE(tavitest::pickdevice(tavi, "MYBUF"));
        ASSERT_EQ(tavi.getmode(), MODE_COMPONENT);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        POINT origin;
        view.setsnap(origin, G, G, 1);
        tavi.setscale(POINT(0, 0), 170, 1);
        pointat(view, POINT(-2 * G, -2 * G));
        // The pointer rests off the origin first so the click at the origin drops the picked
        // device there.
        click(view, POINT(0, 0));
        {
            // The watchdog bounds placeobject's wait on the delivered input.
            inputtest::WATCHDOG watchdog;
            ASSERT_EQ(tavi.getplacement().placeobject(MODE_COMPONENT, nullptr, nullptr), 1);
        }
        inputtest::deliver();
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->last());
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->getprop("REF"), "U1");
        // Pin 1 is the second pin drawn, OUT.
        EXPECT_STREQ(part->getpinname(1), "OUT");
        tavi.docommand(EDITCMD_REDRAW);
        UpdateWindow(frame.hwnd);
        wintest::turnuntil([] { return false; }, 1000);
        wintest::SCREENSHOT shot(frame.hwnd);
        EXPECT_TRUE(shot.saved);
        tavi.destroywindow();
    });
    // Emptied so later tests do not search the temporary folder.
    library_paths[0] = 0;
}

} // namespace
