// The diagnostics dialog ("dbg_diagnostics") on the design's interactive option list: the system
// categories and the traced components in a tree, the selected entry's level and suspension, and
// the logging window.

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "schematic/app/diagnostics.h"
#include "schematic/app/taviapp.h"

namespace {

// Tree items carry the entry they show: -1 a group, a system category by its index, a component's
// trace property by COMPONENTBASE x (component + 1) + its index.
constexpr intptr_t GROUP = -1;
// Component entries start at COMPONENTBASE x 1 so they never overlap system indices: trace 2 of
// component 0 is 1 x 1000 + 2 = 1002.
constexpr intptr_t COMPONENTBASE = 1000;

// Edits the working DIAGNOSTICS in place. The changes only persist if the caller stores them after
// OK.
class DIAGNOSTICSFORM final : public IFORMHANDLER {
public:
    explicit DIAGNOSTICSFORM(DIAGNOSTICS& working)
        : working(working)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        // Only command and update messages name a control, by its id in wparam. Other messages
        // leave the name empty, so no branch below matches it.
        CONTROL* control = msg == DLGM_COMMAND || msg == DLGM_UPDATE ? form.getctrl(int(wparam)) : nullptr;
        const std::string name = control ? control->getname() : "";
        switch (msg) {
        case DLGM_START:
            filltree(form);
            settext(form, "LOGSTART", working.logstart);
            settext(form, "LOGTIME", working.logtime);
            showitem(form, nullptr);
            return DLG_HANDLED;
        case DLGM_UPDATE:
        case DLGM_COMMAND:
            if (name == "MSGTREE")
                showitem(form, selected(form));
            else if (name == "LEVEL" || name == "SUSPEND")
                changeitem(form, name);
            return DLG_HANDLED;
        // The log fields are read back only on validation, then the form goes on with its default
        // handling.
        case DLGM_VALIDATE:
            working.logstart = text(form, "LOGSTART");
            working.logtime = text(form, "LOGTIME");
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

private:
    static void settext(FORM& form, const char* name, const std::string& text)
    {
        if (CONTROL* control = form.getctrl(name))
            control->settext(text.c_str());
    }
    static std::string text(FORM& form, const char* name)
    {
        // Starts empty, so a missing control yields an empty string.
        char buffer[64] = "";
        if (CONTROL* control = form.getctrl(name))
            control->gettext(buffer, sizeof buffer);
        return buffer;
    }

    void filltree(FORM& form)
    {
        CONTROL* tree = form.getctrl("MSGTREE");
        if (!tree)
            return;
        // Group nodes carry GROUP, so selecting one finds no entry and showitem disables both
        // controls.
        const int system = tree->additem("SYSTEM (TAVI/HELIXSIM)", GROUP);
        for (size_t i = 0; i < working.system.size(); ++i)
            tree->additem(DIAGNOSTICS::itemtext(working.system[i]).c_str(), intptr_t(i), system);
        for (size_t c = 0; c < working.components.size(); ++c) {
            const DIAGCOMPONENT& entry = working.components[c];
            const int top = tree->additem(entry.label.c_str(), GROUP);
            for (size_t t = 0; t < entry.traces.size(); ++t)
                tree->additem(DIAGNOSTICS::itemtext(entry.traces[t]).c_str(), COMPONENTBASE * intptr_t(c + 1) + intptr_t(t), top);
        }
    }

    // Decodes a tree item's data. For example, 1002 gives c = 1002 / 1000 - 1 = 0 and t = 1002 %
    // 1000 = 2. Any index past the current lists gives null.
    DIAGLEVEL* entryof(intptr_t data)
    {
        if (data < 0)
            return nullptr;
        if (data < COMPONENTBASE)
            return size_t(data) < working.system.size() ? &working.system[size_t(data)] : nullptr;
        const size_t c = size_t(data / COMPONENTBASE - 1);
        const size_t t = size_t(data % COMPONENTBASE);
        if (c >= working.components.size() || t >= working.components[c].traces.size())
            return nullptr;
        return &working.components[c].traces[t];
    }

    DIAGLEVEL* selected(FORM& form)
    {
        CONTROL* tree = form.getctrl("MSGTREE");
        const long index = tree ? tree->getvalue() : -1;
        // With no tree or no selection the index is -1, and the result is null.
        return index >= 0 ? entryof(tree->getitemdata(int(index))) : nullptr;
    }

    // A group's entry leaves the level and suspension disabled; suspension only above level 0.
    static void showitem(FORM& form, const DIAGLEVEL* item)
    {
        if (CONTROL* level = form.getctrl("LEVEL")) {
            level->enable(item != nullptr);
            if (item)
                level->setvalue(item->level);
        }
        if (CONTROL* suspend = form.getctrl("SUSPEND")) {
            suspend->enable(item && item->level != 0);
            suspend->check(item && item->suspend);
        }
    }

    void changeitem(FORM& form, const std::string& name)
    {
        DIAGLEVEL* item = selected(form);
        CONTROL* tree = form.getctrl("MSGTREE");
        if (!item || !tree)
            return;
        if (name == "LEVEL")
            item->level = int(form.getctrl("LEVEL")->getvalue()) & 3;
        else
            item->suspend = form.getctrl("SUSPEND")->ischecked() != 0;
        // Level 0 always clears suspension, matching showitem, which disables the suspend box at
        // level 0.
        if (item->level == 0)
            item->suspend = 0;
        // The selected item's label is rebuilt from the edited entry so the tree shows the new
        // level and suspension.
        tree->setitemtext(int(tree->getvalue()), DIAGNOSTICS::itemtext(*item).c_str());
        showitem(form, item);
    }

    DIAGNOSTICS& working;
};

} // namespace

int TAVIAPP::configurediagnostics()
{
    // The context pushed here is popped after the modal form closes, whichever button ended it.
    pushcontext();
    // A working copy built from the design's simulation options and its traced components. It is
    // stored only on OK, so Cancel discards every edit made in the dialog.
    DIAGNOSTICS working(getdesign().simoptions, tracedcomponents());
    DIAGNOSTICSFORM handler(working);
    FORM form(hwnd, "DBG_DIAGNOSTICS", &handler);
    const int confirmed = form.open(DLG_MODAL, LT_NONE) == IDOK;
    if (confirmed)
        working.store();
    popcontext();
    // 1 when the dialog was confirmed and stored, 0 when it was cancelled.
    return confirmed;
}
