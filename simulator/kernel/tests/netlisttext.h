#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The block of a net of those pin lines (each ending in a new line); `properties` follow the count.
inline std::string netblock(
    const std::string& name, const std::string& lines, const std::string& properties = "")
{
    return name + "," + std::to_string(std::count(lines.begin(), lines.end(), '\n')) + properties + "\n"
        + lines + "\n";
}

// The text of a netlist of one circuit: its properties, parts and net blocks (lines each, every
// net block ending in an empty line), under the counts of each section.
inline std::string netlisttext(
    const std::string& properties, const std::string& parts, const std::string& nets)
{
    auto lines = [](const std::string& text) {
        int n = 0;
        for (char c : text)
            n += c == '\n';
        return std::to_string(n);
    };
    int netcount = 0;
    for (size_t at = 0; (at = nets.find("\n\n", at)) != std::string::npos; at += 2)
        ++netcount;
    return "TAVI\n\n:Test\n*PROPERTIES," + lines(properties) + "\n" + properties + "*PARTLIST," + lines(parts)
        + "\n" + parts + "*NETLIST," + std::to_string(netcount) + "\n" + nets;
}

// Digital generators G1, G2... of those properties, one each, driving one net: their part lines
// and their pin lines on the net.
struct DIGITALDRIVERS {
    explicit DIGITALDRIVERS(const std::vector<std::string>& properties)
    {
        for (size_t i = 0; i < properties.size(); ++i) {
            std::string name = "G" + std::to_string(i + 1);
            parts += name + ",DIGITAL!,,PRIMITIVE=DIGITAL," + properties[i] + "\n";
            pins += name + ",OP,*\n";
        }
    }

    std::string parts;
    std::string pins;
};
