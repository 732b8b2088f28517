// The conformance commands: every conformance graph of the design checked against its stored
// results (Verify Graphs), and every design of a folder checked in turn into a report (Verify
// Files).

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "core/windows/registry.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/alerts.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/messagebox.h"
#include "platform/win/window.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/sim/conformancecheck.h"
#include "schematic/sim/graphrun.h"
#include "shell/project/ivktproject.h"

namespace {

constexpr char CHECKFAILED[] = "Conformance analysis failed:\n%s";
constexpr char VERIFYPATH[] = "Verify Path";
constexpr char BATCHTITLE[] = "Batch Mode Conformance Analysis";

// The batch's options as the user left them in "gph_batch", the root path first shown.
class BATCHFORM final : public IFORMHANDLER {
public:
    explicit BATCHFORM(std::string root)
        : root(std::move(root))
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long) override
    {
        if (msg == DLGM_START)
            form.setctrltext("PATH", root);
        if (msg != DLGM_CLOSING || wparam != IDOK)
            return DLG_DEFAULT;
        root = form.ctrltext("PATH");
        options = 0;
        const struct {
            const char* name;
            int bit;
        } boxes[] = { { "RECURSE", BATCH_RECURSE }, { "STOPONERROR", BATCH_STOPONFAILURE },
            { "DETAILS", BATCH_DETAILS } };
        for (const auto& box : boxes)
            if (CONTROL* check = form.getctrl(box.name); check && check->ischecked())
                options |= box.bit;
        return DLG_DEFAULT;
    }

    std::string root;
    int options = 0;
};

// What a design's load would have shown in a box while a batch runs: kept for the report.
std::string* heldmessages = nullptr;

int holdmessage(HWND, const char* text, const char*, UINT)
{
    if (heldmessages && text)
        (*heldmessages += text) += '\n';
    return IDOK;
}

std::tm localnow()
{
    const std::time_t now = std::time(nullptr);
    std::tm at {};
    localtime_r(&now, &at);
    return at;
}

} // namespace

DESIGNCHECK TAVIRUN::checkconformance()
{
    DESIGN& design = getdesign();
    return checkdesign(design, [&](GRAPH& graph) {
        GRAPHRUN run(graph, design.animation);
        const int answer = simulate(&run, 1);
        return answer < 0 ? -1 : answer != 0;
    });
}

int TAVIRUN::graph_verify()
{
    DESIGN& design = getdesign();
    SHEET* started = design.getcurrentsheet();
    const DESIGNCHECK check = checkconformance();
    if (!module.editor().isvisible())
        return 1;
    if (check.result == CONFORMANCE_OK) {
        design.selectsheet(started);
        module.initsheetview(1);
        infbox(checkmessage(check.result));
        return 1;
    }
    // The graph that failed is shown, current, on its sheet.
    currentgraph() = check.graph;
    module.initsheetview(1);
    char text[256];
    std::snprintf(text, sizeof text, CHECKFAILED, checkmessage(check.result));
    errbox(text);
    return 1;
}

int TAVIRUN::graph_verifyfiles()
{
    APPLNEDITOR& editor = module.editor();
    HWND hwnd = editor.gethwnd();
    APPLNPROCESS* process = editor.getprocess();
    char kept[PATHBUFFER] = "";
    if (reg_getstr(TAVISETTINGS, VERIFYPATH, kept, sizeof kept) <= 0 || !*kept)
        if (!getcwd(kept, sizeof kept))
            kept[0] = 0;
    BATCHFORM choice(kept);
    FORM options(hwnd, "gph_batch", &choice);
    if (options.open(DLG_MODAL, LT_NONE) != IDOK || !process || !process->queryclose())
        return 0;
    IVKTPROJECT* project = module.getvktproject();
    if (!project)
        return 0;

    FORM progress(hwnd, "VERIFYMSG", static_cast<IFORMHANDLER*>(nullptr));
    progress.open(DLG_MODELESS, LT_NONE);
    process->resetworkspace();
    editor.pumpmessages(nullptr, 0);
    HWND main = process->getframe(0) ? process->getframe(0)->hwnd : nullptr;
    if (main)
        EnableWindow(main, FALSE);
    // No box waits on the user during the batch: what one would say goes into the report. Alerts
    // go off first, since turning them off puts in a hook of their own.
    std::string held;
    heldmessages = &held;
    const int alerting = disablealerts(1);
    const MESSAGEBOXHOOK previous = setmessageboxhook(holdmessage);

    BATCHCALLS calls;
    calls.load = [&](const std::string& path, std::string& said) {
        held.clear();
        const size_t dot = path.rfind('.');
        const bool loaded = dot != std::string::npos && strcasecmp(path.c_str() + dot, ".dsn") == 0
            ? project->importdesign(path.c_str())
            : project->load(path.c_str());
        module.initsheetview(0);
        said = held;
        return loaded;
    };
    calls.check = [&] {
        const int result = checkconformance().result;
        editor.refresh(0);
        return result;
    };
    calls.cancelled = [&](const std::string& path) {
        progress.setctrltext("FNAME", path);
        editor.pumpmessages(nullptr, 0);
        return progress.getstate() != FS_RUNNING;
    };
    calls.now = localnow;
    std::string report;
    checkfolder(choice.root, choice.options, calls, report);

    setmessageboxhook(previous);
    disablealerts(alerting);
    heldmessages = nullptr;
    if (main)
        EnableWindow(main, TRUE);
    progress.end(IDCANCEL);
    module.reports().showreport(BATCHTITLE, report.c_str(), nullptr, nullptr, 1);
    reg_putstr(TAVISETTINGS, VERIFYPATH, choice.root.c_str());
    return 0;
}
