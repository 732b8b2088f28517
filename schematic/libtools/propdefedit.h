#pragma once

// The rules of the Make Device form's property definitions page, free of widgets: a definition
// shown as the page's fields, the fields applied back into a definition (with the fault that
// refuses them), the keyword text of the keyword types, and which fields the page enables.
// Callers: the page "edit_props" of the Make Device form.

#include <string>
#include <vector>

#include "platform/hulvane/propdef.h"
#include "schematic/libtools/makedevicemessages.h"

// The limit choices of Integer and Float, as the page lists them.
enum PROPLIMIT { PL_NONE, PL_PNZ, PL_POZ, PL_NNZ, PL_NOZ, PL_SPECIFIC, PL_COUNT };
extern const char* const PROPLIMITNAMES[PL_COUNT];
// The type list's entries, by PROPDEF::TYPE.
extern const char* const PROPTYPENAMES[PROPDEF::TYPES];

// Where the page takes a type's default from.
enum DEFAULTENTRY {
    DE_TEXT, // TVALUE
    DE_LIST, // KVALUELIST: a choice among fixed texts
    DE_EDITLIST, // KVALUEEDIT: a text or a choice
    DE_FILE, // FVALUE
};
DEFAULTENTRY defaultentry(int type);

// The page's fields, by their controls' names.
struct PROPDEFFIELDS {
    std::string name; // NAME
    std::string description; // DESC
    int visibility = 0; // VISIBILITY
    int editmode = 0; // EMODE
    int type = PROPDEF::STRING; // ETYPE
    std::string keywords; // KWDS
    int limit = PL_NONE; // LIMITS
    std::string lower; // LLIMIT
    std::string upper; // ULIMIT
    std::string value; // TVALUE
    int choice = -1; // KVALUELIST's selection, -1 for none
    std::string choicetext; // KVALUELIST's text (a keyword list may be older than KWDS)
    std::string editvalue; // KVALUEEDIT
    std::string file; // FVALUE
    std::string folder; // FNDIR
    std::string filedescription; // FNDESC
    std::string extension; // FNEXTN
};

// The texts KVALUELIST offers for a type: the Booleans' two, the non-editable keywords' values
// (of the keyword text), the logic states, the trace modes; the editable keyword types' values
// for KVALUEEDIT. Empty for the others.
std::vector<std::string> defaultchoices(int type, const std::string& keywords);

// The fields showing a definition.
PROPDEFFIELDS showpropdef(const PROPDEF& def);

// The keyword text typed into KWDS as PROPDEF keeps it: items separated by commas outside double
// quotes, each a keyword with an optional "=value"; blank and repeated keywords dropped, a keyword
// holding a comma quoted, a value quoted after its equals sign. The count of keywords kept.
int keywordargs(const std::string& typed, std::string& stored);

// The outcome of applying the fields: a definition, or a fault that names its message text and
// the control to put the focus on. Nothing is applied (applied false, no fault) for a blank name.
struct PROPDEFAPPLY {
    bool applied = false;
    PROPDEF definition;
    unsigned long message = 0; // 0: no fault
    std::string text; // the message with its placeholders filled
    std::string control; // the field at fault
};

// Applies the fields as the shown definition (shown: its index in defs, -1 for none); defaults are
// the default definitions (an index property's name is refused); editdefaults tells whether the
// default entry is the page's to edit, else the shown definition's default is kept.
PROPDEFAPPLY applypropdef(const PROPDEFFIELDS& fields, const std::vector<PROPDEF>& defs, int shown,
    const std::vector<PROPDEF>& defaults, bool editdefaults, const MESSAGETEXTS& messages);

// Puts an applied definition in the shown one's place, or appends it and makes it the one shown.
// Whether the list's names or order changed.
bool storepropdef(std::vector<PROPDEF>& defs, int& shown, const PROPDEF& def);

// Which of the page's fields are enabled for the shown definition (-1: none shown) of count.
struct PROPDEFENABLES {
    bool identity = true; // NAME, DESC, ETYPE, EMODE
    bool defaultentry = true; // the default's control and VISIBILITY
    bool remove = true; // "&Delete"
    bool limitsshown = false; // LIMITS, LLIMIT, ULIMIT shown
    bool specific = false; // LLIMIT, ULIMIT enabled
    bool upwards = false; // top and up
    bool downwards = false; // down and bottom
};
PROPDEFENABLES propdefenables(const PROPDEFFIELDS& fields, int shown, int count, bool editdefaults);
