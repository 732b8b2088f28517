// Decompose and Make Symbol over tagged objects: a decomposed component's pieces compile back into
// the device they came from, untagged objects stay whole; a symbol takes the tagged drawing about
// its origin marker or the tagged objects' centre, and nothing tagged makes nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "platform/kelmar/primitives.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/libtools/decompose.h"
#include "schematic/libtools/librarycompile.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "testsupport/temp_folder.h"

namespace {

// Fixture that counts the current sheet's objects by type and tags objects for `decomposetagged`
// and `makesymbol`.
class Decompose : public NetlistDesign {
protected:
    template <class T> int onsheet() const
    {
        // Walks the object list from `first` through `getnext`. It counts each object that
        // `dynamic_cast` accepts as a `T`, so subclasses of `T` count too.
        int n = 0;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            n += dynamic_cast<T*>(item) != nullptr;
        return n;
    }
    // Sets `OBJ_TAGGED` on the object; the operations under test take only tagged objects.
    static void tag(BASE* item) { item->setflags(OBJ_TAGGED); }
};

TEST_F(Decompose, AComponentBecomesPiecesThatCompileBackIntoItsDevice)
{
    COMPONENT* part = place(device("OPAMP", { { "IN", "1" }, { "OUT", "2" } }, "*COMPONENT\nTOL=5%\n"), "U1");
    place(device("OTHER", { { "A", "1" } }, ""), "U2");
    tag(part);
    // The return is the number of components taken apart: only the tagged U1, so 1.
    EXPECT_EQ(decomposetagged(*design), 1);
    EXPECT_EQ(onsheet<COMPONENT>(), 1) << "the untagged part stays";
    // The two device pins become two pin objects, and the properties become one script next to the
    // body's drawing.
    EXPECT_EQ(onsheet<PINOBJ>(), 2);
    EXPECT_EQ(onsheet<SCRIPT>(), 1);
    EXPECT_GE(onsheet<GRAPHIC>(), 1);
    EXPECT_EQ(decomposetagged(*design), 0) << "nothing tagged any more";

    // The pieces inside a bounding box are the device again.
    getobjectlist()->add(new BOUNDBOX(BOX(-INCH, -INCH, 5 * INCH, 5 * INCH)), 1);
    // The bounding box spans −1 to 5 inches and so takes in U1's pieces. The compile below then
    // gathers them as one device.
    const std::string path = towindowspath((vkt::test::makeTempSubfolder("decompose") / "BACK.LIB").string());
    std::string error;
    ASSERT_TRUE(DLIB::create(path.c_str(), "DEVICE LIBRARY", 16, error)) << error;
    DLIB library(path.c_str(), 1, classifydevice);
    ASSERT_EQ(library.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    // The untagged part compiles on its own as well.
    const LIBRARYCOMPILE compiled = compiletolibrary(*design, library, { 0, 0, 0 });
    // Two devices: OPAMP rebuilt from the pieces, plus OTHER from the untagged U2.
    ASSERT_EQ(compiled.devices, 2);
    uint32_t created = 0;
    std::unique_ptr<DPKB> packed(library.read("OPAMP", created, error));
    ASSERT_TRUE(packed) << error;
    DEVICE back("OPAMP");
    // The rebuilt device keeps the pin order and numbers, and the component's `TOL` property from
    // the script.
    ASSERT_TRUE(back.unpack(*packed));
    ASSERT_EQ(back.numpins(), 2);
    EXPECT_STREQ(back.getpin(0)->getname(nullptr), "IN");
    EXPECT_STREQ(back.getpin(1)->getnumber(nullptr), "2");
    EXPECT_NE(std::string(back.getproperties().text).find("TOL=5%"), std::string::npos);
}

TEST_F(Decompose, ASymbolIsDrawnAboutItsOriginMarkerElseTheTaggedCentre)
{
    const BOX square(2 * INCH, 2 * INCH, 4 * INCH, 4 * INCH);
    auto* drawing = new GRAPHIC(new PR_BOX(square, library.style));
    getobjectlist()->add(drawing, 1);
    // With nothing tagged no symbol is made at all.
    EXPECT_EQ(makesymbol("EMPTY"), nullptr) << "nothing tagged";
    tag(drawing);
    std::unique_ptr<SYMBOL> centred = makesymbol("CENTRED");
    ASSERT_NE(centred, nullptr);
    // With no marker the origin is the tagged objects' centre. The square spanning 2–4 inches has
    // its centre at (3,3) inches, so the symbol's shape centres on (0,0).
    EXPECT_EQ(centred->occa(OCCA_SHAPE).centre(), POINT(0, 0));

    library.add("$MKRORIGIN");
    // The origin marker sits at (2,2) inches, the square's lower-left corner.
    auto* origin
        = new GRAPHIC(new PR_SYM(CTS(POINT(2 * INCH, 2 * INCH)), library.get("$MKRORIGIN"), library.style));
    getobjectlist()->add(origin, 1);
    tag(origin);
    std::unique_ptr<SYMBOL> marked = makesymbol("$TERMARKED");
    ASSERT_NE(marked, nullptr);
    EXPECT_STREQ(marked->name, "$TERMARKED");
    const BOX shape = marked->occa(OCCA_SHAPE);
    // Moved by the marker, the square's (2,2)–(4,4) inches becomes (0,0)–(2,2) inches.
    EXPECT_EQ(POINT(shape.x1, shape.y1), POINT(0, 0)) << "the marker's corner is the origin";
    EXPECT_EQ(POINT(shape.x2, shape.y2), POINT(2 * INCH, 2 * INCH));
}

} // namespace
