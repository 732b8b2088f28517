/*
 * Tests how a part whose MODFILE property names a model file is expanded. Given a folder,
 * NETLIST::resolve reads the file and replaces the part with the model's parts, renamed under the
 * part's name. The model's port nets join the design's nets through the part's pins. dividerfile
 * compiles a small divider into model-file text, and builddesign places it as U1. dump and
 * problems print the result and its logged errors. Further cases cover the identity properties the
 * inner parts inherit, and model files whose errors leave the part in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/hulvane/modelfile.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/tests/netlisttext.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hulvanetest::dump;
using hulvanetest::problems;



// Builds one net in the order NETLIST needs: newnet, its pins, each passive, one label of the
// given type, then addnet.
void net(NETLIST& netlist, std::initializer_list<std::pair<NET_PART*, const char*>> pins, const char* label, int type)
{
    netlist.newnet();
    for (const auto& [part, pin] : pins)
        netlist.addpin(part, pin, nullptr, ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, label, type);
    netlist.addnet();
}

// A divider compiled on its own: IN -R1- MID -R2- OUT, C1 from MID to ground.
std::string dividerfile()
{
    NETLIST divider;
    divider.setdesignname("DIV");
    NET_PART* r1 = divider.addelement("R1", "RESISTOR", PROPLIST("VALUE=1k,PRIMITIVE=ANALOG"), nullptr, 0);
    NET_PART* r2 = divider.addelement("R2", "RESISTOR", PROPLIST("VALUE=2k,PRIMITIVE=ANALOG"), nullptr, 0);
    NET_PART* c1 = divider.addelement("C1", "CAPACITOR", PROPLIST("VALUE=1n,PRIMITIVE=ANALOG"), nullptr, 0);
    net(divider, { { r1, "1" } }, "IN", ET_INPUTTERM);
    net(divider, { { r1, "2" }, { r2, "1" }, { c1, "1" } }, "MID", ET_LABEL);
    net(divider, { { r2, "2" } }, "OUT", ET_OUTPUTTERM);
    net(divider, { { c1, "2" } }, "GND", ET_POWERTERM);
    EXPECT_EQ(divider.validate(), 0);
    std::ostringstream out;
    // writeheader with MDF_ID and then write make the text of a model file.
    EXPECT_EQ(divider.writeheader(out, MDF_ID), 1);
    EXPECT_EQ(divider.write(out), 1);
    return out.str();
}

// A design of kind 4 whose part U1 names the model file modfile.
void builddesign(NETLIST& design, const char* modfile)
{
    // Kind 4 is the kind whose model files are expanded; the board case below sets kind 1 and
    // keeps the part.
    design.setdsnstats(4, 4, 0, nullptr, nullptr);
    NET_PART* v1 = design.addelement("V1", "VSOURCE", PROPLIST("VALUE=5,PRIMITIVE=ANALOG"), nullptr, 0);
    PROPLIST props("VALUE=DIV");
    // The model file is named without folder or extension; resolve finds it as div.mdf in the
    // folder given to it.
    props.add("MODFILE", modfile);
    NET_PART* u1 = design.addelement("U1", "DIVIDER", props, nullptr, 0);
    NET_PART* probe = design.addelement("VOUT", "VPROBE", PROPLIST("VALUE=OUT,PRIMITIVE=ANALOG"), nullptr, 0);
    design.newnet();
    design.addpin(v1, "+", nullptr, ET_PASSIVE, 0);
    // U1's pins IN and OUT are what the model's IN and OUT terminals meet.
    design.addpin(u1, "IN", "1", ET_INPUT, 0);
    design.addlabel(nullptr, nullptr, "A", ET_LABEL);
    design.addnet();
    design.newnet();
    design.addpin(u1, "OUT", "2", ET_OUTPUT, 0);
    design.addpin(probe, "1", nullptr, ET_PASSIVE, 0);
    design.addlabel(nullptr, nullptr, "OUT", ET_LABEL);
    design.addnet();
    net(design, { { v1, "-" } }, "GND", ET_POWERTERM);
}

TEST(ModelFile, APartNamingAModelFileIsReplacedByTheModelsPartsAndNets)
{
    // Files written by the first version stay readable: the divider is kept as it was written.
    const std::string text = dividerfile();
    std::ifstream kept(fs::path(VKT_TEST_SOURCE_DIR) / "fixtures" / "modelfile" / "DIV.MDF", std::ios::binary);
    // The compiled text must match the kept fixture byte for byte.
    EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(kept), {}));
    const fs::path folder = vkt::test::makeTempSubfolder("mdf");
    std::ofstream(folder / "div.mdf") << text;

    NETLIST design;
    builddesign(design, "DIV");
    // resolve takes the folder list as a Windows path.
    design.resolve(towindowspath(folder.string()).c_str());
    EXPECT_EQ(design.validate(), 0);
    EXPECT_EQ(problems(design, NETLOG::ERROR), "");
    // The inner parts and the inner net MID are renamed under U1. The ports IN and OUT join the
    // design's nets A and OUT, and GND joins by name, keeping both labels, one from the design and
    // one from the model.
    EXPECT_EQ(dump(design),
        "design ''\n"
        "element U1.C1 CAPACITOR PRIMITIVE=ANALOG VALUE=1n\n"
        "element U1.R1 RESISTOR PRIMITIVE=ANALOG VALUE=1k\n"
        "element U1.R2 RESISTOR PRIMITIVE=ANALOG VALUE=2k\n"
        "element V1 VSOURCE PRIMITIVE=ANALOG VALUE=5\n"
        "element VOUT VPROBE PRIMITIVE=ANALOG VALUE=OUT\n"
        "net A\n"
        "  label A LBL\n"
        "  pin U1.R1.1 PS\n"
        "  pin V1.+ PS\n"
        "net GND\n"
        "  label GND PT\n"
        "  label GND PT\n"
        "  pin U1.C1.2 PS\n"
        "  pin V1.- PS\n"
        "net OUT\n"
        "  label OUT LBL\n"
        "  pin U1.R2.2 PS\n"
        "  pin VOUT.1 PS\n"
        "net U1.MID\n"
        "  label U1.MID LBL\n"
        "  pin U1.C1.1 PS\n"
        "  pin U1.R1.2 PS\n"
        "  pin U1.R2.1 PS\n");
    // The part that named the model file is gone once its contents are in.
    EXPECT_EQ(design.elementptr("U1"), nullptr);

    // A netlist for the board keeps the part itself.
    NETLIST board;
    builddesign(board, "DIV");
    board.setdsnstats(1, 0, 0, nullptr, nullptr);
    board.resolve(towindowspath(folder.string()).c_str());
    EXPECT_NE(board.elementptr("U1"), nullptr);
}

TEST(ModelFile, TheModelsPartsCarryThePartsIdentityToTheSimulator)
{
    const fs::path folder = vkt::test::makeTempSubfolder("mdfidentity");
    std::string text = dividerfile();
    // R2 has an element id of its own in the model.
    const std::string r2 = "R2,RESISTOR,2k,PRIMITIVE=ANALOG";
    // Adds an EID field to R2's line in the model file.
    text.replace(text.find(r2), r2.size(), r2 + ",EID=7");
    std::ofstream(folder / "div.mdf") << text;
    NETLIST design;
    builddesign(design, "DIV");
    NET_PART* u1 = design.elementptr("U1");
    ASSERT_NE(u1, nullptr);
    u1->props.add("EID", "12");
    u1->props.add("SHEETID", "00000001");
    u1->props.add("ACTIVE", "00000012");
    // The part's EID, SHEETID and ACTIVE are copied to each inner part, but an inner part's own
    // EID, R2's 7, wins.
    design.resolve(towindowspath(folder.string()).c_str());
    EXPECT_EQ(problems(design, NETLOG::ERROR), "");
    for (const char* name : { "U1.R1", "U1.R2", "U1.C1" }) {
        const NET_PART* inner = design.elementptr(name);
        ASSERT_NE(inner, nullptr) << name;
        EXPECT_STREQ(inner->props["EID"], std::string(name) == "U1.R2" ? "7" : "12") << name;
        EXPECT_STREQ(inner->props["SHEETID"], "00000001") << name;
        EXPECT_STREQ(inner->props["ACTIVE"], "00000012") << name;
    }
    // Only the model's parts inherit them.
    EXPECT_EQ(design.elementptr("VOUT")->props["ACTIVE"], nullptr) << "a part outside the model";
}

TEST(ModelFile, ModelFilesThatCannotServeAreErrorsAndThePartStays)
{
    const fs::path folder = vkt::test::makeTempSubfolder("badmdf");
    const std::string head = "TAVI MODEL FILE 1\nX\nDesign: X\n";
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        { "NOSUCH", "", "ERROR: Model file 'NOSUCH' of 'U1': it is not found along the model folders.\n" },
        { "..\\DIV", "", "ERROR: Model file '..\\DIV' of 'U1': it is named within the model folders (no root, drive or '..').\n" },
        { "NEWER", "TAVI MODEL FILE 2\n",
            "ERROR: Model file 'NEWER' of 'U1': line 1: the model file's format 2 is newer than this program's.\n" },
        { "NETLIST", "TAVI NETLIST FILE\n", "ERROR: Model file 'NETLIST' of 'U1': line 1: this is no model file.\n" },
        { "CUT", head + "*NETLIST,1\nN,3\nR1,PS,1\n",
            "ERROR: Model file 'CUT' of 'U1': line 6: the net 'N' ends before its 3 pins.\n" },
        { "BADTYPE", head + "*NETLIST,1\nN,1\nR1,XX,1\n\n", "ERROR: Model file 'BADTYPE' of 'U1': line 6: a pin is PART,TYPE,PIN.\n" },
        { "BADPART", head + "*PARTLIST,1\nR1,RES\n", "ERROR: Model file 'BADPART' of 'U1': line 5: a part needs a name, a device and a value.\n" },
        { "PORT", head + "*PARTLIST,1\nR1,RES,1k\n*NETLIST,1\nEN,2\nR1,PS,1\nEN,IT,EN\n\n",
            "ERROR: Model file 'PORT' of 'U1': its port 'EN' meets no pin of the part.\n" },
        { "SELF", head + "*PARTLIST,1\nX,SELFDEV,,MODFILE=SELF\n",
            "ERROR: Model file 'SELF' of 'U1.X.X.X.X.X.X.X.X': its models nest more than 8 deep.\n" },
    };
    for (const auto& c : cases) {
        // NOSUCH and ..\DIV have no file, so they test lookup and naming alone.
        if (!c.text.empty())
            std::ofstream(folder / (std::string(c.name) + ".MDF")) << c.text;
        NETLIST design;
        builddesign(design, c.name);
        design.resolve(towindowspath(folder.string()).c_str());
        EXPECT_EQ(problems(design, NETLOG::ERROR), c.error) << c.name;
        // PORT and SELF fail only after expansion has begun, so U1 is already gone; every other
        // error keeps it. SELF names itself, and the error appears at the ninth nesting level, U1
        // followed by eight X parts.
        const bool expanded = std::string(c.name) == "PORT" || std::string(c.name) == "SELF";
        EXPECT_EQ(design.elementptr("U1") != nullptr, !expanded) << c.name;
    }
}

} // namespace
