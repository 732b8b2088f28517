/*
 * Counts the warning and error lines of a run's log by their mark, skipping every other line, and
 * keeps the text of the first counted line without its three-character mark.
 */
#include "host/zmvdebug/logsummary.h"

#include <sstream>

char logmark(const std::string& line)
{
    // "#E:bad" gives 'E'; "#E" is too short and "#E-x" has no colon, so both give 0, as does any
    // unmarked line.
    return line.size() >= 3 && line[0] == '#' && line[2] == ':' ? line[1] : 0;
}

LOGSUMMARY summariselog(const std::string& log)
{
    LOGSUMMARY summary;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const char kind = logmark(line);
        if (kind == 'W')
            ++summary.warnings;
        else if (kind == 'E' || kind == 'F' || kind == 'X')
            ++summary.errors;
        else
            continue;
        if (summary.first.empty())
            summary.first = line.substr(3);
    }
    return summary;
}
