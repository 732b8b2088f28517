#pragma once

// The search of the Quick Pick dialog: library entries found by name across a set of libraries.
// Every library in the set's order, each entry in index order; pinout scripts ("[...]") are
// skipped. With a prefix ("$TER" for terminals) only names that begin with it are searched, and
// only the rest is compared; with digits only, only the digits of that rest. A text with a wild
// card ('*' or '?') matches the whole compared part in any mode; otherwise the mode decides. Case
// is ignored throughout. Texts of fewer than two characters search nothing.
// Callers: the schematic module's Quick Pick dialog.

#include <string>
#include <vector>

class DLIB;
class MLIB;

enum PICKMATCH { PICK_EXACTLY = 0, PICK_BEGINNING = 1, PICK_CONTAINING = 2, PICK_ENDING = 3 };

constexpr int QUICKPICKRECORDS = 100;

struct QUICKPICKQUERY {
    std::string text;
    int mode = PICK_EXACTLY;
    bool digitsonly = false; // only where the text allows it (digitsonlyallowed)
    std::string prefix;
};

struct QUICKPICKRECORD {
    std::string entry; // the library entry's name
    std::string compared; // the part of it compared
    DLIB* library; // borrowed from the set
};

struct QUICKPICKRESULT {
    std::vector<QUICKPICKRECORD> records; // the first QUICKPICKRECORDS matches
    int total = 0; // every match, also past the records kept
};

bool haswildcard(const std::string& text);
// Whether "Only Compare Digits?" applies to the text: every character a digit or a wild card.
bool digitsonlyallowed(const std::string& text);

QUICKPICKRESULT quickpick(const MLIB& libraries, const QUICKPICKQUERY& query);
// The match list's caption: "Matches (None):", "&Matches (%d):" or "&Matches (First %d of %d):".
std::string quickpickcaption(const QUICKPICKRESULT& result);
// The record chosen at first: the only one, else the first whose entry is the text (case
// ignored); -1 for none.
int quickpickselection(const QUICKPICKRESULT& result, const std::string& text);
