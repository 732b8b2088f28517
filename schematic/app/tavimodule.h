#pragma once

// What the schematic module's feature parts (clips/, output/, tools/, libtools/, settings/, run/,
// graphcommands/, selectors/, wizard/, designcommands/, netserver/, document/, placement/, hover/)
// ask of the module: the framework's editor it is (edit status, output forms, undo frames, refresh,
// window), its editing state and view, the design's undo, its selector pages, its preferences, its
// report viewer, the output part, the placement, the simulation host, the run and the netlist
// server, and its hold on the design as the design is replaced.
// The module implements it; each part holds it rather than the module's own members.

#include <functional>
#include <optional>

#include "schematic/app/sheetsizes.h"
#include "schematic/design/editorstate.h"

// The module's section of the registry.
constexpr const char* TAVISETTINGS = "Settings";

class APPLNEDITOR;
class CONTEXTHOST;
struct DISPLAYSETTINGS;
class DESIGNUNDO;
class DEVICE;
class ISIMULATIONHOST;
class IVKTPROJECT;
class LIBSELECTOR;
class MODEBAR;
class OBJSELECTOR;
class ORNTBAR;
class PROPTOOL;
class TAVIHOVER;
class TAVIOUTPUT;
class TAVIPLACEMENT;
class TAVIREPORTVIEWER;
class TAVINETSERVER;
class TAVIRUN;
class TAVISELECTORPAGES;

class ITAVIMODULE {
public:
    // The framework's editor the module is.
    virtual APPLNEDITOR& editor() = 0;
    // The editing mode (schematic/editing/editmodes.h); the mode made current as though the user
    // chose it.
    virtual int getmode() const = 0;
    virtual void setmode(int mode) = 0;
    // The control bar of the orientation objects are placed and turned in, and the mode bar; null
    // before the window.
    virtual ORNTBAR* getorntbar() const = 0;
    virtual MODEBAR* getmodebar() const = 0;
    // Whether wires are routed as they are placed ("Wire Autorouter" checked).
    virtual int getautorouter() const = 0;
    // The property assignment tool the editing modes apply; a change of mode resets it.
    virtual PROPTOOL& getproptool() = 0;
    // Whether the master sheet shows behind the other sheets.
    virtual int getrds() const = 0;
    virtual void setrds(int on) = 0;
    // The design's colours given to the editor: the drawing-mode words and the grid.
    virtual void applydesigncolours() = 0;
    // The editor's display settings (displayoptions.h), and others put in their place.
    virtual DISPLAYSETTINGS getdisplaysettings() = 0;
    virtual void setdisplaysettings(const DISPLAYSETTINGS& chosen) = 0;
    // Every preference, the module's and its editor's, back to its built-in value.
    virtual void restorepreferences() = 0;
    // The "Use Default Propdefs" preference the property forms follow; the six sheet sizes the
    // Sheet Size form offers.
    virtual int* propdefspreference() = 0;
    virtual SHEETSIZES& getsheetsizes() = 0;
    // The toolbox's page of the page number (TAVISELECTORS), the current mode's page and the
    // devices' page; null when not made.
    virtual OBJSELECTOR* getselector(int page) const = 0;
    virtual OBJSELECTOR* currentselector() const = 0;
    virtual LIBSELECTOR* getdeviceselector() const = 0;
    // The toolbox's selector pages (selectors/taviselectorpages.h): what a mode's page picked.
    virtual TAVISELECTORPAGES& getselectorpages() = 0;
    // The libraries' newest version of the loaded device or symbol replaces it throughout the
    // design (asked first unless quiet); the changed flag.
    virtual int updatedevice(const char* name, int quiet) = 0;
    virtual int updatesymbol(const char* name, int quiet) = 0;
    // The gate/package allocation viewer on the device, with the part's reference (none: null)
    // selected; it stays open.
    virtual int showpackageallocation(const DEVICE& device, const char* reference) = 0;
    // The view set up on the current sheet, redrawn with redraw; set up afresh before the next
    // input, wherever it was.
    virtual void initsheetview(int redraw) = 0;
    virtual void renewsheetview() = 0;
    // The design's undo, which the edits that change the project's database go through.
    virtual DESIGNUNDO& getundo() = 0;
    // After the design's sheets changed: the view on its current sheet, the library pages on its
    // devices and symbols.
    virtual void followdesign() = 0;
    // What the pointer is over on the views (hover/tavihover.h).
    virtual TAVIHOVER& gethover() = 0;
    // The placing on the sheet (placement/taviplacement.h).
    virtual TAVIPLACEMENT& getplacement() = 0;
    // The project's operations (interface 2 of the process); null without them.
    virtual IVKTPROJECT* getvktproject() = 0;
    // The module's report viewer (tools/tavireportviewer.h) and printing part (output/tavioutput.h).
    virtual TAVIREPORTVIEWER& reports() = 0;
    virtual TAVIOUTPUT& getoutput() = 0;
    // The simulation host, asked for once; null when it is not installed. Whether it simulates.
    virtual ISIMULATIONHOST* getdebughost() const = 0;
    virtual int issimulating() = 0;
    // The run from the sheet (run/tavirun.h).
    virtual TAVIRUN& getrun() = 0;
    // The netlist server (netserver/tavinetserver.h), whose netlist a change of the design outdates.
    virtual TAVINETSERVER& getnetserver() = 0;
    // The design is about to be replaced: what the editor and its parts hold of its objects is let
    // go, and a run going on ends. Once it was reset, made or read, followdocument puts its
    // defaults in force and binds the editor to it again; resetdocument does both about an empty
    // design (starting up: the sheets a project read before the module came up).
    virtual void enddesign() = 0;
    virtual void followdocument() = 0;
    virtual void resetdocument(int startingup) = 0;
    // The editing context a project keeps with the design: the editor's view state while "Save
    // Context" is on, else none. One read with the project (none: nothing waits) is given to the
    // editor now when its window is up, else once the window is made.
    virtual std::optional<EDITORSTATE> savedcontext() const = 0;
    virtual void restorecontext(const std::optional<EDITORSTATE>& state) = 0;
    // Runs ask with the module's host of the object context commands (schematic/editing/
    // contextchain.h), made for the one question.
    virtual void withcontexthost(const std::function<void(CONTEXTHOST&)>& ask) = 0;

protected:
    ~ITAVIMODULE() = default;
};
