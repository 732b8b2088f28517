/*
 * Reads a library source line by line into blocks. splitwords breaks a line into words, keeping
 * double-quoted words whole and dropping '#' comments. parselibsource first takes the "library"
 * header, then opens a drawing, symbol or device block for each header line and collects each
 * command with its line number until "end". Inside a device's "properties" section, it copies
 * trimmed lines verbatim until a line reading "end". readlibsource loads a whole file and passes
 * its text on. Faults are thrown as LIBSOURCEERROR in the form "file:line: what".
 */
#include "resources/libraries/tool/libsource.h"
#include "core/text/strutil.h"

#include <fstream>
#include <sstream>

// For example, pin "A B" 1 # x gives pin, A B and 1. A bare word ends at a blank or '#', so a#b
// gives a; a quote inside a bare word starts no quoting, so a"b stays one word; "" gives an empty
// word.
std::vector<std::string> splitwords(const std::string& text, bool& unclosed)
{
    std::vector<std::string> words;
    unclosed = false;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                // Returns the words read so far with the flag set; the parser throws on it.
                unclosed = true;
                return words;
            }
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = text.find_first_of(" \t\r#", i);
            if (end == std::string::npos)
                end = text.size();
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

LIBSOURCEERROR sourcefault(const std::string& file, int line, const std::string& what)
{
    return LIBSOURCEERROR(file + ":" + std::to_string(line) + ": " + what);
}

LIBSOURCEERROR LIBSOURCE::fault(int line, const std::string& what) const
{
    return sourcefault(file, line, what);
}

LIBSOURCE parselibsource(const std::string& text, const std::string& file)
{
    LIBSOURCE source;
    source.file = file;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    SOURCEITEM* open = nullptr; // the block being read
    bool inproperties = false;
    while (std::getline(in, raw)) {
        ++number;
        // This check comes before word splitting, so quotes and '#' inside properties are kept.
        // Only a line that trims to "end" closes the block, and blank lines are dropped.
        if (open && inproperties) {
            std::string line = trimmed(raw);
            if (line == "end") {
                open = nullptr;
                inproperties = false;
            } else if (!line.empty()) {
                open->properties += line + "\n";
            }
            continue;
        }
        bool unclosed = false;
        std::vector<std::string> words = splitwords(raw, unclosed);
        if (unclosed)
            throw source.fault(number, "a quoted word is not closed");
        if (words.empty())
            continue;
        const std::string& head = words[0];
        // The first line with words must be the header, and it is read only once.
        if (source.kind.empty()) {
            if (head != "library" || words.size() != 3 || (words[2] != "SYMBOL" && words[2] != "DEVICE"))
                throw source.fault(
                    number, "the source must begin \"library NAME SYMBOL\" or \"library NAME DEVICE\"");
            source.library = words[1];
            source.kind = words[2];
            continue;
        }
        if (!open) {
            if (words.size() != 2 || (head != "drawing" && head != "symbol" && head != "device"))
                throw source.fault(number, "expected \"drawing NAME\", \"symbol NAME\" or \"device NAME\"");
            if (head == "device" && source.kind != "DEVICE")
                throw source.fault(number, "a symbol library holds no devices");
            auto& list = head == "drawing" ? source.drawings
                : head == "symbol"         ? source.symbols
                                           : source.devices;
            // open points into a vector that gains no element while the block is open, because new
            // blocks start only when open is null.
            open = &list.emplace_back();
            open->name = words[1];
            open->line = number;
            continue;
        }
        // "end" closes a block only when it stands alone; "end x" is kept as a command.
        if (head == "end" && words.size() == 1) {
            open = nullptr;
        } else if (head == "properties" && words.size() == 1) {
            // Properties are accepted only when the open block is the newest device.
            if (source.devices.empty() || open != &source.devices.back())
                throw source.fault(number, "only a device has properties");
            inproperties = true;
        } else {
            open->commands.push_back({ number, std::move(words) });
        }
    }
    if (source.kind.empty())
        throw source.fault(number, "the source is empty");
    // A block still open at the end of the text is reported at its own header line.
    if (open)
        throw source.fault(open->line, "\"" + open->name + "\" has no \"end\"");
    return source;
}

LIBSOURCE readlibsource(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LIBSOURCEERROR(file + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parselibsource(text.str(), file);
}
