/*
 * Tests the schematic block operations (rotate and mirror, align, delete, the moving and checking
 * of project clips, copy and move by drag, and clipboard copy and paste) on the demo editor's
 * view. BLOCKSHEET is the BLOCKHOST handed to every operation: it empties the design when built
 * and when destroyed, so each sheet starts blank, and it records the messages, errors, questions
 * and undo frames the operations produce. Its confirm returns the value in answer. Drags are
 * driven by queuing mouse events through withinput before the operation runs, so the operation's
 * own loop reads them. Results are read back from the object list, mostly as the low corners of
 * the drawn boxes.
 */
#include "schematic/editing/blockops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/editor/editstatus.h"
#include "framework/input/tests/inputtest.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/primitives.h"
#include "schematic/design/design.h"
#include "schematic/editing/clipboardops.h"
#include "schematic/editing/placeobject.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

// The grid step of these tests: the sheet snaps to it, and every position and size is written as a
// multiple of it.
constexpr int G = 254000;

// The editor of the tests: the demo editor's view, 100 pixels to the inch around the origin, the
// cursor snapped to a tenth of an inch, on the design's current sheet; what the operations asked
// and told is recorded, and the questions are answered with answer.
class BLOCKSHEET final : public BLOCKHOST {
public:
    BLOCKSHEET(DEMOEDITOR& demo, APPLNVIEWDVC& device)
        : demo(demo)
        , device(device)
    {
        // The view is set before the snap, and the design is reset before its sheet box is read
        // into the extent, so the extent is that of the empty design.
        demo.setview(100, POINT(0, 0));
        POINT origin;
        device.setsnap(origin, G, G, 1);
        getdesign().reset();
        status.snapvalue = G;
        status.extent = getdesign().getsheetbox();
        // No command is current, so no operation sees one left over from an earlier test.
        status.command = 0;
    }
    // Together with the reset in the constructor, this lets a test build a new sheet for each case
    // and start with no objects from the case before.
    ~BLOCKSHEET() { getdesign().reset(); }

    APPLNVIEWDVC* getview() override { return &device; }
    APPLNVIEWHOST* getviewhost() override { return &demo; }
    APPLNEDITSTATUS& getstatus() override { return status; }
    // Reports whether a point of invocation exists by returning given, with that point in invoked;
    // given is 0 unless a test sets it.
    int getinvocation(POINT& at) override
    {
        at = invoked;
        return given;
    }
    POINT getviewcentre() override { return POINT(0, 0); }
    void openframe() override { ++frames; }
    void followwires(const BOX* area, const POINT* offset) override
    {
        // Wires are followed only within the status extent, which is the sheet box of the reset
        // design.
        getwirelist()->followwires(area, offset, status.extent);
    }
    void refresh(int redraw) override { }
    // The count of the refusal alone, every other message by its number.
    const char* message(unsigned long id) override
    {
        // Only the refusal text carries a format, so an error built from it reads, for example,
        // "refused 2" when two objects refuse; every other id comes back as "#" plus its number,
        // such as "#12040", which the tests compare directly. The pointer returned points into
        // texts.
        texts.push_back(id == MSG_CANNOTTRANSFORM ? "refused %d" : "#" + std::to_string(id));
        return texts.back().c_str();
    }
    void error(const char* text) override { errors.push_back(text); }
    int confirm(const char* text) override
    {
        // Each question is kept in order, so a test can check both how many were asked and which
        // message was used.
        questions.push_back(text);
        return answer;
    }

    // Converts a world point to the client pixel where a mouse event must land to hit it.
    tagPOINT at(POINT world) const { return device.world2client(world); }
    // With the pointer away from where a drag starts, queues the events, then runs the operation.
    template <class OPERATION> int withinput(const std::vector<EVENT>& events, OPERATION operation)
    {
        // The pointer is moved and delivered first, so the queued events are the only input the
        // operation reads after it starts.
        mouse(device, WM_MOUSEMOVE, at(POINT(-20 * G, -20 * G)));
        deliver();
        for (const EVENT& event : events)
            queue(device, event);
        WATCHDOG watchdog;
        // The operation runs while the watchdog is alive and reads the queued events from inside
        // its own loop.
        return operation();
    }
    template <class T> T* add(T* object)
    {
        // Returns the same pointer with its own type, so a call can continue, as in
        // add(graphic(...))->tag().
        getobjectlist()->add(object, 1);
        return object;
    }

    DEMOEDITOR& demo;
    APPLNVIEWDVC& device;
    APPLNEDITSTATUS status;
    POINT invoked;
    // Stays 0 unless a test sets a point of invocation.
    int given = 0;
    // The default of 1 agrees to every confirmation; a test sets 0 to decline.
    int answer = 1;
    // Counts openframe calls, one for each undo frame an operation opens.
    int frames = 0;
    std::vector<std::string> texts;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
};

BOX body(POINT at, int width = 2 * G, int height = G)
{
    // A box grows right and up from its low corner; the default is two steps wide and one step
    // high.
    return BOX(at.x, at.y, at.x + width, at.y + height);
}

GRAPHIC* graphic(const BOX& box)
{
    // A box primitive drawn in the first graphic style, so every drawing in these tests has the
    // same pen.
    return new GRAPHIC(new PR_BOX(box, *graphicstyles().get(0)));
}

// A drawing's area reaches half its pen beyond its box.
int halfpen()
{
    // The probe is never added to the list, so unique_ptr deletes it.
    std::unique_ptr<GRAPHIC> probe(graphic(BOX(0, 0, G, G)));
    // The probe's box starts at x = 0, so its area's x1 equals minus half the pen; if the pen
    // reaches 3 units out, x1 is -3 and this returns 3.
    return -probe->getarea(AREACODES(AREA_BODY)).x1;
}

// The low corners of the boxes drawn, in drawing order.
std::vector<POINT> lowcorners()
{
    const int pen = halfpen();
    std::vector<POINT> corners;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        const BOX box = item->getarea(AREACODES(AREA_BODY));
        // Adding half the pen back turns each area corner into the corner of the box as it was
        // given, so results compare to exact grid multiples.
        corners.emplace_back(box.x1 + pen, box.y1 + pen);
    }
    return corners;
}

TEST(BlockRotate, RefusedWithTheCountOfObjectsThatCannotTurnAndNothingChanges)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        auto* sub = sheet.add(new SUBCIRCUIT(body(POINT(0, 0))));
        GRAPH* graph = sheet.add(makegraphkind("ANALOGUE", body(POINT(4 * G, 0), 4 * G, 3 * G)));
        GRAPHIC* drawing = sheet.add(graphic(body(POINT(-4 * G, 0))));
        // All three objects are tagged, so the block holds the sub-circuit and the graph, which
        // cannot turn, and the drawing, which can.
        getobjectlist()->tagall();
        const BOX before[] = { sub->getarea(AREACODES(0)), graph->getarea(AREACODES(0)), drawing->getarea(AREACODES(0)) };

        // A quarter turn (900) is refused as a whole: the count of objects that refuse goes into
        // the message, and the drawing does not move either.
        EXPECT_EQ(blockrotate(sheet, 900, 0, 0), 0);
        EXPECT_EQ(sheet.errors, std::vector<std::string> { "refused 2" });
        EXPECT_EQ(sub->getarea(AREACODES(0)), before[0]);
        EXPECT_EQ(graph->getarea(AREACODES(0)), before[1]);
        EXPECT_EQ(drawing->getarea(AREACODES(0)), before[2]) << "the drawing waits for the others";

        // A mirror is a transform too.
        EXPECT_EQ(blockrotate(sheet, 0, 1, 0), 0);
        EXPECT_EQ(sheet.errors.back(), "refused 2");

        // 2D graphics alone turn by any angle.
        sub->untag();
        graph->untag();
        sheet.errors.clear();
        // With only the drawing tagged, even an eighth turn (450) succeeds and changes its area.
        EXPECT_EQ(blockrotate(sheet, 450, 0, 0), 1);
        EXPECT_TRUE(sheet.errors.empty());
        EXPECT_NE(drawing->getarea(AREACODES(0)), before[2]);
    });
}

TEST(BlockRotate, OneSelectedObjectTurnsAboutItsOwnSnappedOrigin)
{
    schematictest::SYMBOLFIXTURE symbols;
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        DEVICE* resistor = placetest::makedevice(symbols, "RES", 4 * G, G);
        getdesign().devices->add(resistor);
        const POINT origin(3 * G, 2 * G);
        auto* part = sheet.add(new COMPONENT(CTS(origin), resistor, 0));
        auto* other = sheet.add(new COMPONENT(CTS(POINT(-6 * G, 0)), resistor, 0));
        // The part enters the selection through the status tags, not through tag(), and is the
        // only selected object.
        sheet.status.tags.addobject(part);
        // Invoked far away: the part's own origin is the pivot.
        sheet.given = 1;
        sheet.invoked = POINT(-8 * G, -8 * G);

        EXPECT_EQ(blockrotate(sheet, -900, 0, 1), 1);
        // The turn is stored as -900 + 3600 = 2700, and the offset stays at the origin, since the
        // part turns about its own origin and not about the far point of invocation.
        EXPECT_EQ(part->getplacement(), CTS(origin, -900 + 3600, 0)) << "turned in place";
        EXPECT_EQ(other->getplacement(), CTS(POINT(-6 * G, 0))) << "untouched";
    });
}

// Three boxes: (0,0)-(2,2), (4,4)-(6,8), (-4,2)-(0,4), in grid steps; their union (-4,0)-(6,8),
// centre (1,4).
struct ALIGNCASE {
    int mode;
    // For example, ALIGN_RIGHT moves every right edge to the union's right edge at x = 6, so boxes
    // 2, 2 and 4 steps wide get low x 4, 4 and 2.
    std::vector<POINT> lowcorners; // each box's low corner afterwards, in grid steps
};

TEST(BlockAlign, EveryModeMovesEachBoxToTheEdgeOrCentreOfTheirUnion)
{
    const std::vector<ALIGNCASE> cases = {
        { ALIGN_LEFT, { { -4, 0 }, { -4, 4 }, { -4, 2 } } },
        { ALIGN_CENTREVERTICALLY, { { 0, 0 }, { 0, 4 }, { -1, 2 } } },
        { ALIGN_RIGHT, { { 4, 0 }, { 4, 4 }, { 2, 2 } } },
        { ALIGN_TOP, { { 0, 6 }, { 4, 4 }, { -4, 6 } } },
        { ALIGN_CENTREHORIZONTALLY, { { 0, 3 }, { 4, 2 }, { -4, 3 } } },
        { ALIGN_BOTTOM, { { 0, 0 }, { 4, 0 }, { -4, 0 } } },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        for (const ALIGNCASE& c : cases) {
            // A new sheet for each case resets the design, so the boxes always start where boxes
            // places them.
            BLOCKSHEET sheet(demo, device);
            const BOX boxes[] = { BOX(0, 0, 2 * G, 2 * G), BOX(4 * G, 4 * G, 6 * G, 8 * G), BOX(-4 * G, 2 * G, 0, 4 * G) };
            for (const BOX& box : boxes)
                sheet.add(graphic(box));
            getobjectlist()->tagall();
            // ALIGN_BOUNDS aligns by the objects' boxes, unlike ALIGN_CONNECTIONS in the next
            // test.
            EXPECT_EQ(blockalign(sheet, c.mode, ALIGN_BOUNDS), 1) << c.mode;
            std::vector<POINT> expected;
            for (POINT corner : c.lowcorners)
                expected.emplace_back(corner.x * G, corner.y * G);
            EXPECT_EQ(lowcorners(), expected) << "mode " << c.mode;
        }
    });
}

TEST(BlockAlign, ConnectionPointsIgnoreObjectsWithoutAShownPinAndNothingTaggedIsTold)
{
    schematictest::SYMBOLFIXTURE symbols;
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        // With nothing tagged the operation returns 0 and reports one message, with no other
        // effect.
        EXPECT_EQ(blockalign(sheet, ALIGN_LEFT, ALIGN_CONNECTIONS), 0);
        EXPECT_EQ(sheet.errors, std::vector<std::string> { "#12040" });

        DEVICE* resistor = placetest::makedevice(symbols, "RES", 4 * G, G);
        getdesign().devices->add(resistor);
        auto* left = sheet.add(new COMPONENT(CTS(POINT(0, 0)), resistor, 0));
        auto* right = sheet.add(new COMPONENT(CTS(POINT(10 * G, 3 * G)), resistor, 0));
        // A drawing has no pins: it neither moves nor widens the target.
        GRAPHIC* drawing = sheet.add(graphic(body(POINT(-20 * G, 0))));
        const BOX drawn = drawing->getarea(AREACODES(AREA_BODY));
        getobjectlist()->tagall();
        EXPECT_EQ(blockalign(sheet, ALIGN_LEFT, ALIGN_CONNECTIONS), 1);
        EXPECT_EQ(left->getplacement().offset(), POINT(0, 0));
        // Both resistors use one device, so aligning their pins to the left gives them the same x;
        // right keeps its y of 3 steps, and left does not move because it is already leftmost
        // among objects with pins.
        EXPECT_EQ(right->getplacement().offset(), POINT(0, 3 * G));
        // If the drawing at -20 steps counted, both parts would move far to the left.
        EXPECT_EQ(drawing->getarea(AREACODES(AREA_BODY)), drawn);
    });
}

TEST(BlockDelete, TakesTheTaggedObjectsAndNothingWhenNothingIsTagged)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        GRAPHIC* kept = sheet.add(graphic(body(POINT(0, 0))));
        // Nothing is tagged yet, so the delete returns 0 and kept survives.
        EXPECT_EQ(blockdelete(sheet), 0);
        GRAPHIC* gone = sheet.add(graphic(body(POINT(4 * G, 0))));
        gone->tag();
        EXPECT_EQ(blockdelete(sheet), 1);
        BOX old, now;
        getobjectlist()->update(old, now);
        // After the update only the untagged drawing remains.
        ASSERT_EQ(getobjectlist()->count(), 1);
        EXPECT_EQ(getobjectlist()->first(), kept);
    });
}

// Three parts bound in the design database: the first two belong to one project clip, the third
// to another; a drawing belongs to none.
class ProjectClips : public ::testing::Test {
protected:
    void draw(BLOCKSHEET& sheet)
    {
        DEVICE* resistor = placetest::makedevice(symbols, "RES", 4 * G, G);
        getdesign().devices->add(resistor);
        // The parts are six steps apart along x, so they do not overlap.
        for (int i = 0; i < 3; ++i)
            parts[i] = sheet.add(new COMPONENT(CTS(POINT(i * 6 * G, 0)), resistor, 0));
        drawing = sheet.add(graphic(body(POINT(-6 * G, 0))));
        // The sheet is synced first so that each part has an element in the design database; the
        // assertion below checks this.
        getdesign().syncsheet(0, nullptr);
        CDBCORE& cdb = *getdesign().getcdb();
        // Two clips of the current sheet; the loop below binds the first two parts to pair and the
        // third to single.
        pair = cdb.addsnippet(getdesign().getcurrentsheet());
        single = cdb.addsnippet(getdesign().getcurrentsheet());
        for (int i = 0; i < 3; ++i) {
            ELEMENT* element = cdb.getelement(parts[i]->getelementid());
            ASSERT_NE(element, nullptr);
            element->snippet = i < 2 ? pair : single;
        }
    }
    schematictest::SYMBOLFIXTURE symbols;
    COMPONENT* parts[3] {};
    GRAPHIC* drawing = nullptr;
    SNIPPET* pair = nullptr;
    SNIPPET* single = nullptr;
};

TEST_F(ProjectClips, AClipMovesWithItsObjectsAndLosesItsAreaWhenOnlyPartOfItMoves)
{
    // The move is by (G, -G), so a clip whose area moves goes from (0,0)-(G,G) to (G,-G)-(2G,0).
    const BOX area(0, 0, G, G);
    const BOX moved(G, -G, 2 * G, 0);
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        draw(sheet);
        const struct {
            const char* what;
            std::vector<BASE*> block;
            BOX pair;
            BOX single;
            int result;
        } cases[] = {
            { "both clips whole", { parts[0], parts[1], parts[2] }, moved, moved, 0 },
            { "one of the pair's parts", { parts[0] }, VOIDBOX, area, 1 },
            { "the single clip with a drawing", { parts[2], drawing }, area, moved, 0 },
            { "no clip's object", { drawing }, area, area, 1 },
        };
        for (const auto& c : cases) {
            // Both clips get their area back before each case, so each case starts from the same
            // state.
            pair->area = area;
            single->area = area;
            SELECTION block;
            for (BASE* object : c.block)
                block.addobject(object);
            // When a block holds every object of a clip, that clip's area moves. When it holds
            // only some of them, the area becomes VOIDBOX. A drawing in the block does not stop a
            // clip from moving. The value returned differs between these cases as listed.
            EXPECT_EQ(movesnippets(block, POINT(G, -G)), c.result) << c.what;
            EXPECT_EQ(pair->area, c.pair) << c.what;
            EXPECT_EQ(single->area, c.single) << c.what;
        }
    });
}

TEST_F(ProjectClips, DeletingObjectsOfAClipAsksFirstAndTheClipGoesOnlyWhenTheUserAgrees)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        draw(sheet);
        CDBCORE& cdb = *getdesign().getcdb();
        SELECTION none;
        none.addobject(drawing);
        // The drawing belongs to no clip, so the check passes and asks nothing.
        EXPECT_EQ(checksnippets(sheet, none), 1);
        EXPECT_TRUE(sheet.questions.empty()) << "no clip, no question";

        SELECTION one;
        one.addobject(parts[1]);
        sheet.answer = 0;
        // parts[1] belongs to the pair, so the user is asked; with answer 0 the check fails and
        // both clips stay in the database.
        EXPECT_EQ(checksnippets(sheet, one), 0);
        EXPECT_EQ(sheet.questions, std::vector<std::string> { "#12041" });
        EXPECT_EQ(cdb.numsnippets(), 2) << "declined: the clips stay";

        // A selection by box holds no objects: the tagged ones count.
        parts[1]->tag();
        sheet.answer = 1;
        SELECTION boxed(BOX(-G, -G, G, G));
        // The box holds parts[1] only through its tag. The user agrees, and the pair's clip is
        // removed, which frees parts[0] and leaves the single clip in place.
        EXPECT_EQ(checksnippets(sheet, boxed), 1);
        EXPECT_EQ(sheet.questions.size(), 2U);
        EXPECT_EQ(cdb.numsnippets(), 1);
        EXPECT_EQ(cdb.getelement(parts[0]->getelementid())->snippet, nullptr) << "the pair's other part is free";
        EXPECT_EQ(cdb.getelement(parts[2]->getelementid())->snippet, single);
    });
}

std::vector<EVENT> clickat(const BLOCKSHEET& sheet, POINT world)
{
    // A move, a press and a release at one point, the drop that ends a drag.
    return { move(sheet.at(world)), press(WM_LBUTTONDOWN, sheet.at(world)), press(WM_LBUTTONUP, sheet.at(world)) };
}

TEST(BlockCopy, ACopyPerDropUntilOneIsDroppedWhereTheLastWent)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        // The block runs from (0,0) to (2G,G), so its bottom-right corner, where the first drag
        // starts, is (2G,0).
        sheet.add(graphic(body(POINT(0, 0))))->tag();
        // Each drag starts at the block's bottom-right corner where the last copy went.
        std::vector<EVENT> events = clickat(sheet, POINT(6 * G, 0));
        for (const EVENT& event : clickat(sheet, POINT(6 * G, 3 * G)))
            events.push_back(event);
        for (const EVENT& event : clickat(sheet, POINT(6 * G, 3 * G)))
            events.push_back(event);
        EXPECT_EQ(sheet.withinput(events, [&] { return blockcopy(sheet); }), 1);
        EXPECT_EQ(lowcorners(), (std::vector<POINT> { POINT(0, 0), POINT(4 * G, 0), POINT(4 * G, 3 * G) }));
        EXPECT_EQ(sheet.frames, 2) << "an undo frame per copy";
    });
}

TEST(BlockMove, TheTaggedObjectsMoveByTheDrag)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BLOCKSHEET sheet(demo, device);
        sheet.add(graphic(body(POINT(0, 0))))->tag();
        sheet.add(graphic(body(POINT(-8 * G, 0))));
        // The drag starts at the tagged block's corner (2G,0), so a drop at (4G,-2G) moves it by
        // (2G,-2G); the untagged drawing stays at -8G.
        EXPECT_EQ(sheet.withinput(clickat(sheet, POINT(4 * G, -2 * G)), [&] { return blockmove(sheet); }), 1);
        EXPECT_EQ(lowcorners(), (std::vector<POINT> { POINT(2 * G, -2 * G), POINT(-8 * G, 0) }));
    });
}

// The bytes a copy of the sheet's tagged objects (or of the whole sheet) puts on the clipboard.
std::vector<unsigned char> copied(BLOCKSHEET& sheet)
{
    RAMFILE file;
    BOX area;
    // The area written out is not used here; the tests read the block's area from the header in
    // the bytes.
    EXPECT_EQ(copyblock(sheet, file, area), 1);
    return std::vector<unsigned char>(file.buffer, file.buffer + file.length);
}

class Clipboard : public ::testing::Test {
protected:
    // A component of a device that lives in the design's library only, and a drawing.
    void draw(BLOCKSHEET& sheet)
    {
        DEVICE* resistor = placetest::makedevice(symbols, "RES", 4 * G, G);
        getdesign().devices->add(resistor);
        part = sheet.add(new COMPONENT(CTS(POINT(2 * G, 2 * G)), resistor, 0));
        drawing = sheet.add(graphic(body(POINT(-6 * G, -2 * G))));
    }
    static std::vector<std::string> kinds()
    {
        std::vector<std::string> names;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
            auto* component = dynamic_cast<COMPONENT*>(item);
            // Components are named by their device, so the kind also shows that the device came
            // through the clipboard.
            names.push_back(component ? component->getdevice()->name : "graphic");
        }
        return names;
    }

    schematictest::SYMBOLFIXTURE symbols;
    COMPONENT* part = nullptr;
    GRAPHIC* drawing = nullptr;
};

TEST_F(Clipboard, AWholeSheetPastesInPlaceIntoAnEmptySheetAndAsksOnAFullOne)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        std::vector<unsigned char> bytes;
        {
            BLOCKSHEET sheet(demo, device);
            draw(sheet);
            bytes = copied(sheet);
            // The little-endian word at byte 16 is 1 when the copy took the whole sheet because
            // nothing was tagged.
            EXPECT_EQ(readle32(bytes.data() + 16), 1u) << "nothing tagged: the whole sheet";
        }
        // The first sheet is destroyed before this one is built, so this sheet starts from a reset
        // design with an empty device library.
        BLOCKSHEET sheet(demo, device);
        ASSERT_EQ(getdesign().devices->count, 0) << "a new design: the device comes with the clip";
        EXPECT_EQ(pasteblock(sheet, bytes.data(), bytes.size()), 1);
        EXPECT_TRUE(sheet.questions.empty()) << "an empty sheet takes it without asking";
        ASSERT_EQ(kinds(), (std::vector<std::string> { "RES", "graphic" }));
        auto* pasted = static_cast<COMPONENT*>(getobjectlist()->first());
        EXPECT_EQ(pasted->getplacement().offset(), POINT(2 * G, 2 * G)) << "in place, no drag";

        sheet.answer = 0;
        // On a sheet that is no longer empty the user is asked first; answer 0 leaves the two
        // objects and returns 0.
        EXPECT_EQ(pasteblock(sheet, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(sheet.questions, std::vector<std::string> { "#12037" });
        EXPECT_EQ(getobjectlist()->count(), 2) << "No pastes nothing";
    });
}

TEST_F(Clipboard, ATaggedBlockIsDraggedFromTheViewCentreAndDroppedWhereClicked)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        std::vector<unsigned char> bytes;
        {
            BLOCKSHEET sheet(demo, device);
            draw(sheet);
            part->tag();
            bytes = copied(sheet);
            // A tagged part was copied, so the whole-sheet word is 0 and the paste drags the
            // block.
            EXPECT_EQ(readle32(bytes.data() + 16), 0u);
        }
        BLOCKSHEET sheet(demo, device);
        // The block's snapped bottom-right corner is where the drag starts; the click drops it
        // three grid steps to the right.
        const BOX area(int32_t(readle32(bytes.data())), int32_t(readle32(bytes.data() + 4)),
            int32_t(readle32(bytes.data() + 8)), int32_t(readle32(bytes.data() + 12)));
        const int32_t w = area.x2 - area.x1;
        const int32_t h = area.y2 - area.y1;
        // Centred on the view's centre, snapped.
        BOX centred(w / 2 - w, h / 2 - h, w / 2, h / 2);
        centred.snap(POINT(), G);
        // The shift that takes the copied area to the snapped centred box, where the drag of the
        // pasted block starts.
        const POINT initial(centred.x1 - area.x1, centred.y1 - area.y1);
        // The drag is taken by the block's bottom-right corner, so dropping at that corner plus
        // three steps puts the part at its first position plus initial plus (3G, 0).
        const POINT drop = POINT(area.x2, area.y1) + initial + POINT(3 * G, 0);
        const int pasted = sheet.withinput({ move(sheet.at(drop)), press(WM_LBUTTONDOWN, sheet.at(drop)),
                                               press(WM_LBUTTONUP, sheet.at(drop)) },
            [&] { return pasteblock(sheet, bytes.data(), bytes.size()); });
        ASSERT_EQ(pasted, 1);
        ASSERT_EQ(kinds(), std::vector<std::string> { "RES" }) << "the tagged part alone";
        EXPECT_EQ(static_cast<COMPONENT*>(getobjectlist()->first())->getplacement().offset(),
            POINT(2 * G, 2 * G) + initial + POINT(3 * G, 0));
    });
}

TEST_F(Clipboard, OtherVersionsAndDamagedBlocksAreRefusedWithTheirMessage)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        std::vector<unsigned char> bytes;
        {
            BLOCKSHEET sheet(demo, device);
            draw(sheet);
            bytes = copied(sheet);
        }
        struct CASE {
            uint32_t version;
            const char* message;
        };
        for (const CASE& c : { CASE { 829, "Design clipboard is version 8.29" }, CASE { 831, "Design clipboard is version 8.31" } }) {
            BLOCKSHEET sheet(demo, device);
            std::vector<unsigned char> other = bytes;
            // The word at byte 20 is overwritten with another version number, and the paste must
            // refuse with the version shown in the error, 829 reading as 8.29.
            writele32(other.data() + 20, c.version);
            EXPECT_EQ(pasteblock(sheet, other.data(), other.size()), 0);
            EXPECT_EQ(sheet.errors, std::vector<std::string> { c.message });
            EXPECT_EQ(getobjectlist()->count(), 0);
        }
        const int32_t unit = fileunit;
        // Cuts at zero, inside the header, further in, and one byte short of the end; each must
        // add nothing and report exactly one error.
        for (size_t cut : { size_t(0), size_t(10), size_t(40), bytes.size() - 1 }) {
            BLOCKSHEET sheet(demo, device);
            EXPECT_EQ(pasteblock(sheet, bytes.data(), cut), 0) << cut;
            EXPECT_EQ(sheet.errors.size(), 1u) << cut;
            EXPECT_EQ(getobjectlist()->count(), 0) << "nothing of a damaged block, cut at " << cut;
            // fileunit must be back to its value from before the failed read.
            EXPECT_EQ(fileunit, unit);
        }
        const char text[] = "plain text from another program";
        BLOCKSHEET sheet(demo, device);
        // Bytes that are not a clipboard block are refused with one error.
        EXPECT_EQ(pasteblock(sheet, text, sizeof text), 0);
        EXPECT_EQ(sheet.errors.size(), 1u);
    });
}

} // namespace
