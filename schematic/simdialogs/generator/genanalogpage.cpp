/*
 * Keeps the amplitude and timing groups of an analog page in step. init picks each group's mode
 * from the properties present, shows that value and fills the greyed fields from it; store writes
 * only the mode's own field. ampmode and timemode are shared by all these methods. On a mode
 * switch, changed recomputes the greyed fields from the old mode's field before it records the new
 * mode. On any other change it refreshes both groups and then calls the page's followed.
 */
#include "schematic/simdialogs/generator/genanalogpage.h"

#include "core/containers/proplist.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"

namespace {

// Indexed by ampmode and timemode.
const char* const ampfields[] = { "AMPLITUDE", "PEAK", "RMS" };
const char* const timefields[] = { "FREQUENCY", "PERIOD", "CYCLES" };

} // namespace

void ANALOGPAGE::enablefields(FORM& form, const char* const* fields, int count, int mode)
{
    // Exactly the field at index mode is enabled; a name the form lacks is skipped.
    for (int i = 0; i < count; ++i)
        if (CONTROL* field = form.getctrl(fields[i]))
            field->enable(i == mode);
}

bool ANALOGPAGE::initamplitude(FORM& form, const PROPLIST& current, const PROPLIST& defaults, int modes)
{
    // The generator's own properties decide the mode before the defaults do.
    ampmode = -1;
    // For example, a generator holding no amplitude key while the defaults hold mode 1's keys gets
    // mode 1; within one list the lowest mode found wins.
    for (const PROPLIST* list : { &current, &defaults }) {
        for (int mode = 0; mode < modes && ampmode < 0; ++mode)
            if (genfind(*list, amplitudekeys(mode)))
                ampmode = mode;
        if (ampmode >= 0)
            break;
    }
    if (ampmode < 0)
        ampmode = AMP_AMPLITUDE;
    double value = 0;
    if (!shownumber(form, ampfields[ampmode], current, defaults, amplitudekeys(ampmode), &value))
        return false;
    // The shown value is turned into an amplitude, and each other field gets it in its own mode's
    // terms.
    const double amplitude = amplitudeof(ampmode, value);
    for (int mode = 0; mode < modes; ++mode)
        if (mode != ampmode)
            setnumber(form, ampfields[mode], amplitudein(mode, amplitude));
    if (CONTROL* group = form.getctrl("AMPMODE"))
        group->setvalue(ampmode);
    enablefields(form, ampfields, modes, ampmode);
    return true;
}

void ANALOGPAGE::storeamplitude(FORM& form, PROPLIST& list)
{
    storenumber(form, list, ampfields[ampmode], amplitudekey(ampmode), "AMP,VA,PEAK,RMS");
}

bool ANALOGPAGE::inittiming(FORM& form, const PROPLIST& current, const PROPLIST& defaults)
{
    TIMING timing;
    if (!readtiming(current, defaults, timing)) {
        // Names FREQ as the unreadable property when either list holds it, otherwise PER.
        badproperty = genfind(current, "FREQ") || genfind(defaults, "FREQ") ? "FREQ" : "PER";
        return false;
    }
    timemode = timing.mode;
    // key is empty when the value comes only from the defaults.
    const std::string key = genfind(current, "FREQ") ? "FREQ" : genfind(current, "PER") ? "PER" : "";
    const char* stored = genlookup(current, defaults, timemode == TIME_FREQUENCY ? "FREQ" : "PER");
    // The active field keeps its full value; the derived ones are rounded by round6.
    setnumber(form, "FREQUENCY", timemode == TIME_FREQUENCY ? timing.frequency : round6(timing.frequency));
    setnumber(form, "PERIOD", timemode == TIME_PERIOD ? timing.period : round6(timing.period));
    setnumber(form, "CYCLES", timing.cycles);
    if (timemode == TIME_FREQUENCY)
        showtext(form, "FREQUENCY", stored, key);
    else if (timemode == TIME_PERIOD)
        showtext(form, "PERIOD", stored, key);
    else
        showtext(form, "CYCLES", timing.cyclestext, key);
    if (CONTROL* group = form.getctrl("TIMEMODE"))
        group->setvalue(timemode);
    enablefields(form, timefields, 3, timemode);
    return true;
}

void ANALOGPAGE::storetiming(FORM& form, PROPLIST& list, const std::string& cycles)
{
    if (timemode == TIME_FREQUENCY) {
        storenumber(form, list, "FREQUENCY", "FREQ", "FREQ,PER");
    } else if (timemode == TIME_PERIOD) {
        storenumber(form, list, "PERIOD", "PER", "FREQ,PER");
    } else if (!keeps(form, list, "CYCLES")) {
        genwrite(list, "PER", cycles, "FREQ,PER");
    }
}

double ANALOGPAGE::period(FORM& form) const
{
    double value = 1;
    // FREQUENCY 50 gives 0.02. A frequency or period of 0 or below, an unreadable field or cycles
    // mode gives 1.
    if (timemode == TIME_FREQUENCY && getnumber(form, "FREQUENCY", value) && value > 0)
        return 1 / value;
    if (timemode == TIME_PERIOD && getnumber(form, "PERIOD", value) && value > 0)
        return value;
    return 1;
}

void ANALOGPAGE::followamplitude(FORM& form)
{
    double shownvalue = 0;
    if (!getnumber(form, ampfields[ampmode], shownvalue))
        return;
    const double amplitude = amplitudeof(ampmode, shownvalue);
    for (int mode = 0; mode < 3; ++mode)
        if (mode != ampmode && form.getctrl(ampfields[mode]))
            setnumber(form, ampfields[mode], amplitudein(mode, amplitude));
}

void ANALOGPAGE::followtiming(FORM& form)
{
    double shownvalue = 0;
    // Only frequency and period follow each other; CYCLES never changes here, and a value of 0 or
    // below leaves the other field as it is.
    if (timemode == TIME_FREQUENCY && getnumber(form, "FREQUENCY", shownvalue) && shownvalue > 0)
        setnumber(form, "PERIOD", round6(1 / shownvalue));
    else if (timemode == TIME_PERIOD && getnumber(form, "PERIOD", shownvalue) && shownvalue > 0)
        setnumber(form, "FREQUENCY", round6(1 / shownvalue));
}

void ANALOGPAGE::changed(FORM& form, int id, long value)
{
    const int to = int(value);
    if (id == ID_AMPMODE && to != ampmode) {
        // Followed with the old mode, so the newly enabled field starts from the value the old
        // active field implied.
        followamplitude(form);
        ampmode = to;
        enablefields(form, ampfields, 3, ampmode);
    } else if (id == ID_TIMEMODE && to != timemode) {
        followtiming(form);
        timemode = to;
        enablefields(form, timefields, 3, timemode);
    } else if (id == ID_DELAYMODE || id == ID_WIDTHMODE) {
        modechanged(form, id, to);
    } else {
        // A value typed: the greyed fields worked out from it show it at once.
        if (form.getctrl("FREQUENCY"))
            followtiming(form);
        if (form.getctrl(ampfields[ampmode]))
            followamplitude(form);
        followed(form);
    }
}
