/*
 * Runs the Add Trace form, with ADDTRACEFORM as its handler, over an ADDTRACESTATE that holds
 * every rule. Each change to a control goes through take into a state setter and comes back
 * through show, which refreshes every control from the state. It does this so enabling, the
 * rebuilt expression and the name that follows P1 always match. The state's setters depend on each
 * other. settype clears the extra operands and fixes the axis; setprobe may rename; both end in
 * rebuildexpression. addtraceform copies the choice out only after OK with a complete choice.
 */
#include "schematic/graphs/window/addtraceform.h"

#include <cctype>
#include <set>

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"

namespace {

// These control names are also the operand names that expressions use.
constexpr const char* OPERANDCONTROLS[4] = { "P1", "P2", "P3", "P4" };

// The operand numbers an expression names ("P2" names 2).
std::set<int> namedoperands(const std::string& expression)
{
    // "P1*p3" names {1, 3}; "P12", "XP1" and "P5" name nothing. The loop stops one short of the
    // end because a name needs a digit after its letter.
    std::set<int> named;
    for (size_t i = 0; i + 1 < expression.size(); ++i) {
        const char c = expression[i];
        // A name must not continue a longer word, so the character before it may not be a letter
        // or digit.
        const bool starts = i == 0 || !std::isalnum(static_cast<unsigned char>(expression[i - 1]));
        if (starts && (c == 'P' || c == 'p') && expression[i + 1] >= '1' && expression[i + 1] <= '4'
            && (i + 2 >= expression.size() || !std::isalnum(static_cast<unsigned char>(expression[i + 2]))))
            named.insert(expression[i + 1] - '0');
    }
    return named;
}

class ADDTRACEFORM final : public IFORMHANDLER {
public:
    explicit ADDTRACEFORM(ADDTRACESTATE& state)
        : state(state)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        // Only command and update messages carry a control id in wparam; every other message gets
        // no control and an empty name.
        CONTROL* control = msg == DLGM_COMMAND || msg == DLGM_UPDATE ? form.getctrl(int(wparam)) : nullptr;
        const std::string name = control ? control->getname() : "";
        switch (msg) {
        case DLGM_START:
            // Each probe list starts with an empty item, so a list index is the probe index plus
            // 1: index 0 means no probe. take subtracts 1 and show adds 1 to match.
            for (const char* slot : OPERANDCONTROLS)
                if (CONTROL* list = form.getctrl(slot)) {
                    list->additem("", 0);
                    for (const OPERAND& probe : state.getprobes())
                        list->additem(probe.name.c_str(), 0);
                }
            show(form);
            return DLG_HANDLED;
        case DLGM_COMMAND:
        case DLGM_UPDATE:
            take(form, name);
            return DLG_HANDLED;
        case DLGM_VALIDATE:
            // The two edits are read once more on OK, so text typed without a command message
            // still reaches the state. DLG_DEFAULT then lets the form go on closing.
            for (const char* edit : { "NAME", "EXPR" })
                take(form, edit);
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

private:
    // The control's new value into the state, then the form shown from the state.
    void take(FORM& form, const std::string& name)
    {
        CONTROL* control = form.getctrl(name.c_str());
        if (!control)
            return;
        // Text controls are read through the form; the type, axis and probe controls give their
        // value as a number.
        if (name == "NAME")
            state.setname(form.ctrltext("NAME"));
        else if (name == "EXPR")
            state.setexpression(form.ctrltext("EXPR"));
        else if (name == "TYPE")
            state.settype(int(control->getvalue()));
        else if (name == "AXIS")
            state.setaxis(int(control->getvalue()));
        for (int slot = 0; slot < 4; ++slot)
            if (name == OPERANDCONTROLS[slot])
                state.setprobe(slot, int(control->getvalue()) - 1);
        // Every change is followed by a full refresh, because one setter can change other fields:
        // a new type clears operands, and a probe can rename the trace.
        show(form);
    }

    void show(FORM& form)
    {
        const ADDTRACECHOICE& choice = state.getchoice();
        if (CONTROL* control = form.getctrl("NAME"))
            control->settext(choice.name.c_str());
        if (CONTROL* control = form.getctrl("EXPR")) {
            control->settext(choice.expression.c_str());
            // Digital and Noise traces use P1 alone, so their expression and slots 2 to 4 are
            // disabled.
            control->enable(state.expressionenabled());
        }
        for (int slot = 0; slot < 4; ++slot)
            if (CONTROL* control = form.getctrl(OPERANDCONTROLS[slot])) {
                control->setvalue(state.probeof(slot) + 1);
                control->enable(state.operandenabled(slot));
            }
        if (CONTROL* control = form.getctrl("TYPE")) {
            // Every type from analog to noise is offered, but only the ones the graph allows can
            // be chosen.
            for (int type = TRACETYPE_ANALOG; type <= TRACETYPE_NOISE; ++type)
                control->enablechoice(type, state.typeenabled(type));
            control->setvalue(choice.type);
        }
        if (CONTROL* control = form.getctrl("AXIS")) {
            for (int axis = AXIS_LEFT; axis <= AXIS_REFERENCE; ++axis)
                control->enablechoice(axis, state.axisenabled(axis));
            control->setvalue(choice.axis);
        }
    }

    ADDTRACESTATE& state;
};

} // namespace

// The type and axis are stored first. settype returns early for a type the graph does not allow
// and then leaves them as given; for an allowed type it clears the extra operands and fixes the
// axis.
ADDTRACESTATE::ADDTRACESTATE(const ADDTRACEINFO& info, std::vector<OPERAND> offered)
    : probes(std::move(offered))
    , allowed(info.allowed)
{
    choice.type = info.type;
    choice.axis = info.axis;
    settype(info.type);
}

void ADDTRACESTATE::settype(int type)
{
    // allowed is a bit mask indexed by type: with allowed = 5 (binary 101) only types 0 and 2 are
    // enabled.
    if (!typeenabled(type))
        return;
    choice.type = type;
    if (singleoperand()) {
        for (int slot = 1; slot < 4; ++slot)
            setprobe(slot, -1);
        choice.expression = "P1";
    }
    // A type that does not offer the current axis falls back to the left axis.
    if (!axisenabled(choice.axis))
        choice.axis = AXIS_LEFT;
    rebuildexpression();
}

void ADDTRACESTATE::setprobe(int slot, int index)
{
    // A probe cannot go into slots 2 to 4 of a single-operand type, but clearing them with -1
    // still passes, which is how settype empties them.
    if (slot < 0 || slot > 3 || (slot > 0 && singleoperand() && index >= 0))
        return;
    // An index outside the probe list is taken as no probe.
    if (index < -1 || index >= int(probes.size()))
        index = -1;
    // The name follows P1 while it is empty or still the name of the probe P1 held.
    if (slot == 0 && index >= 0) {
        // The previous name is that of the probe P1 held before this call, so a name the user
        // typed survives a change of probe.
        const std::string previous = chosen[0] >= 0 ? probes[size_t(chosen[0])].name : std::string();
        if (choice.name.empty() || choice.name == previous)
            setname(probes[size_t(index)].name);
    }
    chosen[slot] = index;
    choice.operands[slot] = index >= 0 ? probes[size_t(index)] : OPERAND();
    rebuildexpression();
}

// Digital traces offer no axis at all. The reference axis is offered only to phasors, and the left
// and right axes to every other type.
int ADDTRACESTATE::axisenabled(int axis) const
{
    if (choice.type == TRACETYPE_DIGITAL)
        return 0;
    if (axis == AXIS_REFERENCE)
        return choice.type == TRACETYPE_PHASOR;
    return axis == AXIS_LEFT || axis == AXIS_RIGHT;
}

void ADDTRACESTATE::rebuildexpression()
{
    if (singleoperand()) {
        choice.expression = "P1";
        return;
    }
    // used collects operand numbers 1 to 4 for the slots that hold a probe.
    std::set<int> used;
    for (int slot = 0; slot < 4; ++slot)
        if (chosen[slot] >= 0)
            used.insert(slot + 1);
    // An expression is kept when it names exactly the chosen operands: with slots 1 and 3 chosen,
    // "P1*P3" stays and "P1+P2" becomes "P1+P3".
    if (namedoperands(choice.expression) == used)
        return;
    std::string rebuilt;
    // The set iterates in increasing order, so the rebuilt sum does too; no probe at all gives an
    // empty expression, which leaves the choice incomplete.
    for (int n : used)
        rebuilt += (rebuilt.empty() ? "P" : "+P") + std::to_string(n);
    choice.expression = rebuilt;
}

std::string addtracecaption(const ADDTRACEINFO& info, const GRAPH& graph)
{
    const std::string title = graph.gettitle();
    if (!info.title || !*info.title)
        return title;
    // With info.title "Add" and graph title "Amp" the caption is "Add - Amp"; an untitled graph
    // gives "Add" alone, and no info title gives the graph title alone.
    return title.empty() ? info.title : std::string(info.title) + " - " + title;
}

int addtraceform(GRAPH& graph, const ADDTRACEINFO& info, const std::vector<OPERAND>& probes, ADDTRACECHOICE& choice)
{
    ADDTRACESTATE state(info, probes);
    ADDTRACEFORM handler(state);
    FORM form(nullptr, "GPH_ATF", &handler);
    // Cancel, or OK with an empty name or expression, returns 0 and leaves choice untouched.
    if (form.open(DLG_MODAL, LT_VARARGS, addtracecaption(info, graph).c_str()) != IDOK || !state.complete())
        return 0;
    choice = state.getchoice();
    return 1;
}
