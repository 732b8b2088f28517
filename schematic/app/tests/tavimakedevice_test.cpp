// Make Device in the module: the tagged pieces of the sheet checked, the dialog run, the device
// stored in the user's library under the name the dialog leaves, after the questions its name and
// the library ask; and picked from the device pick dialog and placed.

#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/kelmar/primitive.h"
#include "platform/lunder/dlib.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/pickdialog.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/userlibrary.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "shell/main/userlibraries.h"
#include "testsupport/testpaths.h"

namespace {

using tavitest::storeddevice;
using tavitest::userlibrary;
using tavitest::userlibraryonly;

// One grid step of 254000 units; the body and every pin are laid on multiples of it, so the
// pin-end arithmetic below reads in steps.
constexpr int G = 254000;

// A pin to draw. Its name goes into the pin record, and an empty name leaves it unnamed, which the
// command reports as a fault. Its point is passed through CTS as the pin's placement.
struct PINAT {
    const char* name;
    POINT at;
};

// Each test draws the pieces with draw, which also tags them. It then runs the command either
// plainly through make or with the dialog accepted through makewithok.
class TaviMakeDevice : public ::testing::Test {
protected:
    // The body, the pins and the script, each tagged on the current sheet.
    void draw(const std::vector<PINAT>& pins, const char* script)
    {
        // The sheet is emptied first, so a test that draws twice hands the command only the second
        // set of pieces, never both together.
        getobjectlist()->clear();
        // The body is a box 3G wide and 4G high from the origin, in graphics style 0. Pins at x =
        // -G lie left of it and pins at x = 4G lie right of it.
        tagged(new GRAPHIC(new PR_BOX(BOX(0, 0, 3 * G, 4 * G), *graphicstyles().get(0))));
        for (const PINAT& pin : pins) {
            auto* object = new PINOBJ(CTS(pin.at), symbols.get("PIN900"));
            object->getpinrecord().setname(pin.name);
            tagged(object);
        }
        // With a null script only the body and the pins are tagged.
        if (script)
            tagged(new SCRIPT(POINT(0, 5 * G), script));
    }
    // Adding to the current object list and tagging is what puts a piece among those the command
    // collects.
    static void tagged(OBJECT* object)
    {
        getobjectlist()->add(object, 1);
        object->tag();
    }
    // Runs the command, pressing OK on the dialog when it opens.
    static bool makewithok(TAVIAPP& tavi)
    {
        // withform runs CMD_MAKEDEVICE and, once the form named TABS is up, clicks its child
        // button named OK. Its result is asserted before the library is looked at.
        return withform(
            tavi, CMD_MAKEDEVICE, "TABS", [](QWidget& form) { child<QPushButton>(form, "OK").click(); });
    }
    // No form is handled here, so this is used only where the command ends at a message box.
    static void make(TAVIAPP& tavi)
    {
        tavi.pushcontext();
        tavi.docommand(CMD_MAKEDEVICE);
        tavi.popcontext();
    }
    // Gives every drawn pin its PIN900 symbol. It lives as long as the test, and the tests clear
    // the sheet before they end.
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::LIBRARYPATHSKEPT paths;
};

TEST_F(TaviMakeDevice, TaggedPiecesTheDeviceCannotBeMadeOfAreTold)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // Recording starts before the first command, so the library message is the first text
        // caught. texts is cleared between cases, so each size check counts only one case's
        // messages.
        RECORDEDBOXES boxes;
        // Nothing has made the user's library writable yet, so the command stops at the library
        // check before looking at the sheet.
        make(tavi);
        ASSERT_EQ(boxes.texts.size(), 1u);
        // rfind from position 0 only matches at the start, so a result of 0 means the text begins
        // with these words and the rest may vary.
        EXPECT_EQ(boxes.texts[0].rfind("All device libraries are either read only or full!", 0), 0u);
        boxes.texts.clear();
        // From here the user's library takes the device, so the faults reported are those of the
        // tagged pieces.
        userlibraryonly(tavi);
        // Body and script are tagged but no pins, and the command refuses.
        draw({}, "*DEVICE\nNAME=LONELY\n");
        make(tavi);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind("Cannot make the device!\n\nYou must tag both the graphic", 0), 0u)
            << boxes.texts[0];

        // The second pin ends where the first does, and the third has no name: two numbered faults.
        boxes.texts.clear();
        // A and B share the end (-G, G), and the third pin's name is empty. Both faults are
        // gathered into one numbered message rather than stopping at the first.
        draw({ { "A", POINT(-G, G) }, { "B", POINT(-G, G) }, { "", POINT(-G, 3 * G) } }, "*DEVICE\nNAME=U\n");
        make(tavi);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(
            boxes.texts[0].find("because of the following 2 errors:\n"
                                " 1: Pin 'B' is placed so that its pin end is the same as another pin.\n"
                                "     This is not legal - please reposition the pin.\n"
                                " 2: One of the tagged pins is not named."),
            std::string::npos)
            << boxes.texts[0];

        boxes.texts.clear();
        // With a single fault the message is one sentence naming pin B, with no count and no
        // numbering.
        draw({ { "A", POINT(-G, G) }, { "B", POINT(-G, G) } }, "*DEVICE\nNAME=U\n");
        make(tavi);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
            "The device cannot be made because pin 'B' is placed so that its pin end is the same as another "
            "pin.\nThis is not legal - please reposition the pin.");
        // None of the refused attempts stored anything in the user's library.
        EXPECT_EQ(userlibrary().count(), 0);
        getobjectlist()->clear();
    });
}

TEST_F(TaviMakeDevice, ADottedNameIsToldAndStoredWithItsOriginAtTheLeastXMinusYPinEnd)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The design gets its own copy of PIN900, as in every test here that stores a device.
        getdesign().symbols->add(symbols.get("PIN900")->clone());
        userlibraryonly(tavi);
        RECORDEDBOXES boxes;
        // By placement, x minus y is -G - G = -2G for A, 4G - 2G = 2G for Y and -G - 3G = -4G for
        // B, so B's is least. The dot in the name draws a warning but does not stop the store.
        draw({ { "A", POINT(-G, G) }, { "Y", POINT(4 * G, 2 * G) }, { "B", POINT(-G, 3 * G) } },
            "*DEVICE\nNAME=7400.DM\nPREFIX=U\n*INDEX\nCAT=Logic\n");
        // The pin ends are read before the make, in list order; the checks below take ends[0] as
        // A's and ends[2] as B's.
        std::vector<POINT> ends;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* pin = dynamic_cast<PINOBJ*>(item))
                ends.push_back(pin->getpinrecord().getnode(CTS()));
        ASSERT_TRUE(makewithok(tavi));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind("The device name '7400.DM' contains a '.' character.", 0), 0u);
        // Reads the stored device back by the entry's name; null would mean nothing was stored.
        const std::unique_ptr<DEVICE> device = storeddevice("7400.DM");
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->numpins(), 3);
        // B's end has the least x minus y: it is the device's origin.
        EXPECT_EQ(device->getpin(2)->getnode(CTS()), POINT());
        // Each stored pin end is its sheet end less the origin pin's end, so A's lands at A's end
        // minus B's end.
        EXPECT_EQ(device->getpin(0)->getnode(CTS()), ends[0] - ends[2]);
        EXPECT_EQ(getprop(device->getproperties(), "DEVICE", "PREFIX"), "U");
        // PREFIX comes through from the script, while NAME is left empty in the stored properties.
        EXPECT_EQ(getprop(device->getproperties(), "DEVICE", "NAME"), "") << "the name is the entry's";
        getobjectlist()->clear();
    });
}

TEST_F(TaviMakeDevice, ReplacingADeviceIsAskedAndNoStoresNothing)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        getdesign().symbols->add(symbols.get("PIN900")->clone());
        userlibraryonly(tavi);
        // Every question the command asks is answered No.
        RECORDEDBOXES boxes(IDNO);
        // The first BUF, with one pin, goes in without a question, since the library has no BUF
        // yet.
        draw({ { "A", POINT(-G, G) } }, "*DEVICE\nNAME=BUF\n*INDEX\nCAT=Logic\n");
        ASSERT_TRUE(makewithok(tavi));
        // The entry's created stamp is kept to show later that the entry was not rewritten.
        const uint32_t created = userlibrary().entry("BUF")->created;
        ASSERT_TRUE(boxes.texts.empty());

        // Same name with a second pin: BUF already exists, so the command asks before replacing
        // it.
        draw({ { "A", POINT(-G, G) }, { "Y", POINT(4 * G, G) } }, "*DEVICE\nNAME=BUF\n*INDEX\nCAT=Logic\n");
        ASSERT_TRUE(makewithok(tavi));
        EXPECT_EQ(boxes.texts,
            std::vector<std::string> {
                "The device 'BUF' already exists in disk library.\nDo you want to replace it?" });
        // After the No, the stamp is unchanged and the stored device still has one pin, so nothing
        // of the second make reached the library.
        EXPECT_EQ(userlibrary().entry("BUF")->created, created);
        EXPECT_EQ(storeddevice("BUF")->numpins(), 1);
        getobjectlist()->clear();
    });
}

// End to end as the user works: the device made is found in the device pick dialog by its name,
// picked with OK and placed with a click on the sheet.
TEST_F(TaviMakeDevice, ADeviceMadeIsPickedFromThePickDialogAndPlaced)
{
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        getdesign().symbols->add(symbols.get("PIN900")->clone());
        // As the program starts: the user's own folder of the data folder leads the shipped
        // libraries, which are read-only.
        strnzcpy(library_paths, towindowspath(VKT_STARTER_LIBRARIES).c_str(), LIBRARYPATHSIZE - 1);
        const std::string data = towindowspath(vkt::test::makeTempSubfolder("data").string());
        std::string problem;
        // The Library folder inside the temporary data folder is added to the path list. On
        // failure, problem carries the reason and is printed with the assertion.
        ASSERT_TRUE(adduserlibraries((data + "\\Library").c_str(), library_paths, LIBRARYPATHSIZE, problem))
            << problem;
        // Closing and reopening makes the new path list take effect; afterwards exactly one device
        // library is writable.
        tavi.closelibraries();
        tavi.openlibraries();
        ASSERT_EQ(devicelibraries().wrcount(), 1);
        draw({ { "IN", POINT(-G, 2 * G) }, { "OUT", POINT(4 * G, 2 * G) } },
            "*DEVICE\nNAME=MYBUF\nPREFIX=U\n*INDEX\nCAT=Buffers\n");
        ASSERT_TRUE(makewithok(tavi));
        ASSERT_NE(userlibrary().entry("MYBUF"), nullptr);
        // The drawn pieces are cleared, so after the drop the only object on the sheet is the
        // placed part.
        getobjectlist()->clear();

        ASSERT_TRUE(tavitest::pickdevice(tavi, "MYBUF"));
        EXPECT_TRUE(window.messages.empty()) << window.messages.front();
        // The pick itself loads MYBUF into the application's devices.
        ASSERT_NE(tavi.getdevices()["MYBUF"], nullptr) << "the pick loads the device";
        EXPECT_EQ(tavi.getmode(), MODE_COMPONENT);

        // The click that places the part; the new component is then last in the sheet's list.
        tavitest::dropat(tavi, EDITCMD_LEFTCLICK, POINT(-2 * G, -2 * G), POINT(0, 0));
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->last());
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->getdevice()->name, "MYBUF");
        // The first part of a device with PREFIX=U is numbered U1, and its pins follow the
        // device's order, IN then OUT.
        EXPECT_STREQ(part->getprop("REF"), "U1");
        ASSERT_EQ(part->numpins(), 2);
        EXPECT_STREQ(part->getpinname(0), "IN");
        EXPECT_STREQ(part->getpinname(1), "OUT");
        getobjectlist()->clear();
    });
}

} // namespace
