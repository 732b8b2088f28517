/*
 * Scans resource texts for names of another system's parts and lists the resource files worth
 * scanning. foreignnames reads the text line by line and reports every whole-word match with its
 * 1-based line number. productresources keeps only the .rc and .ui files that productfiles finds
 * under resources/.
 */
#include "tree/foreigntexts.h"

#include <regex>
#include <sstream>

#include "tree/sources.h"

namespace vkt::tree {

std::vector<std::string> foreignnames(const std::string& text)
{
    // Whole words only: "windows" of the frame are this system's own.
    static const std::regex foreign(R"(\b(Windows|My Documents|Common Controls)\b)");
    std::vector<std::string> found;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        // Only whole-line comments are skipped: in "Caption // Windows" the name is still
        // reported.
        if (first != std::string::npos && line.compare(first, 2, "//") == 0)
            continue;
        for (std::sregex_iterator match(line.begin(), line.end(), foreign); match != std::sregex_iterator();
             ++match)
            found.push_back("line " + std::to_string(number) + ": " + match->str());
    }
    return found;
}

std::vector<std::string> productresources(const std::filesystem::path& top)
{
    std::vector<std::string> files;
    for (const std::string& file : productfiles(top, [](const std::filesystem::path& path) {
             return path.extension() == ".rc" || path.extension() == ".ui";
         }))
        if (file.starts_with("resources/"))
            files.push_back(file);
    return files;
}

} // namespace vkt::tree
