#pragma once

// The readable source of one library (resources/libraries/README.md gives the language): its
// drawings, symbols and devices as lines of words, each kept with its line number so that the
// builder's complaints name the place. Reading checks only the block structure; the builder gives
// the words their meaning.
// Callers: the library compiler and its tests.

#include <stdexcept>
#include <string>
#include <vector>

// A fault of a source: "file:line: what".
class LIBSOURCEERROR : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "file:line: what", ready to throw. Also the sample compiler's faults.
LIBSOURCEERROR sourcefault(const std::string& file, int line, const std::string& what);

struct SOURCELINE {
    int line = 0;
    std::vector<std::string> words; // a quoted word without its quotes
};

// A drawing, symbol or device: its name, its commands and (devices) its property text.
struct SOURCEITEM {
    std::string name;
    int line = 0;
    std::vector<SOURCELINE> commands;
    std::string properties; // the verbatim lines after "properties", each ending in a line feed
};

struct LIBSOURCE {
    std::string file; // as given, for messages
    std::string library; // the library file's name without its extension
    std::string kind; // "SYMBOL" or "DEVICE"
    std::vector<SOURCEITEM> drawings;
    std::vector<SOURCEITEM> symbols;
    std::vector<SOURCEITEM> devices;

    // "file:line: what", ready to throw.
    LIBSOURCEERROR fault(int line, const std::string& what) const;
};

// The words of a line: blanks separate them, a double-quoted word may hold blanks (its quotes
// dropped), '#' outside quotes starts a comment. unclosed: a quote runs to the line's end.
// Also the sample compiler's reader.
std::vector<std::string> splitwords(const std::string& text, bool& unclosed);

// The source in text, read from file (named in messages). Throws LIBSOURCEERROR.
LIBSOURCE parselibsource(const std::string& text, const std::string& file);
// The source in the file. Throws LIBSOURCEERROR, also when the file cannot be read.
LIBSOURCE readlibsource(const std::string& file);
