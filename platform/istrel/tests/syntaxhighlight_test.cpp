#include "platform/istrel/syntaxhighlight.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/istrel/syntaxfile.h"
#include "testsupport/temp_folder.h"

namespace {

const char* const assembler = "SYNTAX 1\n"
                              "; a remark\n"
                              "CASE 0\n"
                              "LINECOMMENT ;\n"
                              "BLOCKCOMMENT /* */\n"
                              "STRING \"\n"
                              "KEYWORDS mov jmp\n"
                              "REGISTERS r0 acc\n"
                              "MACROS #define\n";

// The codes as one letter each: . plain, c comment, b block comment, s string, n number, k
// keyword, r register, m macro.
std::string letters(const std::vector<unsigned char>& codes)
{
    std::string shown;
    for (unsigned char code : codes)
        shown += code == SC_LINECOMMENT ? 'c'
            : code == SC_BLOCKCOMMENT   ? 'b'
            : code == SC_STRING         ? 's'
            : code == SC_CONSTANT       ? 'n'
            : code == SC_KEYWORD        ? 'k'
            : code == SC_REGISTER       ? 'r'
            : code == SC_MACRO          ? 'm'
                                        : '.';
    return shown;
}

TEST(SyntaxHighlight, ClassesEveryByte)
{
    SYNTAXFILE syntax;
    std::string error;
    ASSERT_TRUE(syntax.parse(assembler, error)) << error;
    const struct {
        const char* text;
        const char* codes;
    } cases[] = {
        { "MOV R0,0x1F ; go", "kkk.rr.nnnn.cccc" },
        { "jmp loop", "kkk....." },
        { "#define X \"a\\\"b\"", "mmmmmmm...ssssss" },
        { "/* a\nb */acc", "bbbbbbbbbrrr" },
        { "\"open\nmov", "sssss.kkk" },
        { "", "" },
    };
    for (const auto& row : cases)
        EXPECT_EQ(letters(syntaxhighlight(syntax, row.text)), row.codes) << row.text;
}

TEST(SyntaxHighlight, DamagedOrMissingFilesLeaveTheTextUncoloured)
{
    const char* const damaged[] = {
        "",
        "KEYWORDS mov\n",
        "SYNTAX 2\n",
        "SYNTAX 1\nSYNTAX 1\n",
        "SYNTAX 1\nCOLOUR red\n",
        "SYNTAX 1\nBLOCKCOMMENT /*\n",
    };
    for (const char* text : damaged) {
        SYNTAXFILE syntax;
        std::string error;
        EXPECT_FALSE(syntax.parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    SYNTAXFILE syntax;
    std::string error;
    EXPECT_FALSE(syntax.parse("SYNTAX 1\nKEYWORDS " + std::string(5000, 'x') + "\n", error));
    EXPECT_EQ(error, "line 2: longer than 4096 bytes");

    const auto folder = vkt::test::makeTempSubfolder("syntax");
    EXPECT_TRUE(syntaxhighlight((folder / "absent.syn").string(), "mov").empty());
    std::ofstream(folder / "bad.syn") << "SYNTAX 9\n";
    EXPECT_TRUE(syntaxhighlight((folder / "bad.syn").string(), "mov").empty());
    std::ofstream(folder / "good.syn") << assembler;
    EXPECT_EQ(letters(syntaxhighlight((folder / "good.syn").string(), "mov")), "kkk");
}

TEST(SyntaxHighlight, CaseRuleAppliesToWordsListedBeforeIt)
{
    SYNTAXFILE syntax;
    std::string error;
    ASSERT_TRUE(syntax.parse("SYNTAX 1\nKEYWORDS Mov\nCASE 1\n", error)) << error;
    EXPECT_EQ(letters(syntaxhighlight(syntax, "Mov mov")), "kkk....");
}

} // namespace
