#pragma once

// Undo and redo of the design's edits. Before an edit the state it may change is stored in a
// frame on the project's undo stack: the objects of the current sheet (with their wires and tags)
// or, for an edit of the whole design, the design file image followed by the u16 id of the
// current sheet; always the design database. Undoing first stores the present state as a frame on
// the opposite stack, then puts the stored state back. The images are kept in chunks shared with
// the other frames (undoimage.h), so a frame costs what its edit changed.
//
// An edit of the sheet's objects that leaves the database as it was also keeps what it changed as
// records of the objects and wires it touched (sheetdelta.h), and the images of the state it left.
// Undoing it puts back only those objects and wires and makes the redo step from what the frame
// holds already, so that a step costs what the edit touched, not what the sheet holds. When the
// sheet no longer holds what the edit left, the whole images are put back instead.
//
// A frame opened with UNDO_VIEW holds the current sheet, one opened with UNDO_DOCUMENT the whole
// design. An edit that ends with the design as its frame holds it leaves no step; one that fails
// puts back what its frame holds. While the design has no project every mode does nothing.

#include <memory>
#include <vector>

#include "framework/documents/undoframe.h"
#include "platform/ombrel/box.h"
#include "schematic/design/undoimage.h"

class APPLNMODULE;
class CCT_ENTRY;
class DESIGN;
class DESIGNUNDO;
class OBJECT;
struct SHEETDELTA;
struct SHEETSNAPSHOT;

constexpr int WHOLEDESIGN = -1;

// What the frames ask of the editor that makes them.
class UNDOEDITOR {
public:
    virtual ~UNDOEDITOR() = default;
    // The running edit's two change boxes united; void when nothing changed.
    virtual BOX undochanges() = 0;
    // Whether to go on with an undo (UNDO_UNDOING) or a redo: asked of the user when the editor's
    // window is not in view.
    virtual int undoconfirm(UNDOMODES mode) = 0;
    // Before a restore: the selection, the pending lists and the edit state cleared. With
    // wholedesign the whole design is read anew: whatever the editor holds of its libraries is let
    // go as well, before they are freed.
    virtual void undobegin(bool wholedesign) = 0;
    // After it: the area redrawn on both views; void: everything. With wholedesign the editor binds
    // to the design as read.
    virtual void undoend(const BOX& area, bool wholedesign) = 0;
    // An edit was committed.
    virtual void undomodified() = 0;
};

class TAVIUNDOFRAME : public UNDOFRAME {
public:
    TAVIUNDOFRAME(DESIGNUNDO& undo, int sheet);
    ~TAVIUNDOFRAME() override;

    int isowner(APPLNMODULE* owner) override;
    int iscommitted() override { return committed; }
    // The area takes in what the edit changed; 0 when committed already, or when the edit
    // (UNDO_EDIT) left the design as the frame holds it.
    int commit(UNDOMODES mode) override;
    // Puts the stored state back: for an undo or a redo after the user agreed when asked (0 when
    // refused); for a failed edit without a question, and only when the edit changed something
    // (1; 0 when it changed nothing).
    int restore(UNDOMODES mode) override;

    int getsheet() const { return sheet; }
    const BOX& getareabox() const { return area; }

private:
    friend class DESIGNUNDO;

    DESIGNUNDO& undo;
    int sheet; // the id of the sheet whose objects are stored; WHOLEDESIGN for the whole design
    UNDOIMAGE database;
    UNDOIMAGE image;
    // Once committed: the state the edit left, the images of the step that undoes this one.
    UNDOIMAGE afterdatabase;
    UNDOIMAGE afterimage;
    std::unique_ptr<SHEETSNAPSHOT> opened; // while the edit runs: the sheet's records before it
    std::unique_ptr<SHEETDELTA> delta; // once committed: what the edit changed on the sheet
    BOX area = VOIDBOX; // to redraw after restoring
    int committed = 0;
};

class DESIGNUNDO {
public:
    // owner: the module the frames belong to.
    DESIGNUNDO(DESIGN& design, UNDOEDITOR& editor, APPLNMODULE* owner);
    // The project's frames go with the editor they would restore through.
    ~DESIGNUNDO();
    DESIGNUNDO(const DESIGNUNDO&) = delete;
    DESIGNUNDO& operator=(const DESIGNUNDO&) = delete;

    // UNDO_VIEW, UNDO_DOCUMENT, UNDO_UNDOING and UNDO_REDOING store a snapshot into frame (null: a
    // new one; the sheet's for UNDO_VIEW, of the whole design for the others), unless the newest
    // frame of the mode's stack is this editor's and not committed yet, which then stays the open
    // frame (frame is deleted). UNDO_EDIT and UNDO_FAILED end this editor's open frame; UNDO_EDIT,
    // UNDO_UNDOING and UNDO_REDOING commit it. 1 when a frame is open, when an edit was committed
    // as a step, or when what a failed edit had changed was put back.
    int takeundoframe(UNDOMODES mode, TAVIUNDOFRAME* frame);
    // Puts the frame's state back, storing the present state as a frame of the mode first (not for
    // UNDO_FAILED, which leaves nothing to redo).
    void restoreframe(UNDOMODES mode, TAVIUNDOFRAME& frame);
    // Whether the design differs from the state the frame holds (another sheet current than the
    // frame's counts as a difference).
    bool changedsince(TAVIUNDOFRAME& frame);
    // The same at the end of the frame's edit, which keeps what the edit left and changed.
    bool finishedit(TAVIUNDOFRAME& frame);

    APPLNMODULE* getowner() const { return owner; }
    UNDOEDITOR& geteditor() const { return editor; }
    UNDOCHUNKS& getchunks() { return chunks; }

private:
    // Stores the database and the sheet's objects (or the whole design) into the frame.
    void store(TAVIUNDOFRAME& frame);
    // The frame on the mode's stack, committed for UNDO_UNDOING and UNDO_REDOING.
    void push(UNDOMODES mode, std::unique_ptr<TAVIUNDOFRAME> frame);
    // Puts back what the frame's edit changed on the current sheet, the opposite step made from
    // the frame; false, with nothing changed, when the sheet does not hold what the edit left.
    bool putchange(UNDOMODES mode, TAVIUNDOFRAME& frame);
    // Puts the frame's whole images back; the present state goes to the opposite step, unless
    // that step is given.
    void restoreimages(UNDOMODES mode, TAVIUNDOFRAME& frame, std::unique_ptr<TAVIUNDOFRAME> opposite);
    // The objects put back onto the current sheet take their database records again.
    void rebind(const std::vector<OBJECT*>& made);
    // The redraw after a restore of the frame's sheet.
    void endrestore(const TAVIUNDOFRAME& frame);
    // Before a restore: the present state of the sheet (WHOLEDESIGN: of the design) stored as the
    // frame of the mode on the opposite stack; for a failed edit only kept in mind.
    void keeppresent(UNDOMODES mode, int sheet);
    // The design database's image, and the database loaded from one.
    void takedatabase(UNDOIMAGE& image);
    void putdatabase(const UNDOIMAGE& image);
    // Loads the database of the image unless it is the one stored last (the one in force); 1 when
    // it was loaded.
    int loaddatabase(const UNDOIMAGE& image);
    // The area united with the areas of the circuit's tagged objects and wires; the lists' extents
    // updated.
    BOX taggedarea(CCT_ENTRY& circuit, BOX area);

    DESIGN& design;
    UNDOEDITOR& editor;
    APPLNMODULE* owner;
    UNDOCHUNKS chunks;
    UNDOIMAGE stored; // while restoring: the database image of the present state
    int restoring = 0;
};
