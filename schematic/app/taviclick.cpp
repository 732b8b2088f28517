// Clicks on the sheet and the object context commands: the framework's handles first, then the
// chain of schematic/editing/contextchain.h, carried out on the editor's view, sheet, selectors,
// undo frames and messages.

#include "core/files/paths.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/orntbar.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/applncontext.h"
#include "framework/libraries/objselector.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/highlightdrawing.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/probevalue.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/design/childports.h"
#include "schematic/editing/contextchain.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/hover.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/component.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/wire.h"
#include "shell/project/idataviewer.h"
#include "shell/project/idesignexplorer.h"

namespace {

// What the objects reach outside the model: the design explorer (which knows the design's elements
// by their database ids), the help of a device's model, its data sheet in the data viewer. An
// outside module that is not installed is reported once per command.
class TAVISERVICES final : public ICONTEXTSERVICES {
public:
    // Whether the module's explorer takes a command now; reported when it is not installed.
    int explorertakes(IDESIGNEXPLORER* kept)
    {
        // The pointer is stored before it is checked, so a missing explorer also clears any
        // explorer kept earlier. selectelement then keeps no element, and explorershow returns
        // early.
        explorer = kept;
        if (!explorer) {
            reportmissingmodule(DESIGNEXPLORERMODULE);
            return 0;
        }
        // An installed explorer that is busy answers 0 here without a report; only a missing
        // module is reported.
        return explorer->isavailable();
    }
    // The element selected last shown in the schematic or the layout.
    void explorershow(int layout)
    {
        // Both are needed. element stays 0 when selectelement ran without an explorer, or was
        // given id 0.
        if (!explorer || !element)
            return;
        // The explorer is switched to the schematic or layout side first, so that show finds the
        // element on the side that was asked for.
        explorer->switchto(layout);
        explorer->show(layout, element);
    }
    // explorertakes must run first, since the element is kept only while an explorer is held. The
    // answer tells whether an element is now kept.
    int selectelement(uint32_t id) override
    {
        element = explorer ? id : 0;
        return element != 0;
    }
    int showhelp(const std::string& file, int context) override
    {
        // A negative context would wrap to a huge unsigned long, so it is clamped to 0 (for
        // example -1 becomes 0). The answer is 1 whatever the launch does.
        getapplnprocess()->launchhelp(file.c_str(), context < 0 ? 0 : static_cast<unsigned long>(context), nullptr, nullptr);
        return 1;
    }
    int showdatasheet(const std::string& file) override
    {
        // The viewer is looked up again on each call. A null answer means its module is not
        // installed.
        auto* viewer = static_cast<IDATAVIEWER*>(getmoduleinterface(IDATAVIEWER::MODULE, IDATAVIEWER::ID));
        if (!viewer) {
            reportmissingmodule(IDATAVIEWER::MODULE);
            return 0;
        }
        return viewer->showdata(file.c_str());
    }
    // The help of the installation (its HELP folder).
    const char* gethelppath() override
    {
        // The path is rebuilt into the member buffer on every call. The returned pointer aims at
        // helppath, so it lasts only as long as this object and is overwritten by the next call.
        addfilename(helppath, getapplnprocess()->getrootpath(), "HELP");
        return helppath;
    }
    void alert(const char* text) override { error(text); }

private:
    // The explorer from the last explorertakes. It lives only as long as the owning host, which is
    // built per command.
    IDESIGNEXPLORER* explorer = nullptr;
    // The id kept by the last selectelement; 0 means none.
    uint32_t element = 0;
    // The buffer behind gethelppath's returned pointer.
    char helppath[PATHBUFFER] = {};
};

// The running simulation as the actuator loop sees it.
class TAVICONTEXTHOST final : public CONTEXTHOST {
public:
    // Only a reference to the application is held. oneditcmd, taggedallow and withcontexthost
    // build a host on the stack each time, so the services' explorer and element start empty for
    // each command.
    explicit TAVICONTEXTHOST(TAVIAPP& tavi)
        : tavi(tavi)
    {
    }

    APPLNVIEWDVC* getview() override { return tavi.getmaindevice(); }
    APPLNVIEWHOST* getviewhost() override { return &tavi; }
    ORNTBAR* getorntbar() override { return tavi.getorntbar(); }
    APPLNEDITSTATUS& geteditstatus() override { return tavi.geteditstatus(); }
    CMDINFOTABLE* getcmdtable() override { return tavi.getcmdinfotable(); }
    KEYTRANSLATOR* getkeytranslator() override { return tavi.getkeytranslator(); }
    int getmode() override { return tavi.getmode(); }
    void setmode(int mode) override { tavi.setmode(mode); }
    const HOVERED* gethovered() override { return tavi.gethover().gethovered(); }
    // Holding Enter counts as the left button. The high bit 0x8000 of GetKeyState means the key is
    // down now.
    int isleftdown() override { return tavi.getinputhandler().islbuttondown() || (GetKeyState(VK_RETURN) & 0x8000); }
    int isrightdown() override { return tavi.getinputhandler().isrbuttondown(); }
    int isctrldown() override { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
    int issimulating() override { return tavi.issimulating(); }
    // Real time needs a debug host that exists and is running; without a host the answer is 0.
    int isrealtime() override { return host() && host()->isrunning(); }
    BOX getsheetbox() override { return getdesign().getsheetbox(); }
    // The property tool is offered only while armed; otherwise the chain gets null.
    PROPTOOL* getproptool() override { return tavi.getproptool().isarmed() ? &tavi.getproptool() : nullptr; }
    ICONTEXTSERVICES* getservices() override { return &services; }
    int greyslibrary() override { return tavi.holdsmode(); }
    int iscommandvalid(unsigned short id) override { return tavi.iscommandvalid(id); }
    // A refused command is reported as a locked-document error.
    void refused() override { tavi.oncmderror(CMDERR_LOCKED); }
    void getuistate(unsigned short id, UISTATE& state) override { tavi.editor_getuistate(id, &state); }
    void refresh(int commit) override { tavi.refresh(commit); }
    int undoframectl(UNDOMODES mode) override { return tavi.undoframectl(mode); }
    int isundoopen() override { return tavi.isundoopen(); }
    unsigned getrestores() override { return tavi.getrestores(); }
    void cleartags() override { tavi.cleartags(); }
    void setmodified() override { tavi.geteditstatus().modified = 1; }
    // Message ids become text here. message goes to the error box and statusmessage to the prompt
    // line.
    void message(unsigned long id) override { error(getapplnmessage(id)); }
    void statusmessage(unsigned long id) override { prompt(getapplnmessage(id)); }
    // PostMessageA queues the command and returns at once, so it runs after the current command
    // has finished.
    void postcommand(unsigned short id) override { PostMessageA(tavi.gethwnd(), WM_COMMAND, id, 0); }
    int placeobject(int mode, OBJECT* object, WIRE* wire) override
    {
        return tavi.getplacement().placeobject(mode, object, wire);
    }
    int placewire(int bus) override { return tavi.getplacement().startwire(bus); }
    OBJECT* getplaced() override { return tavi.getplacement().getplaced(); }
    void setplaced(OBJECT* object) override { tavi.getplacement().setplaced(object); }
    int blockmove() override
    {
        // A view undo frame is opened before the clips move the block. Its answer is ignored, and
        // the move's answer is returned.
        tavi.undoframectl(UNDO_VIEW);
        return tavi.getclips().blockmove();
    }
    int checksnippets() override { return tavi.getclips().checksnippets(tavi.geteditstatus().tags); }
    int gotochild(OBJECT* object) override { return tavi.gotochild(object); }
    int showoperatingpoint(BASE* object) override { return showprobevalue(host(), object, 0); }
    int opensourcecode(uint32_t element) override
    {
        return modelservices().objectdialogs->openfirmware(element);
    }
    // The id is not used. The explorer is fetched anew each time, and explorershow depends on this
    // call having run.
    int explorertakes(unsigned short) override { return services.explorertakes(tavi.getdesignexplorer()); }
    void explorershow(unsigned short id) override
    {
        // Either layout command shows the element in the layout; every other id shows it in the
        // schematic.
        services.explorershow(id == CTXCMD_LAYOUTPART || id == CTXCMD_LAYOUTNET);
    }
    int showpackages(BASE* object) override
    {
        // The cast gives null for any object that is not a component. A component also needs a
        // device before its REF property is passed on.
        auto* part = dynamic_cast<COMPONENT*>(object);
        return part && part->getdevice() && tavi.showpackageallocation(*part->getdevice(), part->getprop("REF"));
    }
    int actuate(unsigned short id, std::vector<BASE*>& actuators) override
    {
        return tavi.getrun().runactuators(id, actuators);
    }
    // A non-component reaches the dialog as null.
    int diagnostics(BASE* object) override { return tavi.getrun().diagnosticsdialog(dynamic_cast<COMPONENT*>(object)); }
    void appendelementitems(HMENU menu, uint32_t element) override
    {
        // Popup items are added only while a debug host exists.
        if (host())
            host()->appendpopupitems(menu, element);
    }
    bool getselectoritems(int mode, std::vector<std::string>& names) override { return tavi.getselectoritems(mode, names); }
    void selectitem(int mode, int index) override { tavi.selectitem(mode, index); }
    // Port symbols are the items of the sub-circuit selector.
    bool getportsymbols(std::vector<std::string>& names) override { return tavi.getselectoritems(MODE_SUBCIRCUIT, names); }
    void selectport(int index) override { tavi.selectitem(MODE_SUBCIRCUIT, index); }
    void appendsheetmenu(HMENU menu, int position) override { tavi.appendsheetmenu(menu, position, 1); }
    void activategraphwindow() override
    {
        const std::vector<GRAPH*>& graphs = graphlist();
        // Each graph is compared with currentgraph(). Its position, cast to int, is the index
        // handed to activategraph. When the current graph is not in the list, nothing is
        // activated.
        for (size_t i = 0; i < graphs.size(); ++i)
            if (graphs[i] == currentgraph())
                tavi.getgraphcommands().activategraph(int(i));
    }

private:
    // May be null. Each caller above checks it before use.
    ISIMULATIONHOST* host() const { return tavi.getdebughost(); }

    TAVIAPP& tavi;
    TAVISERVICES services;
};

} // namespace

// A handle of the current object is the framework's, everything else runs the chain of the object
// context commands; the tagged selection answers through oneditsel.
int TAVIAPP::oneditcmd(unsigned short id)
{
    // A handle of the current object is the framework's.
    if (APPLNEDITOR::oneditcmd(id))
        return 1;
    // After the framework declines, a window without a main view takes no context command.
    if (!maindevice)
        return 0;
    // A fresh host for this command only; see the constructor.
    TAVICONTEXTHOST host(*this);
    return runcontextchain(host, id);
}

// The host is destroyed when ask returns, so the callback must not keep the reference.
void TAVIAPP::withcontexthost(const std::function<void(CONTEXTHOST&)>& ask)
{
    TAVICONTEXTHOST host(*this);
    ask(host);
}

int TAVIAPP::snapfunc(APPLNVIEWDVC* device, unsigned short* snapped, POINT* points, unsigned long* shape)
{
    // The base snaps first, then the hover is told the result. The base's answer is returned
    // unchanged; snapped is dereferenced, so it must not be null.
    const int answer = APPLNEDITOR::snapfunc(device, snapped, points, shape);
    hover->snapped(device, *snapped, points, shape);
    return answer;
}

void TAVIAPP::drawhcursor(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    // The base cursor is drawn only when the hover did not light the position from its list.
    if (!hover->litbylist(device))
        APPLNEDITOR::drawhcursor(device, mode);
}

void TAVIAPP::drawhobject(APPLNVIEWDVC* device, HCURSORMODES mode, HIGHLIGHTOBJECT& entry)
{
    // mode is not used; every highlight entry is drawn by the hover.
    hover->drawhighlightentry(device, entry);
}

int TAVIAPP::onwantkey(unsigned long key, MSG* message)
{
    // Keys go to the hover first, then to the debug host only while simulating, then to the base
    // editor. The first one that takes a key stops the rest.
    if (hover->takekey(key, message))
        return 1;
    if (issimulating() && debughost->takekey(key, message))
        return 1;
    return APPLNEDITOR::onwantkey(key, message);
}

int TAVIAPP::taggedallow(unsigned short id)
{
    // The same per-call host as oneditcmd, so the tagged objects are judged by the same state.
    TAVICONTEXTHOST host(*this);
    return taggedobjectsallow(host, id);
}

int TAVIAPP::oneditsel(EDITCMDINFO& info, SELECTION* selection)
{
    // With no selection the command is not handled.
    return selection ? selectioncmd(info, *selection) : 0;
}

int TAVIAPP::gotochild(OBJECT* object)
{
    DESIGN& design = getdesign();
    // The sheet is captured before the move, so that a move that changes nothing can be detected.
    SHEET* before = design.getcurrentsheet();
    if (!object)
        return 0;
    design.gotochildsheet(object);
    // An object without a child sheet leaves the current sheet as it was. The answer is then 0,
    // with no port placement and no view reset.
    if (design.getcurrentsheet() == before)
        return 0;
    // Only sub-circuits get their child ports placed. The design is marked modified only when
    // placechildports reports a change.
    if (auto* sub = dynamic_cast<SUBCIRCUIT*>(object); sub && placechildports(*sub))
        editstatus.modified = 1;
    // The view is rebuilt only after the sheet has changed and the ports are in place.
    initsheetview(1);
    return 1;
}

bool TAVIAPP::getselectoritems(int mode, std::vector<std::string>& names)
{
    OBJSELECTOR* selector = getselector(mode);
    if (!selector)
        return false;
    // The selector is refreshed before it is read, so the names are current.
    selector->refresh(nullptr);
    // The loop stops at the first index that is out of bounds. Null names become empty strings, so
    // each position in names matches the selector's index. Names are appended to whatever the
    // caller already holds, not cleared first.
    for (int i = 0; selector->inbounds(i); ++i) {
        const char* name = selector->itemname(i);
        names.emplace_back(name ? name : "");
    }
    return true;
}

void TAVIAPP::selectitem(int mode, int index)
{
    // A mode without a selector is ignored.
    if (OBJSELECTOR* selector = getselector(mode))
        selector->select(index);
}
