/*
 * Splits the list at ',' or ';' and each entry at its last ':', and the first entry whose trimmed
 * name matches without regard to case decides the result. When that entry's number is empty,
 * number is set empty and 0 is returned.
 */
#include "platform/hulvane/pinnums.h"
#include "core/text/strutil.h"

#include <strings.h>

int getpinnum(const char* list, const char* name, std::string& number)
{
    if (!list || !name || !*name)
        return 0;
    const std::string text = list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t stop = text.find_first_of(",;", start);
        if (stop == std::string::npos)
            stop = text.size();
        const std::string entry = text.substr(start, stop - start);
        const size_t colon = entry.rfind(':');
        if (colon != std::string::npos && strcasecmp(trimmed(entry.substr(0, colon)).c_str(), name) == 0) {
            number = trimmed(entry.substr(colon + 1));
            return number.empty() ? 0 : 1;
        }
        start = stop + 1;
    }
    return 0;
}
