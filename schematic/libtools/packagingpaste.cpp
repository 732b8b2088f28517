/*
 * Pastes pinout scripts from clipboard text. Line ends are first normalised to "\n". Each
 * "*PINOUT" script found is cut out with scriptend, named by its first word, compiled, and then
 * either replaces the pinout of the packaging of that name or is added as a new owned packaging.
 * Before each script the packaging currently being edited is committed, and the user may discard
 * it if that fails.
 */
#include "schematic/libtools/packagingtable.h"

#include "platform/hulvane/pinout.h"
#include "schematic/libtools/packagemessages.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <strings.h>

namespace {

constexpr char KEYWORD[] = "*PINOUT";
// The length without the terminating null, used for prefix matching.
constexpr size_t KEYWORDLENGTH = sizeof KEYWORD - 1;

// Where the script that begins at `at` ends: at the first line after its header that is neither
// blank nor an item, which is the next script or what ends the paste.
size_t scriptend(const std::string& text, size_t at)
{
    // A line whose first non-blank character is '{', or a blank line, continues the script. For
    // "*PINOUT A\n{PIN...}\n*PINOUT B" the script ends where "*PINOUT B" starts.
    size_t line = text.find('\n', at);
    while (line != std::string::npos) {
        const size_t start = line + 1;
        const size_t first = text.find_first_not_of(" \t", start);
        if (first != std::string::npos && text[first] != '{' && text[first] != '\n')
            return start;
        line = text.find('\n', start);
    }
    return text.size();
}

} // namespace

int pastepinoutscripts(PACKAGESESSION& session, const std::string& clipboard)
{
    std::string text = clipboard;
    // Line ends of any kind become "\n", as the compiler reads them.
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            text.erase(at, 1);
        else
            text[at] = '\n';
    }
    int pasted = 0;
    size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(" \t\n", at);
        // Text that does not start with the keyword, compared without regard to case, ends the
        // paste and returns the count so far.
        if (at == std::string::npos || strncasecmp(text.c_str() + at, KEYWORD, KEYWORDLENGTH) != 0)
            return pasted;
        // The edited packaging is committed first. If that fails, the user either keeps it and
        // stops the paste, or discards it, after which the table is reshown with no packaging
        // selected.
        if (session.tableenabled() && session.current() && !commitpackaging(session, session.selected, 1)) {
            if (!session.prompts.askyesno(MSG_DISCARDPACKAGING.text))
                return pasted;
            session.packagings.erase(session.packagings.begin() + session.selected);
            session.selected = -1;
            showpackaging(session, 0, 0, 1);
        }
        const size_t end = scriptend(text, at);
        const std::string script = text.substr(at, end - at);
        // The position moves past the script before any skip, so a declined or bad script does not
        // stop the scripts after it.
        at = end;
        size_t namestart = script.find_first_not_of(" \t", KEYWORDLENGTH);
        namestart = namestart == std::string::npos ? script.size() : namestart;
        // The name is the first word after the keyword, uppercased and cut to 63 characters. For
        // example, "*PINOUT dil14 ..." gives "DIL14".
        std::string name = script.substr(namestart, script.find_first_of(" \t\n", namestart) - namestart);
        name.resize(std::min(name.size(), MAXPACKAGINGNAMELENGTH));
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int existing = findpackaging(session.packagings, name.c_str());
        if (existing >= 0 && !session.prompts.askyesno(messagetext(MSG_REPLACEPACKAGING.text, name.c_str())))
            continue;
        auto pinout = std::make_unique<PINOUT>(name.c_str());
        // An empty name or a script that fails to compile gives an error box and is skipped,
        // leaving any existing packaging as it was.
        if (name.empty() || !pinout->compile(script, nullptr)) {
            session.prompts.errorbox(messagetext(MSG_PASTEBADSCRIPT.text, name.c_str()));
            continue;
        }
        int index = existing;
        if (existing >= 0) {
            session.packagings[static_cast<size_t>(existing)]->setpinout(pinout.release(), 1);
        } else {
            session.packagings.push_back(
                std::make_unique<PACKAGING>(name.c_str(), nullptr, nullptr, pinout.release(), 1));
            index = static_cast<int>(session.packagings.size()) - 1;
        }
        showpackaging(session, index, 0, 0);
        ++pasted;
    }
}
