// The block commands in the module's window: the design clipboard round trip through the system's
// clipboard in both forms, the refused versions and other programs' data, and the rotate and align
// forms.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/files/littleendian.h"
#include "framework/bars/statusbar.h"
#include "framework/documents/applnproject.h"
#include "framework/libraries/libselector.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/designclip.h"
#include "schematic/design/libraries.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

constexpr int G = 254000;

// Returns an empty array when the clipboard has no mime data or no block in the design format.
QByteArray clipboardblock()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(DESIGNCLIPFORMAT) : QByteArray();
}

// The fixture's symbol set lives as long as each test, so the device made from it stays valid
// throughout.
class TaviBlocks : public ::testing::Test {
protected:
    // A component of a device of the design's library, and a drawing beside it.
    COMPONENT* draw(TAVIAPP& tavi)
    {
        // The component sits at (2G, 2G). The graphic box spans x from -6G to -4G, left of the
        // part, and uses the first graphic style. The graphic is added after the part, so it is
        // last in the object list.
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
        auto* part = new COMPONENT(CTS(POINT(2 * G, 2 * G)), static_cast<DEVICE*>(tavi.getdevices()["RES"]), 0);
        getobjectlist()->add(part, 1);
        getobjectlist()->add(new GRAPHIC(new PR_BOX(BOX(-6 * G, -2 * G, -4 * G, 0), *graphicstyles().get(0))), 1);
        return part;
    }
    // Only components are counted, in list order, by their placement offset; the graphic never
    // appears here.
    static std::vector<POINT> placements()
    {
        std::vector<POINT> found;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* part = dynamic_cast<COMPONENT*>(item))
                found.push_back(part->getplacement().offset());
        return found;
    }

    schematictest::SYMBOLFIXTURE symbols;
};

TEST_F(TaviBlocks, AWholeSheetGoesThroughTheClipboardAndLandsInPlaceOnAnEmptySheet)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        draw(tavi);
        UISTATE state {};
        tavi.editor_getuistate(CMD_COPY, &state);
        EXPECT_TRUE(state.enabled) << "the sheet holds objects";
        // Nothing is tagged, so Copy takes the whole sheet; the 32-bit word at byte 16 of the
        // block is 1 for that case and 0 for a tagged block.
        tavi.docommand(CMD_COPY);
        const QByteArray block = clipboardblock();
        ASSERT_GE(block.size(), DESIGNCLIPHEADERSIZE);
        EXPECT_EQ(readle32(reinterpret_cast<const unsigned char*>(block.constData()) + 16), 1u) << "the whole sheet";
        ASSERT_NE(tavi.getstatusbar()->text(), nullptr);
        // The status text is checked after docommand returns, so the message must survive the end
        // of the command.
        EXPECT_STREQ(tavi.getstatusbar()->text(), "Nothing was tagged: the whole sheet is on the clipboard.")
            << "said once the command ended";
        EXPECT_TRUE(tavi.getclips().canpaste());
        tavi.editor_getuistate(CMD_PASTE, &state);
        EXPECT_TRUE(state.enabled) << "Paste follows the clipboard";

        // CMD_NEWSHEET leaves an empty current sheet, which is the case where Paste places a whole
        // sheet without a question.
        tavi.docommand(CMD_NEWSHEET);
        ASSERT_EQ(getobjectlist()->count(), 0);
        tavi.docommand(CMD_PASTE);
        EXPECT_TRUE(window.messages.empty()) << "an empty sheet takes it without asking";
        EXPECT_EQ(getobjectlist()->count(), 2);
        // The part lands at its copied position (2G, 2G) rather than where the pointer is.
        EXPECT_EQ(placements(), std::vector<POINT> { POINT(2 * G, 2 * G) });

        // The sheet now holds two objects, so a second whole-sheet paste asks first. Answering no
        // leaves the count at two.
        window.answer = IDNO;
        tavi.docommand(CMD_PASTE);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "The clipboard contains a complete sheet of a schematic.\nPaste entire sheet?");
        EXPECT_EQ(getobjectlist()->count(), 2) << "No pastes nothing";
    });
}

// A circuit no sheet draws is let go once our block has left the clipboard, not before.
TEST_F(TaviBlocks, ReplacingOurBlockOnTheClipboardLetsGoOfUnusedCircuits)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        draw(tavi);
        tavi.docommand(CMD_COPY);
        ASSERT_TRUE(tavi.getclips().canpaste());
        CCT_INDEX& circuits = getdesign().getcircuits();
        // Circuit 999 is referenced by no sheet. It must survive while the copied block is on the
        // clipboard and go once another program's text replaces it.
        circuits.add(new CCT_ENTRY(999, "SPARE", 0, 0));
        ASSERT_NE(circuits["SPARE"], nullptr);
        QGuiApplication::clipboard()->setText("another program's text");
        EXPECT_FALSE(tavi.getclips().canpaste());
        EXPECT_EQ(circuits["SPARE"], nullptr);
    });
}

TEST_F(TaviBlocks, ATaggedBlockGoesThroughTheClipboardAndIsDroppedWhereClicked)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        draw(tavi)->tag();
        tavi.docommand(CMD_COPY);
        const QByteArray block = clipboardblock();
        ASSERT_GE(block.size(), DESIGNCLIPHEADERSIZE);
        // Tagging the part makes the word at byte 16 read 0, a block rather than a whole sheet.
        EXPECT_EQ(readle32(reinterpret_cast<const unsigned char*>(block.constData()) + 16), 0u);

        // The pointer rests at the point; the paste drags from there until the click at drop.
        auto pasteat = [&](POINT at, POINT drop) {
            // Each paste starts on a new empty sheet, so the placements returned belong to that
            // paste alone.
            tavi.docommand(CMD_NEWSHEET);
            tavitest::dropat(tavi, CMD_PASTE, at, drop);
            return placements();
        };
        const POINT at(-2 * G, G);
        // Dropping where the drag began gives the reference position. Dropping 3G right and 2G
        // further along y must move the part by exactly (3G, 2G).
        const std::vector<POINT> still = pasteat(at, at);
        ASSERT_EQ(still.size(), 1u) << "the tagged part alone";
        // Only the tagged part was copied; the untagged graphic stays behind.
        EXPECT_EQ(getobjectlist()->count(), 1);
        EXPECT_EQ(pasteat(at, at + POINT(3 * G, 2 * G)), std::vector<POINT> { still[0] + POINT(3 * G, 2 * G) });
        EXPECT_TRUE(window.messages.empty());
    });
}

TEST_F(TaviBlocks, OtherVersionsAreRefusedAndOtherProgramsDataIsLeftAlone)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        draw(tavi);
        tavi.docommand(CMD_COPY);
        QByteArray later = clipboardblock();
        // The word at byte 20 is overwritten with 831, and the refusal is expected to print it as
        // version 8.31.
        writele32(reinterpret_cast<unsigned char*>(later.data()) + 20, 831);
        tavi.docommand(CMD_NEWSHEET);

        auto* data = new QMimeData;
        data->setData(DESIGNCLIPFORMAT, later);
        // QClipboard takes ownership of the QMimeData passed to setMimeData, so the test does not
        // delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        tavi.docommand(CMD_PASTE);
        EXPECT_EQ(window.messages, std::vector<std::string> { "Design clipboard is version 8.31" });
        EXPECT_EQ(getobjectlist()->count(), 0);

        // Text of another program: not a design, nothing happens.
        QGuiApplication::clipboard()->setText("R1 10k");
        EXPECT_FALSE(tavi.getclips().canpaste());
        UISTATE state {};
        tavi.editor_getuistate(CMD_PASTE, &state);
        EXPECT_FALSE(state.enabled);
        // With plain text on the clipboard, Paste is disabled and running it anyway adds no
        // message.
        tavi.docommand(CMD_PASTE);
        EXPECT_EQ(window.messages.size(), 1u);

        // Another program's bytes under the design's format: refused as damaged.
        data = new QMimeData;
        // Long enough to pass the header size check, so its bytes are read as a version number and
        // refused, placing nothing.
        data->setData(DESIGNCLIPFORMAT, QByteArray("not a design block at all, though long enough to have a header"));
        QGuiApplication::clipboard()->setMimeData(data);
        tavi.docommand(CMD_PASTE);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1].rfind("Design clipboard is version ", 0), 0u) << "its bytes read as a version";
        EXPECT_EQ(getobjectlist()->count(), 0);
    });
}

TEST_F(TaviBlocks, TheRotateAndAlignFormsTakeTheirChoices)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        COMPONENT* part = draw(tavi);
        part->tag();
        ASSERT_TRUE(withform(tavi, CMD_BLOCKROTATE, "ANGLE", [](QWidget& form) {
            EXPECT_EQ(child<QSpinBox>(form, "ANGLE").window()->windowTitle().toStdString(), "Block Rotate/Reflect");
            // An angle of 180 is stored as 1800 in the part's placement.
            child<QSpinBox>(form, "ANGLE").setValue(180);
            child<QCheckBox>(form, "MIRRORX").setChecked(true);
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(part->getplacement().angle, 1800);
        EXPECT_EQ(part->getplacement().mirror_word, 1);

        // Tagging everything brings the graphic into the alignment with the part.
        getobjectlist()->tagall();
        ASSERT_TRUE(withform(tavi, CMD_ALIGN, "REFERENCETEXT", [](QWidget& form) {
            EXPECT_EQ(child<QRadioButton>(form, "mode0").window()->windowTitle().toStdString(), "Align");
            EXPECT_TRUE(child<QRadioButton>(form, "mode1").isChecked()) << "Centre Vertically at first";
            EXPECT_TRUE(child<QRadioButton>(form, "reference0").isChecked());
            // mode1 is the starting choice. mode5 is chosen here, and the check below expects the
            // bottom edges (y1) of the graphic and the part body to match.
            child<QRadioButton>(form, "mode5").setChecked(true);
            child<QPushButton>(form, "OK").click();
        }));
        const BOX drawing = getobjectlist()->last()->getarea(AREACODES(1));
        const BOX body = part->getarea(AREACODES(1));
        EXPECT_EQ(drawing.y1, body.y1) << "bottom edges aligned";
    });
}

TEST_F(TaviBlocks, UpdatingAnEntryTheLibrariesLostChangesNothingAndAsksFirst)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        COMPONENT* part = draw(tavi);
        DEVICE* loaded = part->getdevice();
        // NOWHERE exists only in the design's symbols, so no library can offer a newer version of
        // it.
        auto* drawn = new SYMBOL("NOWHERE");
        getdesign().symbols->add(drawn);
        const struct {
            const char* name;
            int (TAVIAPP::*update)(const char*, int);
            const char* question;
        } entries[] = {
            { "RES", &TAVIAPP::updatedevice, "Update all instances of device 'RES'?" },
            { "NOWHERE", &TAVIAPP::updatesymbol, "Update all instances of symbol 'NOWHERE'?" },
        };
        for (const auto& entry : entries) {
            window.messages.clear();
            window.answer = IDNO;
            // The update's return is checked against the modified flag, so the flag is set before
            // each call.
            tavi.geteditstatus().modified = 0;
            // With 0 as the second argument the user is asked. No returns 0, and so does yes,
            // since nothing newer is found.
            EXPECT_EQ((tavi.*entry.update)(entry.name, 0), 0);
            EXPECT_EQ(window.messages, std::vector<std::string> { entry.question });
            window.answer = IDYES;
            EXPECT_EQ((tavi.*entry.update)(entry.name, 0), 0) << "asked, found nothing newer";
            tavi.geteditstatus().modified = 1;
            // With 1 the update asks nothing, as the unchanged message count shows, and returns 1
            // while modified was 1.
            EXPECT_EQ((tavi.*entry.update)(entry.name, 1), 1) << "the changed flag as it was";
            EXPECT_EQ(window.messages.size(), 2u) << "quiet";
        }
        // After both entries, neither the part's device, the loaded device nor the symbol has been
        // replaced.
        EXPECT_EQ(part->getdevice(), loaded);
        EXPECT_EQ(tavi.getdevices()["RES"], loaded);
        EXPECT_EQ((*getdesign().symbols)["NOWHERE"], drawn);
    });
}

TEST_F(TaviBlocks, PickingANewerVersionOfAPlacedDeviceAsksOnceAndUpdatesEveryCopyInOneUndoStep)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNPROJECT project;
        // The design gets a project for this test and is detached from it before the test ends.
        getdesign().setproject(&project);
        COMPONENT* first = draw(tavi);
        DEVICE* loaded = first->getdevice();
        // A second copy of the same device, so the update must reach every instance.
        auto* second = new COMPONENT(CTS(POINT(10 * G, 2 * G)), loaded, 0);
        getobjectlist()->add(second, 1);

        // A library holding the device in a version of its own date.
        const std::string path = towindowspath((vkt::test::makeTempSubfolder("newer") / "NEWER.LIB").string());
        std::string error;
        ASSERT_TRUE(DLIB::create(path.c_str(), "DEVICE LIBRARY", 10, error)) << error;
        DLIB library(path.c_str(), 0, nullptr);
        ASSERT_EQ(library.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
        DPKB record(64, DPKB_WORD32);
        // The loaded device is packed and added to the new library under the same name, giving a
        // library entry with a creation date the loaded device lacks.
        ASSERT_TRUE(loaded->pack(record));
        library.add("RES", record);

        LIBSELECTOR* page = tavi.getdeviceselector();
        ASSERT_NE(page, nullptr);
        window.answer = IDNO;
        // Reading the library's version may warn of its pin types first; the question comes last.
        const auto questions = [&] {
            // Counts only messages starting with "Update all instances", since reading the library
            // may add pin-type warnings before them.
            return std::count_if(window.messages.begin(), window.messages.end(),
                [](const std::string& text) { return text.rfind("Update all instances", 0) == 0; });
        };
        {
            // A library browser of another module sends its pick with its own context current.
            MODULESCOPE caller(&process);
            // The pick is sent with the calling process's context current, as a library browser of
            // another module sends it.
            page->getbrowser()->pickobject("RES", 0, &library, tavi.hwnd);
        }
        ASSERT_EQ(questions(), 1) << ::testing::PrintToString(window.messages);
        // The loaded device's creation date reads as unknown because its created stamp is 0.
        EXPECT_EQ(window.messages.back().rfind("Update all instances of device 'RES'?\n\nThe schematic device was "
                                           "created on an unknown date.\nThe library device was created on ",
                      0),
            0u)
            << window.messages.back();
        EXPECT_EQ(first->getdevice(), loaded) << "answered no";

        window.answer = IDYES;
        page->getbrowser()->pickobject("RES", 0, &library, tavi.hwnd);
        // The count rises by one for this pick, so a pick that updates both parts asks only once.
        EXPECT_EQ(questions(), 2) << "asked once for the pick";
        auto* fresh = static_cast<DEVICE*>(tavi.getdevices()["RES"]);
        EXPECT_NE(fresh->created, 0u);
        EXPECT_EQ(first->getdevice(), fresh);
        EXPECT_EQ(second->getdevice(), fresh);
        EXPECT_STREQ(page->ptr()->name, "RES") << "the pick is the page's current entry";

        // One Undo must restore the old device in the loaded set and in both parts, so the update
        // forms a single undo step.
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(static_cast<DEVICE*>(tavi.getdevices()["RES"])->created, 0u) << "one step undoes the update";
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
            if (auto* part = dynamic_cast<COMPONENT*>(item)) {
                EXPECT_EQ(part->getdevice()->created, 0u);
            }
        }
        getdesign().setproject(nullptr);
    });
}

} // namespace
