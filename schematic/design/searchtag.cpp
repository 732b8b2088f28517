/*
 * Matches and tags named-object records for a search. `searchmatches` tests one property value.
 * `searchinstances` runs it over the records in scope and folds each result into the record's
 * tagged flag by the search mode. `searchresults` filters and sorts the flagged records for
 * display, and `tagsearched` copies the flags onto the objects' tags. `searchinstances` and
 * `tagsearched` both go through `eachinstance`, which selects each record's sheet before visiting
 * it and restores the original sheet at the end.
 */
#include "schematic/design/searchtag.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "schematic/objects/object.h"

namespace {

bool sameletter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool contains(const char* value, const std::string& text, int casesensitive)
{
    const char* end = value + std::strlen(value);
    const auto found = casesensitive ? std::search(value, end, text.begin(), text.end())
                                     : std::search(value, end, text.begin(), text.end(), sameletter);
    // An empty text matches any value, including an empty value, for which `search` returns `end`.
    return found != end || text.empty();
}

// Visits the instances of the sheets the search reaches, grouped by sheet, each sheet selected
// while its instances are visited; the sheet current before is current again afterwards.
template <class LIST, class VISIT> void eachinstance(DESIGN& design, LIST& list, int global, VISIT visit)
{
    SHEET* current = design.getcurrentsheet();
    std::vector<decltype(&list.front())> order;
    for (auto& instance : list)
        if (global || instance.sheet == current)
            order.push_back(&instance);
    // The walk lists a sheet's objects together; a stable sort keeps them so in any case.
    std::stable_sort(order.begin(), order.end(),
        [](const NAMEDOBJECT* a, const NAMEDOBJECT* b) { return a->sheet->id < b->sheet->id; });
    SHEET* selected = current;
    for (auto* instance : order) {
        if (instance->sheet != selected)
            design.selectsheet(selected = instance->sheet);
        visit(*instance);
    }
    if (selected != current)
        design.selectsheet(current);
}

} // namespace

bool searchmatches(const char* value, const std::string& text, int matching, int casesensitive)
{
    // Negated modes sit three above their plain ones, so `matching % 3` picks the test and
    // `negated` flips it; e.g. MATCH_NOTBEGINS is 4, tested as MATCH_BEGINS and inverted.
    const bool negated = matching >= MATCH_NOTEQUALS;
    if (!value)
        return negated;
    bool hit = false;
    switch (matching % 3) {
    case MATCH_EQUALS:
        hit = casesensitive ? text == value : strcasecmp(text.c_str(), value) == 0;
        break;
    case MATCH_BEGINS:
        // Only text's length is compared, so an empty text begins every value.
        hit = casesensitive ? std::strncmp(value, text.c_str(), text.size()) == 0
                            : strncasecmp(value, text.c_str(), text.size()) == 0;
        break;
    default:
        hit = contains(value, text, casesensitive);
        break;
    }
    return hit != negated;
}

void searchinstances(DESIGN& design, std::vector<NAMEDOBJECT>& list, const SEARCHSETTINGS& settings)
{
    if (settings.mode == SEARCH_NEW)
        for (NAMEDOBJECT& instance : list)
            instance.tagged = 0;
    eachinstance(design, list, settings.global, [&settings](NAMEDOBJECT& instance) {
        const int match = searchmatches(instance.object->getprop(settings.property.c_str()), settings.text,
            settings.matching, settings.casesensitive);
        // OR keeps earlier hits and AND keeps only records hit again; under both modes, records
        // outside the scope keep their flags.
        if (settings.mode == SEARCH_OR)
            instance.tagged |= match;
        else if (settings.mode == SEARCH_AND)
            instance.tagged &= match;
        else
            instance.tagged = match;
    });
}

std::vector<const NAMEDOBJECT*> searchresults(
    DESIGN& design, const std::vector<NAMEDOBJECT>& list, const SEARCHSETTINGS& settings)
{
    std::vector<std::pair<std::string, const NAMEDOBJECT*>> keyed;
    for (const NAMEDOBJECT& instance : list) {
        if (!instance.tagged || (!settings.global && instance.sheet != design.getcurrentsheet()))
            continue;
        // `getsheetname` may give null, which is sorted as an empty key.
        const char* key = settings.sortcolumn == 1 ? instance.value.c_str()
            : settings.sortcolumn == 2             ? design.getsheetname(instance.sheet)
                                                   : instance.name.c_str();
        keyed.emplace_back(key ? key : "", &instance);
    }
    // Keys compare without regard to case; the stable sort keeps list order among equal keys.
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    std::vector<const NAMEDOBJECT*> shown;
    for (const auto& [key, instance] : keyed)
        shown.push_back(instance);
    return shown;
}

void tagsearched(DESIGN& design, const std::vector<NAMEDOBJECT>& list)
{
    // All tags are cleared first, so objects missing from the list end untagged.
    design.cleartags();
    eachinstance(design, list, 1, [](const NAMEDOBJECT& instance) {
        if (instance.tagged)
            instance.object->tag();
        else
            instance.object->untag();
    });
}
