/*
 * Maps a dotted instance path to the colon-joined name the subcircuit expansion gives it, or to an
 * empty string when the name does not have that shape.
 */
#include "host/deckrun/paths.h"

#include <cctype>
#include <vector>

namespace deckrun {

std::string expandedname(std::string_view name, bool device)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const std::size_t first = device ? 1 : 0;
    // A node needs at least one instance before its own name; a device needs a one-letter type,
    // then an instance, then its name.
    if (parts.size() < first + 2 || (device && parts[0].size() != 1))
        return {};
    std::string made = device ? std::string(1, lower(parts[0][0])) + ":" : "";
    for (std::size_t k = first; k + 1 < parts.size(); ++k) {
        if (parts[k].size() < 2 || lower(parts[k][0]) != 'x')
            return {};
        made += std::string(parts[k].substr(1)) + ":";
    }
    const std::string_view last = parts.back();
    // For "r.x1.r3" the loop builds "r:" and then "1:"; the last part "r3" must begin with the
    // same letter, which leaves "r:1:3".
    if (last.empty() || (device && (last.size() < 2 || lower(last[0]) != made[0])))
        return {};
    return made + std::string(device ? last.substr(1) : last);
}

} // namespace deckrun
