#pragma once

// What the schematic editor hands an object with an object context command (a click on the sheet,
// an entry of an object's context menu), and what the object answers: the next command of the
// chain, the label it means, the context menus it offers. The ids are the module's command tables'
// (resources/tavi/commands.rc); the editor runs the chain (schematic/editing/contextchain.h).

#include <cstdint>
#include <string>

#include "platform/ombrel/gslist.h"
#include "platform/ombrel/point.h"

class COMPONENT;
class LABEL;
class PROPTOOL;

// The object context commands (bits 0-11; a menu item's sub-item number in bits 12-15).
constexpr unsigned short CTXCMD_LEFTCLICK = 378;
constexpr unsigned short CTXCMD_RIGHTCLICK = 379;
constexpr unsigned short CTXCMD_MENU = 380;
constexpr unsigned short CTXCMD_PLACE = 386; // an object of the current mode here
constexpr unsigned short CTXCMD_PLACEONWIRE = 387;
constexpr unsigned short CTXCMD_PLACELABEL = 388;
constexpr unsigned short CTXCMD_ADDPORT = 389; // sub-item n: the n-th port symbol
constexpr unsigned short CTXCMD_STARTWIRE = 390;
constexpr unsigned short CTXCMD_STARTBUS = 391;
constexpr unsigned short CTXCMD_DRAG = 392;
constexpr unsigned short CTXCMD_ASSIGN = 393;
constexpr unsigned short CTXCMD_EDIT = 394;
constexpr unsigned short CTXCMD_TAG = 395;
constexpr unsigned short CTXCMD_UNTAG = 396;
constexpr unsigned short CTXCMD_DELETE = 397;
constexpr unsigned short CTXCMD_DRAGTAGGED = 398;
constexpr unsigned short CTXCMD_DELETELABEL = 404;
constexpr unsigned short CTXCMD_EDITLABEL = 405;
constexpr unsigned short CTXCMD_SOURCECODE = 406;
constexpr unsigned short CTXCMD_SHOWLABELS = 407;
constexpr unsigned short CTXCMD_HIDELABELS = 408;
constexpr unsigned short CTXCMD_HIGHLIGHTTRACE = 409; // a graph's trace label: highlighted or not
constexpr unsigned short CTXCMD_CHILDSHEET = 417;
constexpr unsigned short CTXCMD_OPERATINGPOINT = 418;
constexpr unsigned short CTXCMD_MODELHELP = 419;
constexpr unsigned short CTXCMD_DATASHEET = 420;
constexpr unsigned short CTXCMD_EXPLORERPART = 421;
constexpr unsigned short CTXCMD_LAYOUTPART = 422;
constexpr unsigned short CTXCMD_SCHEMATICNET = 423;
constexpr unsigned short CTXCMD_LAYOUTNET = 424;
constexpr unsigned short CTXCMD_PACKAGES = 425;
constexpr unsigned short CTXCMD_INCREMENT = 426;
constexpr unsigned short CTXCMD_DECREMENT = 427;
constexpr unsigned short CTXCMD_TOGGLE = 428;
constexpr unsigned short CTXCMD_ACTUATE429 = 429;
constexpr unsigned short CTXCMD_DIAGNOSTICS = 430;
constexpr unsigned short CTXCMD_GRAPHWINDOW = 432;

// Library commands whose menu state the objects decide.
constexpr unsigned short CTXCMD_MAKEDEVICE = 210;
constexpr unsigned short CTXCMD_MAKESYMBOL = 214;
constexpr unsigned short CTXCMD_DECOMPOSE = 215;
constexpr unsigned short CTXCMD_PACKAGINGTOOL = 216;

// The command tables an object's context menu is made of.
constexpr unsigned short CTXMENU_ORIENTATION = 288;
constexpr unsigned short CTXMENU_BLOCK = 512;
constexpr unsigned short CTXMENU_OBJECT = 528;
constexpr unsigned short CTXMENU_WIRE = 544;
constexpr unsigned short CTXMENU_WIRELABEL = 560;
constexpr unsigned short CTXMENU_COMPONENT = 576;
constexpr unsigned short CTXMENU_SUBCIRCUIT = 592;
constexpr unsigned short CTXMENU_GRAPHIC = 608;
constexpr unsigned short CTXMENU_TRACE = 624; // a graph's trace label
constexpr unsigned short CTXMENU_GRAPH = 640; // a graph: its own window, an audio graph's sound
constexpr unsigned short CTXMENU_ACTUATOR = 656;
constexpr unsigned short CTXMENU_PROCESSOR = 672;
constexpr unsigned short CTXMENU_CROSSPROBE = 688;

// What the objects reach outside the model through the editor; every answer 0 means "not done".
class ICONTEXTSERVICES {
public:
    // The design explorer selects the part (by reference, else by element id) or the net.
    virtual int selectpart(const char* reference) { return 0; }
    virtual int selectelement(uint32_t id) { return 0; }
    virtual int selectnet(const char* net) { return 0; }
    // The device's model help; the device's data sheet handed to the data viewer.
    virtual int showhelp(const std::string& file, int context) { return 0; }
    virtual int showdatasheet(const std::string& file) { return 0; }
    // Folders the help files are looked for in, separated by ';'.
    virtual const char* gethelppath() { return ""; }
    // Tells the user why a command did nothing.
    virtual void alert(const char* text) { }

protected:
    ~ICONTEXTSERVICES() = default;
};

struct EDITCMDINFO {
    unsigned short command = 0;
    int mode = 0; // the editing mode (editmodes.h)
    int submode = 0;
    POINT pointer; // design units
    POINT cursor; // the snapped cursor
    int tolerance = 0; // the editor's hit distance
    POINT clickpoint; // where the click that began the chain was
    int assigning = 0; // the property assignment tool is armed
    PROPTOOL* proptool = nullptr; // the editor's; null when it has none
    unsigned long key = 0; // the key bound to the command, 0 when none
    unsigned grid = 0; // the editor's grid kind, snap step and false-origin flag
    int snap = 0;
    int falseorigin = 0;
    int ctrl = 0; // Ctrl is held
    int leftheld = 0; // the left button or Return is held
    int doubleclick = 0; // a left click that is the second of a double click
    int dragging = 0; // an object is being dragged
    int simulating = 0; // a simulation runs
    int realtime = 0; // and is not paused
    unsigned short next = 0; // the object's answer: the command to run next (0: none)
    int labelsought = 0; // hitlabel was looked up
    LABEL* hitlabel = nullptr; // the object's label at the pointer
    LABEL* draglabel = nullptr; // the label a drag moves; null: the whole object
    GSLIST<unsigned short> contexts; // the context menu's command tables
    ICONTEXTSERVICES* services = nullptr; // null: nothing outside the model is reached
};

// Whether the editing mode places 2D graphics (lines to markers).
constexpr bool isgraphicsplacing(int mode)
{
    return mode >= 32 && mode <= 39;
}
