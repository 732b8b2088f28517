/*
 * Turns the raw simulation log into the text of the log viewer in two passes. The first gathers
 * messages: a "%S=" or "%T=" line sets the source or the formatted time of the message before it,
 * any other protocol line is dropped, and a marked line gets its kind word and its quoted paths
 * converted. The second writes each message on its own line with its source and time in brackets.
 */
#include "host/zmvdebug/readablelog.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/text/format.h"
#include "host/zmvdebug/logsummary.h"
#include "platform/win/pathboundary.h"

namespace {

struct MESSAGE {
    std::string text;
    std::string source; // the part's name
    std::string time; // "1.5m"
};

// The word a message of the kind begins with; none for information.
const char* kindword(char kind)
{
    switch (kind) {
    case 'W':
        return "WARNING: ";
    case 'E':
        return "ERROR: ";
    case 'F':
    case 'X':
        return "FATAL: ";
    default:
        return "";
    }
}

// Paths the simulator names in quotes ('\home\me\SIMULATION.PDF') in the system's form.
std::string nativepaths(std::string text)
{
    // Only quotes that open a backslash path are rewritten; one with no closing quote ends the
    // search, leaving the rest of the text as it is.
    for (size_t open = text.find("'\\"); open != std::string::npos; open = text.find("'\\", open + 1)) {
        const size_t close = text.find('\'', open + 1);
        if (close == std::string::npos)
            break;
        const std::string path = toposixpath(text.substr(open + 1, close - open - 1).c_str());
        text.replace(open + 1, close - open - 1, path);
        // The converted path can differ in length from the original, so the search resumes from
        // the closing quote's new place rather than from the old offsets.
        open += path.size() + 1;
    }
    return text;
}

std::string line(const MESSAGE& message)
{
    std::string where = message.source;
    if (!message.time.empty())
        where += (where.empty() ? "at " : ", at ") + message.time + "s";
    return message.text + (where.empty() ? "" : " [" + where + "]");
}

} // namespace

std::string readablelog(const std::string& log)
{
    std::vector<MESSAGE> messages;
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        if (text.size() >= 3 && text[0] == '%' && text[2] == '=') {
            // The protocol's lines belong to the message before them; alone they say nothing.
            if (messages.empty())
                continue;
            const std::string value = text.substr(3);
            if (text[1] == 'S')
                messages.back().source = value;
            else if (text[1] == 'T')
                messages.back().time = fmtval(std::strtod(value.c_str(), nullptr), 3, 0, nullptr);
            continue;
        }
        // An unmarked line keeps its text unchanged, with no kind word.
        if (const char kind = logmark(text))
            text = kindword(kind) + text.substr(3);
        messages.push_back({ nativepaths(text), {}, {} });
    }
    std::string readable;
    for (const MESSAGE& message : messages)
        readable += line(message) + "\n";
    return readable;
}
