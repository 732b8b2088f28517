/*
 * Shows the model's faults in a single error box, each distinct text once with its count, cut to
 * what the box holds.
 */
#include "schematic/app/showfaults.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/tirsk/reporting.h"

namespace {

// What the error box holds (it cuts its text at 1023 characters), with room for the closing line.
constexpr size_t BOXROOM = 960;

} // namespace

void showfaults(const MODELFAULTS& faults)
{
    // A linear search keeps the texts in the order they first came: faults A, B, A give {A, 2},
    // {B, 1}.
    std::vector<std::pair<std::string, int>> distinct;
    for (const MODELFAULT& fault : faults) {
        auto same = distinct.begin();
        while (same != distinct.end() && same->first != fault.text)
            ++same;
        if (same == distinct.end())
            distinct.emplace_back(fault.text, 1);
        else
            ++same->second;
    }
    if (distinct.empty())
        return;
    std::string text;
    size_t shown = 0;
    for (const auto& [said, times] : distinct) {
        const std::string entry = times > 1 ? said + " (" + std::to_string(times) + " times)" : said;
        // The first entry is taken even when it is longer than BOXROOM; after that, the list stops
        // once the text, the "\n\n" separator and the entry would pass it.
        if (shown && text.size() + 2 + entry.size() > BOXROOM)
            break;
        text += (shown++ ? "\n\n" : "") + entry;
    }
    if (shown < distinct.size())
        text += "\n\n(" + std::to_string(distinct.size() - shown) + " more not shown)";
    error(text.c_str());
}

void showfault(const MODELFAULT& fault)
{
    showfaults({ fault });
}
