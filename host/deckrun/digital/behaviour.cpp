/*
 * Reads the ngbehavior setting from the .spiceinit file beside a deck. deckbehaviour loads that
 * file's text, and behaviourof walks it line by line. Each line is lower-cased and matched as "set
 * ngbehavior = value", with blanks allowed around the '=' and matching quotes allowed around the
 * value. modes then turns the first word of the value into flags. Each matching line replaces the
 * result, so the last one wins.
 */
#include "host/deckrun/digital/behaviour.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace deckrun::digital {
namespace {

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot be npos here because a non-blank was already found: "  ab \r" gives
    // first 2 and last 3, so it returns "ab".
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The modes of one value, as the reference reads them: "spe" leaves out ps and lt, "mc" leaves out all.
Behaviour modes(std::string_view value)
{
    Behaviour b;
    const bool spectre = value.find("spe") != std::string_view::npos;
    b.ps = value.find("ps") != std::string_view::npos && !spectre;
    b.lt = value.find("lt") != std::string_view::npos && !spectre;
    b.all = value.find('a') != std::string_view::npos;
    if (value.find("mc") != std::string_view::npos)
        b = Behaviour {};
    return b;
}

} // namespace

Behaviour behaviourof(std::string_view spiceinit)
{
    // Stays all false when no line matches.
    Behaviour found;
    std::size_t at = 0;
    while (at < spiceinit.size()) {
        // Without a further newline, find gives npos and min clips it to the size; at then passes
        // the size and the loop ends.
        const std::size_t end = std::min(spiceinit.find('\n', at), spiceinit.size());
        std::string line(trimmed(spiceinit.substr(at, end - at)));
        at = end + 1;
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "set" must be followed by a blank, so a line starting "setx" is skipped; the size test
        // comes first so line[3] is never read past the end.
        if (!line.starts_with("set") || line.size() < 4 || (line[3] != ' ' && line[3] != '\t'))
            continue;
        std::string_view rest = trimmed(std::string_view(line).substr(4));
        if (!rest.starts_with("ngbehavior"))
            continue;
        rest = trimmed(rest.substr(10));
        if (!rest.starts_with('='))
            continue;
        rest = trimmed(rest.substr(1));
        // Quotes are stripped only when both ends carry the same one: "'ltps'" becomes ltps, while
        // "'ltps" stays as it is.
        if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
            rest = rest.substr(1, rest.size() - 2);
        // Only the first blank-separated word counts: "ps a" gives the modes of "ps" alone.
        found = modes(rest.substr(0, rest.find_first_of(" \t")));
    }
    return found;
}

Behaviour deckbehaviour(const std::string& deckpath)
{
    const std::size_t slash = deckpath.rfind('/');
    // The folder keeps its trailing slash: "dir/deck.cir" gives "dir/.spiceinit", and a path
    // without '/' gives ".spiceinit" in the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : deckpath.substr(0, slash + 1);
    std::ifstream file(folder + ".spiceinit");
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return behaviourof(text.str());
}

} // namespace deckrun::digital
