#pragma once

// The interfaces the schematic module serves to the main program and to other modules, by the ids
// its queryinterface answers (the document and clip servers, ids 3 and 31, are the project's:
// shell/project/idocserver.h). Each interface's queryinterface is the module's. Their operations join them with
// the work behind them; until then an interface only names the module.

#include <cstddef>
#include <cstdint>

#include "schematic/app/simhost.h"
#include "shell/project/idocserver.h"
#include "shell/project/ilegacyinfo.h"
#include "shell/project/iprojectwizard.h"

class DPA;
class IMODELHOST;
class NETLIST;
class QVariant;
class VGDVC;
class OBJECT;
class PROPLIST;
struct ACTIVEEVENT;
struct NET;
struct NET_MODULE;
struct NET_PART;
struct SHEET;
struct BOX;
struct CTS;

constexpr unsigned IID_DEBUGHOST = 12; // what the simulation host asks of the editor
constexpr unsigned IID_DEBUGTARGET = 13; // what the simulation host drives on the sheet
constexpr unsigned IID_ADISERVER = 21; // ASCII data import
constexpr unsigned IID_AUTODRAW = 32; // the automatic drawing object
constexpr unsigned IID_ITEMRENDERER = 38; // library items drawn from their packed form
constexpr unsigned IID_REPORTGENERATOR = 41; // report tables

// The netlist server (id 7): the design compiled for other modules.
class INETSERVER : public IMODULE {
public:
    // 1 when the design is bound to a project.
    virtual int isavailable() = 0;
    // A netlist compiled through the server is current again, or no longer (NETCACHE).
    virtual void validate() = 0;
    virtual void invalidate() = 0;
    // DESIGN::compilenetlist with the module's context current, the views refreshed after; 1 when
    // the netlist's log counted no errors.
    virtual int compile(NETLIST* netlist, int kind, int options, int nets, int finish) = 0;
    // The sheet in the editor's view, zoomed to the area (the whole sheet when null); raise shows
    // the module's window first. 1 when the view exists.
    virtual int showsheet(SHEET* sheet, const BOX* area, int raise) = 0;
    // What a netlist names, tagged and zoomed to on its sheet: the objects a module instance
    // stands for, a part, or a net's pins and labelled wires; with none of them the sheet alone.
    // Tags of the sheet go first unless keeptags is set. What cannot be found is said in a message
    // box and the sheet that was current stays. 1 when something was shown.
    virtual int showitem(SHEET* sheet, const NET_MODULE* module, const NET_PART* part, const NET* net, int raise,
        int keeptags) = 0;

protected:
    ~INETSERVER() = default;
};

// Something of the host's that takes the records the module forwards to it.
class IHOSTOBJECT {
public:
    // The host's answer to the record.
    virtual int record(intptr_t value, const uint32_t* record) = 0;

protected:
    ~IHOSTOBJECT() = default;
};

// What the simulation host tells the editor (id 12).
class IDEBUGHOST : public IMODULE {
public:
    // The simulation's state: 0 it ended (tags cleared, settings and view refreshed), 1 it began
    // (the whole sheet animated).
    virtual void simstate(int state) = 0;
    // Hands the record to the host's object; 0 for a record of kind 8 (its second word).
    virtual int forwardrecord(IHOSTOBJECT* object, intptr_t value, const uint32_t* record) = 0;

protected:
    ~IDEBUGHOST() = default;
};

// What the simulation host reads of the design and drives on the sheet (id 13).
class IDEBUGTARGET : public IMODULE {
public:
    // The design's interactive option list: the interactive simulator options and the
    // diagnostics keys.
    virtual PROPLIST* getoptions() = 0;
    // The animation settings of the design.
    virtual int getanimflags() = 0;
    virtual int getframerate() = 0;
    virtual int getsteprate() = 0;
    virtual double getframestep() = 0;
    virtual double getsinglestep() = 0;
    virtual double getmaxspicestep() = 0;
    // Loads an active component's model for the run, handing it the host; 1 when the component
    // has a model (0 for any other object, or when its library is missing or has none).
    virtual int loadmodel(OBJECT* component, IMODELHOST* host) = 0;
    // The run is over for the component: its host let go, its model freed unless it has markers.
    virtual void unloadmodel(OBJECT* component) = 0;
    // A pop-up window for a model, over the area; null when the host made none.
    virtual IPOPUPWINDOW* createpopup(unsigned id, uint32_t argument, const BOX& area, uint32_t value) = 0;
    // As IDEBUGHOST::simstate.
    virtual void simstate(int state) = 0;
    // An animation frame on the editor's screen device.
    virtual void beginanimate() = 0;
    virtual void endanimate() = 0;
    // The record's object animated, or (null) the whole sheet. The frame's table of the memory its
    // records name by id (the text of a kind-100 record), null when it has none; valid only during
    // the call.
    virtual void animate(const ACTIVEEVENT* record, const DPA* data) = 0;
    // Visits every object of the sheet with an operation no object implements.
    virtual void walkobjects(intptr_t value) = 0;
    // The diagnostics dialog on the design's interactive option list; 1 when confirmed.
    virtual int configurediagnostics() = 0;

protected:
    ~IDEBUGTARGET() = default;
};

// ASCII data import into the design (schematic/design/adiimport.h): each an undo step of its own.
class IADISERVER : public IMODULE {
public:
    // The number of sections applied; the lines refused are dropped.
    virtual int import(std::istream& input) = 0;
    // The same, the lines refused written to errors.
    virtual int import(std::istream& input, std::ostream& errors) = 0;

protected:
    ~IADISERVER() = default;
};

// A library entry as another module holds it: packed, as the entry packs itself.
struct LIBRARYITEM {
    const char* name;
    int kind; // 0 a device, 1 a symbol
    const void* data; // the packed record, its first word its length in bytes
    size_t size; // of the block data points to
    int32_t library; // the number of the library the entry came from
};

// Library entries drawn from their packed form (id 38).
class IITEMRENDERER : public IMODULE {
public:
    // Draws the item's preview through cts on the device, in the module's context; 1 when drawn, 0
    // for an item without a name or block, of another kind, or whose record is damaged.
    virtual int render(const LIBRARYITEM& item, CTS& cts, VGDVC* device) = 0;

protected:
    ~IITEMRENDERER() = default;
};

// Report tables (id 41).
class IREPORTGENERATOR : public IMODULE {
public:
    // Report 11, the grid references of the design's named objects, into result as a map of
    // "header" (a list of captions) and "body" (a list of rows, each a list of texts), in as many
    // column groups as the option "Width" says (1 to 4; anything else 1); any other number gives an
    // empty result.
    virtual void report(QVariant& result, int number, const QVariant& options) = 0;

protected:
    ~IREPORTGENERATOR() = default;
};
