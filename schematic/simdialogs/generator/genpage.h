#pragma once

// A generator kind's parameter page: a form shown inside the generator dialog that reads the
// kind's properties from two lists (the generator's own, then the row's defaults), shows them as
// typed fields, keeps linked fields in step and writes the properties back into a list. A page
// never sees the generator, so that the dialog can switch pages or fall back to plain text.

#include <map>
#include <memory>
#include <string>

#include "platform/drelm/formcallback.h"

class FORM;
class PROPLIST;

// What init answers.
constexpr int PAGE_PARTIAL = 0; // shown as far as read; taken as success
constexpr int PAGE_READ = 1; // every value understood
constexpr int PAGE_MANUAL = 2; // a value not understood: the properties need editing as text

// What validate answers to refuse.
constexpr int PAGE_REFUSE = 2;

// Ids of the pages' controls that report changes.
constexpr int ID_AMPMODE = 301;
constexpr int ID_TIMEMODE = 302;
constexpr int ID_DELAYMODE = 303;
constexpr int ID_WIDTHMODE = 304;
constexpr int ID_BROWSE = 310;
constexpr int ID_ENLARGE = 311;
constexpr int ID_EDITBITS = 312;
constexpr int ID_SCRIPTHELP = 313;
constexpr int ID_SCRIPTEDIT = 314;
constexpr int ID_SCRIPT = 315;
constexpr int ID_EQUAL = 316;
constexpr int ID_TRANSITIONS = 317;
constexpr int ID_PATTERNMODE = 318;
constexpr int ID_POLARITY = 319;

// Texts of the pages' refusals (the module's messages 16898 to 16900).
constexpr const char* MSG_GENFILE = "Cannot find/open %s file:\n%s"; // 16898
constexpr const char* MSG_GENLOWHIGH = "Low %s must be less than high %s!"; // 16899
constexpr const char* MSG_GENSTOPSTART = "Stop must be after start time!"; // 16900

class GENPAGE : public IFORMHANDLER {
public:
    virtual ~GENPAGE() = default;

    // Reads the lists into the fields: PAGE_READ, PAGE_MANUAL (the property not understood in
    // badproperty) or PAGE_PARTIAL.
    virtual int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) = 0;
    // Before the values are taken: PAGE_REFUSE keeps the page open (it has said why).
    virtual int validate(FORM& form);
    // Writes the page's properties into the list; values the user left as shown keep their text.
    virtual void store(FORM& form, PROPLIST& list) = 0;
    // The dialog's current-source state: fields are labelled in amps, else volts.
    virtual void setcurrentsource(FORM& form, int on);
    // A control reported a change (its id and new value).
    virtual void changed(FORM& form, int id, long value) { }
    // The page's form is going.
    virtual void close() { }
    // Whether the user changed a value the page showed.
    virtual bool edited(FORM& form) const;

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override;

    std::string badproperty;

protected:
    // A number field: the value of the first of keys found, shown in the control as stored. False
    // (the first key in badproperty) when the text does not read; a key in neither list shows 0.
    bool shownumber(FORM& form, const char* control, const PROPLIST& current, const PROPLIST& defaults,
        const char* keys, double* value = nullptr);
    // Shows the value in the field (formatted as the pages write it) and takes it as the shown one.
    void setnumber(FORM& form, const char* control, double value);
    // The field's value; false when it does not read.
    bool getnumber(FORM& form, const char* control, double& value) const;
    // Whether the field holds something else than it was shown with.
    bool touched(FORM& form, const char* control) const;
    // Shows a text in the field as read from the property key (empty: not read from one).
    void showtext(FORM& form, const char* control, const std::string& text, const std::string& key);
    // A field shown as read from a property that the list still holds, and left as shown: the
    // property keeps its text. Otherwise the field's value is written as name (alternatives
    // removed; they include name).
    bool keeps(FORM& form, const PROPLIST& list, const char* control) const;
    void storenumber(FORM& form, PROPLIST& list, const char* control, const char* name,
        const char* alternatives = nullptr);
    // The control's text.
    std::string textof(FORM& form, const char* control) const;

    std::map<std::string, std::string> shown; // control name: text shown
    std::map<std::string, std::string> readfrom; // control name: the property it was read from
};

// The page of a row's form ("cfg_sine", ...); null for a form without one. The script page
// edits script (the generator's own script text).
std::unique_ptr<GENPAGE> makegenpage(const char* formname, std::string* script);
