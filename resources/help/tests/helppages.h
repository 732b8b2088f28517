#pragma once

// What the help's tests read of the pages: the pages below a folder and the addresses a page
// names (href and src).

#include <filesystem>
#include <string>
#include <vector>

namespace helptest {

// The build's help folder beside bin/ (and beside the artifacts folder).
std::filesystem::path helpfolder();
// Whether the build takes the tutorial's pictures into it (under Xvfb): the test run says so, with
// VKT_TUTORIAL_PICTURES set to 1.
bool tutorialpictures();

// Every .html file below the folder, in path order.
std::vector<std::filesystem::path> pages(const std::filesystem::path& folder);
// The whole file; empty when it cannot be read.
std::string readtext(const std::filesystem::path& file);
// The values of the page's href and src attributes, in page order.
std::vector<std::string> addresses(const std::string& html);

} // namespace helptest
