/*
 * Tests single characters against a character specification and builds a Qt validator for edits
 * from it. Letters a, A, 0 and W name character classes, a backslash escapes the next character,
 * and any other character matches itself. The validator rejects text at its first character above
 * 0x7F or outside the spec. A null spec allows every character and produces no validator.
 */
#include "platform/drelm/charspec.h"

#include <QValidator>
#include <cctype>

namespace {

class CHARSPECVALIDATOR : public QValidator {
public:
    CHARSPECVALIDATOR(const char* spec, QObject* parent)
        : QValidator(parent)
        , spec(spec ? spec : "")
    {
    }

    State validate(QString& input, int&) const override
    {
        for (const QChar c : input) {
            if (c.unicode() > 0x7F || !charspecallows(spec.c_str(), static_cast<char>(c.unicode())))
                return Invalid;
        }
        return Acceptable;
    }

private:
    std::string spec;
};

} // namespace

int charspecallows(const char* spec, char c)
{
    if (!spec)
        return 1;
    const auto u = static_cast<unsigned char>(c);
    for (const char* p = spec; *p; ++p) {
        if (*p == '\\' && p[1]) {
            if (*++p == c)
                return 1;
            continue;
        }
        const bool matches = (*p == 'a' && std::islower(u)) || (*p == 'A' && std::isupper(u))
            || (*p == '0' && std::isdigit(u)) || (*p == 'W' && (std::isalnum(u) || c == '_'));
        // The class letters a, A, 0 and W never match themselves. For example, spec "0\-" allows
        // '7' and '-' but returns 0 for 'x'.
        if (matches || (*p != 'a' && *p != 'A' && *p != '0' && *p != 'W' && *p == c))
            return 1;
    }
    return 0;
}

QValidator* charspecvalidator(const char* spec, QObject* parent)
{
    return spec ? new CHARSPECVALIDATOR(spec, parent) : nullptr;
}
