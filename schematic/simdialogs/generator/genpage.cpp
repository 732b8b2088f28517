/*
 * Gives every generator page its shared behaviour: showing numbers read from the current
 * properties or the row defaults, checking number fields, and storing them back. showtext records
 * what each control showed and which key it came from. touched and keeps compare against that
 * record, so an untouched field keeps its stored spelling instead of being rewritten. makegenpage
 * asks each page maker in turn for a form name and returns the first page made.
 */
#include "schematic/simdialogs/generator/genpage.h"

#include "core/containers/proplist.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/simdialogs/generator/genpagekinds.h"
#include "schematic/simdialogs/generator/genvalues.h"

int GENPAGE::validate(FORM& form)
{
    // Only fields shown through showtext are checked; a missing or disabled control is skipped.
    for (const auto& [name, text] : shown) {
        CONTROL* control = form.getctrl(name.c_str());
        double value;
        if (!control || !control->isenabled() || getnumber(form, name.c_str(), value))
            continue;
        errbox(("'" + control->text() + "' is not a number.").c_str());
        control->setfocus();
        return PAGE_REFUSE;
    }
    return 1;
}

DLGCODES GENPAGE::callback(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    // Commands and updates go to changed with the control id and its new value.
    if (msg == DLGM_COMMAND || msg == DLGM_UPDATE) {
        changed(form, int(wparam), lparam);
        return DLG_DEFAULT;
    }
    if (msg == DLGM_DESTROY)
        close();
    return DLG_DEFAULT;
}

bool GENPAGE::shownumber(FORM& form, const char* control, const PROPLIST& current, const PROPLIST& defaults,
    const char* keys, double* value)
{
    std::string key;
    // keys is a comma list of alternatives. The key found in current is remembered, while a value
    // from defaults records no key, so keeps never treats a default as stored.
    const char* text = genfind(current, keys, &key);
    if (!text) {
        text = genfind(defaults, keys);
        key.clear();
    }
    double read = 0;
    // Only a present but unreadable value fails, and it is named by the first key: 'VO,OFFSET'
    // reports VO.
    if (text && !readgenvalue(text, read)) {
        const std::string all = keys;
        badproperty = all.substr(0, all.find(','));
        return false;
    }
    if (value)
        *value = read;
    // A value as stored shows as stored: the user's spelling, and no digit lost.
    showtext(form, control, text ? text : "0", key);
    return true;
}

void GENPAGE::showtext(FORM& form, const char* control, const std::string& text, const std::string& key)
{
    if (CONTROL* field = form.getctrl(control)) {
        field->settext(text.c_str());
        // The control's own text is recorded, not the input, so touched compares like with like.
        shown[control] = field->text();
        readfrom[control] = key;
    }
}

void GENPAGE::setnumber(FORM& form, const char* control, double value)
{
    showtext(form, control, genformat(value), "");
}

std::string GENPAGE::textof(FORM& form, const char* control) const
{
    CONTROL* field = form.getctrl(control);
    return field ? field->text() : std::string();
}

void GENPAGE::setcurrentsource(FORM& form, int on)
{
    // Each row gives the label control, its voltage text and its current text.
    static const char* const labels[][3] = {
        { "VLABEL", "Voltage (Volts):", "Current (Amps):" },
        { "OFFSETLABEL", "Offset (Volts):", "Offset (Amps):" },
        { "AMPLABEL", "Amplitude (Volts):", "Amplitude (Amps):" },
        { "LOWLABEL", "Initial (Low) Voltage:", "Initial (Low) Current:" },
        { "HIGHLABEL", "Pulsed (High) Voltage:", "Pulsed (High) Current:" },
        { "PTLABEL", "Time/Voltages:", "Time/Current:" },
    };
    for (const auto& label : labels)
        if (CONTROL* control = form.getctrl(label[0]))
            control->settext(label[on ? 2 : 1]);
}

bool GENPAGE::getnumber(FORM& form, const char* control, double& value) const
{
    CONTROL* field = form.getctrl(control);
    return field && readgenvalue(field->text().c_str(), value);
}

bool GENPAGE::touched(FORM& form, const char* control) const
{
    CONTROL* field = form.getctrl(control);
    auto found = shown.find(control);
    // A missing control or one never shown counts as touched, so storenumber writes it.
    return !field || found == shown.end() || field->text() != found->second;
}

bool GENPAGE::edited(FORM& form) const
{
    for (const auto& [name, text] : shown)
        if (touched(form, name.c_str()))
            return true;
    return false;
}

bool GENPAGE::keeps(FORM& form, const PROPLIST& list, const char* control) const
{
    auto key = readfrom.find(control);
    // Keeps the stored value only when the field is unchanged, it was read from a named key, and
    // that key is still in the list.
    return !touched(form, control) && key != readfrom.end() && !key->second.empty()
        && list[key->second.c_str()];
}

void GENPAGE::storenumber(
    FORM& form, PROPLIST& list, const char* control, const char* name, const char* alternatives)
{
    if (keeps(form, list, control))
        return;
    double value = 0;
    // An unreadable field writes nothing; validate has already refused enabled fields that do not
    // read.
    if (getnumber(form, control, value))
        genwrite(list, name, genformat(value), alternatives);
}

std::unique_ptr<GENPAGE> makegenpage(const char* formname, std::string* script)
{
    // The first maker that recognises the name wins; the script maker is tried last and receives
    // the generator's script text.
    if (auto page = makeanalogpage(formname))
        return page;
    if (auto page = makedigitalpage(formname))
        return page;
    if (auto page = makepwlinpage(formname))
        return page;
    if (auto page = makefilepage(formname))
        return page;
    return makescriptpage(formname, script);
}
