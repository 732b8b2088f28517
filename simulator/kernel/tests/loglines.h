#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lines of a log text that start with `prefix`.
inline std::vector<std::string> loglines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}
