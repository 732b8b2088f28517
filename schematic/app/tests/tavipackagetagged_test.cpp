// Package Tool on tagged components in the module: the two elements of a heterogeneous relay open
// the package tool with their count fixed, and assigning stores both devices with their
// packagings into the library chosen; a library that refuses the store is told and the placed
// parts keep their devices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"
#include "testsupport/temp_folder.h"

namespace {

// Each placed element's device is loaded with this text, which names the package RLY. The checks
// after the command look for its "*PINOUT RLY" line in the library's stored copy of each device.
constexpr const char* RELAY = "*COMPONENT\nPACKAGE=RLY\n"
                              "*PINOUT RLY\n{ELEMENTS=2}\n{PIN \"COIL\" = 1,*}\n{PIN \"NO\" = *,3}\n";

// Works whatever shows while the command runs: message boxes get their default button (their
// texts kept), the package tool is read and assigns, the library form is confirmed.
struct TOOLDRIVER {
    // Each pass is queued 20 ms later on the event loop, so it runs inside whatever modal loop the
    // command has open. The pass queues the next one until done is set. Because the timer is bound
    // to alive, a pass still waiting when the driver is destroyed never runs.
    void start()
    {
        QTimer::singleShot(20, &alive, [this] {
            // Each visible top-level window is answered at most once: insert returns false for a
            // window already in handled.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // A window answered may still show until its loop ends.
                if (!window->isVisible() || !handled.insert(window).second)
                    continue;
                // A message box is recorded in the order it appeared and then closed with its
                // default button.
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    boxes.push_back(box->text().toStdString());
                    box->defaultButton()->click();
                } else if (auto* assign = window->findChild<QPushButton*>("ASSIGNBTN")) {
                    auto* gates = window->findChild<QLineEdit*>("NUMGATES");
                    elements = gates ? gates->text().toStdString() : "";
                    fixed = gates && !gates->isEnabled();
                    assign->click();
                } else if (window->objectName() == "EDIT_SELECTLIBRARY"
                    || window->findChild<QWidget*>("EDIT_SELECTLIBRARY")) {
                    ++libraryforms;
                    window->findChild<QPushButton*>("OK")->click();
                }
            }
            // Polling keeps going until the test sets done after the command has returned.
            if (!done)
                start();
        });
    }
    // Windows already answered, so that a window still visible after its click is not clicked
    // again.
    std::set<QWidget*> handled;
    // Texts of the message boxes, in the order shown.
    std::vector<std::string> boxes;
    // The NUMGATES text as the package tool showed it.
    std::string elements;
    // True when NUMGATES was present and disabled.
    bool fixed = false;
    // How many library forms were confirmed.
    int libraryforms = 0;
    // Set by the test once the command returns; the next pass then stops.
    bool done = false;
    QObject alive; // a turn still due when the driver goes is dropped with it
};

// Builds a temporary folder whose RELAYS.LIB holds both relay elements without packaging, and
// points library_paths at that folder. The destructor empties library_paths again.
class PACKAGEDRELAY {
public:
    PACKAGEDRELAY()
    {
        // Each fixture gets its own subfolder, so the refused-store test's renames touch only its
        // own library.
        folder = vkt::test::makeTempSubfolder("packaged");
        // The library's relay has no packaging yet.
        std::vector<std::unique_ptr<RLIB_ENTRY>> plain;
        // The library copies carry only "*COMPONENT\n", so a "*PINOUT" found later can only have
        // come from the tool's store.
        plain.emplace_back(element("RELAY:A", "COIL", "1", "*COMPONENT\n"));
        plain.emplace_back(element("RELAY:B", "NO", "3", "*COMPONENT\n"));
        std::string error;
        EXPECT_TRUE(entrylibrary(folder / "RELAYS.LIB", "DEVICE LIBRARY", plain, error)) << error;
        // The copy is limited to LIBRARYPATHSIZE - 1 characters, leaving room for the terminator.
        strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    }
    ~PACKAGEDRELAY() { library_paths[0] = 0; }
    // Builds a device with a single PIN900 pin at the origin, using the given pin name, number and
    // text.
    DEVICE* element(const char* name, const char* pin, const char* number, const char* text)
    {
        return schematictest::makedevice(symbols, name, { { "PIN900", pin, number, POINT(0, 0) } }, text);
    }
    // The two elements placed and tagged, their devices loaded with the packaging.
    std::vector<COMPONENT*> place(TAVIAPP& tavi)
    {
        std::vector<COMPONENT*> parts;
        // Per element: device name, pin name, pin number and the reference given to the part.
        const char* names[][4] = { { "RELAY:A", "COIL", "1", "K1:A" }, { "RELAY:B", "NO", "3", "K1:B" } };
        for (int i = 0; i < 2; ++i) {
            DEVICE* device = element(names[i][0], names[i][1], names[i][2], RELAY);
            tavi.getdevices().add(device);
            // The second element is placed 2540000 units to the right of the first.
            auto* part = new COMPONENT(CTS(POINT(i * 2540000, 0)), device, 0);
            part->getref().settext(names[i][3]);
            part->setprop(nullptr, "PACKAGE", "RLY", 0);
            // The parts are added first and tagged afterwards, because the command works on the
            // tagged components.
            getobjectlist()->add(part, 1);
            part->setflags(OBJ_TAGGED);
            parts.push_back(part);
        }
        return parts;
    }
    // Opens RELAYS.LIB from disk and unpacks the named device, returning its properties text. When
    // the read or the unpack fails, it returns "(unreadable: " plus the error instead, so that the
    // failure shows in the check's message.
    std::string stored(const char* name)
    {
        DLIB library(towindowspath((folder / "RELAYS.LIB").string()).c_str(), 0, nullptr);
        std::string error;
        EXPECT_EQ(library.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
        uint32_t created = 0;
        std::unique_ptr<DPKB> packed(library.read(name, created, error));
        DEVICE device(name);
        if (!packed || !device.unpack(*packed))
            return "(unreadable: " + error + ")";
        return device.getproperties().text ? device.getproperties().text : "";
    }

    schematictest::SYMBOLFIXTURE symbols;
    std::filesystem::path folder;
};

TEST(TaviPackageTagged, TheElementsOfAHeterogeneousPartArePackagedAndBothDevicesStored)
{
    PACKAGEDRELAY relay;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        const std::vector<COMPONENT*> parts = relay.place(tavi);
        TOOLDRIVER driver;
        driver.start();
        // Answers the "update devices in the design" question with yes.
        window.answer = IDYES;
        // Blocks while the tool and its forms run; the driver answers them from the event loop.
        tavi.editor_docommand(CMD_PACKAGINGTOOL);
        // The command has returned; the next pass stops polling.
        driver.done = true;
        EXPECT_EQ(driver.elements, "2");
        EXPECT_TRUE(driver.fixed) << "a heterogeneous part's elements are fixed";
        EXPECT_EQ(driver.libraryforms, 1);
        ASSERT_FALSE(driver.boxes.empty());
        // The first box shown is the tip containing "Remember!", which comes before the tool
        // itself.
        EXPECT_NE(driver.boxes.front().find("Remember!"), std::string::npos) << "the tip first";
        EXPECT_EQ(window.messages,
            std::vector<std::string> {
                "Do you want to update devices in the design with newly packaged devices?" });
        for (const char* name : { "RELAY:A", "RELAY:B" })
            EXPECT_NE(relay.stored(name).find("*PINOUT RLY"), std::string::npos)
                << name << ": " << relay.stored(name);
    });
}

TEST(TaviPackageTagged, ALibraryThatRefusesTheStoreIsToldAndThePartsKeepTheirDevices)
{
    PACKAGEDRELAY relay;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        const std::vector<COMPONENT*> parts = relay.place(tavi);
        const DEVICE* before = parts[0]->getdevice();
        // The file gone from under the open library: the store cannot read it back.
        std::filesystem::rename(relay.folder / "RELAYS.LIB", relay.folder / "RELAYS.BAK");
        TOOLDRIVER driver;
        driver.start();
        window.answer = IDYES;
        tavi.editor_docommand(CMD_PACKAGINGTOOL);
        driver.done = true;
        // Restores the file so that stored() can show the library unchanged.
        std::filesystem::rename(relay.folder / "RELAYS.BAK", relay.folder / "RELAYS.LIB");
        // Three messages: the update question, then one refusal for each of the two devices.
        ASSERT_EQ(window.messages.size(), 3u) << "the question, then each device refused";
        // rfind from position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(window.messages[1].rfind("Device Library Error:", 0), 0u) << window.messages[1];
        EXPECT_EQ(parts[0]->getdevice(), before);
        // The library's RELAY:A still carries no pinout text.
        EXPECT_EQ(relay.stored("RELAY:A").find("*PINOUT"), std::string::npos) << "the library is as it was";
    });
}

TEST(TaviPackageTagged, AStarterTransistorOpensThePackageToolOnItsPackaging)
{
    // The starter transistor is read before the app starts and is unpacked into a new device
    // inside it.
    DLIB bipolar(
        towindowspath((std::filesystem::path(VKT_STARTER_LIBRARIES) / "BIPOLAR.LIB").string()).c_str(), 0,
        nullptr);
    std::string error;
    ASSERT_EQ(bipolar.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    uint32_t created = 0;
    std::unique_ptr<DPKB> packed(bipolar.read("NPN-TO92", created, error));
    ASSERT_NE(packed, nullptr) << error;
    // Only its library path setting is used; its relay is never placed.
    PACKAGEDRELAY writable; // a writable library for the tool to start
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        // The device's pins are drawn with the pin symbol a design's library holds.
        getdesign().symbols->add(symbols.get("$PINDEFAULT")->clone());
        auto* device = new DEVICE("NPN-TO92");
        ASSERT_TRUE(device->unpack(*packed));
        tavi.getdevices().add(device);
        auto* part = new COMPONENT(CTS(), device, 0);
        part->getref().settext("Q1");
        getobjectlist()->add(part, 1);
        part->setflags(OBJ_TAGGED);
        // The tool's packagings are read and the tool cancelled; the tip box is answered.
        std::vector<std::string> packagings;
        // Unlike TOOLDRIVER, this poll runs every 20 ms until it is stopped, and it answers a
        // window on every pass while that window stays visible.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                if (!shown->isVisible())
                    continue;
                if (auto* box = qobject_cast<QMessageBox*>(shown))
                    box->defaultButton()->click();
                else if (auto* list = shown->findChild<QComboBox*>("PKGS")) {
                    // The list is cleared before each read, so only the last read of the PKGS
                    // combo counts.
                    packagings.clear();
                    for (int i = 0; i < list->count(); ++i)
                        packagings.push_back(list->itemText(i).toStdString());
                    // Cancelling closes the tool without storing anything, so no refusal message
                    // is expected.
                    shown->findChild<QPushButton*>("CANCELBTN")->click();
                }
            }
        });
        poll.start(20);
        tavi.editor_docommand(CMD_PACKAGINGTOOL);
        poll.stop();
        EXPECT_EQ(packagings, std::vector<std::string> { "TO92" });
        EXPECT_EQ(window.messages, std::vector<std::string> {}) << "no refusal";
        getobjectlist()->clear();
    });
}

} // namespace
