/*
 * Finds a target's link line in the text of a Ninja build file and picks out the libraries of the
 * window layer. linkitems finds the build statement by its output, walks the indented variable
 * lines under it and splits the LINK_LIBRARIES value on whitespace. windowlayeritems then filters
 * those items by file name, so callers pass the first function's result to the second.
 */
#include "tree/linkline.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace vkt::tree {

namespace {

constexpr std::string_view linkvariable = "LINK_LIBRARIES =";

} // namespace

std::vector<std::string> linkitems(const std::string& ninja, const std::string& output)
{
    // The leading line break ties the match to the start of a line, so a statement on the text's
    // very first line is not found. The colon makes the output end exactly there, so "bin/liba.so"
    // does not match "bin/liba.so.1".
    const std::string statement = "\nbuild " + output + ":";
    size_t at = ninja.find(statement);
    if (at == std::string::npos)
        return {};
    // The statement's variables are its indented lines.
    at += statement.size();
    // The walk stops at the first line that does not start with a space, which ends this
    // statement's variables, so a later statement's LINK_LIBRARIES is never read.
    for (size_t line = ninja.find('\n', at); line != std::string::npos && ninja[line + 1] == ' ';
         line = ninja.find('\n', line + 1)) {
        const size_t start = ninja.find_first_not_of(' ', line + 1);
        if (ninja.compare(start, linkvariable.size(), linkvariable) != 0)
            continue;
        const size_t from = start + linkvariable.size();
        // Items are split on whitespace only, so a linker flag such as "-Wl,-rpath,/b/bin:" or
        // "-ldl" comes back as an item like any library path.
        std::istringstream words(ninja.substr(from, ninja.find('\n', from) - from));
        std::vector<std::string> items;
        for (std::string word; words >> word;)
            items.push_back(word);
        return items;
    }
    return {};
}

std::vector<std::string> windowlayeritems(const std::vector<std::string>& items)
{
    std::vector<std::string> found;
    std::copy_if(items.begin(), items.end(), std::back_inserter(found), [](const std::string& item) {
        // Matching on the file name lets full paths such as /usr/lib/libQt6Widgets.so.6.4.2 match.
        // The prefix test admits Qt's versioned suffixes, while the other three names must match
        // exactly, so libkestril_model.so does not.
        const std::string name = std::filesystem::path(item).filename().string();
        return name.starts_with("libQt6Widgets.so") || name == "libkestril.so"
            || name == "libplatform_winqt.so" || name == "libplatform_drelm.so";
    });
    return found;
}

} // namespace vkt::tree
