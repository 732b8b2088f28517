#pragma once

// The product sources of a checkout as the checks of the tree's shape read them.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vkt::tree {

// The files below top that take accepts, in the form and outside the folders productsources gives.
std::vector<std::string> productfiles(
    const std::filesystem::path& top, const std::function<bool(const std::filesystem::path&)>& take);

// Every .h, .cpp and .c file that goes into the product, as a path relative to top with '/'
// separators, sorted. Left out: tests/, fuzz/, bench/ and screenshot/ folders, testsupport/,
// hidden folders and build folders (those holding a CMakeCache.txt).
std::vector<std::string> productsources(const std::filesystem::path& top);

// Every Qt form (.ui) that goes into the product, in the same form and with the same folders left out.
std::vector<std::string> productforms(const std::filesystem::path& top);

// The whole file; empty when it cannot be read.
std::string readtext(const std::filesystem::path& file);

// The text with comments and string and character literals blanked (line breaks kept), so that
// words inside them are not taken for code. Raw strings are blanked as far as their delimiter.
std::string codeonly(const std::string& text);

// The targets of the text's quoted includes (#include "a/b.h"), in order.
std::vector<std::string> quotedincludes(const std::string& text);

// The targets of the text's angled includes (#include <QDialog>), in order.
std::vector<std::string> angledincludes(const std::string& text);

} // namespace vkt::tree
