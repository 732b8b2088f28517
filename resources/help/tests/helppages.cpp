/*
 * Gives the help tests their view of the built help: where its folder is, whether tutorial
 * pictures were taken, the sorted pages, a file's whole text, and the href and src values of a
 * page.
 */
#include "resources/help/tests/helppages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace helptest {

std::filesystem::path helpfolder()
{
    // With the artifacts folder at build/artifacts, this is build/HELP.
    return std::filesystem::path(VKT_ARTIFACTS_DIR).parent_path() / "HELP";
}

bool tutorialpictures()
{
    const char* taken = std::getenv("VKT_TUTORIAL_PICTURES");
    // Only the exact value "1" counts; unset, empty or any other value means no pictures.
    return taken && std::string(taken) == "1";
}

std::vector<std::filesystem::path> pages(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".html")
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string readtext(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> addresses(const std::string& html)
{
    // Only double-quoted values are found, with any case of the attribute name.
    static const std::regex attribute(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> found;
    for (std::sregex_iterator match(html.begin(), html.end(), attribute); match != std::sregex_iterator(); ++match)
        found.push_back((*match)[1].str());
    return found;
}

} // namespace helptest
