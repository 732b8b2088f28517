/*
 * Splits at every separator and keeps empty fields, so n separators give n + 1 fields: "a,,b"
 * gives a, an empty field and b.
 */
#include "schematic/libtools/fieldtext.h"

std::vector<std::string> splitat(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t end = text.find(separator, from);
        fields.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            return fields;
        from = end + 1;
    }
}
