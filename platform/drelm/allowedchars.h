#pragma once

// Allowed-character patterns of the library's edits: which characters a name may hold.
// In a pattern "a" stands for the lower-case letters, "A" for the upper-case letters, "0"
// for the digits, "W" for letters, digits and '_'; a backslash takes the next character as itself;
// every other character stands for itself. "aA0\_+-," allows letters, digits and "_+-,".
// Callers: the name form (df_getname); the package tool's pad and pin name edits.

class QObject;
class QValidator;

// 1 when the pattern allows the character.
int allowedchar(const char* pattern, char c);
// A validator that takes only text of allowed characters (a null pattern allows all).
QValidator* allowedcharsvalidator(const char* pattern, QObject* parent);
