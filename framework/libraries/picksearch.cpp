/*
 * Holds the pick dialog's search state: keyword text and filter strings copied into fixed buffers,
 * the words split from the keywords, and the result list of (library, entry) pointers. Calls go
 * begin, then setfilter and takekeywords, then run. run has each library of the set tag its
 * matching entries, collects the tagged ones, may narrow them to exact-name matches, and orders
 * them by keywordrank and then by name without regard to case. pickclassnames and pickdetailnames
 * gather distinct field names from every library into case-insensitive indexes and return them as
 * string vectors.
 */
#include "framework/libraries/picksearch.h"

#include "core/containers/didx.h"
#include "core/text/scan.h"
#include "platform/lunder/mlib.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <strings.h>

namespace {

constexpr size_t TEXTMAX = 99;

// Copies at most TEXTMAX bytes of text, never ending inside a UTF-8 character.
void copytext(char (&buffer)[100], const char* text)
{
    // strnlen reads at most one byte past the limit, which is enough to tell whether the text must
    // be cut.
    size_t n = strnlen(text, TEXTMAX + 1);
    if (n > TEXTMAX) {
        n = TEXTMAX;
        // The cut steps back over continuation bytes onto a lead byte; if byte 99 continues a
        // two-byte character that starts at 98, n becomes 98 and the whole character is dropped.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// UTF-8 characters: every byte but the continuation bytes starts one.
size_t characters(const char* text)
{
    size_t n = 0;
    for (const char* p = text; *p; ++p)
        n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return n;
}

bool whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Splits text at tabs, line ends and blanks into at most LIBMAXWORDS words of at most
// LIBWORDSIZE - 1 characters (longer ones are cut); returns the number of words.
int splitwords(const char* text, char (*words)[LIBWORDSIZE])
{
    int count = 0;
    const char* p = text;
    // Words past LIBMAXWORDS are ignored.
    while (*p && count < LIBMAXWORDS) {
        while (whitespace(*p))
            ++p;
        if (!*p)
            break;
        size_t n = 0;
        while (p[n] && !whitespace(p[n]))
            ++n;
        size_t kept = std::min(n, static_cast<size_t>(LIBWORDSIZE - 1));
        std::memcpy(words[count], p, kept);
        words[count][kept] = 0;
        ++count;
        // p moves past the whole word even when it was cut, so the cut-off tail does not become a
        // word of its own.
        p += n;
    }
    return count;
}

std::vector<std::string> names(const DIDX& index)
{
    std::vector<std::string> out;
    out.reserve(index.count);
    for (int i = 0; i < index.count; ++i)
        out.emplace_back(index.key(i));
    return out;
}

// Index of distinct names as the pick dialog sorts them; the names are the index's.
struct NAMEINDEX : DIDX {
    NAMEINDEX()
        : DIDX(1, DIDX::KEEPOLD, strcasecmp)
    {
    }
    ~NAMEINDEX() override { zap(); }
};

} // namespace

PICKSEARCH::PICKSEARCH(unsigned maximumresults)
    : maximum(std::clamp(maximumresults, PICKMAXRESULTS_LOWEST, PICKMAXRESULTS_HIGHEST))
{
    // Reserving the smaller of the maximum and the default keeps a high setting from allocating
    // its full size up front.
    list.reserve(std::min(maximum, PICKMAXRESULTS));
}

void PICKSEARCH::begin()
{
    list.clear();
    resultcount = 0;
    // Null filters pass everything; the old filter texts stay in their buffers but are no longer
    // pointed to.
    std::fill(std::begin(filters), std::end(filters), nullptr);
    keywordstart = nullptr;
    wordcount = 0;
}

void PICKSEARCH::setfilter(PICKFILTER which, const char* text)
{
    if (!text) {
        filters[which] = nullptr;
        return;
    }
    copytext(filtertext[which], text);
    filters[which] = filtertext[which];
}

void PICKSEARCH::takekeywords(const char* text)
{
    // Too short a text returns without touching keywordstart, so after begin the search has no
    // keywords.
    if (!text || characters(text) <= 1)
        return;
    copytext(keywordtext, text);
    char* cursor = keywordtext;
    keywordstart = skipspaces(&cursor) ? cursor : nullptr;
}

int PICKSEARCH::run(MLIB* set, int whole, unsigned options, unsigned filterflags)
{
    // Without criteria, the result list is left as begin emptied it.
    if (!keywordstart && !filters[PICK_CATEGORY]) {
        resultcount = -1;
        return resultcount;
    }
    // The words are split again on each run.
    wordcount = keywordstart ? splitwords(keywordstart, words) : 0;
    std::vector<PICKRESULT> exact;
    const int libraries = set ? set->count() : 0;
    for (int l = 0; l < libraries; ++l) {
        DLIB* library = set->rdlib(l);
        // A library whose tag reports zero or fewer matches contributes nothing.
        if (!library
            || library->tag(words, wordcount, filters[PICK_CATEGORY], filters[PICK_TYPE],
                   filters[PICK_SUBCATEGORY], filters[PICK_MANUFACTURER], whole, options, filterflags)
                <= 0)
            continue;
        for (int e = 0; e < library->count(); ++e) {
            DLIB_INDEX_ENTRY* entry = library->entry(e);
            if (!entry->tagged)
                continue;
            // run appends without clearing, so begin must come before each run or earlier results
            // stay in front.
            list.push_back({ library, entry });
            // The whole keyword text, leading blanks included, is compared with the name without
            // regard to case.
            if (keywordtext[0] && strcasecmp(entry->name, keywordtext) == 0)
                exact.push_back({ library, entry });
        }
    }
    // An exact name typed must never end in "too many": the threshold is the one the listing uses.
    if (list.size() >= maximum && !exact.empty())
        list.swap(exact);
    // Names that hold the keywords as words before names that hold them inside a word, and those
    // before matches of the descriptions: "led" lists the LEDs before the controlled sources.
    std::vector<std::pair<int, PICKRESULT>> ranked;
    ranked.reserve(list.size());
    for (const PICKRESULT& result : list)
        ranked.emplace_back(keywordrank(result.entry->name, words, wordcount), result);
    // Entries of equal rank and names that are equal apart from case keep their collection order,
    // which is library order, because the sort is stable.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return strcasecmp(a.second.entry->name, b.second.entry->name) < 0;
    });
    // ranked has exactly list's size, so the sorted pairs are copied back in place.
    for (size_t i = 0; i < ranked.size(); ++i)
        list[i] = ranked[i].second;
    resultcount = static_cast<int>(list.size());
    return resultcount;
}

PICKCOLUMNS PICKSEARCH::columns() const
{
    PICKCOLUMNS has;
    for (const PICKRESULT& result : list) {
        const DLIB_INDEX_ENTRY* e = result.entry;
        // Each flag is set once any result has the field; an empty list leaves every flag false.
        has.type |= e->type != nullptr;
        has.category |= e->category != nullptr;
        has.subcategory |= e->subcategory != nullptr;
        has.manufacturer |= e->manufacturer != nullptr;
        has.stockcode |= e->stockcode != nullptr;
    }
    return has;
}

unsigned PICKSEARCH::matchingoptions(bool library, bool manufacturer, bool stockcode)
{
    // The constant bits are always set; the three flags only add their own bits.
    return 0x4A | (library ? LIBMATCH_LIBRARY : 0) | (manufacturer ? LIBMATCH_MANUFACTURER : 0)
        | (stockcode ? LIBMATCH_STOCKCODE : 0);
}

PICKNAMES pickclassnames(MLIB* set, int tagged, unsigned filterflags)
{
    NAMEINDEX categories;
    NAMEINDEX types;
    PICKNAMES found;
    // A null set gives empty lists with missing 0; otherwise missing gathers the bits reported by
    // every library.
    for (int l = 0; set && l < set->count(); ++l) {
        if (DLIB* library = set->rdlib(l))
            found.missing |= library->get_index_lists(
                nullptr, nullptr, &categories, &types, nullptr, nullptr, nullptr, tagged, filterflags);
    }
    found.first = names(categories);
    found.second = names(types);
    return found;
}

PICKNAMES pickdetailnames(MLIB* set, const char* category, const char* type, unsigned filterflags, int tagged)
{
    NAMEINDEX subcategories;
    NAMEINDEX manufacturers;
    PICKNAMES found;
    for (int l = 0; set && l < set->count(); ++l) {
        if (DLIB* library = set->rdlib(l))
            found.missing |= library->get_index_lists(category, type, nullptr, nullptr, &subcategories,
                &manufacturers, nullptr, tagged, filterflags);
    }
    found.first = names(subcategories);
    found.second = names(manufacturers);
    return found;
}
