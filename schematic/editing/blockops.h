#pragma once

// Block operations on the tagged objects of the current sheet: finding the block, dragging it,
// copying, moving, deleting, turning and mirroring it, and aligning its objects, with the project
// clips their objects belong to kept in step. They work on the module's current object and wire
// lists and on the editor through a host.

#include "platform/ombrel/box.h"

class APPLNOBJECT;
class APPLNVIEWDVC;
class APPLNVIEWHOST;
class SELECTION;
struct APPLNEDITSTATUS;

// The module's messages of the block operations.
constexpr unsigned long MSG_CANNOTTRANSFORM = 12033; // "%d object(s) cannot be transformed ..."
constexpr unsigned long MSG_NOTHINGTOALIGN = 12040;
constexpr unsigned long MSG_DELETECLIPITEMS = 12041;
constexpr unsigned long MSG_CANNOTPLACECLIP = 12035;
constexpr unsigned long MSG_PASTEWHOLESHEET = 12037;
constexpr unsigned long MSG_NOTHINGFORMASTER = 12038;
constexpr unsigned long MSG_CLIPBOARDEMPTY = 12039;

// Commands whose handlers behave differently: cut deletes after copying; the context menu's drag
// starts a block move where the pointer is.
constexpr unsigned short CMD_CUTTOCLIPBOARD = 338;
constexpr unsigned short CMD_DRAGSELECTION = 398;

// Align modes and references, as the align dialog offers them.
enum ALIGNMODES {
    ALIGN_LEFT = 0,
    ALIGN_CENTREVERTICALLY = 1,
    ALIGN_RIGHT = 2,
    ALIGN_TOP = 3,
    ALIGN_CENTREHORIZONTALLY = 4,
    ALIGN_BOTTOM = 5,
};
enum ALIGNREFERENCES { ALIGN_BOUNDS = 0, ALIGN_CONNECTIONS = 1 };

// The editor the block operations work in.
class BLOCKHOST {
public:
    virtual APPLNVIEWDVC* getview() = 0;
    virtual APPLNVIEWHOST* getviewhost() = 0;
    // The tags, snap grid and origin, the command running and the sheet's area.
    virtual APPLNEDITSTATUS& getstatus() = 0;
    // The point the command was invoked at (the pointer over the view); 0 when none was given.
    virtual int getinvocation(POINT& at) = 0;
    // The centre of the view's visible area.
    virtual POINT getviewcentre() = 0;
    // The undo frame of the sheet, opened before each copy of a block.
    virtual void openframe() = 0;
    // Wires follow the objects moved in the area (null: wherever they moved) by the offset (null:
    // as their ends moved); the area becomes the tags' area, else the tags are reset.
    virtual void followwires(const BOX* area, const POINT* offset) = 0;
    virtual void refresh(int redraw) = 0;
    // The text of one of the module's messages.
    virtual const char* message(unsigned long id);
    virtual void error(const char* text) = 0;
    virtual int confirm(const char* text) = 0;
    // Library entries may have joined the design: the pages listing them list them again.
    virtual void refreshselector() { }

protected:
    ~BLOCKHOST() = default;
};

// The snap step and origin of the editor.
int snapstep(const APPLNEDITSTATUS& status);
POINT snaporigin(const APPLNEDITSTATUS& status);

// The block: the tags' box, else the union of the tagged objects (untagged ones wholly inside it
// are tagged too), with the tagged objects in it. Whether it holds anything.
int getblock(APPLNEDITSTATUS& status, SELECTION& block);
// Lets the user drag the block from the offset; 1 with the new offset, 0 when cancelled.
int dragblock(BLOCKHOST& host, APPLNOBJECT* block, POINT& offset);

// The commands; each answers 1 when the sheet changed.
// Places copies of the block, one per drop, until a drag is cancelled or a copy is dropped where
// the last one went.
int blockcopy(BLOCKHOST& host);
int blockmove(BLOCKHOST& host);
// Takes the tagged objects and wires off the sheet, after asking about project clips.
int blockdelete(BLOCKHOST& host);
// Turns (tenths of a degree) and mirrors (bit 0 in x, bit 1 in y) the block about its snapped
// centre, or one selected object about its origin (snappivot: snapped to the grid); refused with
// the count of objects that cannot follow, nothing changed.
int blockrotate(BLOCKHOST& host, int angle, int mirror, int snappivot);
// Aligns the tagged objects' bounds or shown pins to the union of them all.
int blockalign(BLOCKHOST& host, int mode, int reference);

// The project clips of the block's objects move with them; a clip only partly moved loses its
// area. 1 when no clip moved whole (none in the block, or each only in part).
int movesnippets(SELECTION& block, POINT offset);
// Asks before objects of project clips are deleted; the clips then leave the design database.
// 0 when the user declined.
int checksnippets(BLOCKHOST& host, SELECTION& selection);
