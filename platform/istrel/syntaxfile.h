#pragma once

// The syntax file of a script language, version 1: plain text, one statement a line, words
// separated by blanks, ';' at the start of a line for a remark. For example:
//
//   SYNTAX 1
//   CASE 0                  keywords, registers and macros match without regard to case (1: with)
//   LINECOMMENT ;           a comment runs from the marker to the end of its line (class 1)
//   LINECOMMENT //
//   BLOCKCOMMENT /* */      a comment between the two markers, across lines (class 2)
//   STRING " '              a string between two of the same quote, '\' escaping (class 4)
//   KEYWORDS mov add jmp    class 7
//   REGISTERS r0 r1 acc     class 8
//   MACROS #define #ifdef   class 9
//
// Numbers (decimal, 0x hexadecimal, 0b binary) are constants (class 5). The first statement must
// be "SYNTAX 1"; a later version or an unknown statement makes the file unreadable. A file larger
// than 1 MiB, a line longer than 4096 bytes or more than 20,000 words is refused.
// Callers: syntaxhighlight.

#include <set>
#include <string>
#include <vector>

struct SYNTAXFILE {
    static constexpr size_t MOSTBYTES = 1 << 20;
    static constexpr size_t MOSTLINE = 4096;
    static constexpr size_t MOSTWORDS = 20000;

    bool casesensitive = false;
    std::vector<std::string> linecomments;
    std::vector<std::pair<std::string, std::string>> blockcomments;
    std::string quotes;
    std::set<std::string> keywords, registers, macros; // lower case unless casesensitive

    // Reads the file at the POSIX path; false with the reason when it cannot be used.
    bool read(const std::string& path, std::string& error);
    // Reads the file's text; false with the reason ("line 3: ...").
    bool parse(const std::string& text, std::string& error);
};
