#pragma once

// The object context commands: every click on the sheet and every entry of an object's context
// menu becomes a chain of commands. The object under the cursor says what the click means (its
// editcmd answers the next command, schematic/objects/editcmdinfo.h), the editor carries each
// command out (placing, wiring, dragging, deleting, cross-probing ...) and runs the next in the
// same call; a command outside the object range is posted to the editor's window instead. The
// editor's popup menu on empty sheet is editorpopup.h's.

#include <string>
#include <vector>

#include "framework/editor/undoguard.h"
#include "platform/ombrel/box.h"
#include "platform/win/handletypes.h"
#include "schematic/objects/editcmdinfo.h"

class APPLNOBJECT;
class APPLNVIEWDVC;
class APPLNVIEWHOST;
class BASE;
class CMDINFOTABLE;
class KEYTRANSLATOR;
class OBJECT;
class OBJECTLIST;
class ORNTBAR;
class SELECTION;
class WIRE;
struct APPLNEDITSTATUS;
struct HOVERED;
struct UISTATE;

// Why a chain stopped (the module's messages).
constexpr unsigned long MSG_NOTHINGTOMEASURE = 14850;
constexpr unsigned long MSG_NOOPERATINGPOINT = 14854;
constexpr unsigned long MSG_PAUSETOMEASURE = 14862;
constexpr unsigned long MSG_CLICKTOPLACE = 12549;
constexpr unsigned long MSG_NOTINEXPLORER = 12550;

// The editor the chain works in: its view, state, sheet, undo frames and the work it does itself.
// Each step of a chain is one edit: the frame the step opens ends with it, as done when the step
// answers that it changed something, else as failed, which puts back what the frame holds.
class CONTEXTHOST : public UNDOCONTROL {
public:
    virtual APPLNVIEWDVC* getview() = 0;
    virtual APPLNVIEWHOST* getviewhost() = 0;
    virtual ORNTBAR* getorntbar() { return nullptr; }
    virtual APPLNEDITSTATUS& geteditstatus() = 0;
    // The command tables the context menus are made of; null: no menus. The keys whose names the
    // menus show beside their items; null: none.
    virtual CMDINFOTABLE* getcmdtable() { return nullptr; }
    virtual KEYTRANSLATOR* getkeytranslator() { return nullptr; }
    virtual int getmode() = 0;
    virtual void setmode(int mode) = 0;
    // What the pointer was found over as it moved (hover.h); null when the editor keeps no such
    // choice now: the chain then looks at the cursor itself.
    virtual const HOVERED* gethovered() { return nullptr; }
    // Whether a mouse button is held now.
    virtual int isleftdown() { return 0; }
    virtual int isrightdown() { return 0; }
    virtual int isctrldown() { return 0; }
    // The simulation: running, running unpaused (real time).
    virtual int issimulating() { return 0; }
    virtual int isrealtime() { return 0; }
    // The box wires are routed in when they follow a moved object.
    virtual BOX getsheetbox() { return VOIDBOX; }
    // The property assignment tool, while it is armed; null when not.
    virtual PROPTOOL* getproptool() { return nullptr; }
    virtual ICONTEXTSERVICES* getservices() { return nullptr; }
    // Whether the command may run now; why a command was refused (a simulation runs, the design
    // is read-only, the layout has unsaved changes).
    virtual int iscommandvalid(unsigned short id) = 0;
    virtual void refused() = 0;
    // The editor's own state of a command's menu item.
    virtual void getuistate(unsigned short id, UISTATE& state) = 0;
    // The editor's word that greys the library commands in context menus (and holds the editor
    // in its own mode).
    virtual int greyslibrary() { return 0; }
    // Redraws what changed (commit: the undo frame ends as done).
    virtual void refresh(int commit) = 0;
    virtual void cleartags() = 0;
    virtual void onselectionchanged() { }
    virtual void setmodified() = 0;
    // Tells the user (a message of the module, as an alert or on the status line).
    virtual void message(unsigned long id) = 0;
    virtual void statusmessage(unsigned long id) { message(id); }
    // A command outside the object range goes to the editor's window as a menu command.
    virtual void postcommand(unsigned short id) = 0;
    // Placing at the cursor (object and wire: what lies under it); the number placed. Wiring from
    // the cursor; whether a wire was placed.
    virtual int placeobject(int mode, OBJECT* object, WIRE* wire) = 0;
    virtual int placewire(int bus) = 0;
    // The object the last placement left on the sheet, until it goes or the next placement
    // starts; null when none.
    virtual OBJECT* getplaced() { return nullptr; }
    virtual void setplaced(OBJECT* object) { }
    // The tagged objects moved as a block, in an undo frame; 0 when not moved.
    virtual int blockmove() { return 0; }
    // The project clips the selected objects use, confirmed and taken off the design; 0 when the
    // user declined.
    virtual int checksnippets() { return 1; }
    // The sheet of the object's child; whether the sheet changed.
    virtual int gotochild(OBJECT* object) { return 0; }
    // The operating point of the object shown; 0 when it has none.
    virtual int showoperatingpoint(BASE* object) { return 0; }
    // The firmware project of the simulator element opened.
    virtual int opensourcecode(uint32_t element) { return 0; }
    // The design explorer: whether it takes the command; shown, the part or net highlighted.
    virtual int explorertakes(unsigned short id) { return 0; }
    virtual void explorershow(unsigned short id) { }
    // The package-allocation viewer on the object; 0 when it was not shown.
    virtual int showpackages(BASE* object) { return 0; }
    // The actuators of the list run by the command.
    virtual int actuate(unsigned short id, std::vector<BASE*>& actuators) { return 0; }
    virtual int diagnostics(BASE* object) { return 0; }
    // The current graph's own window, opened when needed.
    virtual void activategraphwindow() { }
    // The port symbols a sub-circuit side may take (false: no port selector) and one of them chosen.
    virtual bool getportsymbols(std::vector<std::string>& names) { return false; }
    virtual void selectport(int index) { }
    // The items of a placing mode's selector, refreshed (false: the mode has none), and one chosen.
    virtual bool getselectoritems(int mode, std::vector<std::string>& names) { return false; }
    virtual void selectitem(int mode, int index) { }
    // The root sheets appended to a context menu from the position.
    virtual void appendsheetmenu(HMENU menu, int position) { }
    // The simulation host's items for the element appended to a context menu.
    virtual void appendelementitems(HMENU menu, uint32_t element) { }
    // Runs a context menu at the pointer with the key contexts; the command chosen, 0 when none.
    virtual unsigned short runmenu(HMENU menu, GSLIST<unsigned short>& contexts);

protected:
    ~CONTEXTHOST() = default;
};

// The record an object command hands the objects: the command, the mode, the hit distance, the
// grid, snap and origin, whether an object is being dragged, the command's key, the armed assignment tool, the keys and buttons held,
// the simulation's state, the services.
void getcommandcontext(CONTEXTHOST& host, EDITCMDINFO& info, unsigned short command);
// Whether every tagged object and wire the user tagged lets the command run (none decides against
// it); what came along with a tagged object (taggedalong) has no say.
int taggedobjectsallow(CONTEXTHOST& host, unsigned short id);

// Runs the chain from the command (bits 0-11: 378 to 447; bits 12-15 a menu sub-item); 1 when a
// step changed something.
int runcontextchain(CONTEXTHOST& host, unsigned short command);

// Tags the object (add: to the objects tagged already, else alone): with an area selection the
// area grows over it and everything inside is tagged. Untagging rebuilds the area of the rest.
void tagobject(CONTEXTHOST& host, BASE* object, int add);
void untagobject(CONTEXTHOST& host, BASE* object);
// An area dragged with the button held (mode 4 left, 5 right) becomes the selection, everything
// inside tagged; whether a box was dragged. Nothing is dragged when the button is up.
int selectarea(CONTEXTHOST& host, int mode);

// The tagged selection's answer (the editor's oneditsel): a left click drags it, a right click
// asks for its menu, whose contexts it adds.
int selectioncmd(EDITCMDINFO& info, SELECTION& selection);
