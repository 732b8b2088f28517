#pragma once

// Search and Tag: the named objects of the current board's sheets (DESIGN::collectnamedobjects,
// each record's tagged field its match flag) searched by one property, the flags combined with
// those of the searches before, and the design's tags set from them.
// Callers: the module's Search and Tag command.

#include <string>
#include <vector>

#include "schematic/design/design.h"

// How a value is matched; the last three are the first three negated.
enum SEARCHMATCH {
    MATCH_EQUALS,
    MATCH_BEGINS,
    MATCH_CONTAINS,
    MATCH_NOTEQUALS,
    MATCH_NOTBEGINS,
    MATCH_NOTCONTAINS,
};

// How a search's matches join the flags: cleared first, added, or refined.
enum SEARCHMODE { SEARCH_NEW, SEARCH_OR, SEARCH_AND };

struct SEARCHSETTINGS {
    std::string property = "REF";
    std::string text;
    int mode = SEARCH_NEW;
    int matching = MATCH_EQUALS;
    int global = 1; // every sheet of the board, else the current sheet's instances only
    int casesensitive = 0;
    int sortcolumn = 0; // of the results: reference, value, sheet name
};

// Whether a property's value (null: the object has none) matches: an object without the property
// matches no test, so it matches every negated one.
bool searchmatches(const char* value, const std::string& text, int matching, int casesensitive);

// One search over the list: the instances of the sheets visited (all with global, else the current
// one) get their flag from their object's property, each sheet selected in turn; the current
// sheet is current again afterwards.
void searchinstances(DESIGN& design, std::vector<NAMEDOBJECT>& list, const SEARCHSETTINGS& settings);

// The instances the results show: flagged, and on the current sheet unless global; in the order
// of the sort column (reference, value or sheet name), the list's order among equals.
std::vector<const NAMEDOBJECT*> searchresults(
    DESIGN& design, const std::vector<NAMEDOBJECT>& list, const SEARCHSETTINGS& settings);

// Every tag of the design cleared, then each instance's object tagged by its flag, every sheet
// of the board visited; the current sheet stays current.
void tagsearched(DESIGN& design, const std::vector<NAMEDOBJECT>& list);
