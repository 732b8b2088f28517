/*
 * Tests single characters against an allowed-character pattern and wraps that test in a Qt
 * validator for edits. The validator checks each character of the input in turn and rejects the
 * whole text at the first character above 0x7F or outside the pattern. It returns only Invalid or
 * Acceptable, never an intermediate state. A null pattern produces no validator at all.
 */
#include "platform/drelm/allowedchars.h"

#include <QValidator>
#include <cctype>

namespace {

class ALLOWEDCHARSVALIDATOR : public QValidator {
public:
    ALLOWEDCHARSVALIDATOR(const char* pattern, QObject* parent)
        : QValidator(parent)
        , pattern(pattern ? pattern : "")
    {
    }

    State validate(QString& input, int&) const override
    {
        for (const QChar c : input) {
            if (c.unicode() > 0x7F || !allowedchar(pattern.c_str(), static_cast<char>(c.unicode())))
                return Invalid;
        }
        return Acceptable;
    }

private:
    std::string pattern;
};

} // namespace

int allowedchar(const char* pattern, char c)
{
    // A pattern is scanned left to right, and the first element that matches allows the character.
    // With "aA0\_+-,", '_' matches through its backslash, 'q' through "a", and '%' matches
    // nothing, giving 0.
    if (!pattern)
        return 1;
    const auto u = static_cast<unsigned char>(c);
    for (const char* p = pattern; *p; ++p) {
        // A backslash at the very end has no character to escape, so it falls through and matches
        // a backslash literally.
        if (*p == '\\' && p[1]) {
            if (*++p == c)
                return 1;
            continue;
        }
        const bool matches = (*p == 'a' && std::islower(u)) || (*p == 'A' && std::isupper(u))
            || (*p == '0' && std::isdigit(u)) || (*p == 'W' && (std::isalnum(u) || c == '_'));
        // The class letters a, A, 0 and W never stand for themselves, so an 'a' is allowed only
        // through the "a" class or a backslash.
        if (matches || (*p != 'a' && *p != 'A' && *p != '0' && *p != 'W' && *p == c))
            return 1;
    }
    return 0;
}

QValidator* allowedcharsvalidator(const char* pattern, QObject* parent)
{
    return pattern ? new ALLOWEDCHARSVALIDATOR(pattern, parent) : nullptr;
}
