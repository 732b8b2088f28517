// The module's command line read as a table: compile switches with and without their flags, the
// switches accepted without effect, and the first refused token with the rest of the line.

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/modulecommandline.h"

namespace {

struct CASE {
    const char* line;
    const char* compiles; // each "kind name flags;" with flags as A, H and 0 or '-'
    const char* refused;
};

std::string describe(const MODULECOMMANDLINE& read)
{
    std::string text;
    for (const MODULECOMPILE& compile : read.compiles) {
        text += std::string(1, compile.kind) + " " + compile.name + " ";
        text += compile.allsheets ? "A" : "-";
        text += compile.hideproperties ? "H" : "-";
        text += compile.hidepins ? "0" : "-";
        text += ";";
    }
    return text;
}

TEST(ModuleCommandLine, ReadsTheSwitchesUpToTheFirstRefusedToken)
{
    const CASE cases[] = {
        { "-CL=MYLIB", "L MYLIB AH-;", "" },
        { "-CL:MYLIB,0", "L MYLIB --0;", "" },
        { "/cl=mylib,ah0", "L mylib AH0;", "" },
        { "-CL=MYLIB,", "L MYLIB ---;", "" },
        { "-CL=MYLIB,AH0 -CM=models", "L MYLIB AH0;M models AH-;", "" },
        { "-CM=folder", "M folder AH-;", "" },
        { "-CM", "M  AH-;", "" },
        { "-CM,A", "M  A--;", "" },
        { "  -1 -2\t-3 -4  ", "", "" },
        { "-CX=OTHER", "", "" },
        { "", "", "" },
        { "-C", "", "-C" },
        { "-CL", "", "-CL" },
        { "-CL=", "", "-CL=" },
        { "-CLMYLIB", "", "-CLMYLIB" },
        { "-CL=MYLIB,AAAAAAAAAA", "", "-CL=MYLIB,AAAAAAAAAA" },
        { "-Z", "", "-Z" },
        { "-5", "", "-5" },
        { "-12", "", "-12" },
        { "foo", "", "foo" },
        { "-CL=A foo -CL=B", "L A AH-;", "foo -CL=B" },
        { "-Z -CL=MYLIB", "", "-Z -CL=MYLIB" },
    };
    for (const CASE& c : cases) {
        for (const std::string& line : { std::string(c.line), std::string(c.line) + " " }) {
            const MODULECOMMANDLINE read = readmodulecommandline(line.c_str());
            EXPECT_EQ(describe(read), c.compiles) << '"' << line << '"';
            const std::string refused = *c.refused ? line.substr(line.find(c.refused)) : "";
            EXPECT_EQ(read.refused, refused) << '"' << line << '"';
        }
    }
    EXPECT_TRUE(readmodulecommandline(nullptr).compiles.empty());
}

} // namespace
