#pragma once

// TAVI's application object: the schematic editor module. One object is the module, its editor
// window with the editing view of the current sheet, and the servers other modules ask for by id
// (queryinterface). The design it edits is the module's one DESIGN (design/design.h).
//
// What it asks of other modules is asked once and may be missing: without the simulation host
// (ZMVDEBUG) nothing simulates and no command waits for a simulation.
//
// What its feature parts ask of it (ITAVIMODULE) is described in tavimodule.h; the framework's
// editor (APPLNEDITOR) describes the overrides this header does not.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/appln/applnvars.h"
#include "framework/editor/applneditor.h"
#include "platform/kelmar/proptool.h"
#include "schematic/app/sheetsizes.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/taviwindowmessages.h"
#include "schematic/design/design.h"
#include "schematic/design/designundo.h"
#include "schematic/design/editorstate.h"
#include "schematic/objects/device.h"
#include "schematic/objects/modelservices.h"

class IDESIGNEXPLORER;
class TAVIAUTODRAW;
class TAVIHOVER;
class TAVICLIPS;
class TAVIDESIGNCOMMANDS;
class TAVIDOCUMENTSERVER;
class TAVIGRAPHCOMMANDS;
class TAVILIBRARYTOOLS;
class TAVINETSERVER;
class TAVIOUTPUT;
class TAVIPLACEMENT;
class TAVIREPORTVIEWER;
class TAVIRUN;
class TAVISELECTORPAGES;
class TAVISETTINGSFORMS;
class TAVITOOLS;
class IVKTPROJECT;
class LIBSELECTOR;
class TEXTVIEWER;
class OBJSELECTOR;

// A new sheet's zoom in pixels to the inch: a resistor of the starter library (0.4 inch with its
// pins) 80 pixels long, a tenth-inch grid step 20 pixels.
constexpr int TAVIWORKINGSCALE = 200;

// Held before the editor base, which is handed it at construction.
struct TAVISTATE {
    APPLNEDITSTATUS editstatus;
};

class TAVIAPP : private TAVISTATE,
                public APPLNEDITOR,
                public APPLNVARS,
                public ITAVIMODULE,
                private UNDOEDITOR {
public:
    friend class TAVIAUTODRAW;

    explicit TAVIAPP(APPLNPROCESS* process);
    ~TAVIAPP() override;

    // The module itself (0), its servers by id, the base's slots for every other id.
    IMODULE* queryinterface(unsigned id) override;
    IVKTPROJECT* getvktproject() override;
    int* propdefspreference() override { return &usedefaultpropdefs; }
    SHEETSIZES& getsheetsizes() override { return sheetsizes; }
    APPLNEDITOR& editor() override { return *this; }
    // A command of the table run by the part that serves it.
    template <auto PART, auto COMMAND> int routed() { return ((*(this->*PART)).*COMMAND)(); }
    // The module's forms (taviforms.cpp) and its command line (tavicommandline.cpp).
    void loadcbftable() override;
    CONTROL* getdialogctrl(FORM& form, int type, HWND window, const char* controlname) override;
    const char* getdialogctrltypename(int type) override;
    void run(APPLNFRAME* frame, char* commandline) override;

    // The feature parts the module owns, each in a folder of its own whose header says what it
    // does: the command table routes their commands to them, queryinterface hands out their
    // servers (the netlist's 7, the document's 3 and 30, the clips' 31, the run's 12 and 13, the
    // tools' 21, 38 and 41).
    TAVILIBRARYTOOLS& getlibrarytools() { return *librarytools; }
    TAVISETTINGSFORMS& getsettingsforms() { return *settingsforms; }
    TAVINETSERVER& getnetserver() override { return *netserver; }
    TAVIDOCUMENTSERVER& getdocumentserver() { return *documentserver; }
    TAVITOOLS& gettools() { return *tools; }
    TAVIDESIGNCOMMANDS& getdesigncommands() { return *designcommands; }
    TAVIGRAPHCOMMANDS& getgraphcommands() { return *graphcommands; }
    TAVIRUN& getrun() override { return *simrun; }
    TAVICLIPS& getclips() { return *clips; }
    TAVIOUTPUT& getoutput() override { return *output; }
    TAVIREPORTVIEWER& reports() override { return *reportviewer; }
    TAVISELECTORPAGES& getselectorpages() override { return *selectorpages; }
    TAVIPLACEMENT& getplacement() override { return *placement; }
    TAVIHOVER& gethover() override { return *hover; }

    // The module's preferences, registered once, and the default simulator options, the built-in
    // ones; both read from the registry unless flag is set; then a new design.
    void loadconfig(int flag) override;
    void saveconfig() override;
    void restorepreferences() override;
    DISPLAYSETTINGS getdisplaysettings() override;
    void setdisplaysettings(const DISPLAYSETTINGS& chosen) override;
    void applydesigncolours() override;
    // The editing context a project keeps (tavicontext.cpp): the editor's view state as it is, and
    // given back to the editor (what the record holds is checked first).
    EDITORSTATE geteditorstate() const;
    void applyeditorstate(const EDITORSTATE& state);
    std::optional<EDITORSTATE> savedcontext() const override;
    void restorecontext(const std::optional<EDITORSTATE>& state) override;
    void resetdocument(int startingup) override;

    // The editor's window (taviwindow.cpp), its menus and tool bars, and the editing modes
    // (tavimodes.cpp).
    void oncreatewindow() override;
    // The menus name the keys of the program's global commands and the editor's own.
    void namemenukeys();
    void ondestroywindow() override;
    void onresize(int width, int height) override;
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void onselchange() override;
    APPLNWINDOW* restorewindow(APPLNFRAME* frame, XML::ELEMENT& element) override;
    int editor_mode() override;
    int editor_submode() override;
    void setmode(int mode) override;
    int getmode() const override { return mode; }
    // The word that holds the editor in a mode of its own (MODE_PREAMBLE), where nothing is placed,
    // and greys the library tools in context menus: set while the design is opened read-only.
    int holdsmode() { return getdesign().isreadonly(); }
    OBJSELECTOR* getselector(int page) const override;
    int onpreview() override;
    // Clicks and object context commands (taviclick.cpp).
    int oneditcmd(unsigned short id) override;
    int oneditsel(EDITCMDINFO& info, SELECTION* selection) override;
    // Whether the tagged objects let the command run, asked with its command context.
    int taggedallow(unsigned short id);
    int showpackageallocation(const DEVICE& device, const char* reference) override;
    // The package allocation viewer last opened; null before.
    const TEXTVIEWER* getpackageviewer() const { return packageviewer.get(); }
    // The framework's snapping, highlight drawing and keys go to the hover part first (a key then
    // to a running simulation, then the framework's handling).
    int snapfunc(APPLNVIEWDVC* device, unsigned short* snapped, POINT* points, unsigned long* shape) override;
    void drawhcursor(APPLNVIEWDVC* device, HCURSORMODES mode) override;
    void drawhobject(APPLNVIEWDVC* device, HCURSORMODES mode, HIGHLIGHTOBJECT& entry) override;
    using APPLNEDITOR::onwantkey;
    int onwantkey(unsigned long key, MSG* message) override;
    void withcontexthost(const std::function<void(CONTEXTHOST&)>& ask) override;
    // The sheet of the object's child shown; whether the sheet changed.
    int gotochild(OBJECT* object);
    // The names of the mode's selector page, refreshed (false: the mode has none), and one chosen.
    bool getselectoritems(int mode, std::vector<std::string>& names);
    void selectitem(int mode, int index);
    PROPTOOL& getproptool() { return proptool; }

    // The selector pages' (selectors/taviselectorpages.h).
    int updatedevice(const char* name, int quiet) override;
    int updatesymbol(const char* name, int quiet) override;
    void openlibraries() override;
    void closelibraries() override;
    void refreshlibrary(int kind) override;
    // Replaces the menu's items from the position with the root sheets (the current one checked),
    // or on a sub-sheet, in a context menu, with "Exit to Parent Sheet".
    virtual void appendsheetmenu(HMENU menu, int position, int contextmenu);
    // Feedback (tavifeedback.cpp): the sheet on the views, its changes, handles, tags, highlights.
    void drawcontent(BOX area, int full, APPLNVIEWDVC* device, int mode) override;
    using APPLNEDITOR::onrepaint;
    void onrepaint(APPLNVIEWDVC* device, BOX& area) override;
    void update(BOX& old, BOX& now) override;
    int onhandleevent(APPLNOBJECT* object) override;
    void cleartags() override;
    // The paper is the colour the window's screen shows nearest to the design's.
    COLORREF getcolour(int index) override;
    // The nearest colour the window's screen shows; the colour itself without a window.
    COLORREF screencolour(COLORREF colour);
    // Commands (tavidispatch.cpp): run, checked against the document's state and their needs,
    // refused with a reason; the tool bars' and modes' offer.
    int editor_docommand(unsigned short id) override;
    int iscommandvalid(unsigned short id) override;
    int editor_getuistate(unsigned short id, UISTATE* state) override;
    void editor_postcommand() override;
    void oncmderror(CMDERRORS code) override;
    void oninitmenu() override;
    // The Design menu ends in the root sheets, the Graph menu in the sheet's graphs (tavipreamble.cpp).
    void oninitmenupopup(int index, HMENU popup) override;
    // Before input (tavipreamble.cpp): the view, caption, status, graph list, mode and tool bars
    // follow the document.
    void editor_preamble() override;
    // The suffix of the window's caption; none without a text.
    void setwindowcaption(const char* suffix) override;
    void initsheetview(int redraw) override;
    void renewsheetview() override;
    void followdesign() override;
    // The table's commands whose state is enabled (or not known), in table order, then the
    // simulation host's run control that the run allows; their number.
    int getactivecommands(std::vector<int>& ids);
    int issimulating() override { return debughost && debughost->issimulating(); }
    void enddesign() override;
    void followdocument() override;
    // The host's commands join the module's table (the Debug menu).
    void loadcmdinfo() override;

    // The design's undo frames (taviundo.cpp).
    int undoframectl(UNDOMODES mode) override;
    // Printing and exports: the output part's (output/tavioutput.h).
    void op_initocs(OCS& settings) override;
    int op_drawocs(OCS& settings, VGDVC* device, char* filename) override;

    // What the tests and the module's own parts read.
    int getsnap(int i) const { return gridimperial[i & 3]; }
    DESIGNUNDO& getundo() override { return undo; }
    ISIMULATIONHOST* getdebughost() const override { return debughost; }
    IDESIGNEXPLORER* getdesignexplorer() const { return designexplorer; }
    int getrds() const override { return rds; }
    void setrds(int on) override { rds = on; }
    int getautorouter() const override { return autorouter; }
    LIBSELECTOR* getdeviceselector() const override;
    OBJSELECTOR* currentselector() const override { return objselector; }
    MODEBAR* getmodebar() const override { return modebar; }
    ORNTBAR* getorntbar() const override { return orntbar; }
    // The design's loaded devices (another set once a design is read).
    RLIB_BASE& getdevices() { return *getdesign().devices; }

    // The module's preferences, registered by loadconfig (the plotter's pen width and circle step
    // are the print part's plotunits and plotoption).
    int autoresync = 0;
    int savecontext = 0;
    unsigned short tooltipdelay = 1000;
    int usedefaultpropdefs = 1;
    SHEETSIZES sheetsizes = DEFAULTSHEETSIZES;

private:
    static const EDITCOMMAND commands[];

    BOX undochanges() override;
    int undoconfirm(UNDOMODES mode) override;
    void undobegin(bool wholedesign) override;
    void undoend(const BOX& area, bool wholedesign) override;
    void undomodified() override { editstatus.modified = 1; }

    // The snap choice of the command's argument.
    int view_setsnap();
    // The mode's preview handler, when it has one.
    int runpreview();
    // Wires are routed as they are placed, or no longer.
    int tool_autorouter();
    // Fits the view to the sheet (working: a sheet with nothing drawn at TAVIWORKINGSCALE at least).
    void fitsheet(int working = 1);
    // The sheet's objects go or are read anew: no tag, handle, current object, hover or part placed
    // last keeps pointing at them.
    void letgoobjects();

    PROPTOOL proptool; // reset when the editing mode changes
    std::unique_ptr<TEXTVIEWER> packageviewer;
    // The parts save their reports through selectors the report viewer borrows, so they are
    // declared before it.
    std::unique_ptr<TAVIOUTPUT> output;
    std::unique_ptr<TAVITOOLS> tools;
    std::unique_ptr<TAVILIBRARYTOOLS> librarytools;
    std::unique_ptr<TAVISETTINGSFORMS> settingsforms;
    std::unique_ptr<TAVICLIPS> clips;
    std::unique_ptr<TAVISELECTORPAGES> selectorpages;
    std::unique_ptr<TAVIDESIGNCOMMANDS> designcommands;
    std::unique_ptr<TAVINETSERVER> netserver;
    std::unique_ptr<TAVIREPORTVIEWER> reportviewer;
    std::unique_ptr<TAVIRUN> simrun; // the run from the sheet
    std::unique_ptr<TAVIGRAPHCOMMANDS> graphcommands;
    std::unique_ptr<TAVIPLACEMENT> placement;
    std::unique_ptr<TAVIHOVER> hover;
    int mode = 0; // the editing mode
    int previousmode = 0;
    SHEET* shownsheet = nullptr; // the sheet the view was set up on
    uint32_t shownsheetid = 0; // its id, which an undo's sheet read anew keeps; 0 for none
    std::unique_ptr<TAVIAUTODRAW> autodraw; // the automation object (interfaces 24 and 32)
    int autorouter = 1; // wires are routed as they are placed ("Wire Autorouter" checked)
    int rds = 1; // the master sheet shows behind the other sheets
    ISIMULATIONHOST* debughost = nullptr; // the simulation host; null when it is not installed
    std::optional<MODELSERVICESCOPE> services; // the module's dialogs, outputs and fault handler
    // The design explorer for the object commands, asked for at each reset; null when not installed.
    IDESIGNEXPLORER* designexplorer = nullptr;
    DESIGNUNDO undo { getdesign(), *this, this };

    int preferencesregistered = 0;
    // The view state read with the project before the window was made, given to it once made.
    std::optional<EDITORSTATE> pendingstate;
    std::unique_ptr<TAVIDOCUMENTSERVER> documentserver;
    // The view's scale and centre when the sheet was last fitted to it.
    int fittedscale = 0;
    POINT fittedcentre {};
};
