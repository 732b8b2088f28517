// A project clip placed in the schematic window through the clip server: dragged into place, its
// parts become new parts of the design with references of their own; and a project whose design is
// too old for the program says so.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/files/vfnumbers.h"
#include "framework/documents/applnarchive.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/gdi.h"
#include "platform/win/messagebox.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tests/drawncircuit.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/designfile.h"

namespace {

using tavitest::withtavi;

// G is the grid step from the test helpers; the drop point below lies ten of these steps above the
// view centre.
constexpr int G = tavitest::G;

// The REF property of every object on the current sheet is collected, skipping objects that have
// none; a multiset keeps a duplicated reference twice, so the comparison would fail on it.
std::multiset<std::string> references()
{
    std::multiset<std::string> found;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (const char* reference = item->getprop("REF"))
            found.insert(reference);
    return found;
}

// A picture's size and how many of its pixels are not white; the picture deleted.
struct PICTURE {
    int width = 0;
    int height = 0;
    int drawn = 0;
};

// Zeros are returned when the handle is null, GetObjectA fails, or the bitmap has no bmBits. Each
// pixel is read as a 32-bit word whose low 24 bits are compared with white, so alpha is ignored.
// The bitmap is deleted only on the path that reads it.
PICTURE lookat(HBITMAP picture)
{
    PICTURE seen;
    BITMAP shape {};
    if (!picture || !GetObjectA(picture, sizeof shape, &shape) || !shape.bmBits)
        return seen;
    seen.width = shape.bmWidth;
    seen.height = shape.bmHeight;
    const auto* pixels = static_cast<const uint32_t*>(shape.bmBits);
    for (int i = 0; i < seen.width * seen.height; ++i)
        seen.drawn += (pixels[i] & 0xFFFFFF) != 0xFFFFFF;
    DeleteObject(picture);
    return seen;
}

TEST(TaviClipPlacing, AClipDraggedIntoPlaceBringsNewPartsWithReferencesOfTheirOwn)
{
    tavitest::withcircuit([](TAVIAPP& tavi, tavitest::CIRCUIT&, auto&) {
        auto* clips = static_cast<ICLIPSERVER*>(tavi.queryinterface(IID_CLIPSERVER));
        DESIGN& design = getdesign();
        // The sheet is stored, then every object and wire is tagged, so that saveclip exports the
        // whole current sheet.
        design.storesheet();
        CDBCORE& cdb = *design.getcdb();
        getobjectlist()->tagall();
        getwirelist()->tagall();
        APPLNARCHIVE archive;
        SNIPPET* exported = cdb.addsnippet(design.getcurrentsheet());
        ASSERT_TRUE(clips->saveclip("DESIGN.SEC", archive, exported));
        // The clip's picture for the project.
        const PICTURE picture = lookat(exported->thumbnail);
        // lookat has already deleted the bitmap, so the handle is cleared rather than left
        // pointing at a deleted picture.
        exported->thumbnail = nullptr;
        EXPECT_EQ(picture.width, 256);
        EXPECT_EQ(picture.height, 256);
        EXPECT_GT(picture.drawn, 500) << "the tagged parts and wire drawn";
        // Clearing the tags makes the next save one with no selection.
        tavi.cleartags();
        SNIPPET* nothing = cdb.addsnippet(design.getcurrentsheet());
        // A 1x1 bitmap in the thumbnail lets the test see saveclip delete it and set the field to
        // null.
        const HBITMAP held = CreateCompatibleBitmap(nullptr, 1, 1);
        nothing->thumbnail = held;
        ASSERT_TRUE(clips->saveclip("NOTHING.SEC", archive, nothing));
        EXPECT_EQ(nothing->thumbnail, nullptr) << "no selection, no picture";
        BITMAP gone {};
        EXPECT_EQ(GetObjectA(held, sizeof gone, &gone), 0) << "the picture it held is deleted";

        SNIPPET* imported = cdb.addsnippet(design.getcurrentsheet());
        ASSERT_TRUE(clips->loadclip("DESIGN.SEC", archive, imported));
        const POINT centre = tavi.geteditstatus().viewcentre;
        const POINT drop = centre + POINT(0, -10 * G);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        tavitest::pointat(tavi, centre);
        // The pointer is first placed at the view centre, and the click at the drop point is
        // queued before placeclip runs. The watchdog's scope covers only the placeclip call.
        for (const inputtest::EVENT& event : tavitest::clickat(tavi, drop))
            inputtest::queue(view, event);
        {
            inputtest::WATCHDOG watchdog;
            ASSERT_TRUE(clips->placeclip(imported, cdb, 0));
        }
        // Queued events that placeclip left are delivered here. After that the sheet holds four
        // objects and two wires, and the references run R1 to R4 with no repeats.
        inputtest::deliver();
        EXPECT_EQ(getobjectlist()->count(), 4);
        EXPECT_EQ(getwirelist()->count(), 2);
        EXPECT_EQ(references(), (std::multiset<std::string> { "R1", "R2", "R3", "R4" }))
            << "the clip's parts are numbered anew";
        // The sheet is stored before the database is searched for the new parts R3 and R4.
        design.storesheet();
        EXPECT_NE(cdb.findpart(design.getcurrentsheet(), "R3"), nullptr);
        EXPECT_NE(cdb.findpart(design.getcurrentsheet(), "R4"), nullptr);
    });
}

TEST(TaviClipPlacing, ADesignTooOldForTheProgramIsToldAsSuch)
{
    // The variable is static so that the capture-less lambda, which must convert to a plain hook
    // function, can write to it.
    static std::string told;
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            told = text;
            return IDOK;
        });
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        APPLNARCHIVE archive;
        VFILE& file = archive.openfile("OLD.DSN", nullptr);
        file.write(DESIGNMAGIC, DESIGNMAGICSIZE);
        // The header is all zeros apart from the version at bytes 148 and 149, low byte first: 200
        // % 256 is 200 and 200 / 256 is 0.
        unsigned char header[180] = {};
        header[148] = 200 % 256; // the version: older than any the program converts
        header[149] = 200 / 256;
        file.write(header, sizeof header);
        archive.closefile(file, 0);
        // The load is refused, and the hook's text must contain "too old"; the hook returns IDOK,
        // so no dialog waits for an answer.
        EXPECT_FALSE(server->loaddocument("OLD.DSN", archive));
        EXPECT_NE(told.find("too old"), std::string::npos) << told;
        // The previous hook is restored and a new document opened, so later tests start from
        // neither this hook nor the failed load.
        setmessageboxhook(previous);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

} // namespace
