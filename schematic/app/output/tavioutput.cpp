#include "schematic/app/output/tavioutput.h"

#include "framework/editor/applneditor.h"
#include "framework/output/applnprint.h"
#include "platform/casq/vgdvc.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/output/outputscope.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/sheetpages.h"
#include "schematic/editing/editmodes.h"
#include "schematic/graphs/graph.h"

namespace {

// Colour mode of every output, and its word on a monochrome one: everything outlined in one colour.
constexpr int OUTPUTCOLOURMODE = 7;
constexpr DWORD MONOCHROMEWORD = DF_COLOUR | DF_NOFILL;
// Margin between a graph's page and its plot.
constexpr int GRAPHMARGIN = 25400;

// The device faults told to the user while one output runs: the framework's box says them, so the
// output's own message is left out for them.
int faultstold = 0;
FDIERRORHANDLER outerhandler = nullptr;

int tellfault(char* text)
{
    ++faultstold;
    return outerhandler ? outerhandler(text) : APPLNPRINT::op_fdierror(text);
}

// Counts what the device tells while it lives.
struct FAULTWATCH {
    FAULTWATCH()
    {
        faultstold = 0;
        outerhandler = fdi_seterrorhandler(tellfault);
        if (outerhandler == tellfault)
            outerhandler = nullptr;
    }
    ~FAULTWATCH() { fdi_seterrorhandler(outerhandler); }
    FAULTWATCH(const FAULTWATCH&) = delete;
    FAULTWATCH& operator=(const FAULTWATCH&) = delete;
};

// The output's result: 0 for success and for the user's abort, else the device's code; said once.
int outputresult(int code)
{
    if (code == FDI_OK)
        return 0;
    const bool told = faultstold > 0;
    if (code == FDI_ABORTED) {
        if (!told)
            error(getapplnmessage(MSG_OUTPUTABORTED));
        return 0;
    }
    if (!told)
        error(getapplnmessage(code == FDI_DISKFULL ? MSG_DISKFULL : MSG_OUTPUTFAILED));
    return code;
}

} // namespace

TAVIOUTPUT::TAVIOUTPUT(ITAVIMODULE& module)
    : module(module)
{
}

TAVIOUTPUT::~TAVIOUTPUT() = default;

void TAVIOUTPUT::op_initocs(OCS& settings)
{
    if (!settings.initialised) {
        settings = OCS {};
        // Colour unless the user asks for monochrome: a plain export should look like the sheet.
        settings.colour_bpp = 1;
        settings.xcomp = settings.ycomp = 1.0F;
        settings.initialised = 1;
    }
    settings.scale = OCS_SCALE_FULL;
    settings.area = module.editor().geteditstatus().outputarea;
    settings.origin = POINT(0, 0);
    const int graphwindow = module.getmode() == MODE_GRAPHWINDOW;
    settings.scope = preselectedscope(graphwindow, settings.area);
    settings.scope_emask = allowedscopes(graphwindow, currentgraph() != nullptr, settings.area);
}

int TAVIOUTPUT::op_drawocs(OCS& settings, VGDVC* device, char* filename)
{
    if (!device)
        return FDI_UNSUPPORTED;
    if (settings.scope == OCS_SCOPE_GRAPH && !currentgraph()) {
        // Told here; nothing is written.
        error(getapplnmessage(MSG_NOCURRENTGRAPH));
        device->abort();
        return 0;
    }
    FAULTWATCH watch;
    device->openoutput(filename);
    if (device->begin()) {
        const OUTPUTSCALE scale = outputscale(settings.scale);
        const int fit = settings.scale == OCS_SCALE_FIT ? (settings.onlyshrink ? 2 : 1) : 0;
        device->setmapping(scale.numerator, scale.numerator, scale.denominator, settings.rot ? 900 : 0, fit);
        // A monochrome output draws every line in the colour that stands out from its paper.
        const DWORD contrast = device->brightness() < 0.5 ? 0xFFFFFF : 0;
        device->setcolourmode(OUTPUTCOLOURMODE);
        device->setdrawcolour(OUTPUTCOLOURMODE, settings.colour_bpp ? 0 : MONOCHROMEWORD | contrast);
        if (settings.scope == OCS_SCOPE_GRAPH)
            plotgraph(*device);
        else
            plotsheets(settings, *device);
        device->end();
    }
    device->closeoutput();
    device->setdrawcolour(OUTPUTCOLOURMODE, 0);
    return outputresult(device->geterror());
}

SHEETSIZE TAVIOUTPUT::graphpage()
{
    if (graphsheet.width > 0 && graphsheet.height > 0)
        return graphsheet;
    GRAPH* graph = currentgraph();
    if (!graph)
        return {};
    const BOX shown = graph->getwindow() ? graph->getwindow()->windowbox() : graph->getcurrentbox();
    return shown.isvalid() ? SHEETSIZE { int32_t(shown.width()), int32_t(shown.height()) } : SHEETSIZE {};
}

void TAVIOUTPUT::plotgraph(VGDVC& device)
{
    GRAPH* graph = currentgraph();
    const SHEETSIZE size = graphpage();
    BOX page(0, 0, size.width, size.height);
    device.setwindow(page);
    page.grow(-GRAPHMARGIN);
    graph->setbox(page);
    do
        graph->drawgraph(&device, DRAW_VIEW);
    while (device.nextpass());
    device.endpage();
    graph->restorebox(1);
}

void TAVIOUTPUT::plotsheets(const OCS& settings, VGDVC& device)
{
    SHEETPAGES pages;
    pages.allsheets = settings.scope == OCS_SCOPE_ALLSHEETS;
    if (settings.scope == OCS_SCOPE_AREA)
        pages.area = settings.area;
    pages.taggedonly = settings.taggedonly;
    pages.masterbehind = module.getrds();
    pages.nextsheetready = [] { return alert(ALERT_QUESTION, "READY\\CANCEL", "Next sheet ready?") == 0; };
    plotsheetpages(getdesign(), pages, device);
}
