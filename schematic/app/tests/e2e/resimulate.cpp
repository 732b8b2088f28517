/*
 * Simulates the first graph, then double-clicks the generator whose PROBENAME is VIN so that
 * SINEUSER can type the sine fields and press OK. It then clears the graph, simulates again and
 * measures each trace per run. SINEUSER polls the widget tree on a timer, since the dialog only
 * appears while the double click's messages are being delivered. It lives in a scope around the
 * click, so polling ends with it.
 */
#include "schematic/app/tests/e2e/resimulate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/views/applnviewdvc.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"

namespace e2e {

namespace {

constexpr int MIL = 2540; // a thousandth of an inch

// What is typed into the sine page, by field (the phase, where the sample gives no delay).
const struct {
    const char* field;
    const char* text;
} TYPED[] = { { "OFFSET", "0.2" }, { "AMPLITUDE", "0.25" }, { "FREQUENCY", "2k" }, { "PHASE", "90" } };

// Types every field of the generator's dialog as it shows, then presses OK.
class SINEUSER {
public:
    explicit SINEUSER(std::ostream& out)
        : out(out)
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { look(); });
        // Polls every 100 ms. The timer fires only while an event loop runs, so it has to be
        // started before the click.
        poll.start(100);
    }

private:
    void look()
    {
        for (QWidget* form : QApplication::allWidgets()) {
            if (form->objectName().compare("gen_edit", Qt::CaseInsensitive) != 0 || !form->isVisible())
                continue;
            QWidget* window = form->window();
            // Stopped before typing, so a dialog is filled only once.
            poll.stop();
            std::string typed;
            for (const auto& field : TYPED)
                if (auto* edit = window->findChild<QLineEdit*>(field.field); edit && edit->isEnabled()) {
                    edit->setText(field.text);
                    // setText alone leaves the field unmodified and emits no editingFinished, so
                    // both are done here as after a user's typing.
                    edit->setModified(true);
                    emit edit->editingFinished();
                    typed += std::string(typed.empty() ? "" : ",") + field.field;
                }
            out << "typed=" << typed << '\n';
            window->findChild<QPushButton*>("OK")->click();
            return;
        }
    }

    std::ostream& out;
    QTimer poll;
};

void measure(GRAPH& graph, const char* run, std::ostream& out)
{
    for (int t = 0; t < graph.numtraces(); ++t) {
        const auto* trace = dynamic_cast<const ATRACE*>(graph.gettrace(t));
        // Skips traces that are not analogue, have no run, or have fewer than two samples, since a
        // crossing needs a pair.
        if (!trace || !trace->numruns() || trace->getrun(0).count < 2)
            continue;
        const int count = trace->getrun(0).count;
        double low = 1e300, high = -1e300, sum = 0;
        for (int i = 0; i < count; ++i) {
            low = std::min(low, trace->sampley(0, i));
            high = std::max(high, trace->sampley(0, i));
            sum += trace->sampley(0, i);
        }
        const double mean = sum / count;
        int periods = 0;
        // Counts rising crossings of the mean. Samples 0,1,0,-1,0,1 have a mean of 1/6 and cross
        // at the second and sixth sample, so periods is 2.
        for (int i = 1; i < count; ++i)
            periods += trace->sampley(0, i - 1) < mean && trace->sampley(0, i) >= mean;
        const std::string key = std::string(run) + "." + trace->getname();
        out << key << ".mean=" << mean << '\n'
            << key << ".swing=" << (high - low) / 2 << '\n'
            << key << ".periods=" << periods << '\n'
            << key << ".start=" << trace->sampley(0, 0) << '\n';
    }
}

// Returns the first generator in the object list whose PROBENAME equals name; generators without
// that property are passed over.
tavi::GENERATOR* findsource(const char* name)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<tavi::GENERATOR*>(item))
            if (const char* shown = found->getprop("PROBENAME"); shown && std::strcmp(shown, name) == 0)
                return found;
    return nullptr;
}

// A double click as the toolkit gives it, at a point of the sheet, delivered.
void doubleclick(APPLNVIEWDVC& view, POINT at)
{
    pointat(view, at);
    tagPOINT screen = view.world2client(at);
    ClientToScreen(view.gethwnd(), &screen);
    // Sends down, up, double-click, up, in the order the toolkit gives them; the left button is
    // held only on the messages that are not ups.
    for (UINT message : { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP })
        win::postmouse(message, screen, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, 0, view.gethwnd());
    // Delivers until the queue is empty, so the clicks are handled before this returns and before
    // the typist is destroyed.
    while (win::deliverqueued()) { }
}

} // namespace

void resimulate(TAVIAPP& editor, SHEETUSER& user, std::ostream& out)
{
    tavi::GENERATOR* source = findsource("VIN");
    GRAPH* graph = graphlist().empty() ? nullptr : graphlist().front();
    // A sum of two bools: 2 when both are found, 1 or 0 otherwise.
    out << "found=" << (source != nullptr) + (graph != nullptr) << '\n';
    if (!source || !graph)
        return;
    out << "first=" << user.simulate(*graph, 0) << '\n';
    measure(*graph, "first", out);
    // The middle of the generator's box (the starter symbols' GENFLAG), clear of its name above it.
    const std::string before = source->getprops().gettext();
    {
        // The typist's scope ends after the double click, which stops its timer whether or not a
        // dialog was found.
        SINEUSER typist(out);
        doubleclick(*editor.getmaindevice(), source->getplacement().map(POINT(-250 * MIL, 0)));
    }
    std::string after = source->getprops().gettext();
    out << "edited=" << (after != before) << '\n';
    // Newlines become '|' so the properties stay on one report line.
    std::replace(after.begin(), after.end(), '\n', '|');
    out << "properties=" << after << '\n';
    // Cleared so that the second measure reads only the second run.
    graph->cleardata();
    out << "second=" << user.simulate(*graph, 0) << '\n';
    measure(*graph, "second", out);
}

} // namespace e2e
