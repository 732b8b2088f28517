#pragma once

// The report a step of the end-to-end module writes: "key=value" lines.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace e2e {

using REPORT = std::map<std::string, std::string>;

// The report's lines; empty when there is no report.
inline REPORT readreport(const std::filesystem::path& path)
{
    REPORT values;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);)
        if (const size_t equals = text.find('='); equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    return values;
}

} // namespace e2e
