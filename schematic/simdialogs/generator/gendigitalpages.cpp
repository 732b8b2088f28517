// The pages of the digital generators: state, edge, pulse, clock and pattern. Values are written
// only when their text changes (letter case aside), states only when they name another level, so
// that what the user left alone keeps its spelling.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/containers/proplist.h"
#include "core/text/format.h"
#include "core/text/values.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/simdialogs/generator/bitpatternform.h"
#include "schematic/simdialogs/generator/genpage.h"
#include "schematic/simdialogs/generator/genpagekinds.h"
#include "schematic/simdialogs/generator/genvalues.h"

namespace {

// The longest pattern, and the characters it may hold.
constexpr size_t PATTERNMAX = 100;
// validate refuses a PATTERN text holding any other character.
constexpr const char* PATTERNCHARACTERS = "LlFfHh01+-";

// Shared helpers of the digital pages: reading and writing INIT, writing numbers and reading a
// choice control's value.
class DIGITALPAGE : public GENPAGE {
protected:
    // The level INIT gives (low when absent); false for a state that is none.
    bool initlevel(const PROPLIST& current, const PROPLIST& defaults, int& level)
    {
        const char* init = genlookup(current, defaults, "INIT");
        // No INIT in either list means strong low. A text pallex_state cannot read gives DS_NONE
        // and fails.
        level = init ? pallex_state(init) : DS_SLO;
        if (level != DS_NONE)
            return true;
        badproperty = "INIT";
        return false;
    }
    // INIT written as the level's state name unless it already names that level.
    static void writelevel(PROPLIST& list, int level, const char* name)
    {
        // Checks the list being written, not the defaults.
        const char* stored = list["INIT"];
        if (!stored || pallex_state(stored) != level)
            list.add("INIT", name);
    }
    // A number field's value formatted as the pages write it, unless that is the stored text.
    void writenumber(
        FORM& form, PROPLIST& list, const char* control, const char* name, const char* alternatives = nullptr)
    {
        double value = 0;
        // An unreadable field leaves the property alone.
        if (getnumber(form, control, value))
            genwrite(list, name, genformat(value), alternatives);
    }
    int choice(FORM& form, const char* control) const { return int(form.getctrl(control)->getvalue()); }
};

class STATEPAGE final : public DIGITALPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        int level;
        if (!initlevel(current, defaults, level))
            return PAGE_MANUAL;
        // The STATE choices run opposite to the state numbers: the choice index is DS_PHI minus
        // the level, and store maps it back the same way.
        form.getctrl("STATE")->setvalue(DS_PHI - level);
        return PAGE_READ;
    }
    void store(FORM& form, PROPLIST& list) override
    {
        const int level = DS_PHI - choice(form, "STATE");
        writelevel(list, level, pallex_state(DSTATES(level)));
        // A fixed state has no edges, so COUNT is 0; the edge page writes 1, the pulse page 2 and
        // the clock -1.
        genwrite(list, "COUNT", "0");
    }
};

// An edge: positive when the initial state is low. PEDGE and NEDGE give edge and time at once.
class EDGEPAGE final : public DIGITALPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        int negative = 0;
        // PEDGE wins when both are present; only NEDGE alone makes the edge negative.
        const char* at = genfind(current, "PEDGE");
        if (!at && (at = genfind(current, "NEDGE")))
            negative = 1;
        if (at) {
            double value;
            if (!readgenvalue(at, value)) {
                badproperty = negative ? "NEDGE" : "PEDGE";
                return PAGE_MANUAL;
            }
            // The raw text is shown once it has been checked to read as a value.
            showtext(form, "START", at, "");
        } else {
            int level;
            if (!initlevel(current, defaults, level)
                || !shownumber(form, "START", current, defaults, "START"))
                return PAGE_MANUAL;
            // Without PEDGE or NEDGE the polarity follows INIT: any level above DS_WLO makes the
            // edge negative.
            negative = level > DS_WLO;
        }
        form.getctrl("POLARITY")->setvalue(negative);
        return PAGE_READ;
    }
    void store(FORM& form, PROPLIST& list) override
    {
        const int negative = choice(form, "POLARITY");
        // PEDGE and NEDGE are added with no value, and the edge is written as INIT, START and
        // COUNT instead.
        list.add("PEDGE", nullptr);
        list.add("NEDGE", nullptr);
        writelevel(list, negative ? DS_SHI : DS_SLO, negative ? "HIGH" : "LOW");
        writenumber(form, list, "START", "START");
        genwrite(list, "COUNT", "1");
    }
};

// A pulse given by its width, or by its stop time (width mode 1).
class PULSEPAGE final : public DIGITALPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        int negative = 0;
        const char* pulse = genfind(current, "PPULSE");
        // As with edges, PPULSE wins over NPULSE and only NPULSE alone is negative.
        if (!pulse && (pulse = genfind(current, "NPULSE")))
            negative = 1;
        if (pulse) {
            // readpulse fills START and WIDTH and sets stopmode for the TO form.
            if (!readpulse(form, pulse)) {
                badproperty = negative ? "NPULSE" : "PPULSE";
                return PAGE_MANUAL;
            }
        } else {
            int level;
            if (!initlevel(current, defaults, level) || !shownumber(form, "START", current, defaults, "START")
                || !shownumber(form, "WIDTH", current, defaults, "MARK,WIDTH"))
                return PAGE_MANUAL;
            negative = level > DS_WLO;
        }
        form.getctrl("POLARITY")->setvalue(negative);
        // WIDTHMODE shows stopmode, which only a TO pulse sets.
        form.getctrl("WIDTHMODE")->setvalue(stopmode);
        return PAGE_READ;
    }

    int validate(FORM& form) override
    {
        if (GENPAGE::validate(form) == PAGE_REFUSE)
            return PAGE_REFUSE;
        double start = 0, stop = 0;
        // In stop mode WIDTH holds the stop time, which must come after START; unreadable fields
        // skip the check.
        if (stopmode && getnumber(form, "START", start) && getnumber(form, "WIDTH", stop) && start >= stop) {
            errbox(MSG_GENSTOPSTART);
            form.getctrl("WIDTH")->setfocus();
            return PAGE_REFUSE;
        }
        return 1;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        const int negative = choice(form, "POLARITY");
        list.add("PPULSE", nullptr);
        list.add("NPULSE", nullptr);
        writelevel(list, negative ? DS_SHI : DS_SLO, negative ? "HIGH" : "LOW");
        genwrite(list, "COUNT", "2");
        writenumber(form, list, "START", "START");
        double start = 0, width = 0;
        // Stop mode writes the width: start 1m and stop 3m give WIDTH 2m.
        if (getnumber(form, "START", start) && getnumber(form, "WIDTH", width))
            genwrite(list, "WIDTH", genformat(stopmode ? width - start : width), "MARK,WIDTH");
    }

    void changed(FORM& form, int id, long value) override
    {
        if (id != ID_WIDTHMODE || int(value) == stopmode)
            return;
        double start = 0, shown = 0;
        // Converts the shown field: width 2 from start 1 becomes stop 3, and back again. An
        // unreadable field is left as it is, but the mode still switches.
        if (getnumber(form, "START", start) && getnumber(form, "WIDTH", shown))
            setnumber(form, "WIDTH", value ? start + shown : shown - start);
        stopmode = int(value);
    }

private:
    // "<start> FOR <width>" or "<start> TO <stop>".
    bool readpulse(FORM& form, const char* text)
    {
        char start[64], word[8], end[64];
        // Exactly three words are needed; the widths keep each word within its buffer, with room
        // for the terminating NUL.
        if (std::sscanf(text, " %63s %7s %63s", start, word, end) != 3)
            return false;
        double a, b;
        if (!readgenvalue(start, a) || !readgenvalue(end, b))
            return false;
        // Letter case is ignored. FOR leaves stopmode as it was, and any other word fails.
        if (strcasecmp(word, "TO") == 0)
            stopmode = 1;
        else if (strcasecmp(word, "FOR") != 0)
            return false;
        showtext(form, "START", start, "");
        showtext(form, "WIDTH", end, "");
        return true;
    }

    int stopmode = 0;
};

// A clock given by its frequency (CLOCK) or by its period (twice MARK or WIDTH).
class CLOCKPAGE final : public DIGITALPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        int level;
        if (!initlevel(current, defaults, level) || !shownumber(form, "START", current, defaults, "START"))
            return PAGE_MANUAL;
        const char* half = genfind(current, "MARK,WIDTH");
        // Period mode when the generator has MARK or WIDTH, or when it has no CLOCK while the
        // defaults have MARK or WIDTH.
        periodmode = half || (!genfind(current, "CLOCK") && genfind(defaults, "MARK,WIDTH"));
        double value = 0;
        if (periodmode) {
            if (!readgenvalue(half ? half : genfind(defaults, "MARK,WIDTH"), value)) {
                badproperty = genfind(current, "MARK") ? "MARK" : "WIDTH";
                return PAGE_MANUAL;
            }
            // The field shows the full period, twice the half period read: MARK 0.5m shows 1m.
            setnumber(form, "CLOCK", 2 * value);
        } else if (!shownumber(form, "CLOCK", current, defaults, "CLOCK")) {
            return PAGE_MANUAL;
        }
        // As with edges, a level above DS_WLO makes the clock negative.
        form.getctrl("POLARITY")->setvalue(level > DS_WLO);
        form.getctrl("TIMEMODE")->setvalue(periodmode);
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        const int negative = choice(form, "POLARITY");
        writelevel(list, negative ? DS_SHI : DS_SLO, negative ? "HIGH" : "LOW");
        genwrite(list, "COUNT", "-1");
        writenumber(form, list, "START", "START");
        double value = 0;
        if (!getnumber(form, "CLOCK", value))
            return;
        if (periodmode)
            genwrite(list, "WIDTH", genformat(value / 2), "CLOCK,MARK,SPACE,WIDTH");
        else
            genwrite(list, "CLOCK", genformat(value), "CLOCK,MARK,SPACE,WIDTH");
    }

    void changed(FORM& form, int id, long value) override
    {
        if (id != ID_TIMEMODE || int(value) == periodmode)
            return;
        double shown = 0;
        // The field switches between frequency and period: 1000 becomes 0.001 and back again; a
        // value of 0 or below is left as shown.
        if (getnumber(form, "CLOCK", shown) && shown > 0)
            setnumber(form, "CLOCK", 1 / shown);
        periodmode = int(value);
    }

private:
    int periodmode = 0;
};

// A pattern of pulses: mark and space times, the number of edges, and a bit pattern of its own
// or the standard high-low train. Values that do not read leave their fields as they were.
class PATTERNPAGE final : public DIGITALPAGE {
public:
    // Unlike the other pages this one returns PAGE_PARTIAL. The INIT control is set only when INIT
    // reads.
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        int level;
        if (initlevel(current, defaults, level))
            form.getctrl("INIT")->setvalue(level);
        double mark = 0, space = 0;
        shownumber(form, "START", current, defaults, "START");
        shownumber(form, "MARK", current, defaults, "MARK,WIDTH", &mark);
        shownumber(form, "SPACE", current, defaults, "SPACE,WIDTH", &space);
        form.getctrl("EQUAL")->check(mark == space);
        const char* pattern = genlookup(current, defaults, "PATTERN");
        // A pattern longer than the field holds would be cut on OK: it is edited as text.
        if (pattern && std::strlen(pattern) > PATTERNMAX) {
            badproperty = "PATTERN";
            return PAGE_MANUAL;
        }
        const std::string bits = pattern ? pattern : "";
        form.getctrl("PATTERN")->settext(bits.c_str());
        // PATTERNMODE is 1 (a specific pattern) whenever PATTERN is in either list, even when it
        // is empty.
        form.getctrl("PATTERNMODE")->setvalue(pattern ? 1 : 0);
        const char* count = genlookup(current, defaults, "COUNT");
        const int edges = getdefradixint(count, -1);
        // Transitions mode is 0 when the count is -1, 1 when it equals the length of a non-empty
        // pattern, and otherwise 2, with the count text shown. For example, pattern "HLHL" with
        // COUNT 4 gives 1, and with COUNT 6 gives 2.
        int mode = edges == -1 ? 0 : !bits.empty() && size_t(edges) == bits.size() ? 1 : 2;
        form.getctrl("TRANSITIONS")->setvalue(mode);
        if (mode == 2)
            form.getctrl("COUNT")->settext(count);
        enablefields(form);
        return PAGE_PARTIAL;
    }

    int validate(FORM& form) override
    {
        const std::string bits = form.getctrl("PATTERN")->text();
        // Pattern characters are checked before the base validation.
        if (bits.find_first_not_of(PATTERNCHARACTERS) != std::string::npos) {
            errbox("A pattern may hold only the characters L, l, F, f, H, h, 0, 1, + and -.");
            form.getctrl("PATTERN")->setfocus();
            return PAGE_REFUSE;
        }
        return GENPAGE::validate(form);
    }

    void store(FORM& form, PROPLIST& list) override
    {
        const int level = choice(form, "INIT");
        writelevel(list, level, pallex_state(DSTATES(level)));
        writenumber(form, list, "START", "START");
        // With EQUAL, one WIDTH stands for both times. Otherwise MARK and SPACE are written and
        // WIDTH is added with no value.
        if (form.getctrl("EQUAL")->ischecked()) {
            writenumber(form, list, "MARK", "WIDTH", "MARK,SPACE,WIDTH");
        } else {
            writenumber(form, list, "MARK", "MARK");
            writenumber(form, list, "SPACE", "SPACE");
            list.add("WIDTH", nullptr);
        }
        const std::string bits = form.getctrl("PATTERN")->text();
        const int specific = choice(form, "PATTERNMODE") == 1;
        // Mode 1 writes the pattern's length, and mode 2 the COUNT field's text as typed.
        switch (choice(form, "TRANSITIONS")) {
        case 0:
            genwrite(list, "COUNT", "-1");
            break;
        case 1:
            genwrite(list, "COUNT", std::to_string(bits.size()));
            break;
        default:
            genwrite(list, "COUNT", form.getctrl("COUNT")->text());
            break;
        }
        // The standard train adds PATTERN with no value.
        list.add("PATTERN", specific ? bits.c_str() : nullptr);
    }

    void changed(FORM& form, int id, long value) override
    {
        // Checking EQUAL copies the MARK text to SPACE.
        if (id == ID_EQUAL && value)
            form.getctrl("SPACE")->settext(form.getctrl("MARK")->text().c_str());
        if (id == ID_EDITBITS) {
            std::string bits = form.getctrl("PATTERN")->text();
            // The editor works on a copy of at most PATTERNMAX bits; the field changes only when
            // the editor is confirmed.
            if (editbitpattern(bits, int(PATTERNMAX)))
                form.getctrl("PATTERN")->settext(bits.c_str());
        }
        // Every change, whatever control sent it, refreshes which fields are enabled.
        enablefields(form);
    }

private:
    void enablefields(FORM& form)
    {
        const int equal = form.getctrl("EQUAL")->ischecked();
        form.getctrl("SPACE")->enable(!equal);
        const int specific = choice(form, "PATTERNMODE") == 1;
        form.getctrl("PATTERN")->enable(specific);
        form.getctrl("EDITBITS")->enable(specific);
        CONTROL* transitions = form.getctrl("TRANSITIONS");
        const int haspattern = !form.getctrl("PATTERN")->text().empty();
        // Choice 1 counts the pattern's bits, so it is disabled for an empty pattern, and a
        // selection of it falls back to 0.
        transitions->enablechoice(1, haspattern);
        if (!haspattern && transitions->getvalue() == 1)
            transitions->setvalue(0);
        // COUNT is editable only in mode 2.
        form.getctrl("COUNT")->enable(transitions->getvalue() == 2);
    }
};

} // namespace

// Picks the page class by form name; any other name gives nullptr.
std::unique_ptr<GENPAGE> makedigitalpage(const char* formname)
{
    if (std::strcmp(formname, "cfg_digitalstate") == 0)
        return std::make_unique<STATEPAGE>();
    if (std::strcmp(formname, "cfg_digitaledge") == 0)
        return std::make_unique<EDGEPAGE>();
    if (std::strcmp(formname, "cfg_digitalpulse") == 0)
        return std::make_unique<PULSEPAGE>();
    if (std::strcmp(formname, "cfg_digitalclock") == 0)
        return std::make_unique<CLOCKPAGE>();
    if (std::strcmp(formname, "cfg_digitalpattern") == 0)
        return std::make_unique<PATTERNPAGE>();
    return nullptr;
}
