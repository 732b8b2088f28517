/*
 * Runs the keyword search and the pick lists over a library's index entries. tag folds each
 * keyword once, checks the library's own name once per word, then marks the entries that pass the
 * filters and hold every word in one of the chosen fields. get_index_lists walks the same entries,
 * optionally only the marked ones, and gathers texts in caseless sets before adding them to the
 * caller's indexes. keywordrank grades a name against the words for ordering matches.
 */
#include "core/containers/didx.h"
#include "platform/lunder/dlib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

// The search over a library's index that the pick dialogs run: keywords are sought as text
// anywhere in the chosen fields (or as whole words), ignoring ASCII case; filters compare whole
// texts. Pinout scripts ('[' names) are no parts and are left out of both.

namespace {

unsigned char fold(unsigned char c)
{
    // Only ASCII A to Z are lowered; other bytes, including UTF-8 ones, pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool wordcharacter(unsigned char c)
{
    // Bytes of 0x80 and above count as word characters, so the bytes of a multibyte character
    // never end a word.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
        || c >= 0x80;
}

// Whether the folded word occurs in text (null: never), as a whole word when whole is set.
bool contains(const char* text, const std::string& word, bool whole)
{
    if (!text)
        return false;
    const auto* start = reinterpret_cast<const unsigned char*>(text);
    const auto* needle = reinterpret_cast<const unsigned char*>(word.data());
    const size_t n = word.size();
    for (const unsigned char* p = start; *p; ++p) {
        if (fold(*p) != needle[0])
            continue;
        size_t i = 1;
        while (i < n && p[i] && fold(p[i]) == needle[i])
            ++i;
        if (i < n)
            continue;
        // With whole, the byte before the match and the byte after it must not be word characters:
        // "555" in "NE555" fails, in "NE 555 timer" it passes.
        if (whole && ((p > start && wordcharacter(p[-1])) || wordcharacter(p[n])))
            continue;
        return true;
    }
    return false;
}

// A keyword of tag, folded.
std::string foldedword(const char (&word)[LIBWORDSIZE])
{
    // Reads at most 49 bytes, so a word that fills the array without a terminator is still
    // bounded.
    std::string folded(word, strnlen(word, LIBWORDSIZE - 1));
    for (char& c : folded)
        c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return folded;
}

// How the name answers one folded word: 0 as a whole word, 1 as a word's beginning, else 2.
int wordrank(const char* name, const std::string& word)
{
    const auto* start = reinterpret_cast<const unsigned char*>(name);
    int best = 2;
    // Only positions that start a word are tried, and the scan ends once 0 is found: "ne" against
    // "NE555" gives 1, against "NE 555" gives 0.
    for (const unsigned char* p = start; *p && best > 0; ++p) {
        if (p > start && wordcharacter(p[-1]))
            continue;
        size_t i = 0;
        while (i < word.size() && p[i] && fold(p[i]) == static_cast<unsigned char>(word[i]))
            ++i;
        if (i == word.size())
            best = std::min(best, wordcharacter(p[i]) ? 1 : 0);
    }
    return best;
}

bool passes(const char* filter, const char* value)
{
    if (!filter)
        return true;
    if (!*filter)
        return !value;
    return value && strcasecmp(filter, value) == 0;
}

bool restricted(const char* wanted, const char* value)
{
    // Unlike passes, an empty value means any, and an entry lacking the text is excluded only when
    // a value is wanted.
    return wanted && *wanted && !(value && strcasecmp(wanted, value) == 0);
}

struct CASELESS {
    // Texts differing only in case make one item, the first one met.
    bool operator()(const char* a, const char* b) const { return strcasecmp(a, b) < 0; }
};
using TEXTS = std::set<const char*, CASELESS>;

// A present text joins texts; an absent one sets bit in bits.
void collect(const char* value, TEXTS& texts, int bit, int& bits)
{
    if (value)
        texts.insert(value);
    else
        bits |= bit;
}

void addmissing(DIDX* index, const TEXTS& texts)
{
    for (const char* text : texts)
        index->addmissing(text);
}

} // namespace

int DLIB::tag(const char (*words)[LIBWORDSIZE], int count, const char* cat, const char* type,
    const char* subcat, const char* mfr, int whole, unsigned options, unsigned filters)
{
    std::vector<std::string> folded;
    std::vector<char> inlibrary;
    // Words beyond LIBMAXWORDS are ignored; empty words are dropped and constrain nothing.
    for (int w = 0; w < count && w < LIBMAXWORDS; ++w) {
        std::string word = foldedword(words[w]);
        if (word.empty())
            continue;
        // The library's name is the same for every entry, so its match is found once per word.
        inlibrary.push_back((options & LIBMATCH_LIBRARY) && contains(name, word, whole));
        folded.push_back(std::move(word));
    }
    int tagged = 0;
    for (DLIB_INDEX_ENTRY* entry : entries) {
        // Every mark is cleared first, skipped entries included, so the marks show only this call.
        entry->tagged = 0;
        if (entry->name[0] == '[' || ((filters & LIBFILTER_MODELS) && !(entry->classes & LIBCLASS_MODEL))
            || !passes(cat, entry->category) || !passes(type, entry->type)
            || !passes(subcat, entry->subcategory) || !passes(mfr, entry->manufacturer))
            continue;
        bool all = true;
        // An entry must hold every word; with no words, each entry passing the filters is marked.
        for (size_t w = 0; all && w < folded.size(); ++w) {
            const std::string& word = folded[w];
            all = inlibrary[w] || ((options & LIBMATCH_NAME) && contains(entry->name, word, whole))
                || ((options & LIBMATCH_DESCRIPTION) && contains(entry->description, word, whole))
                || ((options & LIBMATCH_MANUFACTURER) && contains(entry->manufacturer, word, whole))
                || ((options & LIBMATCH_STOCKCODE) && contains(entry->stockcode, word, whole))
                || ((options & LIBMATCH_CLASSES)
                    && (contains(entry->category, word, whole) || contains(entry->type, word, whole)
                        || contains(entry->subcategory, word, whole)));
        }
        if (all) {
            entry->tagged = 1;
            ++tagged;
        }
    }
    return tagged;
}

int keywordrank(const char* name, const char (*words)[LIBWORDSIZE], int count)
{
    // The rank is the worst over the words; no words give 0.
    int rank = 0;
    for (int w = 0; w < count && w < LIBMAXWORDS; ++w) {
        const std::string word = foldedword(words[w]);
        if (!word.empty())
            rank = std::max(rank, wordrank(name, word));
    }
    return rank;
}

int DLIB::get_index_lists(const char* cat, const char* type, DIDX* catidx, DIDX* typeidx, DIDX* subcatidx,
    DIDX* mfridx, DIDX*, int tagged, unsigned filters)
{
    TEXTS cats;
    TEXTS types;
    TEXTS subcats;
    TEXTS mfrs;
    int bits = 0;
    for (const DLIB_INDEX_ENTRY* entry : entries) {
        if (entry->name[0] == '[' || (tagged && !entry->tagged)
            || ((filters & LIBFILTER_MODELS) && !(entry->classes & LIBCLASS_MODEL))
            || restricted(cat, entry->category) || restricted(type, entry->type))
            continue;
        if (catidx)
            collect(entry->category, cats, 1, bits);
        if (typeidx)
            collect(entry->type, types, 2, bits);
        // Sub-categories share bit 2 with types.
        if (subcatidx)
            collect(entry->subcategory, subcats, 2, bits);
        if (mfridx)
            collect(entry->manufacturer, mfrs, 4, bits);
    }
    // The unnamed index takes nothing; each index given gets its field's texts.
    for (auto [index, texts] :
        { std::pair { catidx, &cats }, { typeidx, &types }, { subcatidx, &subcats }, { mfridx, &mfrs } }) {
        if (index)
            addmissing(index, *texts);
    }
    return bits;
}
