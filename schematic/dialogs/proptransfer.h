#pragma once

// The component dialog's property text split between its rows and its text: the first line of
// each property a row shows is taken out of the text's default part (the lines above the first
// section header) and remembered with its place, its value and its brace form (which is the
// property's visibility on the sheet); the rest stays text to edit. Joined again, a row whose value
// and visibility did not change gives back its line as it was stored, so that text -> rows -> text
// keeps every byte: order, sections, braced lines and properties no row shows. Widget-free.
// Callers: the component dialog (componentrows.cpp).

#include <string>
#include <vector>

struct PROPDEF;

// A property line a row took out of the text.
struct PULLEDPROP {
    std::string name; // as a row names it
    std::string line; // as stored, without its line feed
    std::string value; // blanks around it cut
    int visibility = 0; // 0 shown, 1 name hidden, 2 value hidden, 3 both: the brace form
    size_t anchor = 0; // the number of lines left in the text above it
};

struct PROPSPLIT {
    std::vector<PULLEDPROP> pulled;
    std::string rest; // the text without the pulled lines
    bool unterminated = false; // the text did not end in a line feed, nor does rest or the join
};

// What a row gives back.
struct ROWVALUE {
    std::string name;
    std::string value; // empty: the property is absent
    int visibility = 0;
};

// Takes out the first line of each name (without regard to case) in the default part of text.
PROPSPLIT splitprops(const std::string& text, const std::vector<std::string>& names);
// Rest (as edited) with the rows' values: a row unchanged from its pulled line keeps it, a changed
// one is written "NAME=VALUE" in its brace form, an empty one is dropped; each after as many lines
// of rest as stood above it (fewer when rest lost lines). A row that pulled nothing and has a
// value is added at the end of the default part.
std::string joinprops(const PROPSPLIT& split, const std::string& rest, const std::vector<ROWVALUE>& rows);
// The line of a property in the brace form of visibility.
std::string propline(const std::string& name, const std::string& value, int visibility);

// The default definitions (the libraries' shared ones) of the properties the text's default part
// holds that defs lack, added to defs: the component dialog's rows when the preference to use
// them is on.
void adddefaultdefs(
    std::vector<PROPDEF>& defs, const std::vector<PROPDEF>& defaults, const std::string& text);
