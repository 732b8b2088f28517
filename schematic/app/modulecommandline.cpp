/*
 * Reads a module command line into a record without acting on it. readmodulecommandline skips
 * blanks, requires each token to begin with '-' or '/', and passes the rest of the token to
 * readswitch, which either accepts the switch and moves end past it or refuses it. Reading stops
 * at the first refused token, and the rest of the line from there is kept in refused. Compile
 * switches of kind L or M that were accepted before that point are appended to compiles in order.
 */
#include "schematic/app/modulecommandline.h"

#include <cctype>

namespace {

constexpr size_t FLAGSMAX = 9;

bool isblank(char c)
{
    return c == ' ' || c == '\t';
}

// The switch at text (past its '-' or '/'); false when it is refused. end is set past it.
bool readswitch(const char* text, MODULECOMMANDLINE& read, const char*& end)
{
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
    // A digit switch counts only when it stands alone, so "-12" or "-5" is refused.
    if (letter >= '1' && letter <= '4' && (!text[1] || isblank(text[1]))) {
        end = text + 1;
        return true;
    }
    if (letter != 'C' || !text[1] || isblank(text[1]))
        return false;
    MODULECOMPILE compile;
    compile.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    const char* at = text + 2;
    const bool named = *at == '=' || *at == ':';
    if (named)
        ++at;
    while (*at && !isblank(*at) && *at != ',')
        compile.name += *at++;
    // Only the models' folder may be left out: it has a default.
    if (compile.name.empty() && compile.kind != 'M')
        return false;
    // A name is accepted only after '=' or ':', so "-CMfolder" is refused while "-CM=folder" is
    // accepted.
    if (!named && !compile.name.empty())
        return false;
    if (*at == ',') {
        std::string flags;
        for (++at; *at && !isblank(*at); ++at)
            flags += static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
        if (flags.size() > FLAGSMAX)
            return false;
        // Once flags are given, each setting comes only from its letter, so "-CM,H" clears
        // allsheets. Letters other than A, H and 0 are ignored.
        compile.allsheets = flags.find('A') != std::string::npos;
        compile.hideproperties = flags.find('H') != std::string::npos;
        compile.hidepins = flags.find('0') != std::string::npos;
    }
    end = at;
    // Other kinds, such as "-CX=NAME", are accepted but not recorded.
    if (compile.kind == 'L' || compile.kind == 'M')
        read.compiles.push_back(compile);
    return true;
}

} // namespace

MODULECOMMANDLINE readmodulecommandline(const char* line)
{
    MODULECOMMANDLINE read;
    // A null line is read as an empty one: no compiles, nothing refused.
    const char* at = line ? line : "";
    for (;;) {
        while (isblank(*at))
            ++at;
        if (!*at)
            return read;
        const char* end = at;
        if ((*at != '-' && *at != '/') || !readswitch(at + 1, read, end)) {
            read.refused = at;
            return read;
        }
        at = end;
    }
}
