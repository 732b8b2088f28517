/*
 * TAVIAPP is the schematic editor module. Its constructor sets the grid and snap defaults and
 * registers them as application variables. It then looks up the simulation host, installs the
 * model services and builds the helper objects that most of its methods forward to. queryinterface
 * hands those helpers out by interface id and falls back to APPLNEDITOR. A document reset runs
 * enddesign, which drops the editor's and library pages' hold on the design and tells the host's
 * document interface, then resets or starts the design, and followdocument ties the editor to the
 * design that results.
 */
#include "schematic/app/taviapp.h"

#include <algorithm>

#include "core/text/strutil.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/casq/styles.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/textviewer.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/sound.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/designcommands/tavidesigncommands.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/netserver/tavinetserver.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/run/taviaudio.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/showfaults.h"
#include "schematic/app/taviautodraw.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/app/tools/tavitools.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/probedialogs.h"
#include "schematic/graphs/window/grapheditdialog.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/referencegenerator.h"
#include "schematic/simdialogs/generator/genedit.h"
#include "shell/project/ivktproject.h"

TAVIAPP::TAVIAPP(APPLNPROCESS* process)
    : APPLNEDITOR(process, getdesign(), editstatus, commands)
{
    setapplnname("TAVI", "Schematic Capture");
    registeractivecomponents();
    std::copy(std::begin(TAVISNAPS), std::end(TAVISNAPS), gridimperial);
    // The grid is drawn and the cursor snaps to a tenth of an inch until the user chooses.
    editstatus.gridkind = 32;
    editstatus.snapindex = 2;
    // The extent starts as the design's sheet box, the same value cfg_sscf puts back after it
    // resizes a sheet.
    editstatus.extent = getdesign().getsheetbox();
    // Each name is registered with the address of a field of this object, so that field is the
    // variable's storage; the defaults set above are already in it.
    register_applnvar("Snap", APPLNVAR_DWORD, &editstatus.snapindex, 0);
    register_applnvar("GridMode", APPLNVAR_DWORD, &editstatus.gridkind, 0);
    register_applnvar("XCursor", APPLNVAR_DWORD, &editstatus.crosshair, 0);
    register_applnvar("RDS", APPLNVAR_BOOL, &rds, 0);
    // Without a process no host is looked up; the actuator host in taviactuators.cpp tests
    // getdebughost() for null before each call.
    if (process)
        debughost = static_cast<ISIMULATIONHOST*>(process->getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMULATIONHOST));
    // The lambda builds the list on demand from the design that getdesign() returns at that
    // moment; the destructor clears it.
    setgeneratorlist([] { return referencegenerators(getdesign()); });
    // The actuator keys the model's services hand out are the run's.
    simrun = std::make_unique<TAVIRUN>(*this);
    // The services are copied from modelservices(), and only the entries listed are replaced
    // before the copy is emplaced.
    MODELSERVICES installed = modelservices();
    installed.objectdialogs = objectdialogforms(&usedefaultpropdefs);
    installed.graphdialogs = graphdialogforms();
    installed.generatordialog = generatordialogform();
    installed.probedialogs = probedialogforms();
    installed.audiooutput = windowaudiooutput(*this);
    installed.actuatorkeys = simrun->actuatorkeys();
    // showfault puts the single fault in a one-entry list, so it is shown with no count.
    installed.faulthandler = showfault;
    services.emplace(installed);
    // Each helper is given this object; TAVISETTINGSFORMS, for one, keeps it as a reference and
    // calls back into it.
    autodraw = std::make_unique<TAVIAUTODRAW>(*this);
    output = std::make_unique<TAVIOUTPUT>(*this);
    tools = std::make_unique<TAVITOOLS>(*this);
    librarytools = std::make_unique<TAVILIBRARYTOOLS>(*this);
    settingsforms = std::make_unique<TAVISETTINGSFORMS>(*this);
    clips = std::make_unique<TAVICLIPS>(*this);
    netserver = std::make_unique<TAVINETSERVER>(*this);
    documentserver = std::make_unique<TAVIDOCUMENTSERVER>(*this);
    placement = std::make_unique<TAVIPLACEMENT>(*this);
    selectorpages = std::make_unique<TAVISELECTORPAGES>(*this);
    designcommands = std::make_unique<TAVIDESIGNCOMMANDS>(*this);
    hover = std::make_unique<TAVIHOVER>(*this);
    reportviewer = std::make_unique<TAVIREPORTVIEWER>(*this);
    graphcommands = std::make_unique<TAVIGRAPHCOMMANDS>(*this);
}

// autodraw and the services are released first, while the rest of the module still stands. The
// generator list is cleared so its lambda is not called again, and PlaySound with a null sound
// stops any sound playing. The window is destroyed before the other members go.
TAVIAPP::~TAVIAPP()
{
    autodraw.reset();
    services.reset();
    setgeneratorlist(nullptr);
    PlaySoundA(nullptr, nullptr, 0);
    destroywindow();
}

// Several ids share one helper: simrun serves both debug interfaces, tools serves three and
// documentserver two. Each helper is cast to the interface that id names.
IMODULE* TAVIAPP::queryinterface(unsigned id)
{
    switch (id) {
    case 0:
        return static_cast<IWINDOWMODULE*>(this);
    case IID_DOCSERVER:
        return static_cast<IDOCSERVER*>(documentserver.get());
    case IID_NETSERVER:
        return netserver.get();
    case IID_DEBUGHOST:
        return static_cast<IDEBUGHOST*>(simrun.get());
    case IID_DEBUGTARGET:
        return static_cast<IDEBUGTARGET*>(simrun.get());
    case IID_ADISERVER:
        return static_cast<IADISERVER*>(tools.get());
    case IID_LEGACYINFO:
        return static_cast<ILEGACYINFO*>(documentserver.get());
    case IID_CLIPSERVER:
        return clips.get();
    case IID_AUTODRAW:
        return static_cast<IAUTODRAW*>(autodraw.get());
    case IID_ITEMRENDERER:
        return static_cast<IITEMRENDERER*>(tools.get());
    case IID_REPORTGENERATOR:
        return static_cast<IREPORTGENERATOR*>(tools.get());
    default:
        return APPLNEDITOR::queryinterface(id);
    }
}

IVKTPROJECT* TAVIAPP::getvktproject()
{
    // Without a process this is null, so callers must test it.
    IMODULE* project = getprocess() ? getprocess()->getmoduleinterface(nullptr, IID_VKTPROJECT) : nullptr;
    return static_cast<IVKTPROJECT*>(project);
}

void TAVIAPP::op_initocs(OCS& settings)
{
    output->op_initocs(settings);
}

int TAVIAPP::op_drawocs(OCS& settings, VGDVC* device, char* filename)
{
    return output->op_drawocs(settings, device, filename);
}

void TAVIAPP::enddesign()
{
    // The editor's hold on the objects and the library pages point into the design that goes.
    letgoobjects();
    selectorpages->letgolibraries();
    // Telling the host before the caller resets the design lets a running simulation end while the
    // objects it animates still stand.
    IMODULE* document = getprocess() ? getprocess()->getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMDOCUMENT) : nullptr;
    if (document)
        static_cast<ISIMDOCUMENT*>(document)->documentreset();
}

void TAVIAPP::resetdocument(int startingup)
{
    enddesign();
    // A non-zero startingup calls startup() instead of reset(); both run after enddesign and
    // before cleartags and followdocument.
    if (startingup)
        getdesign().startup();
    else
        getdesign().reset();
    cleartags();
    followdocument();
}

void TAVIAPP::followdocument()
{
    // Another design: its sheet is a new one whatever its number, and it is locked only while a run
    // goes on now (a run that ended without a word, or another editor's, leaves no lock behind).
    shownsheetid = 0;
    getdesign().updatelock(issimulating());
    // Styles are refreshed here with mode 0, whereas applying a template uses mode 2.
    refreshstyles(getdesign(), 0);
    followdesign();
    // The run helper is told of the design last, after the editor has followed it.
    simrun->startdesign();
}

void TAVIAPP::openlibraries()
{
    selectorpages->openlibraries();
}

void TAVIAPP::closelibraries()
{
    selectorpages->closelibraries();
}

void TAVIAPP::refreshlibrary(int kind)
{
    selectorpages->refreshlibrary(kind);
}

OBJSELECTOR* TAVIAPP::getselector(int page) const
{
    return selectorpages->getselector(page);
}

LIBSELECTOR* TAVIAPP::getdeviceselector() const
{
    return selectorpages->getdeviceselector();
}

int TAVIAPP::updatedevice(const char* name, int quiet)
{
    return selectorpages->updatedevice(name, quiet);
}

int TAVIAPP::updatesymbol(const char* name, int quiet)
{
    return selectorpages->updatesymbol(name, quiet);
}

COLORREF TAVIAPP::screencolour(COLORREF colour)
{
    // What is drawn over the paper (the drag colour mixed with it) must meet the colour shown.
    HDC dc = hwnd ? GetDC(hwnd) : nullptr;
    if (!dc)
        return colour;
    const COLORREF shown = GetNearestColor(dc, colour);
    ReleaseDC(hwnd, dc);
    return shown;
}

COLORREF TAVIAPP::getcolour(int index)
{
    // The paper, highlight, work area box (the view's area in the overview) and world box (the
    // sheet's border) are the design's own (its defaults section).
    const DESIGNDEFAULTS& defaults = designdefaults();
    // Only the background goes through screencolour. The cursor and handle colours are fixed, and
    // any index not listed gives 0, which is black.
    switch (index) {
    case APPLNCOLOUR_BACKGROUND:
        return screencolour(defaults.colours[COLOUR_PAPER]);
    case APPLNCOLOUR_HIGHLIGHT:
        return defaults.colours[COLOUR_HIGHLIGHT];
    case APPLNCOLOUR_CURSOR:
        return RGB(0, 0, 255);
    case APPLNCOLOUR_VIEWBOX:
        return defaults.colours[COLOUR_WORKAREA];
    case APPLNCOLOUR_BORDER:
        return defaults.colours[COLOUR_WORLDBOX];
    case APPLNCOLOUR_HANDLE:
        return RGB(90, 90, 90);
    case APPLNCOLOUR_ACTIVEHANDLE:
        return RGB(220, 120, 0);
    default:
        return 0;
    }
}
