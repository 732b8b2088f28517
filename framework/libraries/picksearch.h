#pragma once

// The local search of the device and package pick dialog, free of widgets: the keywords and the
// four filters the user chose, the search over every library of a set (DLIB::tag marks the
// matches), the result list of (library, entry) pairs ranked by how their names answer the
// keywords, then sorted by name, the columns the results
// have, and the names that the filter lists offer. The result list points into the libraries'
// indexes and copies no entry: a refresh of the set invalidates it.
// Callers: the device and package pick dialog (pickforms.h).

#include "platform/lunder/dlib.h"

#include <string>
#include <vector>

class MLIB;

// One result: an entry of a library's index and its library.
struct PICKRESULT {
    DLIB* library; // not owned
    DLIB_INDEX_ENTRY* entry; // not owned
};

// The filter lists, in the order the search reads them.
enum PICKFILTER { PICK_CATEGORY, PICK_TYPE, PICK_SUBCATEGORY, PICK_MANUFACTURER, PICK_FILTERS };

// Bits of the filter mask of a search: which lists and whether the keywords are read.
constexpr int PICKMASK_CATEGORY = 2;
constexpr int PICKMASK_TYPE = 4;
constexpr int PICKMASK_SUBCATEGORY = 8;
constexpr int PICKMASK_MANUFACTURER = 16;
constexpr int PICKMASK_KEYWORDS = 64;
constexpr int PICKMASK_ALL = -1;

// The maximum results a dialog allows: the setting's default and the range it is held to, so that
// a damaged setting can neither make every search "too many" nor reserve gigabytes.
constexpr unsigned PICKMAXRESULTS = 100000;
constexpr unsigned PICKMAXRESULTS_LOWEST = 1;
constexpr unsigned PICKMAXRESULTS_HIGHEST = 10000000;

// Which optional fields at least one result has (a column is shown only then).
struct PICKCOLUMNS {
    bool type = false;
    bool category = false;
    bool subcategory = false;
    bool manufacturer = false;
    bool stockcode = false;
};

// Distinct names of two fields over the entries of a set, each sorted without regard to case, and
// the bits DLIB::get_index_lists reports about entries lacking them.
struct PICKNAMES {
    std::vector<std::string> first;
    std::vector<std::string> second;
    int missing = 0;
};

class PICKSEARCH {
public:
    // maximum: the "Maximum Results" setting, held to the range above.
    explicit PICKSEARCH(unsigned maximum);

    // Starts a search: the results, the filters and the keywords are emptied (the keyword text
    // stays readable for exact-name matches until new keywords are taken).
    void begin();
    // A filter: null passes everything, "" only entries lacking the field, any other text only
    // entries whose field equals it (cut to 99 characters).
    void setfilter(PICKFILTER which, const char* text);
    const char* filter(PICKFILTER which) const { return filters[which]; }
    // Takes the keyword box's text (UTF-8, cut to 99 bytes). A text of one character or less
    // gives no keywords; leading blanks are skipped and a blank text gives none.
    void takekeywords(const char* text);
    // The keyword text last taken (empty when none), for exact-name matches.
    const char* keywords() const { return keywordtext; }

    // Searches every library of set with the words, filters, whole-words flag, matching options
    // and filter flags. Without keywords and without a category filter there are no search
    // criteria: the count is -1 and nothing is listed. Otherwise the tagged entries: first those
    // whose names hold every keyword as a whole word, then those whose names hold each at the
    // beginning of a word, then the rest (matches inside names or of other fields), each group
    // sorted by name without regard to case; when they reach the maximum and some entry's name
    // equals the keyword text (any case), only the entries of that name. Returns the count.
    int run(MLIB* set, int whole, unsigned options, unsigned filterflags);

    // The count of the last search: -1 no criteria, else the number of results.
    int count() const { return resultcount; }
    bool toomany() const { return resultcount >= static_cast<int>(maximum); }
    unsigned maximumresults() const { return maximum; }
    const std::vector<PICKRESULT>& results() const { return list; }
    // The optional fields the results have.
    PICKCOLUMNS columns() const;

    // The matching options for tag: name, description and classes always, and the library name,
    // manufacturer and stock code only when their columns are shown.
    static unsigned matchingoptions(bool library, bool manufacturer, bool stockcode);

private:
    unsigned maximum;
    std::vector<PICKRESULT> list;
    int resultcount = 0;
    char keywordtext[100] = {};
    const char* keywordstart = nullptr; // into keywordtext behind leading blanks; null: none
    char words[LIBMAXWORDS][LIBWORDSIZE] = {};
    int wordcount = 0;
    char filtertext[PICK_FILTERS][100] = {};
    const char* filters[PICK_FILTERS] = {};
};

// The categories and types of the entries of set (tagged ones only when tagged is set), and bits
// 0 (an entry lacks a category) and 1 (lacks a type).
PICKNAMES pickclassnames(MLIB* set, int tagged, unsigned filterflags);
// The sub-categories and manufacturers of the entries of set (tagged ones only when tagged is set)
// inside the category and type (null or empty: any), and bits 1 (an entry lacks a sub-category)
// and 2 (lacks a manufacturer).
PICKNAMES pickdetailnames(
    MLIB* set, const char* category, const char* type, unsigned filterflags, int tagged = 1);
