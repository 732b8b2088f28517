/*
 * Tests of the script text a netlist reads beside its schematic: the blocks *DEFINE, *MODELS,
 * *MAP, *FIELD, *NETPROP, *REQUIRES and *SCRIPT. Each script is parsed with parse_scripttext
 * before the parts it acts on are added. resolve, given the model folders, then mergepairs and
 * validate complete the netlist. The dump, the log's warnings and errors, and the lookups are
 * compared with exact expected text. Module instances are entered with setshtstats, and the
 * paired-pin properties, trace properties and requirement lists are checked on their own.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/tests/netlisttext.h"
#include "platform/hulvane/netscript.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hulvanetest::dump;
using hulvanetest::problems;

// The file is read as raw bytes, so any carriage returns stay as they are.
std::string readfile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loaded once at static initialisation from the test source folder; the first test also builds a
// carriage-return copy of it.
const std::string fixture = readfile(fs::path(VKT_TEST_SOURCE_DIR) / "fixtures" / "netscript" / "script.txt");



// object is recorded with each script block parsed, as the first test checks through
// script.object.
void parse(NETLIST& netlist, const std::string& text, void* object = nullptr)
{
    std::istringstream in(text);
    netlist.parse_scripttext(in, object);
}

// Two resistors and a diode, CLK on the first pins.
void buildparts(NETLIST& netlist)
{
    // R1 and D1 get only VALUE here, so their TOL, MODEL and RS in the expected dump can only come
    // from the script, while R2's TOL=10% is its own.
    NET_PART* r1 = netlist.addelement("R1", "RES", PROPLIST("VALUE=10k"), nullptr, 0);
    NET_PART* d1 = netlist.addelement("D1", "DIODE", PROPLIST("VALUE=1N4148"), nullptr, 0);
    netlist.addelement("R2", "RES", PROPLIST("VALUE=22k,TOL=10%"), nullptr, 0);
    netlist.newnet();
    netlist.addpin(r1, "1", "1", ET_PASSIVE, 0);
    netlist.addpin(d1, "1", "1", ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, "CLK", ET_LABEL);
    netlist.addnet();
    netlist.newnet();
    netlist.addpin(r1, "2", "2", ET_PASSIVE, 0);
    netlist.addpin(d1, "2", "2", ET_PASSIVE, 0);
    netlist.addnet();
}

TEST(NetScript, EveryBlockReachesTheNetlistWithOrWithoutCarriageReturns)
{
    // The folder holds OPAMP.MDF, so the fixture's requirement of it is found and raises no
    // problem.
    const fs::path models = vkt::test::makeTempSubfolder("models");
    std::ofstream(models / "OPAMP.MDF") << "model\n";
    std::string crlf;
    // Every LF becomes CRLF, so the second pass reads the same blocks with carriage returns.
    for (const char c : fixture)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : { fixture, crlf }) {
        NETLIST netlist;
        int object = 0;
        // The script is parsed first; the parts and nets it acts on are built afterwards.
        parse(netlist, text, &object);
        buildparts(netlist);
        netlist.resolve(towindowspath(models.string()).c_str());
        // mergepairs runs before validate, as in the paired-pin test.
        netlist.mergepairs();
        EXPECT_EQ(netlist.validate(), 0);
        EXPECT_EQ(problems(netlist, NETLOG::WARNING), "");
        // The dump shows the script's results: the properties, the model QN with its value
        // '1e-14,1', the required file, element properties added to the parts, TTOL on the net
        // CLK, and the SPICE script kept verbatim.
        EXPECT_EQ(dump(netlist),
            "design ''\n"
            "property RLOAD=2*RBASE\n"
            "property TSTOP=10m\n"
            "model QN BF=100 IS=1e-14,1 TYPE=NPN\n"
            "requires OPAMP.MDF\n"
            "element D1 DIODE MODEL=D1N4148 RS=0.5 TOL=5% VALUE=1N4148\n"
            "element R1 RES TOL=1% VALUE=10k\n"
            "element R2 RES TOL=10% VALUE=22k\n"
            "net #\n"
            "  pin D1.2/2 PS\n"
            "  pin R1.2/2 PS\n"
            "net CLK TTOL=1n\n"
            "  label CLK LBL\n"
            "  pin D1.1/1 PS\n"
            "  pin R1.1/1 PS\n"
            "script 'SPICE'\n"
            ".model d1n4148 d(is=2.5n)\n"
            "* a comment of the simulator's\n");
        ASSERT_EQ(netlist.scripts().size(), 1u);
        const NET_SCRIPT& script = *netlist.scripts()[0];
        EXPECT_EQ(script.object, &object);
        EXPECT_EQ(script.lines, 2);
        // start and end are byte offsets into the parsed text, at the first script line and at the
        // *ENDSCRIPT line, so they shift with the added carriage returns in the second pass.
        EXPECT_EQ(static_cast<size_t>(script.start), text.find(".model"));
        EXPECT_EQ(static_cast<size_t>(script.end), text.find("*ENDSCRIPT"));
        // The simulator reads the models as its model definitions, a comma kept inside quotes.
        EXPECT_NE(dump(netlist, NETFORMAT_SDF).find("*MODELDEFS,1\nQN: BF=100, IS=\"1e-14,1\", TYPE=NPN\n*SCRIPT SPICE\n"),
            std::string::npos);
    }
}

TEST(NetScript, MistakesNameTheirLineAndColumnAndTheBlockReadsOn)
{
    // Each case gives a script and the exact problems expected after parsing, building, resolving
    // and validating. Most messages give the line and the 1-based column where reading stopped: in
    // 'X 5' column 3 is the 5 where '=' was wanted, and in '  X=' column 5 is just past the '='.
    // The NETPROP error depends on the nets built, so it names only its line.
    const struct {
        const char* script;
        const char* problems;
    } cases[] = {
        { "*DEFINE\n=5\nY=2\n", "ERROR: line 2, column 1: a variable name is expected.\n" },
        { "*DEFINE\nX 5\n", "ERROR: line 2, column 3: '=' is expected.\n" },
        { "*DEFINE\n  X=\n", "ERROR: line 2, column 5: a value is expected.\n" },
        { "*DEFINE\nA=1\nA=2\n", "WARNING: line 3: 'A' is defined again; the first value '1' stays.\n" },
        { "*MODELS\nQN TYPE=NPN\n", "ERROR: line 2, column 12: ':' is expected.\n" },
        { "*MODELS\n: TYPE=NPN\n", "ERROR: line 2, column 1: a model name is expected before ':'.\n" },
        { "*MODELS\nQN:\n", "ERROR: line 2, column 4: properties are expected.\n" },
        { "*MODELS\nQN: TYPE=NPN, BF\n", "ERROR: line 2, column 17: '=' is expected.\n" },
        { "*MODELS\nQN: TYPE=\"NPN\n", "ERROR: line 2, column 10: the quoted text is not closed.\n" },
        { "*MODELS\nQN: TYPE=\"NPN\" X\n", "ERROR: line 2, column 16: ',' is expected.\n" },
        { "*MODELS\nQ N: TYPE=NPN\n", "ERROR: line 2, column 1: a model name holds no blanks, commas or quotes.\n" },
        { "*MODELS\nQ23456789012345678901234567890123: X=1\n",
            "ERROR: line 2, column 1: a model name has at most 31 characters.\n" },
        { "*MODELS\nQN: TYPE=NPN, type=PNP\n", "ERROR: line 2, column 15: 'type' is given twice.\n" },
        { "*MODELS\nQN: TYPE=NPN\nqn: TYPE=PNP\nQN: TYPE=NPN\n",
            "ERROR: line 3, column 1: model 'qn' is defined twice, differently.\n" },
        { "*MAP VALUE\nA: X=1\n", "ERROR: line 1, column 6: ON is expected.\n" },
        { "*MAP ON\n", "ERROR: line 1, column 8: a property name is expected.\n" },
        { "*MAP ON VALUE TOL\n", "ERROR: line 1, column 15: the line ends here.\n" },
        { "*MAP ON VALUE\n10k TOL=1%\n", "ERROR: line 2, column 11: ':' is expected.\n" },
        { "*FIELD\n1X=2\n", "ERROR: line 2, column 1: a property name is expected.\n" },
        { "*FIELD\nX2345678901234567890123456789012345678901234567890123456789012345=1\n",
            "ERROR: line 2, column 1: a name has at most 63 characters.\n" },
        { "*NETPROP\nCLK TTOL=1n\n", "ERROR: line 2, column 12: ':' is expected.\n" },
        { "*NETPROP\nCLK: TTOL=1n\nNOSUCH: TTOL=1n\n", "ERROR: NETPROP line 3: no net is named 'NOSUCH'.\n" },
        { "*REQUIRES\n..\\LIB\\X.MDF\n",
            "ERROR: line 2, column 1: a required file is named within the model folders (no root, drive or "
            "'..').\n" },
        { "*REQUIRES\n  C:\\X.MDF\n",
            "ERROR: line 2, column 3: a required file is named within the model folders (no root, drive or "
            "'..').\n" },
        { "*REQUIRES\nNOSUCH.MDF\n", "ERROR: Required file 'NOSUCH.MDF' is not found along the model folders.\n" },
        { "*SCRIPT\n*ENDSCRIPT\n", "ERROR: line 1, column 8: a script name is expected.\n" },
        { "*SCRIPT S\nR1 1 2 1k\n*DEFINE\nX=1\n", "ERROR: line 1, column 1: *SCRIPT 'S' has no *ENDSCRIPT.\n" },
        { "*SCRIPT S\nA\n*ENDSCRIPT\n*SCRIPT s\nB\n*ENDSCRIPT\n",
            "ERROR: line 4, column 1: script 's' is given twice, differently.\n" },
    };
    for (const auto& c : cases) {
        // Each script runs with and without a final newline, so a block that ends the text must
        // read the same way.
        for (const char* ending : { "", "\n" }) {
            NETLIST netlist;
            parse(netlist, std::string(c.script) + ending);
            buildparts(netlist);
            netlist.resolve("");
            netlist.validate();
            EXPECT_EQ(problems(netlist, NETLOG::WARNING), c.problems) << c.script;
        }
    }
    // A mistake costs its line only.
    NETLIST netlist;
    // The bad line '=5' is skipped, Y=2 after it is still defined, and the script block that
    // follows is still read.
    parse(netlist, "*DEFINE\n=5\nY=2\n*SCRIPT S\nA\n*ENDSCRIPT\n");
    EXPECT_STREQ(netlist.dprops["Y"], "2");
    EXPECT_EQ(netlist.scripts().size(), 1u);
}

TEST(NetScript, MapsAndFieldsStayInTheirModuleInstanceAndARepeatedModuleRepeatsQuietly)
{
    MODULE amp1;
    MODULE amp2;
    SHEET sheet1;
    SHEET sheet2;
    sheet1.module = &amp1;
    sheet2.module = &amp2;
    std::deque<MODULE*> queue;
    NETLIST netlist;
    netlist.setdsnstats(4, 4, 0, &queue, nullptr);
    // The top-level FIELD is parsed before any part, and the checks below show that it applies
    // only to top-level parts.
    parse(netlist, "*FIELD\nTOL=5%\n");
    netlist.addelement("R1", "RES", PROPLIST("VALUE=1k"), nullptr, 0);
    netlist.addmodule("A1", PROPLIST(""), &amp1);
    netlist.addmodule("A2", PROPLIST(""), &amp2);
    // Both instances of one circuit compile the same blocks: no mistake.
    for (SHEET* sheet : { &sheet1, &sheet2 }) {
        netlist.setshtstats(sheet, 0, 0);
        // Each instance parses identical MAP, MODELS, DEFINE and SCRIPT blocks. The repeats raise
        // no 'given twice' or 'defined twice' message and leave one model, one script and one
        // GAIN.
        parse(netlist, "*MAP ON VALUE\n1k: TOL=1%\n*MODELS\nQN: TYPE=NPN\n*DEFINE\nGAIN=10\n*SCRIPT S\nX\n*ENDSCRIPT\n");
        netlist.addelement("R1", "RES", PROPLIST("VALUE=1k"), nullptr, 0);
        netlist.addelement("R2", "RES", PROPLIST("VALUE=2k"), nullptr, 0);
    }
    netlist.resolve("");
    EXPECT_EQ(netlist.validate(), 0);
    EXPECT_EQ(problems(netlist, NETLOG::WARNING), "");
    // The top-level R1 takes TOL=5% from FIELD. Each instance's R1, with VALUE=1k, takes TOL=1%
    // from its own MAP, and A1.R2 at 2k matches nothing.
    EXPECT_STREQ(netlist.elementptr("R1")->props["TOL"], "5%");
    for (const char* name : { "A1.R1", "A2.R1" })
        EXPECT_STREQ(netlist.elementptr(name)->props["TOL"], "1%") << name;
    EXPECT_EQ(netlist.elementptr("A1.R2")->props["TOL"], nullptr) << "the top level's FIELD stays there";
    EXPECT_EQ(netlist.models().size(), 1u);
    EXPECT_EQ(netlist.scripts().size(), 1u);
    EXPECT_STREQ(netlist.dprops["GAIN"], "10");
}

TEST(NetScript, PairedPinsNameEachOthersNets)
{
    NETLIST netlist;
    NET_PART* u1 = netlist.addelement("U1", "DRV", PROPLIST(""), nullptr, 0);
    // DIFFPAIRS separates pairs with ';' and the two pins of a pair with ','. TXP is the name the
    // lambda below gives U1's pin 1, so the pair links U1's pins 1 and 2, and so the nets P and N.
    u1->props.add("DIFFPAIRS", "TXP,2");
    // PASSPINS pairs pin 3 with both 4 and 5, so net A's PASSNET lists B,C.
    u1->props.add("PASSPINS", "3,4;3,5");
    NET_PART* u2 = netlist.addelement("U2", "DRV", PROPLIST(""), nullptr, 0);
    // Neither '1' nor '2,3,4' is a pair of two pins: these give two of the four errors.
    u2->props.add("DIFFPAIRS", "1;2,3,4");
    NET_PART* u3 = netlist.addelement("U3", "DRV", PROPLIST(""), nullptr, 0);
    // U3 would pair P with X, but P is already paired with N, so the pair is refused. Its PASSPINS
    // names pin 9, which is on no net.
    u3->props.add("DIFFPAIRS", "1,2");
    u3->props.add("PASSPINS", "1,9");
    auto net = [&](const char* name, std::initializer_list<std::pair<NET_PART*, const char*>> pins) {
        netlist.newnet();
        for (const auto& [part, pin] : pins)
            netlist.addpin(part, std::string(pin) == "1" && part == u1 ? "TXP" : pin, pin, ET_PASSIVE, 0);
        netlist.addlabel(nullptr, nullptr, name, ET_LABEL);
        netlist.addnet();
    };
    net("P", { { u1, "1" }, { u3, "1" } });
    net("N", { { u1, "2" } });
    net("A", { { u1, "3" } });
    net("B", { { u1, "4" } });
    net("C", { { u1, "5" } });
    net("X", { { u3, "2" } });
    netlist.mergepairs();
    // The expected count equals the four error lines listed below.
    EXPECT_EQ(netlist.validate(), 4);
    EXPECT_EQ(problems(netlist, NETLOG::WARNING),
        "ERROR: DIFFPAIRS of 'U2' lists pins in pairs, as 1,2;3,4: '1' is no pair.\n"
        "ERROR: DIFFPAIRS of 'U2' lists pins in pairs, as 1,2;3,4: '2,3,4' is no pair.\n"
        "ERROR: Net 'P' is paired with both 'N' and 'X'.\n"
        "ERROR: Pin '9' of 'U3' paired in its properties is on no net.\n");
    EXPECT_STREQ(netlist.netptr("P")->props["DIFFPAIR"], "N");
    EXPECT_STREQ(netlist.netptr("N")->props["DIFFPAIR"], "P");
    EXPECT_EQ(netlist.netptr("X")->props["DIFFPAIR"], nullptr) << "a refused pair marks neither net";
    EXPECT_STREQ(netlist.netptr("A")->props["PASSNET"], "B,C") << "a net passes through to several";
    EXPECT_STREQ(netlist.netptr("C")->props["PASSNET"], "A");
}

TEST(NetScript, TraceLevelsComeFromThePartTheDesignOrTheDefault)
{
    ELEMENT element;
    element.props = "TRACE_LOAD=3\n";
    // The part's own property wins, then the element's property, then the default given as the
    // last argument, here 2. A name the element lacks, such as TRACE_FAULTS, falls to the default.
    const struct {
        const char* props;
        const ELEMENT* element;
        const char* name;
        const char* level;
    } cases[] = {
        { "TRACE_LOAD=1", &element, "TRACE_LOAD", "1" },
        { "", &element, "TRACE_LOAD", "3" },
        { "", nullptr, "TRACE_LOAD", "2" },
        { "", &element, "TRACE_FAULTS", "2" },
    };
    NETLIST netlist;
    for (const auto& c : cases) {
        PROPLIST props(c.props);
        netlist.addtraceprop(c.element, props, c.name, 2);
        EXPECT_STREQ(props[c.name], c.level) << c.props << ' ' << c.name;
    }
}

TEST(NetScript, RequiredFilesComeFromABlockOrAFileOfNamesAndAreFoundAlongTheFolders)
{
    const fs::path models = vkt::test::makeTempSubfolder("required");
    fs::create_directory(models / "LIB");
    std::ofstream(models / "OPAMP.MDF") << "model\n";
    std::ofstream(models / "LIB" / "SUB.MDF") << "model\n";
    // A plain list is read one name per line, skipping a line that starts with ';' and a repeat
    // that differs only in case, and parse_requires returns 0 at its end. Text that reaches a
    // block header other than *REQUIRES returns 1: after reading a *REQUIRES block, or at once
    // when the text starts with *DEFINE.
    const struct {
        const char* text;
        int more;
        std::vector<std::string> names;
    } cases[] = {
        { "OPAMP.MDF\n; a note\nLIB\\SUB.MDF\nopamp.mdf\n", 0, { "OPAMP.MDF", "LIB\\SUB.MDF" } },
        { "*REQUIRES\nOPAMP.MDF\n*DEFINE\n", 1, { "OPAMP.MDF" } },
        { "*DEFINE\nOPAMP.MDF\n", 1, {} },
        { "", 0, {} },
    };
    for (const auto& c : cases) {
        NETLIST netlist;
        std::istringstream in(c.text);
        SCRIPTLINES lines(in);
        EXPECT_EQ(netlist.parse_requires(lines), c.more) << c.text;
        EXPECT_EQ(netlist.requirements(), c.names) << c.text;
        // Each name is found under the folder, LIB\SUB.MDF in its subfolder, so no case logs an
        // error.
        netlist.resolve(towindowspath(models.string()).c_str());
        EXPECT_EQ(netlist.errors(), 0) << c.text;
    }
}

} // namespace
