/*
 * Tests how SDF_NETLIST::read turns netlist text into a design name, properties, parts, nets,
 * models and scripts, and how it refuses bad section counts. Most tests build a READNETLIST from a
 * string, which runs the whole read in its constructor and keeps the result and the error text.
 * The tests then check the parsed members. The table-driven tests pair each input text with its
 * expected outcome and print the text when an expectation fails. The last tests read a fixture
 * through CircuitTest and every file in a directory of damaged files.
 */
#include "simulator/kernel/netlist.h"
#include "simulator/kernel/tests/circuittesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A netlist read from text.
struct READNETLIST : SDF_NETLIST {
    // The read happens here, so every accessor sees a finished netlist. The const_cast only
    // satisfies fmemopen's non-const buffer parameter; the stream is opened for reading and closed
    // before the constructor returns.
    explicit READNETLIST(const std::string& text)
    {
        FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        whole = read(stream, error);
        fclose(stream);
    }
    std::string property(const char* name) const
    {
        const char* value = getproperty(name);
        // A null from getproperty becomes "(absent)", so tests can compare a missing property with
        // a string without dereferencing null.
        return value ? value : "(absent)";
    }
    bool whole = false;
    std::string error;
};

TEST(NetlistRead, HeaderGivesTheDesignNameOnlyAfterTheTag)
{
    struct Case {
        const char* text;
        const char* design;
        const char* firstproperty;  // the property line 2 sets when the header did not take it
    } cases[] = {
        { "TAVI x\n\nDesign: Amp 1 \n", "Amp 1 ", "(absent)" },
        { "TAVI\n\nno colon\n", "", "(absent)" },
        { "TAVI\n\nA \"b:c\": name\n", "name", "(absent)" },
        { "tavi\n*PROPERTIES,1\nX=1\n", "", "1" },
        { "TAV", "", "(absent)" },
        { "", "", "(absent)" },
    };
    for (const Case& c : cases) {
        READNETLIST netlist(c.text);
        EXPECT_STREQ(netlist.getdesignname(), c.design) << c.text;
        EXPECT_EQ(netlist.property("X"), c.firstproperty) << c.text;
    }
}

TEST(NetlistRead, DesignNameIsCutAt519Characters)
{
    READNETLIST netlist("TAVI\n\n:" + std::string(600, 'd') + "\n");
    // 600 'd' characters follow the colon, and only the first 519 are kept.
    EXPECT_EQ(std::string(netlist.getdesignname()), std::string(519, 'd'));
}

TEST(NetlistRead, PropertyRecordsThatDoNotReadAreCountedAndTheRestOfTheFileIsRead)
{
    // The count of 6 covers "A=1", the empty line, "B", "=2", "C=" and the D line. Only A and D
    // are stored, so the count is 2, and D keeps its quotes and trailing space. *PARTLIST is still
    // read after the rejected records.
    READNETLIST netlist("x\n*PROPERTIES,6\nA=1\n\nB\n=2\nC=\nD = x, \"y\" \n*PARTLIST,1\nR1,R,1\n");
    EXPECT_EQ(netlist.properties.count, 2);
    EXPECT_EQ(netlist.property("A"), "1");
    EXPECT_EQ(netlist.property("D"), "x, \"y\" ");
    EXPECT_EQ(netlist.parts.count, 1);
}

TEST(NetlistRead, ACountPastTheEndOfTheFileRefusesItNamingTheLine)
{
    struct Case {
        const char* text;
        const char* fault; // "" when the file reads
    } cases[] = {
        // Read on, the section's records would have taken the next section's keyword and records.
        { "x\n*PROPERTIES,5\nA=1\n*PARTLIST,1\nR1,R,1\n",
            "line 2: *PROPERTIES counts 5 records, but only 3 lines follow" },
        { "x\n*PROPERTIES,3\nA=1\n*PARTLIST,1\nR1,R,1", "" }, // the last line without its line feed
        // Past 32 bits a count would wrap to a small one.
        { "x\n*NETLIST,4294967297\nA,0\n\n", "line 2: *NETLIST counts 4294967297 records" },
        { "x\n*PARTLIST,99999999999999999999999\nR1,R,1\n", "line 2: *PARTLIST counts 9999" },
        { "x\n*PARTLIST,1\nR1,R,1\n*NETLIST,1\nA,3,TTOL=1n\nR1,PS,1\n\n",
            "line 5: net 'A' counts 3 pins, but only 2 lines follow" },
        { "x\n*MODELDEFS,2\nM: A=1\n", "line 2: *MODELDEFS counts 2 records, but only 1 line follows" },
    };
    for (const Case& c : cases) {
        READNETLIST netlist(c.text);
        // whole must be true exactly when the expected fault is the empty string.
        EXPECT_EQ(netlist.whole, !*c.fault) << c.text;
        // rfind(fault, 0) == 0 checks that the error starts with the expected text; an empty fault
        // accepts any error, including none.
        EXPECT_EQ(netlist.error.rfind(c.fault, 0), 0u) << netlist.error;
    }
}

TEST(NetlistRead, SectionWithoutCountReadsNoRecord)
{
    // A section keyword with no count, or with a count that is not a number, reads no records, so
    // the A and B lines are skipped. Spaces around the comma still read.
    READNETLIST netlist("x\n*PROPERTIES\nA=1\n*PROPERTIES,x\nB=1\n*PROPERTIES , 1\nC=1\n");
    EXPECT_EQ(netlist.property("A"), "(absent)");
    EXPECT_EQ(netlist.property("B"), "(absent)");
    EXPECT_EQ(netlist.property("C"), "1");
}

TEST(NetlistRead, LongLinesAreCutAndTheirRestSkipped)
{
    std::string value(41000, 'v');
    READNETLIST netlist("x\n*PROPERTIES,2\nLONG=" + value + "\nNEXT=1\n");
    // The line is cut to 40959 characters; less the five of "LONG=", that leaves 40954 for the
    // value. The rest of the line is skipped, so NEXT is still read as its own record.
    EXPECT_EQ(netlist.property("LONG").size(), 40959u - 5u);
    EXPECT_EQ(netlist.property("NEXT"), "1");
}

TEST(NetlistRead, FieldsAreCutToTheirLimits)
{
    std::string longname(200, 'n');
    std::string longvalue(2000, 'v');
    // The name is cut to 127 characters, a property value to 1023 and a model name to 31. The cut
    // K value does not swallow the L pair after it.
    READNETLIST netlist("x\n*PARTLIST,1\n" + longname + ",DEV,1,K=" + longvalue + ",L=2\n*MODELDEFS,1\n"
        + std::string(40, 'm') + ": A=1\n");
    ASSERT_EQ(netlist.parts.count, 1);
    SDF_COMPONENT* part = netlist.parts.ptr(0);
    EXPECT_EQ(std::string(part->name), longname.substr(0, 127));
    EXPECT_EQ(std::string(part->getproperty("K")), longvalue.substr(0, 1023));
    EXPECT_STREQ(part->getproperty("L"), "2");
    ASSERT_EQ(netlist.models.count, 1);
    EXPECT_EQ(std::string(netlist.models.ptr(0)->name), std::string(31, 'm'));
}

TEST(NetlistRead, ScriptsCollectLinesUpToTheEndLineOrTheEndOfFile)
{
    // A bare *SCRIPT starts no script, so "ignored" is dropped. *ENDSCRIPTX ends ONE and the
    // quotes around TWO are dropped. The last line has "\r\n" turned into "\n", and a final line
    // without a line feed gets one.
    READNETLIST netlist("x\n*SCRIPT\nignored\n*SCRIPT ONE\na\n\n*ENDSCRIPTX\n*SCRIPT \"TWO\"\nb\r\nc");
    ASSERT_EQ(netlist.scripts.count, 2);
    EXPECT_STREQ(netlist.scripts[0]->name, "ONE");
    EXPECT_STREQ(netlist.scripts[0]->text, "a\n\n");
    EXPECT_STREQ(netlist.scripts[1]->name, "TWO");
    EXPECT_STREQ(netlist.scripts[1]->text, "b\nc\n");
}

TEST(NetlistRead, NetRecordKeepsFlagsPropertiesAndIdBesideTheName)
{
    READNETLIST netlist("x\n*NETLIST,2\nN1,0,TTOL=1n\n\nN2,0\n\n");
    char* net = netlist.nets["N1"];
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(netflags(net), 0u);
    // The flags are a uint32_t stored just before the first character of the net name, and
    // netflags gives a reference to it.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(net) - 1, &netflags(net));
    EXPECT_STREQ(netproperties(net)["TTOL"], "1n");
    EXPECT_EQ(netlist.netbyid(netid(netlist.nets["N2"])), netlist.nets["N2"]);
    // The two nets take ids 0 and 1, so id 2 finds no net.
    EXPECT_EQ(netlist.netbyid(2), nullptr);
}

TEST(NetlistRead, NetBlockWithoutItsEmptyLineLosesNothing)
{
    // Net B is followed directly by *PROPERTIES with no empty line, yet both pins reach R1 and P
    // is still read.
    READNETLIST netlist("x\n*PARTLIST,1\nR1,R,1\n*NETLIST,2\nA,1\nR1,PS,1\nB,1\nR1,PS,2\n*PROPERTIES,1\nP=1\n");
    EXPECT_NE(netlist.nets["B"], nullptr);
    EXPECT_EQ(netlist.parts["R1"]->pins.count, 2);
    EXPECT_EQ(netlist.property("P"), "1");
}

TEST(NetlistRead, NetlistBeforeItsPartsAttachesNoPins)
{
    READNETLIST netlist("x\n*NETLIST,1\nA,1\nR1,PS,1\n\n*PARTLIST,1\nR1,R,1\n");
    // The nets are read before R1 exists, so their pin lines attach nothing to it.
    EXPECT_EQ(netlist.parts["R1"]->pins.count, 0);
}

TEST(NetlistRead, FieldWithoutEqualsIsDroppedAloneAndThePairsAfterItRead)
{
    // An unquoted value with a comma leaves its tail as a field of its own.
    READNETLIST netlist(
        "x\n*PARTLIST,1\nR1,RESISTOR,1,5k,PRIMITIVE=ANALOG\n*MODELDEFS,1\nM: A=1, junk, B=2\n");
    ASSERT_EQ(netlist.parts.count, 1);
    SDF_COMPONENT* part = netlist.parts.ptr(0);
    // The third field becomes VALUE. The field "5k" has no '=' and is dropped, and PRIMITIVE after
    // it is still read.
    EXPECT_STREQ(part->getproperty("VALUE"), "1");
    EXPECT_STREQ(part->getproperty("PRIMITIVE"), "ANALOG");
    ASSERT_EQ(netlist.models.count, 1);
    EXPECT_STREQ(netlist.models["M"]->properties["A"], "1");
    EXPECT_STREQ(netlist.models["M"]->properties["B"], "2");
}

TEST(NetlistRead, RepeatedPartReplacesTheEarlierOneAndRepeatedModelKeepsTheFirst)
{
    READNETLIST netlist(
        "x\n*PARTLIST,2\nR1,R,1\nR1,R,2\n*MODELDEFS,2\nM: A=1\nM: A=2\n*MODELDEFS,1\nM: A=3\n");
    ASSERT_EQ(netlist.parts.count, 1);
    // The second R1 line replaces the first, so VALUE is "2".
    EXPECT_STREQ(netlist.parts["R1"]->getproperty("VALUE"), "2");
    ASSERT_EQ(netlist.models.count, 1);
    // The first M is kept, even against a later *MODELDEFS block.
    EXPECT_STREQ(netlist.models["M"]->properties["A"], "1");
}

using NetlistReadCircuit = CircuitTest;

// A part bound to a model that a later block defines again must keep a model that lives.
TEST_F(NetlistReadCircuit, ModelDefinedAgainKeepsTheFirstAndWarns)
{
    readfixture("modeltwice.net");
    EXPECT_THAT(log(), testing::HasSubstr("#W:Model M is defined more than once; the first one is kept.\n"));
    ASSERT_EQ(circuit->models.count, 1);
    EXPECT_STREQ(circuit->models["M"]->properties["R"], "1");
    // The circuit builds with the kept model.
    EXPECT_TRUE(build());
}

TEST(NetlistRead, DamagedFilesReadWithoutHarm)
{
    // Every file in the damaged directory is read. The read result and the error are ignored, and
    // the only condition checked is that every attached pin names a net that exists.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VKT_TEST_SOURCE_DIR) + "/damaged")) {
        FILE* stream = fopen(entry.path().c_str(), "r");
        ASSERT_NE(stream, nullptr);
        SDF_NETLIST netlist;
        std::string error;
        netlist.read(stream, error);
        fclose(stream);
        for (SDF_COMPONENT* part : netlist.parts)
            for (SDF_PIN* pin : part->pins)
                EXPECT_NE(netlist.nets[pin->net], nullptr) << entry.path();
    }
}

}  // namespace
