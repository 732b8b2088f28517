#pragma once

// The syntax colouring of the script editor: one class code per byte of a UTF-8 text, as the
// language's syntax file (syntaxfile.h) classes it.
// Callers: the schematic's script editor control (HDLEDIT), line by line.

#include <string>
#include <vector>

// The class codes.
enum SYNTAXCLASS : unsigned char {
    SC_PLAIN = 0,
    SC_LINECOMMENT = 1,
    SC_BLOCKCOMMENT = 2,
    SC_STRING = 4,
    SC_CONSTANT = 5,
    SC_KEYWORD = 7,
    SC_REGISTER = 8,
    SC_MACRO = 9,
};

// One code per byte of text; empty when the syntax file at the POSIX path is missing or cannot be
// read (the text then stays uncoloured).
std::vector<unsigned char> syntaxhighlight(const std::string& syntaxpath, const std::string& text);

struct SYNTAXFILE;
// The same with a syntax file already read.
std::vector<unsigned char> syntaxhighlight(const SYNTAXFILE& syntax, const std::string& text);
// The same for a piece of text (a line of an editor) that starts in state, where the piece before
// it ended: 0 outside any block comment, k + 1 inside the file's k-th block comment. Answers in
// state where this piece ends.
std::vector<unsigned char> syntaxhighlight(const SYNTAXFILE& syntax, const std::string& text, int& state);
