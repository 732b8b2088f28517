// The probes' edit dialogs: the voltage probe's load, recording, breakpoint and isolation, the
// current probe's recording, the tape's mode, file and other properties.
#include "schematic/dialogs/probedialogs.h"

#include <initializer_list>
#include <strings.h>

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/sim/probedialog.h"

using namespace objectdialogs;
using namespace tavi;

namespace {

void enable(FORM& form, std::initializer_list<const char*> names, bool on)
{
    for (const char* name : names)
        form.getctrl(name)->enable(on);
}

void showrecording(FORM& form, const RECORDING& recording)
{
    form.getctrl("RECORD")->check(recording.record);
    form.getctrl("FNAME")->settext(recording.filename.c_str());
    form.getctrl("RECVIS")->setvalue(recording.visibility);
}

void takerecording(FORM& form, RECORDING& recording)
{
    recording.record = form.getctrl("RECORD")->ischecked();
    recording.filename = form.getctrl("FNAME")->text();
    recording.visibility = int(form.getctrl("RECVIS")->getvalue());
}

void enablerecording(FORM& form)
{
    enable(form, { "FNAME", "RECVIS" }, form.getctrl("RECORD")->ischecked());
}

void enablevprobe(FORM& form)
{
    enable(form, { "LOADVAL", "LOADVIS" }, form.getctrl("LOAD")->ischecked());
    enablerecording(form);
    enable(form, { "TRIGVALUELABEL", "TRIGVALUE", "TRIGTIMELABEL", "TRIGTIME", "BPTVIS" },
        form.getctrl("BREAKPOINT")->getvalue() != BREAK_DISABLED);
}

void showvprobe(FORM& form, const VPROBEEDIT& values)
{
    form.getctrl("NAME")->settext(values.name.c_str());
    form.getctrl("LOAD")->check(values.load);
    form.getctrl("LOADVAL")->setreal(values.loadvalue);
    form.getctrl("LOADVIS")->setvalue(values.loadvisibility);
    showrecording(form, values.recording);
    form.getctrl("BREAKPOINT")->setvalue(values.breakpoint);
    form.getctrl("TRIGVALUE")->settext(values.trigger.c_str());
    form.getctrl("TRIGTIME")->setreal(values.armtime);
    form.getctrl("BPTVIS")->setvalue(values.breakpointvisibility);
    form.getctrl("ISOLATE")->check(values.isolate);
}

// A value edit's number; the value as it was when the edit holds none (it is off).
void takereal(FORM& form, const char* name, double& value)
{
    int valid = 0;
    const double read = form.getctrl(name)->getreal(&valid);
    if (valid)
        value = read;
}

void takevprobe(FORM& form, VPROBEEDIT& values)
{
    values.name = form.getctrl("NAME")->text();
    values.load = form.getctrl("LOAD")->ischecked();
    takereal(form, "LOADVAL", values.loadvalue);
    values.loadvisibility = int(form.getctrl("LOADVIS")->getvalue());
    takerecording(form, values.recording);
    values.breakpoint = int(form.getctrl("BREAKPOINT")->getvalue());
    values.trigger = form.getctrl("TRIGVALUE")->text();
    takereal(form, "TRIGTIME", values.armtime);
    values.breakpointvisibility = int(form.getctrl("BPTVIS")->getvalue());
    values.isolate = form.getctrl("ISOLATE")->ischecked();
}

void enabletape(FORM& form)
{
    // An automatic tape neither plays nor records a file: a name typed there would be lost.
    form.getctrl("FNAME")->enable(form.getctrl("MODE")->getvalue() != 0);
}

// The shared course of the three procedures: the state shown when the form starts, the enable
// rules after every change of a check box or choice, the values taken on OK.
template <class VALUES>
DLGCODES probeform(FORM& form, unsigned msg, unsigned wparam, void (*show)(FORM&, const VALUES&),
    void (*enables)(FORM&), void (*take)(FORM&, VALUES&))
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* values = state<VALUES>(form))
            show(form, *values);
        enables(form);
        return DLG_DEFAULT;
    }
    if (msg == DLGM_COMMAND || msg == DLGM_UPDATE) {
        enables(form);
    } else if (msg == DLGM_VALIDATE) {
        // A name typed is a net's name, as the label's editor holds it; one left as it was ("?"
        // before the probe named itself) stays.
        CONTROL* name = form.getctrl("NAME");
        const auto* values = state<VALUES>(form);
        const bool typed = name && values && strcasecmp(name->text().c_str(), values->name.c_str()) != 0;
        if (typed && (name->text().empty() || !isnetname(name->text()))) {
            errbox(MSG_BADNAME);
            name->setfocus();
            return DLG_HANDLED;
        }
    } else if (msg == DLGM_CLOSING && wparam == IDOK) {
        if (auto* values = state<VALUES>(form))
            take(form, *values);
    }
    return DLG_DEFAULT;
}

void showiprobe(FORM& form, const IPROBEEDIT& values)
{
    form.getctrl("NAME")->settext(values.name.c_str());
    showrecording(form, values.recording);
}

void takeiprobe(FORM& form, IPROBEEDIT& values)
{
    values.name = form.getctrl("NAME")->text();
    takerecording(form, values.recording);
}

void showtape(FORM& form, const TAPEEDIT& values)
{
    form.getctrl("NAME")->settext(values.name.c_str());
    form.getctrl("MODE")->setvalue(values.mode);
    form.getctrl("FNAME")->settext(values.filename.c_str());
    form.getctrl("PROPS")->settext(values.properties.c_str());
}

void taketape(FORM& form, TAPEEDIT& values)
{
    values.name = form.getctrl("NAME")->text();
    values.mode = int(form.getctrl("MODE")->getvalue());
    values.filename = form.getctrl("FNAME")->text();
    values.properties = form.getctrl("PROPS")->text();
}

// Runs the named form on a copy of the values; they take the copy when it ends with OK.
template <class VALUES> int runform(const char* name, FORMPROC proc, VALUES& values)
{
    VALUES edited = values;
    FORM form(nullptr, name, proc);
    if (form.open(DLG_MODAL, LT_VARARGS, &edited) != IDOK)
        return 0;
    values = edited;
    return 1;
}

class MODULEPROBEDIALOGS final : public IPROBEDIALOGS {
public:
    int editvprobe(VPROBEEDIT& values) override { return runform("vprobe_edit", vprobe_edit_hlr, values); }
    int editiprobe(IPROBEEDIT& values) override { return runform("iprobe_edit", iprobe_edit_hlr, values); }
    int edittape(TAPEEDIT& values) override { return runform("tape_edit", tape_edit_hlr, values); }
};

} // namespace

DLGCODES vprobe_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long)
{
    return probeform<VPROBEEDIT>(form, msg, wparam, showvprobe, enablevprobe, takevprobe);
}

DLGCODES iprobe_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long)
{
    return probeform<IPROBEEDIT>(form, msg, wparam, showiprobe, enablerecording, takeiprobe);
}

DLGCODES tape_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long)
{
    return probeform<TAPEEDIT>(form, msg, wparam, showtape, enabletape, taketape);
}

IPROBEDIALOGS* probedialogforms()
{
    static MODULEPROBEDIALOGS dialogs;
    return &dialogs;
}
