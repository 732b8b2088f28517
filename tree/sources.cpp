/*
 * Walks a checkout for the files that go into the product and reads their text and includes.
 * productfiles does the walk and prunes left-out folders; productsources and productforms differ
 * only in the file filter they pass it. codeonly blanks comments and literals in place, so offsets
 * and line numbers stay as they were. quotedincludes and angledincludes pull include targets from
 * whatever text they are given, blanked or not.
 */
#include "tree/sources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace vkt::tree {

namespace {

// Only the folder's last name is tested, so a folder called tests is pruned at any depth. Any
// folder holding a CMakeCache.txt is taken for a build folder.
bool leftout(const std::filesystem::path& folder)
{
    const std::string name = folder.filename().string();
    return name.starts_with(".") || name == "tests" || name == "fuzz" || name == "bench" || name == "screenshot"
        || std::filesystem::exists(folder / "CMakeCache.txt");
}

bool issource(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".cpp" || extension == ".c";
}

} // namespace

std::vector<std::string> productfiles(
    const std::filesystem::path& top, const std::function<bool(const std::filesystem::path&)>& take)
{
    std::vector<std::string> files;
    std::filesystem::recursive_directory_iterator walk(top);
    // The loop uses a copy of walk so it can call disable_recursion_pending on its own iterator; a
    // pruned folder is skipped together with everything below it.
    for (auto entry = walk; entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        const std::filesystem::path relative = entry->path().lexically_relative(top);
        if (entry->is_directory()) {
            // testsupport is compared against the whole relative path, so it is pruned only
            // directly below top.
            if (leftout(entry->path()) || relative == "testsupport")
                entry.disable_recursion_pending();
            continue;
        }
        // has_parent_path drops files lying directly in top: "main.cpp" is left out, while
        // "lib/main.cpp" is kept.
        if (entry->is_regular_file() && take(entry->path()) && relative.has_parent_path())
            files.push_back(relative.generic_string());
    }
    // Directory order is not fixed by the filesystem, so the list is sorted to give the same
    // result on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> productsources(const std::filesystem::path& top)
{
    return productfiles(top, issource);
}

std::vector<std::string> productforms(const std::filesystem::path& top)
{
    return productfiles(top, [](const std::filesystem::path& file) { return file.extension() == ".ui"; });
}

std::string readtext(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string codeonly(const std::string& text)
{
    std::string code = text;
    size_t i = 0;
    // Line breaks are kept so that line numbers stay right. The size bound lets a caller pass npos
    // as to when nothing closes the comment or literal.
    auto blank = [&code](size_t from, size_t to) {
        for (size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n')
                code[k] = ' ';
    };
    while (i < code.size()) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = code.find('\n', i);
            blank(i, end);
            // A line comment is blanked up to its line break, which stays in place.
            i = end == std::string::npos ? code.size() : end;
        } else if (c == '/' && next == '*') {
            const size_t end = code.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? code.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == 'R' && next == '"' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_'))) {
            const size_t open = code.find('(', i + 2);
            // With no '(' after R" the scan ends, and the rest of the text is left as it is.
            if (open == std::string::npos)
                break;
            // The delimiter is the text between the quote and the parenthesis, so R"re(...)re"
            // closes at )re".
            const std::string closing = ")" + code.substr(i + 2, open - i - 2) + "\"";
            const size_t end = code.find(closing, open);
            const size_t stop = end == std::string::npos ? code.size() : end + closing.size();
            blank(i, stop);
            i = stop;
        } else if (c == '"' || c == '\'') {
            size_t k = i + 1;
            // A backslash skips the next character, so \" does not end the literal. A line break
            // ends an unclosed literal, and blank leaves that break in place.
            while (k < code.size() && code[k] != c && code[k] != '\n')
                k += code[k] == '\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return code;
}

namespace {

std::vector<std::string> includetargets(const std::string& text, const std::regex& include)
{
    std::vector<std::string> targets;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), include); match != std::sregex_iterator(); ++match)
        targets.push_back((*match)[1].str());
    return targets;
}

} // namespace

std::vector<std::string> quotedincludes(const std::string& text)
{
    // multiline lets ^ match at the start of every line. Only spaces and tabs may come before the
    // '#', so an include that follows code on the same line is not read.
    static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re", std::regex::multiline);
    return includetargets(text, include);
}

std::vector<std::string> angledincludes(const std::string& text)
{
    static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*<([^>]+)>)re", std::regex::multiline);
    return includetargets(text, include);
}

} // namespace vkt::tree
