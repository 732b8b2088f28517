// Placed parts compiled into a device library, read back from the file: a component under its
// device's name, a bounding box's drawing under the name its text gives (none: nothing), pinout
// scripts under their bracketed names and a broken one ending the walk; and a sub-circuit's model
// file, which a part naming it then expands in a simulation netlist.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/containers/dpkb.h"
#include "platform/kelmar/primitives.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/libtools/librarycompile.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "testsupport/temp_folder.h"

namespace {

// Fixture that gives each test a new empty device library, `TARGET.LIB`, in a temporary subfolder,
// opened with `classifydevice`, beside the netlist design's sheet.
class LibraryCompile : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        // The folder is kept so tests can change the file's permissions or write model files
        // beside it.
        folder = vkt::test::makeTempSubfolder("compile");
        const std::string path = towindowspath((folder / "TARGET.LIB").string());
        std::string error;
        ASSERT_TRUE(DLIB::create(path.c_str(), "DEVICE LIBRARY", 64, error)) << error;
        target = std::make_unique<DLIB>(path.c_str(), 1, classifydevice);
        ASSERT_EQ(target->open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    }
    std::vector<std::string> entries() const
    {
        // Names are listed in the library's entry order, read through `count` and `entry`.
        std::vector<std::string> names;
        for (int i = 0; i < target->count(); ++i)
            names.push_back(target->entry(i)->name);
        return names;
    }
    // The stored device of that name as the library gives it back.
    std::unique_ptr<DEVICE> stored(const char* name)
    {
        // Reads the named entry and unpacks it into a `DEVICE` of the same name. A failed read or
        // unpack is recorded as a test failure, but a device is still returned, without the
        // unpacked contents.
        uint32_t created = 0;
        std::string error;
        std::unique_ptr<DPKB> packed(target->read(name, created, error));
        EXPECT_TRUE(packed) << error;
        auto device = std::make_unique<DEVICE>(name);
        if (packed) {
            EXPECT_TRUE(device->unpack(*packed));
        }
        return device;
    }
    SCRIPT* script(const char* text)
    {
        // Each script is placed at x = 10 inches times `next`, and `next` moves up one on each
        // call. Scripts therefore stay apart and sit on the list in the order they are made.
        auto* made = new SCRIPT(POINT(next++ * 10 * INCH, 0), text);
        getobjectlist()->add(made, 1);
        return made;
    }

    std::filesystem::path folder;
    std::unique_ptr<DLIB> target;
};

TEST_F(LibraryCompile, APlacedComponentCompilesUnderItsDeviceNameWithItsPropertiesHidden)
{
    // `TOL` is set on the placed component U1, not on the device.
    place(device("OPAMP", { { "IN", "1" }, { "OUT", "2" } }, ""), "U1")->getprops().settext("TOL=5%");
    const LIBRARYCOMPILE result = compiletolibrary(*design, *target, { 1, 1, 1 });
    EXPECT_EQ(result.devices, 1);
    EXPECT_EQ(result.scripts, 0);
    EXPECT_FALSE(result.failed());
    ASSERT_EQ(entries(), std::vector<std::string> { "OPAMP" });
    const auto device = stored("OPAMP");
    ASSERT_EQ(device->numpins(), 2);
    // The stored pins do not show their numbers, the stored text has no `NAME` property, and the
    // component's `TOL` is kept in braces.
    EXPECT_FALSE(device->getpin(0)->flags & PIN_NUMBERSHOWN) << "pin numbers hidden";
    const char* text = device->getproperties().text;
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text).find("NAME="), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("{TOL=5%}"), std::string::npos) << text;
}

TEST_F(LibraryCompile, ComponentsOfOneDeviceStoreItOnceAndTheRepeatsAreCounted)
{
    DEVICE* opamp = device("OPAMP", { { "IN", "1" }, { "OUT", "2" } }, "");
    place(opamp, "U1");
    // Three placements of OPAMP store it once; the two after the first are counted in `repeated`.
    place(opamp, "U2");
    place(opamp, "U3");
    place(device("RES", { { "A", "1" } }, ""), "R1");
    const LIBRARYCOMPILE result = compiletolibrary(*design, *target, {});
    EXPECT_EQ(result.devices, int(entries().size())) << "as many as the library holds";
    EXPECT_EQ(result.devices, 2);
    EXPECT_EQ(result.repeated, 2);
}

TEST_F(LibraryCompile, ABoundingBoxGathersItsDrawingUnderTheNameItsTextGives)
{
    // Only text whose `*DEVICE` block has a non-empty `NAME` stores a device, under that name. An
    // empty `NAME` or no `*DEVICE` block stores nothing.
    struct CASE {
        const char* text;
        std::vector<std::string> stored;
    };
    const CASE cases[] = {
        { "*DEVICE\nNAME=MYDEV\n*COMPONENT\nREF=X1\n", { "MYDEV" } },
        { "*DEVICE\nNAME=\n", {} },
        { "*COMPONENT\nREF=X1\n", {} },
    };
    for (const CASE& c : cases) {
        // The sheet is cleared and redrawn for each case, while the target library stays the same
        // across cases.
        getobjectlist()->clear();
        const BOX area(0, 0, 4 * INCH, 4 * INCH);
        getobjectlist()->add(new BOUNDBOX(area), 1);
        getobjectlist()->add(new GRAPHIC(new PR_BOX(BOX(INCH, INCH, 2 * INCH, 2 * INCH), library.style)), 1);
        getobjectlist()->add(new PINOBJ(CTS(POINT(INCH, INCH)), library.get("PIN900")), 1);
        getobjectlist()->add(new SCRIPT(POINT(INCH, 3 * INCH), c.text), 1);
        // Outside the box: not gathered.
        getobjectlist()->add(new SCRIPT(POINT(10 * INCH, 10 * INCH), "*DEVICE\nNAME=OUTSIDE\n"), 1);
        // The box spans 0–4 inches, so the script at (10,10) inches is not gathered and `OUTSIDE`
        // never becomes a device.
        const LIBRARYCOMPILE result = compiletolibrary(*design, *target, {});
        EXPECT_EQ(result.devices, static_cast<int>(c.stored.size())) << c.text;
        // The stored device's single pin is the `PINOBJ` placed at (1,1) inch inside the box.
        for (const std::string& name : c.stored)
            EXPECT_EQ(stored(name.c_str())->numpins(), 1) << c.text;
    }
}

TEST_F(LibraryCompile, PinoutScriptsCompileUnderBracketedNamesAndABrokenOneEndsTheWalk)
{
    // Scripts compile in placement order. BROKEN stops the walk, so LATER is never stored although
    // it is valid.
    script("*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"A\" = 1}\n");
    script("*PINOUT BROKEN\n{PIN \"A\" = \n");
    script("*PINOUT LATER\n{ELEMENTS=1}\n{PIN \"A\" = 2}\n");
    const LIBRARYCOMPILE result = compiletolibrary(*design, *target, {});
    EXPECT_EQ(result.scripts, 1);
    EXPECT_TRUE(result.failed());
    // The log starts with the bracketed name of the failed script, followed by what the pinout
    // compiler said.
    EXPECT_EQ(result.pinoutlog.rfind("Compiling [BROKEN]\n", 0), 0u) << result.pinoutlog;
    EXPECT_GT(result.pinoutlog.size(), std::string("Compiling [BROKEN]\n").size()) << "the compiler says why";
    // A pinout is stored under its name in brackets.
    EXPECT_EQ(entries(), std::vector<std::string> { "[DIL8]" });
}

TEST_F(LibraryCompile, AReadOnlyLibraryRefusesAndIsTold)
{
    place(device("OPAMP", { { "IN", "1" } }, ""), "U1");
    // The file is made read-only after the fixture opened it. The new handle still opens, and the
    // refusal comes only when devices are stored.
    std::filesystem::permissions(folder / "TARGET.LIB", std::filesystem::perms::owner_read);
    std::string error;
    DLIB readonly(target->path, 1, classifydevice);
    ASSERT_EQ(readonly.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    const LIBRARYCOMPILE result = compiletolibrary(*design, readonly, {});
    EXPECT_EQ(result.devices, 0);
    // The failure is counted once in `libraryerrors`, and no device counts as stored.
    ASSERT_EQ(result.libraryerrors.size(), 1u);
    EXPECT_TRUE(result.failed());
}

} // namespace

namespace {

using ModelCompile = LibraryCompile;

TEST_F(ModelCompile, ASubCircuitWithAModelFileCompilesIntoItAndABadNameIsRefused)
{
    // A resistor device with a prefix and an analog primitive is used, so the child sheet can be
    // netlisted.
    DEVICE* resistor = device(
        "RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=1k\nPRIMITIVE=ANALOG\n");
    struct CASE {
        const char* modfile;
        bool written;
    };
    // A bare name gains `.MDF`, and a name with an extension keeps it. A name that climbs with
    // `..` or holds a backslash is refused.
    const CASE cases[]
        = { { "DIV", true }, { "AMP.MDF", true }, { "..\\OUT", false }, { "SUB\\DIV", false } };
    for (const CASE& c : cases) {
        getobjectlist()->clear();
        auto* filter = new SUBCIRCUIT(BOX(0, -5 * INCH, 2 * INCH, -3 * INCH));
        filter->getname().settext("SUB1");
        filter->getcircuit().settext("FILT");
        filter->getprops().settext((std::string("MODFILE=") + c.modfile).c_str());
        getobjectlist()->add(filter, 1);
        design->syncsheet(0, nullptr);
        // The child sheet is entered through the placed sub-circuit, emptied, given two terminals
        // with the resistor wired between them, and left.
        design->gotochildsheet(filter);
        getobjectlist()->clear();
        TERMINAL* in = terminal("$TERINPUT", "IN", ET_INPUTTERM);
        TERMINAL* out = terminal("$TERINPUT", "OUT", ET_OUTPUTTERM);
        COMPONENT* r1 = place(resistor, "R1");
        wire(in, 0, r1, 0);
        wire(r1, 1, out, 0);
        design->gotoparentsheet();
        SHEET* before = design->getcurrentsheet();

        const MODELCOMPILE result = compilemodels(*design, towindowspath(folder.string()).c_str(), 1);
        // `compilemodels` must leave the parent sheet current.
        EXPECT_EQ(design->getcurrentsheet(), before) << c.modfile;
        EXPECT_EQ(result.written, c.written ? 1 : 0) << c.modfile;
        if (!c.written) {
            ASSERT_EQ(result.faults.size(), 1u) << c.modfile;
            EXPECT_EQ(result.faults[0].reference, "SUB1");
            // A refused name is turned down before any netlist is made, so its fault has an empty
            // netlist log.
            EXPECT_TRUE(result.faults[0].netlistlog.empty());
            continue;
        }
        EXPECT_TRUE(result.faults.empty()) << c.modfile;
        // Traced: `DIV` is expected at `folder/DIV.MDF`, and `AMP.MDF` at `folder/AMP.MDF`.
        const std::filesystem::path file = folder
            / (std::string(c.modfile).find('.') == std::string::npos ? std::string(c.modfile) + ".MDF"
                                                                     : std::string(c.modfile));
        std::ifstream written(file);
        ASSERT_TRUE(written) << file;
        const std::string text((std::istreambuf_iterator<char>(written)), {});
        // The file must begin with the model header line and contain the resistor R1.
        EXPECT_EQ(text.rfind("TAVI MODEL FILE 1\n", 0), 0u) << text;
        EXPECT_NE(text.find("R1"), std::string::npos) << text;
    }
    // The refused `..\OUT` wrote nothing into the parent folder.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "OUT.MDF"));
}

} // namespace
