/*
 * Finds QLabel widgets in a Qt form's XML whose text holds a mnemonic but that name no buddy
 * control. Each label is matched by its opening tag, and only the text up to the next closing
 * widget tag is searched for its first text property and for a buddy property.
 */
#include "tree/formlabels.h"

#include <regex>

namespace vkt::tree {

std::vector<std::string> labelswithoutbuddy(const std::string& uitext)
{
    static const std::regex label(R"re(<widget class="QLabel" name="([^"]*)"\s*>)re");
    static const std::regex mnemonic(R"re(<property name="text">\s*<string>([^<]*)</string>)re");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(uitext.begin(), uitext.end(), label); it != std::sregex_iterator(); ++it) {
        const size_t from = it->position() + it->length();
        // With no closing tag after the label, its body runs to the end of the form text.
        const size_t to = uitext.find("</widget>", from);
        const std::string body = uitext.substr(from, to == std::string::npos ? std::string::npos : to - from);
        std::smatch text;
        if (!std::regex_search(body, text, mnemonic))
            continue;
        std::string shown = text[1];
        // Each doubled pair stands for a literal '&' and is erased whole, 10 characters: "Save
        // &amp;&amp; &amp;Quit" keeps "&amp;Quit" and counts, while "A &amp;&amp; B" leaves
        // nothing.
        for (size_t at = shown.find("&amp;&amp;"); at != std::string::npos; at = shown.find("&amp;&amp;"))
            shown.erase(at, 10);
        if (shown.find("&amp;") != std::string::npos && body.find(R"(<property name="buddy">)") == std::string::npos)
            found.push_back((*it)[1]);
    }
    return found;
}

} // namespace vkt::tree
