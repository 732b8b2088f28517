/*
 * Tests the syntax classing against a small assembler syntax, showing the codes as one letter each
 * so every expected string lines up byte for byte with its text. The tests cover whole texts,
 * line-by-line classing carried through the state argument, refused syntax files with the overload
 * that reads a path, and the case rule applied to words listed before it.
 */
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
    // SC_PLAIN and any other code show as '.'.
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

// An editor classes its text line by line, each from the state the line before ended in: the
// same classes as the whole text, but for the line ends.
TEST(SyntaxHighlight, LineByLineAsTheWholeText)
{
    SYNTAXFILE syntax;
    std::string error;
    // A second block comment lets state 2 occur; in the third text an opener of the other kind
    // inside a comment is ignored until that comment's own closer.
    ASSERT_TRUE(syntax.parse(std::string(assembler) + "BLOCKCOMMENT (* *)\n", error)) << error;
    const char* const texts[] = {
        "/* a\nb */acc",
        "mov /* one\ntwo\nthree */ r0 ; x\njmp",
        "(* /* *)\nmov\n/* (* */ acc",
        "/* open\n\nto the end",
        "\"open\nmov ; /* remark\nr0",
    };
    for (const char* text : texts) {
        const std::string whole = letters(syntaxhighlight(syntax, text));
        std::string expected;
        // The lines omit their '\n' bytes, so their positions are dropped from the whole-text
        // classes.
        for (size_t i = 0; text[i]; ++i)
            if (text[i] != '\n')
                expected += whole[i];
        std::string lines;
        int state = 0;
        // Classes each piece up to a newline from the state the previous piece left; the last
        // piece has no newline and ends the loop.
        for (std::string rest = text;;) {
            const size_t end = rest.find('\n');
            lines += letters(syntaxhighlight(syntax, rest.substr(0, end), state));
            if (end == std::string::npos)
                break;
            rest.erase(0, end + 1);
        }
        EXPECT_EQ(lines, expected) << text;
    }
    // A state no block comment of the file has starts outside any.
    int state = 7;
    EXPECT_EQ(letters(syntaxhighlight(syntax, "mov", state)), "kkk");
    EXPECT_EQ(state, 0);
}

TEST(SyntaxHighlight, DamagedOrMissingFilesLeaveTheTextUncoloured)
{
    // Refused in turn: no statement, no leading SYNTAX, version 2, SYNTAX twice, an unknown
    // statement, and a block comment with one marker.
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
    // The second line is 9 + 5000 = 5009 bytes, over the 4096 limit.
    EXPECT_FALSE(syntax.parse("SYNTAX 1\nKEYWORDS " + std::string(5000, 'x') + "\n", error));
    EXPECT_EQ(error, "line 2: longer than 4096 bytes");

    const auto folder = vkt::test::makeTempSubfolder("syntax");
    // A missing file and a refused file both leave the text uncoloured.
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
    // "Mov" is listed before CASE 1 and is stored as written, so only that exact spelling matches.
    ASSERT_TRUE(syntax.parse("SYNTAX 1\nKEYWORDS Mov\nCASE 1\n", error)) << error;
    EXPECT_EQ(letters(syntaxhighlight(syntax, "Mov mov")), "kkk....");
}

} // namespace
