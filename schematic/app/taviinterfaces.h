#pragma once

// The interfaces the schematic module serves to the main program and to other modules, by the ids
// its queryinterface answers (the document and clip servers, ids 3 and 31, are the project's:
// shell/project/idocserver.h). Each interface's queryinterface is the module's. Their operations join them with
// the work behind them; until then an interface only names the module.

#include "shell/project/idocserver.h"

class NETLIST;
struct NET;
struct NET_MODULE;
struct NET_PART;
struct SHEET;
struct BOX;

constexpr unsigned IID_DEBUGHOST = 12; // what the simulation host asks of the editor
constexpr unsigned IID_DEBUGTARGET = 13; // what the simulation host drives on the sheet
constexpr unsigned IID_ADISERVER = 21; // ASCII data import
constexpr unsigned IID_LEGACYINFO = 30; // styles of older design files
constexpr unsigned IID_AUTODRAW = 32; // the automatic drawing object
constexpr unsigned IID_ITEMRENDERER = 38; // library items drawn from their packed form
constexpr unsigned IID_REPORTGENERATOR = 41; // report tables

// The simulation host's interface that the module asks for (module "ZMVDEBUG").
constexpr const char* SIMULATIONHOSTMODULE = "ZMVDEBUG";
constexpr unsigned IID_SIMULATIONHOST = 14;

// The simulation host's interface 14, as far as the editor asks it.
class ISIMULATIONHOST : public IMODULE {
public:
    // Non-zero while a simulation runs (editing is refused then).
    virtual int issimulating() = 0;

protected:
    ~ISIMULATIONHOST() = default;
};

// The new-project wizard's template page; no id answers it.
class IWIZARDPAGES : public IMODULE {
protected:
    ~IWIZARDPAGES() = default;
};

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

class IDEBUGHOST : public IMODULE {
protected:
    ~IDEBUGHOST() = default;
};

class IDEBUGTARGET : public IMODULE {
protected:
    ~IDEBUGTARGET() = default;
};

class IADISERVER : public IMODULE {
protected:
    ~IADISERVER() = default;
};

class ILEGACYINFO : public IMODULE {
protected:
    ~ILEGACYINFO() = default;
};

class IITEMRENDERER : public IMODULE {
protected:
    ~IITEMRENDERER() = default;
};

class IREPORTGENERATOR : public IMODULE {
protected:
    ~IREPORTGENERATOR() = default;
};
