/*
 * Carries out the Quick Pick search and shapes its result for the dialog. quickpick goes through
 * each library of the set and each of its entries. comparedpart cuts out the part of the name to
 * compare, and matches tests it against the text, which is upper-cased once beforehand. Every
 * match is counted, but only the first QUICKPICKRECORDS are kept as records. quickpickcaption and
 * quickpickselection then read that result for the list's caption and its first selection.
 */
#include "schematic/libtools/quickpick.h"

#include <strings.h>

#include <cctype>

#include "core/text/strutil.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"

namespace {

// The cast to unsigned char keeps characters above 127 from reaching toupper as negative values,
// which the standard leaves undefined.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string digitsof(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

// The compared part of the name, upper-cased; false when the name does not take part.
bool comparedpart(const char* name, const QUICKPICKQUERY& query, bool digits, std::string& part)
{
    if (name[0] == '[')
        return false;
    // An empty prefix compares no characters and gives 0, so every name that is not a pinout
    // script passes.
    if (strncasecmp(name, query.prefix.c_str(), query.prefix.size()) != 0)
        return false;
    // With prefix "$TER", the name "$TER12A" gives the part "12A", or "12" with digits only.
    part = name + query.prefix.size();
    if (digits)
        part = digitsof(part);
    return true;
}

bool matches(const std::string& part, const std::string& text, int mode, bool wildcard)
{
    if (wildcard)
        return strwcicmp(text.c_str(), part.c_str(), 0) == 0;
    // The text arrives already upper-cased from quickpick, so only the part is upper-cased here.
    const std::string name = upper(part);
    switch (mode) {
    case PICK_BEGINNING:
        // A name shorter than the text compares unequal, so "AB" does not begin with "ABC".
        return name.compare(0, text.size(), text) == 0;
    case PICK_CONTAINING:
        return name.find(text) != std::string::npos;
    case PICK_ENDING:
        // The size check keeps the unsigned subtraction from wrapping around.
        return name.size() >= text.size() && name.compare(name.size() - text.size(), text.size(), text) == 0;
    default:
        return name == text;
    }
}

} // namespace

bool haswildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool digitsonlyallowed(const std::string& text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '*' && c != '?')
            return false;
    return true;
}

QUICKPICKRESULT quickpick(const MLIB& libraries, const QUICKPICKQUERY& query)
{
    QUICKPICKRESULT result;
    // Empty or one-character texts give a total of 0 and no records.
    if (query.text.size() < 2)
        return result;
    const bool wildcard = haswildcard(query.text);
    // Digits only is dropped for a text such as "74LS", whose letters the digits alone could never
    // match, so whole parts are compared.
    const bool digits = query.digitsonly && digitsonlyallowed(query.text);
    const std::string text = upper(query.text);
    std::string part;
    for (int i = 0; i < libraries.count(); ++i) {
        DLIB* library = libraries.rdlib(i);
        if (!library)
            continue;
        for (int j = 0; j < library->count(); ++j) {
            const char* name = library->entry(j)->name;
            if (!comparedpart(name, query, digits, part) || !matches(part, text, query.mode, wildcard))
                continue;
            // The total counts every match, so 250 matches keep 100 records and report a total of
            // 250.
            if (++result.total <= QUICKPICKRECORDS)
                result.records.push_back({ name, part, library });
        }
    }
    return result;
}

std::string quickpickcaption(const QUICKPICKRESULT& result)
{
    if (!result.total)
        return "Matches (None):";
    // A total of exactly QUICKPICKRECORDS falls through to the "First ... of ..." form.
    if (result.total < QUICKPICKRECORDS)
        return "&Matches (" + std::to_string(result.total) + "):";
    return "&Matches (First " + std::to_string(result.records.size()) + " of " + std::to_string(result.total)
        + "):";
}

int quickpickselection(const QUICKPICKRESULT& result, const std::string& text)
{
    // A single record is chosen whatever the text.
    if (result.records.size() == 1)
        return 0;
    for (size_t i = 0; i < result.records.size(); ++i)
        if (strcasecmp(result.records[i].entry.c_str(), text.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}
