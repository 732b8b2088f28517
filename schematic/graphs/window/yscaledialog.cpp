/*
 * Edits the scaling of a graph's two y-axes in a modal form. The constructor records, for each
 * axis (0 left, 1 right), whether it has traces, whether it is locked and the range it starts on.
 * The form's callback loads those values into the fields on start, follows the lock boxes as they
 * are clicked and, on OK, reads the locked axes back and hands them to the graph. The graph is
 * laid out before this snapshot so the shown range is current, and it is autoscaled only after a
 * confirmed close.
 */
#include "schematic/graphs/window/yscaledialog.h"

#include <cmath>
#include <string>

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/graphs/graph.h"

namespace {

// Indexed by axis: 0 is the left axis and 1 the right, as in the dialog's per-axis arrays and the
// graph's axis arguments.
const char* const MINNAME[2] = { "LMIN", "RMIN" };
const char* const MAXNAME[2] = { "LMAX", "RMAX" };
const int LOCKID[2] = { YSCALE_LEFT, YSCALE_RIGHT };

} // namespace

YSCALEDIALOG::YSCALEDIALOG(GRAPH& shown)
    : graph(shown)
{
    graph.layout();
    used[0] = graph.leftcount() > 0;
    used[1] = graph.rightcount() > 0;
    for (int a = 0; a < 2; ++a) {
        // An axis without traces never counts as locked, whatever the graph stores for it.
        locked[a] = used[a] && graph.islocked(a);
        min[a] = locked[a] ? graph.ymin(a) : graph.getyaxis(a).shownmin;
        max[a] = locked[a] ? graph.ymax(a) : graph.getyaxis(a).shownmax;
    }
}

int YSCALEDIALOG::run()
{
    FORM form(nullptr, "yscale_edit", this);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    graph.autoscale();
    return 1;
}

int edityscales(GRAPH& graph)
{
    return YSCALEDIALOG(graph).run();
}

void YSCALEDIALOG::showaxis(FORM& form, int a)
{
    CONTROL* lock = form.getctrl(LOCKID[a]);
    CONTROL* low = form.getctrl(MINNAME[a]);
    CONTROL* high = form.getctrl(MAXNAME[a]);
    if (!lock || !low || !high)
        return;
    lock->enable(used[a]);
    lock->setvalue(locked[a]);
    low->enable(locked[a]);
    high->enable(locked[a]);
    // Fields of an axis without traces are also blanked, so no range shows for it.
    if (!used[a]) {
        low->settext("");
        high->settext("");
    }
}

bool YSCALEDIALOG::take(FORM& form)
{
    for (int a = 0; a < 2; ++a) {
        if (!locked[a])
            continue;
        // Each pair ties a field name to the member it fills; an unlocked axis is skipped and
        // keeps the range it was given by the constructor.
        for (auto [name, value] : { std::pair { MINNAME[a], &min[a] }, std::pair { MAXNAME[a], &max[a] } }) {
            int valid = 0;
            const double v = form.getctrl(name)->getreal(&valid);
            // A field that does not parse, or parses to infinity or NaN, stops the read at once;
            // values taken before it stay written.
            if (!valid || !std::isfinite(v)) {
                errbox((std::string(a ? "Right" : "Left") + " axis values must be numbers.").c_str());
                return false;
            }
            *value = v;
        }
    }
    return true;
}

DLGCODES YSCALEDIALOG::callback(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        for (int a = 0; a < 2; ++a) {
            if (used[a]) {
                form.getctrl(MINNAME[a])->setreal(min[a]);
                form.getctrl(MAXNAME[a])->setreal(max[a]);
            }
            showaxis(form, a);
        }
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        for (int a = 0; a < 2; ++a) {
            if (int(wparam) == LOCKID[a]) {
                // The box's new state counts only for an axis with traces, so a disabled lock
                // cannot turn one on.
                locked[a] = used[a] && form.getctrl(LOCKID[a])->getvalue();
                showaxis(form, a);
                return DLG_HANDLED;
            }
        }
        return DLG_DEFAULT;
    case DLGM_VALIDATE: {
        if (!take(form))
            return DLG_HANDLED;
        // applyyscales answers with a message for the user, empty when it took the values;
        // DLG_HANDLED keeps the form open.
        const std::string refused = graph.applyyscales(locked, min, max);
        if (refused.empty())
            return DLG_DEFAULT;
        errbox(refused.c_str());
        return DLG_HANDLED;
    }
    default:
        return DLG_DEFAULT;
    }
}
